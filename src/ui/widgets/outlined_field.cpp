#include "widgets/outlined_field.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include "widgets/theme.h"

namespace avelko {

namespace {
constexpr int horizontalPadding = 12;
constexpr int verticalPadding = 9;
constexpr int labelInset = 10;   // where the notch in the top border starts
constexpr int labelGap = 4;      // space kept free on each side of the label
constexpr int iconSize = 16;
}  // namespace

OutlinedField::OutlinedField(const QString& label, QLineEdit* lineEdit, QWidget* parent)
    : QWidget(parent), labelText(label), edit(lineEdit)
{
    setAttribute(Qt::WA_Hover);
    setFocusProxy(edit);
    // The label is what a screen reader says of the field.
    if (edit->accessibleName().isEmpty())
        edit->setAccessibleName(label);
    edit->setParent(this);
    edit->setFrame(false);
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The frame paints the fill, so the line edit stays transparent in every state.
    QPalette palette = edit->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, Qt::transparent);
    edit->setPalette(palette);
    edit->installEventFilter(this);

    icon = new QLabel(this);
    icon->setFixedSize(iconSize, iconSize);
    icon->hide();

    hintLabel = plainLabel(edit->objectName() + QStringLiteral("Hint"));
    hintLabel->hide();

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(6);
    layout->addWidget(edit, 1);
    layout->addWidget(hintLabel, 0, Qt::AlignVCenter);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateFonts();
    updateHintColor();
}

void OutlinedField::setTrailingIcon(const QString& name, const QString& objectName)
{
    iconName = name;
    icon->setObjectName(objectName);
    updateIcon();
}

void OutlinedField::setTrailingIconVisible(bool visible)
{
    if (icon->isVisibleTo(this) != visible)
        icon->setVisible(visible);
}

void OutlinedField::setHint(const QString& text)
{
    if (hintLabel->text() == text && hintLabel->isVisibleTo(this) == !text.isEmpty())
        return;
    hintLabel->setText(text);
    hintLabel->setVisible(!text.isEmpty());
    edit->setAccessibleDescription(text);
    update();
}

QString OutlinedField::hint() const { return hintLabel->isVisibleTo(this) ? hintLabel->text() : QString(); }

QSize OutlinedField::minimumSizeHint() const
{
    const QSize least = QWidget::minimumSizeHint();
    return {std::max(least.width(), 2 * labelInset + labelWidth + 2 * labelGap), least.height()};
}

void OutlinedField::updateHintColor()
{
    setTextColor(hintLabel, currentColors().error);
}

QFont OutlinedField::labelFont() const
{
    QFont font = this->font();
    font.setPointSizeF(font.pointSizeF() * textSize::caption / textSize::body);
    return font;
}

void OutlinedField::updateFonts()
{
    QFont text = font();
    text.setPointSizeF(font().pointSizeF() * textSize::field / textSize::body);
    edit->setFont(text);
    hintLabel->setFont(labelFont());
    const QFontMetrics labelMetrics(labelFont());
    labelWidth = labelMetrics.horizontalAdvance(labelText);
    labelHeight = labelMetrics.height();
    layout()->setContentsMargins(horizontalPadding, labelHeight / 2 + verticalPadding, horizontalPadding,
                                 verticalPadding);
    updateGeometry();
    update();
}

void OutlinedField::updateIcon()
{
    if (iconName.isEmpty())
        return;
    icon->setPixmap(themedIcon(iconName, currentColors().mutedText)
                        .pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));
}

void OutlinedField::paintEvent(QPaintEvent*)
{
    const ThemeColors& colors = currentColors();
    const bool enabled = edit->isEnabled();
    const bool focused = edit->hasFocus();
    const QFont font = labelFont();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The top border runs through the middle of the label.
    const qreal borderWidth = focused ? 2.0 : 1.0;
    FieldBox box = fillFieldBox(painter, QRectF(rect()).adjusted(0, labelHeight / 2.0 - borderWidth / 2, 0, 0),
                                enabled, focused, underMouse());
    if (!enabled && !focused) {
        QColor faded = box.border.color();
        faded.setAlphaF(0.5);
        box.border.setColor(faded);
    }
    const bool warning = !hint().isEmpty();
    if (warning)
        box.border.setColor(colors.error);

    // The label sits in a notch cut out of the top border.
    const QRect notch(labelInset, 0, labelWidth + 2 * labelGap, labelHeight);
    painter.save();
    // A region of whole pixels: the same cut as a path, without rasterising a clip path.
    painter.setClipRegion(QRegion(rect()).subtracted(QRegion(notch)));
    painter.setPen(box.border);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(box.path);
    painter.restore();

    QColor labelColor = warning ? colors.error : focused ? colors.primary : colors.mutedText;
    if (!enabled)
        labelColor.setAlphaF(0.75);
    painter.setFont(font);
    painter.setPen(labelColor);
    painter.drawText(QRectF(notch).adjusted(labelGap, 0, -labelGap, 0), Qt::AlignCenter, labelText);
}

void OutlinedField::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateFonts();
    else if (event->type() == QEvent::PaletteChange) {
        updateIcon();
        updateHintColor();
    }
}

bool OutlinedField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::EnabledChange:
            update();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OutlinedField::mousePressEvent(QMouseEvent* event)
{
    if (edit->isEnabled()) {
        edit->setFocus(Qt::MouseFocusReason);
    } else if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == window()) {
        // A click on a field that takes no focus still leaves the field that had it, as a click on
        // any other field would: its correction runs, and the next keys go nowhere unseen.
        focused->clearFocus();
    }
    QWidget::mousePressEvent(event);
}

}  // namespace avelko
