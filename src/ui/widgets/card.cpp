#include "widgets/card.h"

#include <QPainter>
#include <QPainterPath>

#include "widgets/theme.h"

namespace avelko {

Card::Card(QWidget* parent) : QFrame(parent) {}

void Card::paintEvent(QPaintEvent*)
{
    const ThemeColors& colors = currentColors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int m = shadowMargin();
    const QRectF surface = QRectF(rect()).adjusted(m, m - 1, -m, -m - 1);

    // A few widening, fading outlines below the surface make a cheap soft shadow.
    painter.setPen(Qt::NoPen);
    QColor shade = colors.shadow;
    const qreal alpha = shade.alphaF();
    for (int i = m; i >= 1; --i) {
        shade.setAlphaF(alpha * (m + 1 - i) / (m + 1) / 2);
        painter.setBrush(shade);
        painter.drawRoundedRect(surface.adjusted(-i, -i + 1, i, i + 1), metrics::cardRadius + i,
                                metrics::cardRadius + i);
    }
    painter.setBrush(colors.surface);
    painter.drawRoundedRect(surface, metrics::cardRadius, metrics::cardRadius);
}

}  // namespace avelko
