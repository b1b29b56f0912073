#include "widgets/limit_line.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>
#include <QResizeEvent>

namespace avelko {

namespace {
constexpr int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
}  // namespace

LimitLine::LimitLine(const QString& objectName, const QString& spokenName) : spokenName(spokenName)
{
    setObjectName(objectName);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool LimitLine::setText(const QString& text)
{
    if (text == shown)
        return false;
    const int before = heightForWidth(width());
    const int narrowestBefore = minimumSizeHint().width();
    shown = text;
    measured.clear();
    setAccessibleName(spokenName + QStringLiteral(", ") + text);
    update();
    if (heightForWidth(width()) == before && minimumSizeHint().width() == narrowestBefore)
        return false;
    updateGeometry();
    return true;
}

QSize LimitLine::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(shown), metrics.height()};
}

QSize LimitLine::minimumSizeHint() const
{
    // Only a plain space breaks a line: the figures hold no-break spaces.
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (const QString& piece : shown.split(QLatin1Char(' ')))
        widest = std::max(widest, metrics.horizontalAdvance(piece));
    return {widest, metrics.height()};
}

bool LimitLine::hasHeightForWidth() const { return true; }

int LimitLine::heightForWidth(int width) const
{
    if (width <= 0)
        return fontMetrics().height();
    // Layouts ask for the same few widths again and again: the text is laid out once for each.
    for (const auto& [wide, high] : measured)
        if (wide == width)
            return high;
    const int height = std::max(fontMetrics().boundingRect(QRect(0, 0, width, 1 << 20), flags, shown).height(),
                                fontMetrics().height());
    if (measured.size() >= 4)
        measured.erase(measured.begin());
    measured.emplace_back(width, height);
    return height;
}

void LimitLine::resizeEvent(QResizeEvent* event)
{
    // The layout keeps the heights it was given for other widths: one an earlier text took there
    // would cut this one short.
    if (heightForWidth(event->size().width()) != event->size().height())
        updateGeometry();
    QWidget::resizeEvent(event);
}

void LimitLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), flags, shown);
}

void LimitLine::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        measured.clear();
        updateGeometry();
    } else if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

}  // namespace avelko
