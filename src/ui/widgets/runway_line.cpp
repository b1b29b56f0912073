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
// What the runway is compared with: the distance with margin, not the distance the tables give.
const QString qualifier = QStringLiteral("avec marge");
// The longest usual text, whatever is shown: a new figure never lays out the panel.
const QString longestMeasure = QStringLiteral("Piste trop courte de 00000 m");
}  // namespace

RunwayLine::RunwayLine(const QString& objectName, const QString& spokenName) : spokenName(spokenName)
{
    setObjectName(objectName);
    setAccessibleName(spokenName);
    // Two lines when the width leaves no room for one; the height follows the width, never the text.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Bold only: the size still follows the screen's large text.
    QFont bold;
    bold.setBold(true);
    setFont(bold);
    setSectionColors(QColor(), QColor());
    measureTexts();
}

void RunwayLine::measureTexts()
{
    // Measured once per font: the layout asks for these sizes far more often than the font changes.
    const QFontMetrics metrics = fontMetrics();
    const int frame = iconSize + 5 * padding;
    oneLineWidth = metrics.horizontalAdvance(longestMeasure + QLatin1Char(' ') + qualifier) + frame;
    leastWidth = std::max(metrics.horizontalAdvance(longestMeasure), metrics.horizontalAdvance(qualifier)) + frame;
    lineHeight = metrics.height();
}

QString RunwayLine::measureFor(const RunwayMargin& margin)
{
    const QString metres = QString::fromStdString(formatWholeMetres(margin.metres)) + QStringLiteral(" m");
    return margin.fits ? QStringLiteral("Reste ") + metres : QStringLiteral("Piste trop courte de ") + metres;
}

QString RunwayLine::textFor(const RunwayMargin& margin) { return measureFor(margin) + QLatin1Char(' ') + qualifier; }

void RunwayLine::setMargin(const RunwayMargin& margin)
{
    const QString measure = measureFor(margin);
    if (measure == shown && margin.fits == runwayFits)
        return;
    shown = measure;
    setAccessibleName(spokenName + QStringLiteral(" : ") + text());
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

QString RunwayLine::text() const { return shown + QLatin1Char(' ') + qualifier; }

int RunwayLine::heightOfLines(int lines) const { return std::max(lines * lineHeight, iconSize) + 2 * verticalPadding; }

QSize RunwayLine::sizeHint() const { return {oneLineWidth, heightOfLines(1)}; }

QSize RunwayLine::minimumSizeHint() const { return {leastWidth, heightOfLines(1)}; }

bool RunwayLine::hasHeightForWidth() const { return true; }

int RunwayLine::heightForWidth(int width) const { return heightOfLines(width >= oneLineWidth ? 1 : 2); }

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
    // On one line when it fits, otherwise what is measured over what it is measured against.
    const QString lines = width() >= oneLineWidth ? text() : shown + QLatin1Char('\n') + qualifier;
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, lines);
}

void RunwayLine::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        measureTexts();
        updateGeometry();
    } else if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

}  // namespace avelko
