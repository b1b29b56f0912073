#include "screen/title_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace avelko {

namespace {
constexpr int glyphSize = 24;
}

ElidedLabel::ElidedLabel(QColor ThemeColors::*color, QWidget* parent) : QLabel(parent), color(color)
{
    setTextFormat(Qt::PlainText);
    // As wide as the text where there is room, so that what follows it stands right after it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // A pixel over the advance: a text exactly as wide as its room may still be cut.
    return {fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right() + 1, fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const { return {0, fontMetrics().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(currentColors().*color);
    const QRect area = contentsRect();
    painter.drawText(area, int(alignment()) | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

IconButton::IconButton(QColor ThemeColors::*color, QWidget* parent) : QAbstractButton(parent), color(color)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void IconButton::setIconName(const QString& newName)
{
    if (newName == name)
        return;
    name = newName;
    update();
}

QSize IconButton::sizeHint() const { return {metrics::iconButton, metrics::iconButton}; }

void IconButton::paintEvent(QPaintEvent*)
{
    const QColor foreground = currentColors().*color;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse() || hasFocus()) {
        QColor highlight = foreground;
        highlight.setAlphaF(isDown() ? 0.22 : 0.12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(highlight);
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (hasFocus()) {
        // A tint alone hardly shows on the bar's colour; the ring has the icon's contrast.
        painter.setPen(QPen(foreground, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
    if (!name.isEmpty()) {
        const QRect iconRect((width() - glyphSize) / 2, (height() - glyphSize) / 2, glyphSize, glyphSize);
        themedIcon(name, foreground).paint(&painter, iconRect, Qt::AlignCenter,
                                           isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
}

void IconButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

TitleBar::TitleBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("titleBar"));
    setFixedHeight(metrics::titleBarHeight);
    // The title bar keeps the normal text size whatever the large-text mode below it.
    QFont font = scaledFont(textSize::title);
    font.setWeight(QFont::DemiBold);

    titleLabel = new ElidedLabel(&ThemeColors::onTitleBar, this);
    titleLabel->setObjectName(QStringLiteral("titleText"));
    titleLabel->setFont(font);
    titleLabel->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);

    warning = new IconButton(&ThemeColors::onTitleBar, this);
    warning->setObjectName(QStringLiteral("titleWarningButton"));
    warning->setIconName(QStringLiteral("warning"));
    warning->hide();
    largeText = new IconButton(&ThemeColors::onTitleBar, this);
    largeText->setObjectName(QStringLiteral("largeTextButton"));
    menu = new IconButton(&ThemeColors::onTitleBar, this);
    menu->setObjectName(QStringLiteral("menuButton"));
    menu->setIconName(QStringLiteral("more-vert"));
    menu->setAccessibleName(QStringLiteral("Menu"));
    menu->setToolTip(menu->accessibleName());
    setLargeText(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 8, 0);
    layout->setSpacing(4);
    layout->addWidget(titleLabel);
    layout->addWidget(warning);
    layout->addStretch(1);
    layout->addWidget(largeText);
    layout->addWidget(menu);
}

void TitleBar::setTitle(const QString& title)
{
    if (titleLabel->text() != title)
        titleLabel->setText(title);
}

void TitleBar::setWarning(const QString& text)
{
    warning->setToolTip(text);
    warning->setAccessibleName(text);
    warning->setVisible(!text.isEmpty());
}

void TitleBar::setLargeText(bool isLargeText)
{
    largeText->setIconName(isLargeText ? QStringLiteral("text-decrease") : QStringLiteral("text-increase"));
    largeText->setAccessibleName(isLargeText ? QStringLiteral("Texte normal") : QStringLiteral("Texte agrandi"));
    largeText->setToolTip(largeText->accessibleName());
}

void TitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), currentColors().titleBar);
}

}  // namespace avelko
