#pragma once
/// @file The transient message bar at the bottom of the window.

#include <QTimer>
#include <QWidget>

class QLabel;

namespace avelko {

/// @brief Floats over the bottom of its parent, shows one message for a few seconds, and is
/// replaced at once by the next message. An error stays up longer, long enough to be read; a
/// click on the bar puts any message away.
class MessageBar : public QWidget {
    Q_OBJECT
public:
    explicit MessageBar(QWidget* parent);

    void showMessage(const QString& text);
    QString text() const;
    /// @brief How long the message now shown stays up, in milliseconds.
    int displayDuration() const { return hideTimer.interval(); }

    static constexpr int displayMilliseconds = 4000;
    static constexpr int errorDisplayMilliseconds = 10000;
    /// @brief Whether a message reports a failure: errors begin with "Erreur" or "Impossible".
    static bool isError(const QString& text);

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
};

}  // namespace avelko
