#pragma once
/// @file The look every dialog of the application shares: drawn by the application itself, with
/// its title inside, over the middle of the main window.

#include <QDialog>

#include <initializer_list>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace avelko {

/// @brief A modal dialog without the platform's frame: a surface-coloured panel with an outline,
/// its title in a headline at the top, kept centred over the application's main window whenever
/// its size changes. Deletes itself when closed; Escape dismisses it as "Fermer" would.
class AppDialog : public QDialog {
    Q_OBJECT
public:
    /// @param title shown at the top and used as the window title; empty shows no headline
    AppDialog(QWidget* parent, const QString& title);

    /// @brief Changes the headline and the window title; an empty title hides the headline.
    void setTitle(const QString& title);

    /// @brief Where subclasses put their content, under the headline.
    QVBoxLayout* contentLayout() const { return content; }

    /// @brief Adds the row of action buttons, right-aligned, at the end of the content.
    void addButtonRow(std::initializer_list<QPushButton*> buttons);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void centreOverMainWindow();

    QLabel* headline = nullptr;
    QVBoxLayout* content = nullptr;
};

/// @brief A text button of a dialog's action row; Enter never presses it by itself.
QPushButton* actionButton(const QString& text, const QString& objectName);

/// @brief A thin horizontal line in the outline colour.
QFrame* divider();

}  // namespace avelko
