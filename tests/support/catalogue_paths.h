#pragma once
/// @file Where the tests' catalogue server keeps the listing and the definition files, and how
/// a failed listing starts on the console.

#include <QString>

namespace avelko::testing {

inline const QString listingPath = QStringLiteral("/repos/owner/site/contents/assets/avelko");
inline const QString filesPath = QStringLiteral("/assets/avelko/");
inline const QString consolePrefix = QStringLiteral("Erreur lors de la lecture du catalogue en ligne : ");

}  // namespace avelko::testing
