#include "widgets/outlined_field.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "widgets/theme.h"

namespace avelko {

namespace {
constexpr int horizontalPadding = 12;
constexpr int verticalPadding = 9;
constexpr int labelInset = 10;   // where the notch in the top border starts
constexpr int labelGap = 4;      // space kept free on each side of the label
constexpr int iconSize = 16;

/// A label's width and height in a font, and its text laid out.
struct LabelLook {
    int width = 0;
    int height = 0;
    QStaticText text;
};

QHash<QString, LabelLook>& labelLooks()
{
    static QHash<QString, LabelLook> looks;
    return looks;
}

/// The same few labels come back in every dialog: each is measured and laid out once per font.
/// The looks hold fonts, so they go before the application that made them.
const LabelLook& labelLook(const QString& label, const QFont& font)
{
    QHash<QString, LabelLook>& looks = labelLooks();
    const QString key = font.key() + u'\n' + label;
    auto found = looks.constFind(key);
    if (found == looks.constEnd()) {
        if (looks.isEmpty())
            qAddPostRoutine([] { labelLooks().clear(); });
        const QFontMetrics metrics(font);
        LabelLook look;
        look.width = metrics.horizontalAdvance(label);
        look.height = metrics.height();
        look.text.setText(label);
        look.text.setTextFormat(Qt::PlainText);
        look.text.prepare(QTransform(), font);
        found = looks.insert(key, look);
    }
    return *found;
}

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

    // The hint and the icon are made when first needed: most fields never show either.
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(6);
    layout->addWidget(edit, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateFonts();
}

QLabel* OutlinedField::iconLabel()
{
    if (!icon) {
        icon = new QLabel(this);
        icon->setFixedSize(iconSize, iconSize);
        icon->hide();
        static_cast<QHBoxLayout*>(layout())->addWidget(icon, 0, Qt::AlignVCenter);
    }
    return icon;
}

void OutlinedField::setTrailingIcon(const QString& name, const QString& objectName)
{
    iconName = name;
    iconLabel()->setObjectName(objectName);
    updateIcon();
}

void OutlinedField::setTrailingIconVisible(bool visible)
{
    if (!icon && !visible)
        return;
    if (iconLabel()->isVisibleTo(this) != visible)
        icon->setVisible(visible);
}

void OutlinedField::setHint(const QString& text)
{
    if (!hintLabel) {
        if (text.isEmpty())
            return;
        // Before the icon, at the right end of the text.
        hintLabel = plainLabel(edit->objectName() + QStringLiteral("Hint"));
        hintLabel->hide();
        hintLabel->setFont(labelFont());
        updateHintColor();
        static_cast<QHBoxLayout*>(layout())->insertWidget(1, hintLabel, 0, Qt::AlignVCenter);
    }
    if (hintLabel->text() == text && hintLabel->isVisibleTo(this) == !text.isEmpty())
        return;
    hintLabel->setText(text);
    hintLabel->setVisible(!text.isEmpty());
    edit->setAccessibleDescription(text);
    update();
}

QString OutlinedField::hint() const
{
    return hintLabel && hintLabel->isVisibleTo(this) ? hintLabel->text() : QString();
}

QSize OutlinedField::minimumSizeHint() const
{
    const QSize least = QWidget::minimumSizeHint();
    return {std::max(least.width(), 2 * labelInset + labelWidth + 2 * labelGap), least.height()};
}

void OutlinedField::updateHintColor()
{
    if (hintLabel)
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
    const QFont caption = labelFont();
    if (hintLabel)
        hintLabel->setFont(caption);
    const LabelLook& look = labelLook(labelText, caption);
    labelWidth = look.width;
    labelHeight = look.height;
    labelLayout = look.text;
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
    // The top border runs through the middle of the label.
    FieldBox box = fieldBox(enabled, focused, underMouse());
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
    drawFieldBox(painter, size(), QRectF(rect()).adjusted(0, labelHeight / 2.0 - box.border.widthF() / 2, 0, 0), box,
                 notch);

    QColor labelColor = warning ? colors.error : focused ? colors.primary : colors.mutedText;
    if (!enabled)
        labelColor.setAlphaF(0.75);
    painter.setFont(font);
    painter.setPen(labelColor);
    // Centred in the notch, as the label was measured.
    const QSizeF text = labelLayout.size();
    painter.drawStaticText(QPointF(notch.left() + labelGap + (labelWidth - text.width()) / 2,
                                   (labelHeight - text.height()) / 2),
                           labelLayout);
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
