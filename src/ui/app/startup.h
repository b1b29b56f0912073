#pragma once
/// @file The steps that start the application before its root exists.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace avelko {

/// @brief Where the window opens and how small it may get.
struct WindowPlacement {
    QRect geometry;  ///< the window's inside, without the desktop's frame
    QSize minimumSize;
};

/// @brief 450 x 800 centred on the free area of the screen, 350 x 600 at the least, except that
/// the window and its frame never exceed that area and its top (where the title bar and the menu
/// button are) never lies above it.
/// @param frame what the desktop adds around the window (title bar, borders), when known
WindowPlacement placeWindow(const QRect& available, const QMargins& frame);

/// @brief Registers the platform services one by one (name and version, standard folders,
/// sharing, opening addresses). A failing one writes one console line and the next follows.
void registerPlatformServices();

/// @brief Puts the window in the normal state, sizes and centres it with placeWindow() on the
/// screen under the mouse pointer (or the primary screen), captions it "Avelko", then shows,
/// activates and focuses it.
void prepareWindow(QWidget& window);

/// @brief Puts Qt's own texts (a field's context menu, for one) in French, from Qt's translations
/// folder. Without them those texts stay in English and one console line says so.
/// @return whether the French texts were found
bool installQtTranslations();

}  // namespace avelko
