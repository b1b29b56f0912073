#include "widgets/outlined_combo_box.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include "widgets/theme.h"

namespace avelko {

namespace {
constexpr int leftPadding = 12;
constexpr int arrowSize = 24;
constexpr int rightPadding = 4;
constexpr int verticalPadding = 8;
}  // namespace

OutlinedComboBox::OutlinedComboBox(QWidget* parent, Width width) : QComboBox(parent)
{
    setAttribute(Qt::WA_Hover);
    // Following the items builds the pop-up list at once; a drop-down the layout stretches anyway
    // leaves it until the list is first opened.
    if (width == Width::followsItems)
        setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The wheel alone must not give the focus, or one turn over the list would change it.
    setFocusPolicy(Qt::StrongFocus);
}

void OutlinedComboBox::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        event->ignore();  // left to whatever scrolls around the list
        return;
    }
    QComboBox::wheelEvent(event);
}

void OutlinedComboBox::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat())
        emit returnPressed();
    QComboBox::keyPressEvent(event);
}

QSize OutlinedComboBox::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A long name (they come from files) is elided rather than widening its dialog without end.
    const int widestUseful = 28 * metrics.averageCharWidth();
    int widest = 0;
    for (int i = 0; i < count() && widest < widestUseful; ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    widest = std::min(widest, widestUseful);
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
    view()->setTextElideMode(Qt::ElideMiddle);
    QComboBox::showPopup();
    // The list widens to its longest text; it is kept within the window the drop-down is in.
    QWidget* popup = view()->window();
    const int widest = std::max(width(), window()->width());
    if (popup != window() && popup->width() > widest) {
        QRect placed = popup->geometry();
        placed.setWidth(widest);
        const QRect area = window()->geometry();
        if (placed.right() > area.right())
            placed.moveRight(std::max(area.right(), mapToGlobal(QPoint(width(), 0)).x() - 1));
        popup->setGeometry(placed);
    }
}

void OutlinedComboBox::paintEvent(QPaintEvent*)
{
    const ThemeColors& colors = currentColors();
    QPainter painter(this);
    drawFieldBox(painter, size(), QRectF(rect()), fieldBox(isEnabled(), hasFocus(), underMouse()));

    const QRect arrow(width() - rightPadding - arrowSize, (height() - arrowSize) / 2, arrowSize, arrowSize);
    const QRect textRect(leftPadding, 0, arrow.left() - leftPadding, height());
    painter.setPen(isEnabled() ? colors.onSurface : colors.mutedText);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(currentText(), Qt::ElideRight, textRect.width()));
    themedIcon(QStringLiteral("arrow-drop-down"), isEnabled() ? colors.mutedText : colors.outline)
        .paint(&painter, arrow);
}

}  // namespace avelko
