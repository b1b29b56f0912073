// The two kinds of aircraft: which table answers a case, grass runways and wind; and the rules
// some aircraft follow by their name.

#include "performance_logic.h"

#include <cmath>

namespace avelko {

namespace {

bool isGrass(RunwaySurface runwaySurface) { return runwaySurface == RunwaySurface::grass; }

// Pairs a name, or a family mark, with the kind returned for it.
struct NamedKind {
    std::string_view name;
    AircraftKind kind;
};

// The aircraft whose rules go beyond their tables, by exact name.
constexpr NamedKind namedKinds[] = {
    {"WT9 ULM", {true, true, "• WT9 ULM : Décollage volets 15° (Flaps 1), Atterrissage volets 35° (Flaps 3)"}},
    {"WT9 LSA", {true, false, "• WT9 LSA : Décollage volets 15° (Flaps 1), Atterrissage volets 24° (Flaps 2)"}},
};
// Any other aircraft whose name holds the family's mark flies with the family's wind rule.
constexpr NamedKind families[] = {
    {"WT9", {true, false, {}}},
};
// The kinds are namespace-scope constants, so the references aircraftKindOf returns stay valid for
// the whole program.
constexpr AircraftKind ordinaryKind{};

// A noData result is returned untouched; otherwise roll and distance are both scaled, for example
// 400 × 1.15 = 460.
PerformanceResult scaledForGrass(PerformanceResult result, double grassFactor)
{
    if (result.status == CalculationStatus::noData)
        return result;
    result.entry.roll = result.entry.roll * grassFactor;
    result.entry.distance = result.entry.distance * grassFactor;
    return result;
}

// Headwind factors through (0, 1), (10, p10), (20, p20), (30, p30), the last segment continued.
double headwindFactor(double wind, double p10, double p20, double p30)
{
    // Above 30 kt the 20 to 30 segment continues, so the factor keeps falling rather than holding
    // at p30.
    if (wind <= 10.0)
        return interpolateLinear(wind, 0.0, 1.0, 10.0, p10);
    if (wind <= 20.0)
        return interpolateLinear(wind, 10.0, p10, 20.0, p20);
    return interpolateLinear(wind, 20.0, p20, 30.0, p30);
}

// Take-off and landing differ only in the headwind points; tailwind is penalised alike.
double windFactor(const Aircraft& aircraft, double wind, double p10, double p20, double p30)
{
    // A negative wind is a tailwind. The WT9 rule gives no headwind credit and adds 5% per knot of
    // tailwind; the ordinary rule adds 10% per 2 knots. At 10 kt of tailwind both give 1.5.
    if (aircraft.kind().wt9Wind)
        return wind >= 0 ? 1.0 : std::fabs(wind) * 0.05 + 1.0;
    if (wind >= 0)
        return headwindFactor(wind, p10, p20, p30);
    return (std::fabs(wind) / 2.0) * 0.1 + 1.0;
}

}  // namespace

// Exact names are tried before family marks, so "WT9 ULM" gets its own kind instead of the
// family's.
const AircraftKind& aircraftKindOf(std::string_view name)
{
    for (const NamedKind& named : namedKinds)
        if (name == named.name)
            return named.kind;
    for (const NamedKind& family : families)
        if (name.find(family.name) != std::string_view::npos)
            return family.kind;
    return ordinaryKind;
}

double Aircraft::calculateWindFactorTakeoff(double wind) const
{
    // The three headwind points for take-off, at 10, 20 and 30 kt.
    return windFactor(*this, wind, 0.85, 0.65, 0.55);
}

double Aircraft::calculateWindFactorLanding(double wind) const
{
    return windFactor(*this, wind, 0.78, 0.63, 0.52);
}

// WT9-rule aircraft are covered down to 10 kt of tailwind, the others only from calm; both go up
// to 30 kt.
Aircraft::WindRange Aircraft::windRange() const { return {kind().wt9Wind ? -10.0 : 0.0, 30.0}; }

CalculationStatus Aircraft::getWindStatus(double wind) const
{
    const WindRange range = windRange();
    // Bounds are inclusive, so a 5 kt tailwind (-5) is extrapolated for an ordinary aircraft and
    // exact for a WT9.
    if (wind < range.lowest || wind > range.highest)
        return CalculationStatus::extrapolated;
    return CalculationStatus::exact;
}

namespace {

// Reads one table, recording the lookup when asked.
PerformanceResult lookUp(const AircraftPerformance& table, TableKind kind, double altitude, double temperature,
                         double mass, LookupTrace* trace)
{
    if (!trace)
        return table.calculate(altitude, temperature, mass);
    // The trace records the table's own result, before any grass scaling, so the table's figure
    // and the final figure can be shown apart.
    trace->table = kind;
    const PerformanceResult result = table.calculate(altitude, temperature, mass, &trace->steps);
    trace->tableResult = result;
    return result;
}

PerformanceResult onSurface(const PerformanceResult& result, RunwaySurface runwaySurface, double grassFactor,
                            LookupTrace* trace)
{
    if (!isGrass(runwaySurface))
        return result;
    // The factor is recorded only when it was actually applied.
    if (trace && result.status != CalculationStatus::noData)
        trace->grassFactor = grassFactor;
    return scaledForGrass(result, grassFactor);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// AircraftWithCoeff

PerformanceResult AircraftWithCoeff::getTakeoffPerformance(RunwaySurface runwaySurface, double altitude,
                                                           double temperature, double mass, LookupTrace* trace) const
{
    const PerformanceResult result = lookUp(takeoffTable, TableKind::takeoff, altitude, temperature, mass, trace);
    return onSurface(result, runwaySurface, grassFactor, trace);
}

PerformanceResult AircraftWithCoeff::getLandingPerformance(RunwaySurface runwaySurface, double altitude,
                                                           double temperature, double mass, LookupTrace* trace) const
{
    const PerformanceResult result = lookUp(landing, TableKind::landing, altitude, temperature, mass, trace);
    return onSurface(result, runwaySurface, grassFactor, trace);
}

const AircraftPerformance* AircraftWithCoeff::table(TableKind kind) const
{
    switch (kind) {
    case TableKind::takeoff: return &takeoffTable;
    case TableKind::landing: return &landing;
    default: return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// AircraftWithMultiTables

PerformanceResult AircraftWithMultiTables::getTakeoffPerformance(RunwaySurface runwaySurface, double altitude,
                                                                 double temperature, double mass,
                                                                 LookupTrace* trace) const
{
    // This kind has separate hard and grass take-off tables, so grassFactor plays no part.
    const bool grass = isGrass(runwaySurface);
    return lookUp(grass ? takeoffHerbe : takeoffDur, grass ? TableKind::takeoffGrass : TableKind::takeoffHard,
                  altitude, temperature, mass, trace);
}

PerformanceResult AircraftWithMultiTables::getLandingPerformance(RunwaySurface runwaySurface, double altitude,
                                                                 double temperature, double mass,
                                                                 LookupTrace* trace) const
{
    // Without a grass landing table, grass landings read the hard landing table, and the trace
    // records plain landing.
    const bool grass = isGrass(runwaySurface) && landingHerbe;
    return lookUp(grass ? *landingHerbe : landing, grass ? TableKind::landingGrass : TableKind::landing, altitude,
                  temperature, mass, trace);
}

const AircraftPerformance* AircraftWithMultiTables::table(TableKind kind) const
{
    // nullptr for any kind this aircraft has no table for, including the missing grass landing
    // table.
    switch (kind) {
    case TableKind::takeoffHard: return &takeoffDur;
    case TableKind::takeoffGrass: return &takeoffHerbe;
    case TableKind::landing: return &landing;
    case TableKind::landingGrass: return landingHerbe ? &*landingHerbe : nullptr;
    default: return nullptr;
    }
}

}  // namespace avelko
