#pragma once
/// @file Putting aircraft in the store and reading their names back, from plain test code.

#include <QStringList>

#include "storage_service.h"

namespace avelko::testing {

/// @brief The aircraft's names, in the list's order.
QStringList namesOf(const AircraftList& aircrafts);
/// @brief The names of every stored aircraft, in the store's order.
QStringList storedNames();
/// @brief Stores the aircraft that the definition describes; throws if it is refused.
void storeAircraft(const Json& definition);

}  // namespace avelko::testing
