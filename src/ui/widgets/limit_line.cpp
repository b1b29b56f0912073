#include "widgets/limit_line.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>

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
    shown = text;
    setAccessibleName(spokenName + QStringLiteral(", ") + text);
    update();
    if (heightForWidth(width()) == before)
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
    return std::max(fontMetrics().boundingRect(QRect(0, 0, width, 1 << 20), flags, shown).height(),
                    fontMetrics().height());
}

void LimitLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), flags, shown);
}

void LimitLine::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    else if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

}  // namespace avelko
