#include "widgets/spinner.h"

#include <cmath>
#include <numbers>

#include <QPainter>

#include "widgets/theme.h"

namespace avelko {

namespace {
constexpr int frameInterval = 16;
constexpr qreal strokeWidth = 4.0;
constexpr qreal turnMilliseconds = 1400.0;
}  // namespace

Spinner::Spinner(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    timer.setInterval(frameInterval);
    connect(&timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void Spinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    clock.start();
    timer.start();
}

void Spinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer.stop();
}

void Spinner::paintEvent(QPaintEvent*)
{
    const qreal t = clock.isValid() ? clock.elapsed() / turnMilliseconds : 0.0;
    // The arc turns steadily while its length grows and shrinks, like a material spinner.
    const qreal rotation = std::fmod(t, 1.0) * 360.0;
    const qreal span = 30.0 + 240.0 * (0.5 - 0.5 * std::cos(t * std::numbers::pi));
    const qreal side = std::min(width(), height()) - strokeWidth;
    const QRectF arcRect((width() - side) / 2, (height() - side) / 2, side, side);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor track = currentColors().primary;
    track.setAlphaF(0.15);
    painter.setPen(QPen(track, strokeWidth));
    painter.drawEllipse(arcRect);
    painter.setPen(QPen(currentColors().primary, strokeWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(arcRect, int(-rotation * 16), int(-span * 16));
}

}  // namespace avelko
