#pragma once
/// @file How "Détail du calcul" words keys, figures, factors and the wind.

#include <initializer_list>
#include <utility>

#include <QString>
#include <QStringList>

#include "performance_logic.h"
#include "state/conditions_provenance.h"
#include "state/performance_calculator_state.h"

namespace avelko::wording {

/// @brief A key or an input as the pilot typed it: no trailing zeros ("2000", "-20", "5.5").
QString plain(double value);
/// @brief plain() with a "+" before a value above zero.
QString signedPlain(double value);
/// @brief A figure before rounding: two decimals, more where two would hide that it is not whole.
QString precise(double value);
/// @brief A final figure, written as the result view writes it.
QString metres(double value);
/// @brief "×0.925": with the digits that let the pilot check each step by hand, the figures
/// before and after it (as precise() writes them) given as pairs.
QString factorText(double value, std::initializer_list<std::pair<double, double>> products = {});
QString unitOf(TableAxis axis);
QString axisName(TableAxis axis);
QString keyText(TableAxis axis, double key);
QString tableName(TableKind kind);
/// @brief How the keys of one step were used: "interpolation entre 0 et 2000 ft", "clé exacte"...
QString keysUsed(const InterpolationStep& step);
/// @brief Where a step sits, for the steps under the altitude: "à 0 ft, écart ISA +10 °C".
QString placeOf(const InterpolationStep& step);
/// @brief "roll / distance m".
QString pair(const PerformanceEntry& entry);
/// @brief "Vent de face 10 kt", "Vent arrière 5 kt", "Vent nul".
QString windText(double wind);
/// @brief Why the wind makes the figures extrapolated, the range covered named:
/// "Vent arrière hors du domaine couvert (de 0 à 30 kt de face)".
QString windOutsideText(const Aircraft& aircraft, double wind);
/// @brief The rule of an aircraft whose tables hold at one point only: "les tables du WT9 ULM ne
/// valent qu'à 0 ft et 15 °C".
QString referenceRuleText(const Aircraft& aircraft);

/// @brief French spacing: a non-breaking space between a value and its unit and a narrow one before
/// ":" ";" "!" "?", so that no line breaks between them.
QString frenchSpacing(QString text);
/// @brief The table a finding concerns, named as the detail's heading names it; the aircraft's
/// masses for the mass settings.
QString findingPlace(const DefinitionFinding& finding);
/// @brief A finding as the list of anomalies shows it: its table, then what is wrong, with a
/// decimal comma.
QString findingLine(const DefinitionFinding& finding);
/// @brief A finding as the detail quotes it under an entry it names.
QString findingQuote(const DefinitionFinding& finding);

// --- Where the values came from ("Conditions du jour") ----------------------------------------
/// @brief The METAR as pasted, elevation and QNH → pressure altitude, wind and runway heading →
/// component, and the runway length of that section: only the parts that still hold.
QStringList conditionsLines(const ConditionsProvenance& from, ResultSection section);
// ---------------------------------------------------------------------------------------------

}  // namespace avelko::wording
