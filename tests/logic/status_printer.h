/*
 * Gives gtest readable text for CalculationStatus and PerformanceResult: gtest finds these PrintTo
 * overloads in namespace avelko by argument lookup and uses them in failure messages.
 */
#pragma once
// Readable statuses in test failure messages.

#include "performance_logic.h"

#include <ostream>

namespace avelko {

inline void PrintTo(CalculationStatus status, std::ostream* out)
{
    // Each known status returns right after printing its name; any other value falls through and
    // prints its number.
    switch (status) {
    case CalculationStatus::exact: *out << "exact"; return;
    case CalculationStatus::interpolated: *out << "interpolated"; return;
    case CalculationStatus::extrapolated: *out << "extrapolated"; return;
    case CalculationStatus::noData: *out << "noData"; return;
    }
    *out << "status " << static_cast<int>(status);
}

inline void PrintTo(const PerformanceResult& result, std::ostream* out)
{
    *out << "{roll " << result.entry.roll << ", distance " << result.entry.distance << ", ";
    PrintTo(result.status, out);
    *out << '}';
}

}  // namespace avelko
