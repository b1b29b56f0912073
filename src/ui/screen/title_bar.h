#pragma once
/// @file The title bar inside the window: a title and icon buttons.

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

#include "widgets/theme.h"

namespace avelko {

/// @brief A label that draws its text on one line, cut with "…" when it does not fit, in a
/// colour of the current theme. text() stays the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QColor ThemeColors::*color, QWidget* parent = nullptr);
    /// @brief The whole text on one line; any narrower width cuts it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor ThemeColors::*color;
};

/// @brief A flat round button showing one themed icon (24) in a square of metrics::iconButton.
/// The keyboard reaches it with Tab, sees it by a ring in the icon's colour, and presses it with
/// Enter or the space bar.
class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    IconButton(QColor ThemeColors::*color, QWidget* parent = nullptr);
    /// @brief The icon's resource name (":/icons/<name>.svg").
    void setIconName(const QString& name);
    QString iconName() const { return name; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor ThemeColors::*color;
    QString name;
};

/// @brief The bar at the top of the calculator screen.
class TitleBar : public QWidget {
    Q_OBJECT
public:
    explicit TitleBar(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    /// @brief Shows the symbol of what pressing the large-text toggle would do.
    void setLargeText(bool isLargeText);
    /// @brief Shows the warning mark right after the title, saying what it warns of; an empty
    /// text hides it.
    void setWarning(const QString& text);

    IconButton* warningButton() const { return warning; }
    IconButton* largeTextButton() const { return largeText; }
    IconButton* menuButton() const { return menu; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ElidedLabel* titleLabel;
    IconButton* warning;
    IconButton* largeText;
    IconButton* menu;
};

}  // namespace avelko
