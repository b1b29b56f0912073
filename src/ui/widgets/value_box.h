#pragma once
/// @file A figure on a rounded tint, clickable.

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace avelko {

/// @brief A figure on a rounded tint. Its size does not follow its text, so a new figure
/// repaints this box alone instead of laying out the whole panel again on every keystroke.
class ValueBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(QColor fillColor READ fillColor)
public:
    /// @param spokenName what a screen reader says before the figure
    ValueBox(const QString& objectName, const QString& spokenName);

    QString text() const { return shown; }
    /// @return whether the box's size changed
    bool setText(const QString& text);

    QColor fillColor() const { return fill; }
    void setFill(const QColor& newFill);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int textWidth(const QString& text) const;
    QSize boxSize(int width) const;

    QString shown;
    QString spokenName;
    QColor fill;
    QPixmap background;
};

}  // namespace avelko
