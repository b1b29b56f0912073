/*
 * Words the result's warning and notes, and groups numbers, so that the result screen and the
 * performance card say the same thing. The warning is the first that applies, in a fixed order of
 * priority. The notes are built from the result's factors and inputs, and return an empty text
 * when they do not apply.
 */
#include "dialogs/result_wording.h"

#include <cmath>
#include <string>
#include <string_view>

#include "dialogs/detail_wording.h"
#include "number_text.h"

namespace avelko::wording {

namespace {

// Two decimals, as in "x1.00" in the wind note.
QString factor(double value) { return QString::fromStdString(formatFixed(value, 2)); }

// What a factor adds, in whole percent: "20" for 1.2 (0.19999999999999996 before rounding).
QString percentAdded(double factor) { return QString::number(std::lround((factor - 1.0) * 100.0)); }

}  // namespace

// Only the whole part is grouped. Example: for "-12345.6" the point is at 6 and the digits start
// after the minus sign at 1; a space goes in at 3, giving "-12 345.6", and the next position, 0,
// is not past the sign, so the loop stops.
QString grouped(double value)
{
    QString text = plain(value);
    const qsizetype point = text.indexOf(u'.');
    const qsizetype digitsEnd = point < 0 ? text.size() : point;
    const qsizetype digitsStart = text.startsWith(u'-') ? 1 : 0;
    for (qsizetype at = digitsEnd - 3; at > digitsStart; at -= 3)
        text.insert(at, QChar(0x00A0));
    return text;
}

// Being outside the reference conditions outranks extrapolation, which outranks interpolation.
ResultWarning resultWarningOf(const CorrectedPerformance& figures)
{
    if (figures.outsideReferenceConditions)
        return ResultWarning::referenceConditions;
    if (figures.status == CalculationStatus::extrapolated)
        return ResultWarning::extrapolated;
    if (figures.status == CalculationStatus::interpolated)
        return ResultWarning::interpolated;
    return ResultWarning::none;
}

// For none, the switch falls through to the empty text.
QString resultWarningText(ResultWarning warning)
{
    switch (warning) {
    case ResultWarning::none:
        break;
    case ResultWarning::referenceConditions:
        return QStringLiteral("Valeurs extrapolées.");
    case ResultWarning::extrapolated:
        return QStringLiteral("EXTRAPOLATION : résultats calculés et imprécis.");
    case ResultWarning::interpolated:
        return QStringLiteral("Note : Valeurs interpolées.");
    }
    return {};
}

QString marginNote(const CalculationResult& result)
{
    return QStringLiteral("(*) Distance majorée de ") + percentAdded(result.figures().marginFactor)
           + QStringLiteral("% (Pilote ") + choiceText(result.inputs.pilotLevel) + QStringLiteral(")");
}

QString windNote(const CalculationResult& result)
{
    const CorrectedPerformance& figures = result.figures();
    return QStringLiteral("• Vent TO: x") + factor(figures.windFactorTakeoff) + QStringLiteral(" | LD: x")
           + factor(figures.windFactorLanding);
}

QString wetRunwayNote(const CalculationResult& result)
{
    const PerformanceCase& in = result.inputs;
    // Only a wet runway gets this note; its percentages come from the factors for the entered
    // surface.
    if (in.condition != RunwayCondition::wet)
        return {};
    const WetRunwayFactors factors = wetRunwayFactorsFor(in.surface);
    return QStringLiteral("• Piste ") + choiceText(in.condition) + QStringLiteral(" (") + choiceText(in.surface)
           + QStringLiteral(") : TO +") + percentAdded(factors.takeoff) + QStringLiteral("% | LD +")
           + percentAdded(factors.landing) + QStringLiteral("%");
}

QString flapsNote(const CalculationResult& result)
{
    // Without an aircraft there is no note. Otherwise the kind's note bytes are read as UTF-8, and
    // an empty note gives an empty text.
    if (!result.aircraft)
        return {};
    const std::string_view flaps = result.aircraft->kind().flapsNote;
    return QString::fromUtf8(flaps.data(), qsizetype(flaps.size()));
}

}  // namespace avelko::wording
