#pragma once
/// @file The transient message bar at the bottom of the window.

#include <QTimer>
#include <QWidget>

#include "message_kind.h"

class QLabel;

namespace avelko {

/// @brief Floats over the bottom of its parent, shows one message for a few seconds, and is
/// replaced at once by the next message. An error stays up longer, long enough to be read, and
/// work under way until the next message; a click on the bar puts any message away.
class MessageBar : public QWidget {
    Q_OBJECT
public:
    explicit MessageBar(QWidget* parent);

    void showMessage(const QString& text, avelko::MessageKind kind);
    QString text() const;
    /// @brief How long the message now shown stays up, in milliseconds; 0 until the next one.
    int displayDuration() const { return hideTimer.interval(); }

    static constexpr int displayMilliseconds = 4000;
    static constexpr int errorDisplayMilliseconds = 10000;
    /// @brief Replaces both display times for the messages shown from now on (tests).
    void setDisplayTimes(int milliseconds, int errorMilliseconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void place();
    void updateColors();

    QLabel* label;
    QTimer hideTimer;
    int informationTime = displayMilliseconds;
    int errorTime = errorDisplayMilliseconds;
};

}  // namespace avelko
