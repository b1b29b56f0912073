#pragma once
/// @file The line under a runway line that says how hot or heavy the section may get.

#include <utility>
#include <vector>

#include <QString>
#include <QWidget>

namespace avelko {

/// @brief A text wrapped between its words only, whose layout follows the number of lines it takes,
/// not the text: a new figure on one line as many repaints the line alone, where a label would lay
/// the whole panel out again.
class LimitLine : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
public:
    /// @param spokenName what a screen reader says before the text
    LimitLine(const QString& objectName, const QString& spokenName);

    QString text() const { return shown; }
    /// @brief Shows that text; true when it takes another height at the present width.
    bool setText(const QString& text);

    QSize sizeHint() const override;
    /// @brief As wide as the widest part the text never breaks inside.
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString spokenName;
    QString shown;
    mutable std::vector<std::pair<int, int>> measured;  ///< heights of the text shown, per width
};

}  // namespace avelko
