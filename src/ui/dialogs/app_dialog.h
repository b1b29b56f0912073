#pragma once
/// @file The look every dialog of the application shares: drawn by the application itself, with
/// its title inside, over the middle of the main window.

#include <QDialog>
#include <QPointer>

#include <initializer_list>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace avelko {

/// @brief A modal dialog without the platform's frame: a surface-coloured panel with an outline,
/// its title in a headline at the top, kept centred over the application's main window whenever
/// its size changes. Deletes itself when closed. While it is shown, a scrim dims the window it
/// stands over and takes that window's clicks; Escape or a click on the scrim dismisses the
/// topmost dialog as "Fermer" (or "Annuler") would.
class AppDialog : public QDialog {
    Q_OBJECT
public:
    /// @param title shown at the top and used as the window title; empty shows no headline
    AppDialog(QWidget* parent, const QString& title);
    ~AppDialog() override;

    /// @brief The dialog shown last and still open, the one Escape and the scrim dismiss.
    static AppDialog* topmost();

    /// @brief Changes the headline and the window title; an empty title hides the headline.
    void setTitle(const QString& title);
    /// @brief Widens the dialog so that its headline holds on one line, as far as the main window
    /// leaves room for it.
    void keepTitleOnOneLine();

    /// @brief Where subclasses put their content, under the headline.
    QVBoxLayout* contentLayout() const { return content; }

    /// @brief The application's window, under every dialog; null for a dialog without a parent.
    QWidget* mainWindow() const;

    /// @brief Adds the row of action buttons, right-aligned, at the end of the content.
    void addButtonRow(std::initializer_list<QPushButton*> buttons);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void centreOverMainWindow();
    void removeScrim();

    QLabel* headline = nullptr;
    QVBoxLayout* content = nullptr;
    QPointer<QWidget> scrim;
};

/// @brief A text button of a dialog's action row; Enter never presses it by itself.
QPushButton* actionButton(const QString& text, const QString& objectName);

/// @brief A thin horizontal line in the outline colour.
QFrame* divider();

/// @brief A page that scrolls up and down within a dialog, on the dialog's own background.
QScrollArea* scrollingPage(QWidget* page);

}  // namespace avelko
