#pragma once
/// @file The transient message bar at the bottom of the window.

#include <QTimer>
#include <QWidget>

class QLabel;

namespace avelko {

/// @brief Floats over the bottom of its parent, shows one message for a few seconds, and is
/// replaced at once by the next message.
class MessageBar : public QWidget {
    Q_OBJECT
public:
    explicit MessageBar(QWidget* parent);

    void showMessage(const QString& text);
    QString text() const;
    static constexpr int displayMilliseconds = 4000;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void place();
    void updateColors();

    QLabel* label;
    QTimer hideTimer;
};

}  // namespace avelko
