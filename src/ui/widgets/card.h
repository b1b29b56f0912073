#pragma once
/// @file A raised card: rounded surface with a soft shadow.

#include <QFrame>

namespace avelko {

/// @brief A rounded surface with a soft shadow around it. The shadow lies inside the widget's
/// rectangle; shadowMargin() is the room it takes on each side.
class Card : public QFrame {
    Q_OBJECT
public:
    explicit Card(QWidget* parent = nullptr);
    static constexpr int shadowMargin() { return 4; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace avelko
