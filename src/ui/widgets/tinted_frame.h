#pragma once
/// @file Rounded tints: a framed card and the painting they share with the figure boxes.

#include <QColor>
#include <QFrame>

class QPaintDevice;
class QRect;

namespace avelko {

/// @brief Paints a rounded fill with an optional border, under a widget's own content.
void paintTint(QPaintDevice* device, const QRect& rect, const QColor& fill, const QColor& border, qreal radius);

/// @brief A card or framed box; fillColor is readable as a property so contrast can be checked.
class TintedFrame : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QColor fillColor READ fillColor)
public:
    using QFrame::QFrame;
    QColor fillColor() const { return fill; }
    void setColors(const QColor& newFill, const QColor& newBorder = QColor());

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill;
    QColor border;
};

}  // namespace avelko
