#pragma once
/// @file The console as a test sees it: where failures that nobody waits for are written.

#include <QStringList>

namespace avelko::testing {

/// @brief Lines written to the console (warnings and worse) while captured.
QStringList& consoleLines();
/// @brief Records console lines from now on, still passing them to the previous handler.
void captureConsole();
/// @brief Gives the console back to the handler that captureConsole() found.
void releaseConsole();

}  // namespace avelko::testing
