#pragma once
/// @file The steps that start the application before its root exists.

class QWidget;

namespace avelko {

/// @brief Registers the platform services one by one (name and version, standard folders,
/// sharing, opening addresses). A failing one writes one console line and the next follows.
void registerPlatformServices();

/// @brief Puts the window in the normal state, sizes it to 450 x 800, centres it on the screen
/// under the mouse pointer (or the primary screen), bounds it to 350 x 600, captions it "Avelko",
/// then shows, activates and focuses it.
void prepareWindow(QWidget& window);

/// @brief Loads SQLite by opening an in-memory database and closing it at once; throws on failure.
void loadSqlite();

}  // namespace avelko
