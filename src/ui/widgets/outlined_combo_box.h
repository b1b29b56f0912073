#pragma once
/// @file A drop-down list in an outlined frame instead of the usual button look.

#include <QComboBox>

namespace avelko {

/// @brief A QComboBox drawn as a rounded outline with its current text and an arrow; the
/// pop-up list is the style's own and follows the palette. The wheel changes the choice only
/// while the list has the keyboard focus: a wheel turned to scroll past it changes nothing.
/// Enter while the list is closed is said with returnPressed(), as a line edit says it, and goes
/// on to the parent (a dialog's default button) as before.
class OutlinedComboBox : public QComboBox {
    Q_OBJECT
public:
    /// @brief How wide the drop-down asks to be.
    enum class Width {
        followsItems,   ///< as its longest item, up to a limit, again whenever the items change
        followsLayout,  ///< as the layout gives it: nothing is measured when the items change
    };

    explicit OutlinedComboBox(QWidget* parent = nullptr, Width width = Width::followsItems);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;

signals:
    void returnPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace avelko
