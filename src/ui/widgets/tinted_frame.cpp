#include "widgets/tinted_frame.h"

#include <QPainter>

#include "widgets/theme.h"

namespace avelko {

namespace {

constexpr qreal borderWidth = 1.5;

}  // namespace

void paintTint(QPaintDevice* device, const QRect& rect, const QColor& fill, const QColor& border, qreal radius)
{
    if (!fill.isValid() && !border.isValid())
        return;
    QPainter painter(device);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = border.isValid() ? borderWidth / 2 : 0;
    painter.setPen(border.isValid() ? QPen(border, borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(QRectF(rect).adjusted(inset, inset, -inset, -inset), radius, radius);
}

void TintedFrame::setColors(const QColor& newFill, const QColor& newBorder)
{
    fill = newFill;
    border = newBorder;
    update();
}

void TintedFrame::paintEvent(QPaintEvent* event)
{
    paintTint(this, rect(), fill, border, metrics::cardRadius);
    QFrame::paintEvent(event);
}

}  // namespace avelko
