// Performance tables: finding the grid points around a case and interpolating between them.

#include "performance_logic.h"

#include <algorithm>

namespace avelko {

// Starts from exact, so an empty list yields exact; otherwise the result is the most severe of the
// given statuses, and a branch's status is never hidden by a milder bracket.
CalculationStatus _getWorstStatus(std::initializer_list<CalculationStatus> statuses)
{
    // The enumerators are declared in rising severity.
    CalculationStatus worst = CalculationStatus::exact;
    for (const CalculationStatus status : statuses)
        worst = std::max(worst, status);
    return worst;
}

double interpolateLinear(double x, double x0, double y0, double x1, double y1)
{
    // A bracket at one key has equal ends; returning y0 avoids dividing by zero.
    if (x1 == x0)
        return y0;
    // The same formula also extrapolates when x lies outside [x0, x1]. For example, x=15 between
    // (10, 100) and (20, 200) gives 150, and x=25 gives 250.
    return y0 + ((x - x0) * (y1 - y0)) / (x1 - x0);
}

// ---------------------------------------------------------------------------------------------
// AircraftPerformance

std::size_t AircraftPerformance::entryCount() const
{
    // Counts leaf entries, summing the mass rows under every altitude and deviation pair.
    std::size_t count = 0;
    for (const auto& [altitude, deviations] : table)
        for (const auto& [deviation, masses] : deviations)
            count += masses.size();
    return count;
}

// Worked on keys {0, 2000, 4000}: 2000 gives {2000, 2000, exact}, 3000 gives {2000, 4000,
// interpolated}, 5000 gives {2000, 4000, extrapolated} and -100 gives {0, 2000, extrapolated}.
AircraftPerformance::Bounds AircraftPerformance::_getBoundsAndStatus(const std::vector<double>& sortedKeys,
                                                                     double value)
{
    const std::size_t n = sortedKeys.size();
    if (n == 0)
        return {0.0, 0.0, CalculationStatus::noData};
    const auto firstNotBelow = std::lower_bound(sortedKeys.begin(), sortedKeys.end(), value);
    if (firstNotBelow != sortedKeys.end() && *firstNotBelow == value)
        return {value, value, CalculationStatus::exact};
    if (sortedKeys.front() <= value && value <= sortedKeys.back()) {
        // With no exact match, value is strictly above the front key here, so d is at least 1 and
        // d - 1 is a valid index.
        const auto d = static_cast<std::size_t>(firstNotBelow - sortedKeys.begin());
        return {sortedKeys[d - 1], sortedKeys[d], CalculationStatus::interpolated};
    }
    // One key cannot form a slope, so both bounds are that key and interpolateLinear returns its
    // value unchanged.
    if (n == 1)
        return {sortedKeys[0], sortedKeys[0], CalculationStatus::extrapolated};
    if (value < sortedKeys.front())
        return {sortedKeys[0], sortedKeys[1], CalculationStatus::extrapolated};
    return {sortedKeys[n - 2], sortedKeys[n - 1], CalculationStatus::extrapolated};
}

namespace {

// Interpolates roll and distance along one axis from the two branch results. The status is the
// worst of the bracket's own status and both branches.
PerformanceResult combine(double x, double lo, const PerformanceResult& a, double hi,
                          const PerformanceResult& b, CalculationStatus bracket)
{
    PerformanceResult result;
    result.entry.roll = interpolateLinear(x, lo, a.entry.roll, hi, b.entry.roll);
    result.entry.distance = interpolateLinear(x, lo, a.entry.distance, hi, b.entry.distance);
    result.status = _getWorstStatus({bracket, a.status, b.status});
    return result;
}

const PerformanceResult noDataResult{{0.0, 0.0}, CalculationStatus::noData};

// Says how far the value lies outside the key range, and is zero inside it or for no keys.
double beyondEdge(const std::vector<double>& sortedKeys, double value)
{
    if (sortedKeys.empty())
        return 0.0;
    if (value < sortedKeys.front())
        return sortedKeys.front() - value;
    if (value > sortedKeys.back())
        return value - sortedKeys.back();
    return 0.0;
}

// Where a step sits in the table.
struct StepPlace {
    TableAxis axis;
    double value;
    // NaN marks a key that does not apply at this level: an altitude step has neither key, and a
    // deviation step has only altitudeKey.
    double altitudeKey = std::nan("");
    double deviationKey = std::nan("");
};

void record(TableTrace* trace, const StepPlace& place, const std::vector<double>& sortedKeys,
            const AircraftPerformance::Bounds& bounds, const PerformanceEntry& lower, const PerformanceEntry& upper,
            const PerformanceResult& result)
{
    // Without a trace, nothing is recorded. Steps are pushed after their inner levels return, so
    // mass steps come before their deviation step, which comes before the altitude step.
    if (!trace)
        return;
    InterpolationStep step;
    step.axis = place.axis;
    step.value = place.value;
    step.altitudeKey = place.altitudeKey;
    step.deviationKey = place.deviationKey;
    step.lowerKey = bounds.lower;
    step.upperKey = bounds.upper;
    step.status = bounds.status;
    step.beyondEdge = beyondEdge(sortedKeys, step.value);
    step.lower = lower;
    step.upper = upper;
    step.result = result.entry;
    trace->steps.push_back(step);
}

// The second branch of a level read at one key repeats the first: it is computed, not recorded again.
TableTrace* secondBranch(TableTrace* trace, const AircraftPerformance::Bounds& bounds)
{
    // With an exact bracket both branches read the same key, so the second gets no trace and the
    // step list holds each read once.
    return bounds.lower == bounds.upper ? nullptr : trace;
}

}  // namespace
PerformanceResult AircraftPerformance::calculate(double altitude, double temperature, double mass,
                                                 TableTrace* trace) const
{
    if (isEmpty())
        return noDataResult;
    // The deviation is computed once from the entered altitude and temperature, then looked up at
    // both altitude keys, not recomputed at each key.
    const double deviation = isaDeviation(altitude, temperature);
    if (trace)
        trace->isaDeviation = deviation;
    const Bounds bounds = _getBoundsAndStatus(table.sortedKeys(), altitude);
    const PerformanceResult a = _interpolateTemp(bounds.lower, deviation, mass, trace);
    // When the altitude bracket is exact, b equals a and combine returns a's values.
    const PerformanceResult b = _interpolateTemp(bounds.upper, deviation, mass, secondBranch(trace, bounds));
    const PerformanceResult result = combine(altitude, bounds.lower, a, bounds.upper, b, bounds.status);
    record(trace, {TableAxis::altitude, altitude}, table.sortedKeys(), bounds, a.entry, b.entry,
           result);
    return result;
}

PerformanceResult AircraftPerformance::_interpolateTemp(double altitudeKey, double isaDeviation, double mass,
                                                        TableTrace* trace) const
{
    // A missing level gives noDataResult, whose status then passes up through combine.
    const DeviationLevel* deviations = table.find(altitudeKey);
    if (!deviations)
        return noDataResult;
    const Bounds bounds = _getBoundsAndStatus(deviations->sortedKeys(), isaDeviation);
    const PerformanceResult a = _interpolateMass(altitudeKey, bounds.lower, mass, trace);
    const PerformanceResult b = _interpolateMass(altitudeKey, bounds.upper, mass, secondBranch(trace, bounds));
    const PerformanceResult result = combine(isaDeviation, bounds.lower, a, bounds.upper, b, bounds.status);
    record(trace, {TableAxis::isaDeviation, isaDeviation, altitudeKey},
           deviations->sortedKeys(), bounds, a.entry, b.entry, result);
    return result;
}

PerformanceResult AircraftPerformance::_interpolateMass(double altitudeKey, double deviationKey, double mass,
                                                        TableTrace* trace) const
{
    const DeviationLevel* deviations = table.find(altitudeKey);
    if (!deviations)
        return noDataResult;
    const MassLevel* masses = deviations->find(deviationKey);
    // An empty mass level is rejected here, before it would produce {0, 0} bounds with no entries
    // to read.
    if (!masses || masses->empty())
        return noDataResult;
    const Bounds bounds = _getBoundsAndStatus(masses->sortedKeys(), mass);
    const PerformanceEntry* lower = masses->find(bounds.lower);
    const PerformanceEntry* upper = masses->find(bounds.upper);
    if (!lower || !upper)
        return noDataResult;  // only a NaN key in a table built in code gets here
    PerformanceResult result;
    // Mass is the innermost axis, so it interpolates table entries directly and its status is only
    // the mass bracket's.
    result.entry.roll = interpolateLinear(mass, bounds.lower, lower->roll, bounds.upper, upper->roll);
    result.entry.distance = interpolateLinear(mass, bounds.lower, lower->distance, bounds.upper, upper->distance);
    result.status = bounds.status;
    record(trace,
           {TableAxis::mass, mass, altitudeKey, deviationKey},
           masses->sortedKeys(), bounds, *lower, *upper, result);
    return result;
}

}  // namespace avelko
