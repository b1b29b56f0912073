#include "outlined_combo_box.h"

#include <QAbstractItemView>
#include <QPainter>

#include "theme.h"

namespace avelko {

namespace {
constexpr int leftPadding = 12;
constexpr int arrowSize = 24;
constexpr int rightPadding = 4;
constexpr int verticalPadding = 8;
}  // namespace

OutlinedComboBox::OutlinedComboBox(QWidget* parent) : QComboBox(parent)
{
    setAttribute(Qt::WA_Hover);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

QSize OutlinedComboBox::sizeHint() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    return {leftPadding + widest + 6 + arrowSize + rightPadding,
            std::max(metrics.height() + 2 * verticalPadding, 40)};
}

QSize OutlinedComboBox::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return {leftPadding + metrics.horizontalAdvance(QStringLiteral("…")) + arrowSize + rightPadding,
            sizeHint().height()};
}

void OutlinedComboBox::showPopup()
{
    // The list is a window of its own and would not inherit the text size of the screen.
    view()->setFont(font());
    QComboBox::showPopup();
}

void OutlinedComboBox::paintEvent(QPaintEvent*)
{
    const ThemeColors& colors = currentColors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const FieldBox box = fillFieldBox(painter, QRectF(rect()), isEnabled(), hasFocus(), underMouse());
    painter.setPen(box.border);
    painter.drawPath(box.path);

    const QRect arrow(width() - rightPadding - arrowSize, (height() - arrowSize) / 2, arrowSize, arrowSize);
    const QRect textRect(leftPadding, 0, arrow.left() - leftPadding, height());
    painter.setPen(isEnabled() ? colors.onSurface : colors.mutedText);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(currentText(), Qt::ElideRight, textRect.width()));
    themedIcon(QStringLiteral("arrow-drop-down"), isEnabled() ? colors.mutedText : colors.outline)
        .paint(&painter, arrow);
}

}  // namespace avelko
