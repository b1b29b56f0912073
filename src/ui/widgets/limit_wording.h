#pragma once
/// @file How the screen and the detail's chart word the limits of a runway, in French typography:
/// a decimal comma, a narrow no-break space between thousands and before ":", a no-break space
/// between a value and its unit, so that no line breaks inside a figure.

#include <QString>

#include "runway_limits.h"

namespace avelko {

/// @brief A value in French: "15,5", "1 082" (narrow no-break space between thousands).
QString frenchNumber(double value);
/// @brief The same with exactly that many decimals, never "-0" ("1 013,2").
QString frenchNumber(double value, int decimals);

/// @brief The line under a section's runway line: "Limite : 34 °C / 1 082 kg", with what stands
/// instead of a value when there is none; the temperature alone when the mass is locked.
/// @param entered the case the limits were searched from
QString limitLineText(const SectionLimits& limits, const PerformanceCase& entered);

/// @brief The temperature limit as the chart's legend names it: "limite 34 °C",
/// "aucune limite jusqu'à 25 °C", "limite 12 °C dépassée"…
QString temperatureLimitText(const RunwayLimit& limit, double enteredTemperature);

}  // namespace avelko
