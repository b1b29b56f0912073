#pragma once
/// @file How the result view words the figures' warning, its notes and a runway's limits, so that
/// the screen and the performance card say the same thing.

#include <QString>

#include "runway_limits.h"
#include "state/performance_calculator_state.h"

namespace avelko::wording {

/// @brief The warning over the figures, the first that applies.
enum class ResultWarning { none, referenceConditions, extrapolated, interpolated };

ResultWarning resultWarningOf(const CorrectedPerformance& figures);
/// @brief "Valeurs extrapolées.", "EXTRAPOLATION : résultats calculés et imprécis.", "Note : Valeurs
/// interpolées."; empty for none.
QString resultWarningText(ResultWarning warning);

/// @brief "(*) Distance majorée de 20% (Pilote Expérimenté)".
QString marginNote(const CalculationResult& result);
/// @brief "• Vent TO: x1.00 | LD: x1.00".
QString windNote(const CalculationResult& result);
/// @brief "• Piste Mouillée (Herbe) : TO +15% | LD +20%"; empty on a dry runway.
QString wetRunwayNote(const CalculationResult& result);
/// @brief The flaps of an aircraft that says which it flies with; empty for the others.
QString flapsNote(const CalculationResult& result);

/// @brief plain() with its thousands apart by a non-breaking space, so that a value never breaks
/// over two lines: "1 082".
QString grouped(double value);

}  // namespace avelko::wording
