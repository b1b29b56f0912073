#pragma once
/// @file A circular progress indicator of unknown duration.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace avelko {

/// @brief A turning arc in the primary colour; animates only while visible.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer timer;
    QElapsedTimer clock;
};

}  // namespace avelko
