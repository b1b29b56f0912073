#include "runway_line.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>

#include "number_text.h"
#include "theme.h"

namespace avelko {

namespace {
constexpr int padding = metrics::spacing / 2;
constexpr int verticalPadding = 6;
constexpr int iconSize = 16;
constexpr qreal radius = 6;
constexpr qreal borderWidth = 1.5;
}  // namespace

RunwayLine::RunwayLine(const QString& objectName, const QString& spokenName) : spokenName(spokenName)
{
    setObjectName(objectName);
    setAccessibleName(spokenName);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Bold only: the size still follows the screen's large text.
    QFont bold;
    bold.setBold(true);
    setFont(bold);
    applyColors();
}

QString RunwayLine::textFor(const RunwayMargin& margin)
{
    const QString metres = QString::fromStdString(formatWholeMetres(margin.metres)) + QStringLiteral(" m");
    return margin.fits ? QStringLiteral("Reste ") + metres : QStringLiteral("Piste trop courte de ") + metres;
}

void RunwayLine::setMargin(const RunwayMargin& margin)
{
    const QString text = textFor(margin);
    if (text == shown && margin.fits == runwayFits)
        return;
    shown = text;
    setAccessibleName(spokenName + QStringLiteral(" : ") + text);
    if (margin.fits != runwayFits) {
        runwayFits = margin.fits;
        applyColors();
    }
    update();
}

void RunwayLine::setSectionColors(const QColor& fill, const QColor& text)
{
    sectionFill = fill;
    sectionText = text;
    applyColors();
}

QColor RunwayLine::fillColor() const { return runwayFits ? sectionFill : currentColors().warningRedFill; }

void RunwayLine::applyColors()
{
    const ThemeColors& c = currentColors();
    setTextColor(this, runwayFits ? sectionText : c.warningRed);
    warningIcon =
        themedIcon(QStringLiteral("warning"), c.warningRed).pixmap(QSize(iconSize, iconSize), devicePixelRatioF());
    update();
}

QSize RunwayLine::sizeHint() const { return minimumSizeHint(); }

QSize RunwayLine::minimumSizeHint() const
{
    // Room for the longest usual text, whatever is shown: a new figure never lays out the panel.
    const QFontMetrics metrics = fontMetrics();
    const int width =
        metrics.horizontalAdvance(QStringLiteral("Piste trop courte de 00000 m")) + iconSize + 5 * padding;
    return {width, std::max(metrics.height(), iconSize) + 2 * verticalPadding};
}

void RunwayLine::paintEvent(QPaintEvent*)
{
    const ThemeColors& c = currentColors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = runwayFits ? 0 : borderWidth / 2;
    painter.setPen(runwayFits ? QPen(Qt::NoPen) : QPen(c.warningRed, borderWidth));
    painter.setBrush(fillColor());
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius, radius);

    QRect textArea = rect().adjusted(2 * padding, 0, -2 * padding, 0);
    if (!runwayFits) {
        // The warning sign in front, as in the status warning above the figures.
        painter.drawPixmap(textArea.left(), (height() - iconSize) / 2, warningIcon);
        textArea.setLeft(textArea.left() + iconSize + padding);
    }
    painter.setPen(palette().color(foregroundRole()));
    const QString elided = fontMetrics().elidedText(shown, Qt::ElideRight, textArea.width());
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, elided);
}

void RunwayLine::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    else if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

}  // namespace avelko
