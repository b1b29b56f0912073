#pragma once
/// @file The aerodromes the application ships, read from its resources the first time they are
/// needed: nothing of them is read at start.

#include "aerodromes.h"

namespace avelko {

/// @brief The shipped aerodromes, read and indexed on the first call (interface thread), then
/// kept. Empty, said once on the console, if the embedded list cannot be read.
const AerodromeDirectory& shippedAerodromes();

/// @brief Reads the embedded list afresh; throws std::runtime_error when it is missing or malformed.
AerodromeDirectory loadShippedAerodromes();

}  // namespace avelko
