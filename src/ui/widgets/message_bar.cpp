#include "widgets/message_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "widgets/theme.h"

namespace avelko {

namespace {
constexpr int outerMargin = 12;
constexpr int radius = 6;
}  // namespace

MessageBar::MessageBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("messageBar"));
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("messageText"));
    label->setTextFormat(Qt::PlainText);  // names from files and error texts are never markup
    label->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(label);
    setCursor(Qt::PointingHandCursor);  // a click puts the message away
    hideTimer.setSingleShot(true);
    hideTimer.setInterval(displayMilliseconds);
    connect(&hideTimer, &QTimer::timeout, this, &QWidget::hide);
    parent->installEventFilter(this);
    updateColors();
    hide();
}

QString MessageBar::text() const { return label->text(); }

void MessageBar::showMessage(const QString& text, MessageKind kind)
{
    label->setText(text);
    place();
    raise();
    show();
    // Confirmations are short and expected; a failure needs time to be read and understood; work
    // under way is said until its outcome takes the bar.
    if (kind == MessageKind::underWay) {
        hideTimer.stop();
        hideTimer.setInterval(0);
        return;
    }
    hideTimer.start(kind == MessageKind::error ? errorTime : informationTime);
}

void MessageBar::setDisplayTimes(int milliseconds, int errorMilliseconds)
{
    informationTime = milliseconds;
    errorTime = errorMilliseconds;
}

void MessageBar::mousePressEvent(QMouseEvent* event)
{
    // Taken here so that the release comes back to the bar rather than to the screen under it.
    event->accept();
}

void MessageBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        hideTimer.stop();
        hide();
    }
    event->accept();
}

void MessageBar::place()
{
    const QWidget* host = parentWidget();
    const int width = std::max(0, host->width() - 2 * outerMargin);
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                     : sizeHint().height();
    setGeometry(outerMargin, host->height() - outerMargin - height, width, height);
}

void MessageBar::updateColors()
{
    setTextColor(label, currentColors().onMessageBar);
}

void MessageBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor shadow = currentColors().shadow;
    painter.setBrush(shadow);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0, 2, 0, 0), radius, radius);
    painter.setBrush(currentColors().messageBar);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -2), radius, radius);
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}

void MessageBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateColors();
}

}  // namespace avelko
