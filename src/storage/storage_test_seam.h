#pragma once
/// @file Hooks that let tests start each case as a fresh process would.

#include <QString>

namespace avelko::testing {

/// @brief Closes every connection on the database worker (after the work already queued), empties
/// the shared connection slot, removes any statement hook and forgets the databases folder, which
/// is then resolved below workingRoot, or below the working directory when workingRoot is empty.
void resetStorage(const QString& workingRoot = {});

}  // namespace avelko::testing
