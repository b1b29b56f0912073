#include "widgets/runway_line.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>

#include "number_text.h"
#include "widgets/theme.h"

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
    setSectionColors(QColor(), QColor());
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
        applyTextColor();
    }
    update();
}

void RunwayLine::setSectionColors(const QColor& fill, const QColor& text)
{
    sectionFill = fill;
    sectionText = text;
    // Drawn once per theme, not each time the runway stops or starts being long enough.
    warningIcon = themedIcon(QStringLiteral("warning"), currentColors().warningRed)
                      .pixmap(QSize(iconSize, iconSize), devicePixelRatioF());
    fitsBackground = QPixmap();
    shortBackground = QPixmap();
    applyTextColor();
}

QColor RunwayLine::fillColor() const { return runwayFits ? sectionFill : currentColors().warningRedFill; }

void RunwayLine::applyTextColor()
{
    setTextColor(this, runwayFits ? sectionText : currentColors().warningRed);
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
    // The box (with the warning sign when too short) is drawn once per size, style and theme;
    // a keystroke only redraws the text.
    QPixmap& background = runwayFits ? fitsBackground : shortBackground;
    const qreal dpr = devicePixelRatioF();
    if (background.isNull() || background.size() != size() * dpr) {
        background = QPixmap(size() * dpr);
        background.setDevicePixelRatio(dpr);
        background.fill(Qt::transparent);
        QPainter box(&background);
        box.setRenderHint(QPainter::Antialiasing);
        const qreal inset = runwayFits ? 0 : borderWidth / 2;
        box.setPen(runwayFits ? QPen(Qt::NoPen) : QPen(currentColors().warningRed, borderWidth));
        box.setBrush(fillColor());
        box.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
        if (!runwayFits)
            box.drawPixmap(2 * padding, (height() - iconSize) / 2, warningIcon);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, background);

    QRect textArea = rect().adjusted(2 * padding, 0, -2 * padding, 0);
    if (!runwayFits)
        textArea.setLeft(textArea.left() + iconSize + padding);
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
