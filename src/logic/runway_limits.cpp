// The limits of a runway: how far the temperature or the mass may rise before a section's
// distance with margin no longer fits, found by running the figures' own chain.

#include "runway_limits.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace avelko {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

std::atomic<unsigned long long> searchRuns{0};
std::atomic<unsigned long long> searchChainRuns{0};

// Every run of the chain the limits make goes through here, so that it can be counted apart.
CalculationDetail chainAt(const Aircraft& aircraft, const PerformanceCase& inputs)
{
    searchChainRuns.fetch_add(1, std::memory_order_relaxed);
    return explainCorrectedPerformance(aircraft, inputs);
}

bool hasFigures(const CorrectedPerformance& figures)
{
    return figures.status != CalculationStatus::noData && figuresAreDistances(figures);
}

const SectionDetail& sectionOf(const CalculationDetail& detail, bool landing)
{
    return landing ? detail.landing : detail.takeoff;
}

bool extrapolatedIn(const CalculationDetail& detail, bool landing)
{
    return sectionOf(detail, landing).status == CalculationStatus::extrapolated
           || detail.figures.outsideReferenceConditions;
}

// What the screen's runway line would say of this section.
std::optional<RunwayMargin> marginOf(const CalculationDetail& detail, bool landing, std::optional<double> length)
{
    if (!length || !hasFigures(detail.figures))
        return std::nullopt;
    const CorrectedPerformance& figures = detail.figures;
    return runwayMargin(landing ? figures.landingDistanceWithMargin : figures.takeoffDistanceWithMargin, *length);
}

struct Probe {
    bool fits = false;
    bool extrapolated = false;
};

Probe probeOf(const CalculationDetail& detail, bool landing, double length)
{
    const std::optional<RunwayMargin> margin = marginOf(detail, landing, length);
    return {margin && margin->fits, extrapolatedIn(detail, landing)};
}

enum class Quantity { temperature, mass };

// The chain at the entered case with one value changed.
class Search {
public:
    Search(const Aircraft& aircraft, const PerformanceCase& inputs, bool landing, double length, Quantity quantity)
        : aircraft_(aircraft), inputs_(inputs), landing_(landing), length_(length), quantity_(quantity)
    {}

    Probe operator()(double value) const
    {
        PerformanceCase changed = inputs_;
        (quantity_ == Quantity::temperature ? changed.temperature : changed.mass) = value;
        return probeOf(chainAt(aircraft_, changed), landing_, length_);
    }

private:
    const Aircraft& aircraft_;
    const PerformanceCase& inputs_;
    bool landing_;
    double length_;
    Quantity quantity_;
};

// The values searched and where the figures may bend between them (ascending).
struct Range {
    double start = 0.0;
    double end = 0.0;
    std::vector<double> kinks;
};

struct Walk {
    bool reachedEnd = false;
    double value = 0.0;
    double beyond = 0.0;
    bool extrapolated = false;
};

// From start, which fits, up to end: the highest whole value such that everything from start up
// to it fits. Between two kinks the figures are linear, so what fits there is one stretch from
// the lower end: both ends of each piece are run, and only the piece where it stops is halved.
Walk walkUp(const Search& probe, double start, bool startExtrapolated, double end, const std::vector<double>& kinks)
{
    Walk walk;
    walk.extrapolated = startExtrapolated;
    std::optional<double> lastWhole;
    if (std::floor(start) == start)
        lastWhole = start;
    double last = start;
    auto kink = std::upper_bound(kinks.begin(), kinks.end(), start);
    while (last < end) {
        const double next = kink != kinks.end() && *kink < end ? *kink++ : end;
        const Probe atNext = probe(next);
        walk.extrapolated |= atNext.extrapolated;
        if (atNext.fits) {
            if (std::floor(next) >= start)
                lastWhole = std::floor(next);
            last = next;
            continue;
        }
        // lo stands for a value that fits, hi for one that does not; the whole values strictly
        // between them are still to be told.
        double lo = std::floor(last);
        double hi = std::ceil(next);
        const double below = lo;
        while (hi - lo > 1) {
            const double middle = std::floor(lo + (hi - lo) / 2);
            if (middle <= lo || middle >= hi)
                break;  // too far from zero for whole steps
            const Probe at = probe(middle);
            walk.extrapolated |= at.extrapolated;
            (at.fits ? lo : hi) = middle;
        }
        walk.value = lo > below ? lo : lastWhole.value_or(start);
        walk.beyond = std::min(hi, next);
        return walk;
    }
    walk.reachedEnd = true;
    return walk;
}

RunwayLimit limitOf(const Search& probe, const Probe& entered, double enteredValue, const Range& range)
{
    RunwayLimit limit;
    if (entered.fits) {
        const Walk walk = walkUp(probe, enteredValue, entered.extrapolated, range.end, range.kinks);
        limit.kind = walk.reachedEnd ? LimitKind::noLimitInRange : LimitKind::limit;
        limit.value = walk.reachedEnd ? range.end : walk.value;
        if (!walk.reachedEnd)
            limit.beyond = walk.beyond;
        limit.extrapolated = walk.extrapolated;
        return limit;
    }
    limit.kind = LimitKind::doesNotFitNow;
    limit.extrapolated = entered.extrapolated;
    // How far down it fits, said only when everything from the range's start up to there fits.
    const double start = std::ceil(range.start);
    if (!(start < enteredValue))
        return limit;
    const Probe atStart = probe(start);
    if (!atStart.fits)
        return limit;
    const Walk walk = walkUp(probe, start, atStart.extrapolated, enteredValue, range.kinks);
    if (walk.reachedEnd)
        return limit;  // the entered case did not fit a moment ago: never here
    limit.value = walk.value;
    limit.beyond = walk.beyond;
    limit.extrapolated = walk.extrapolated;
    return limit;
}

// The temperature at which the deviation from the standard atmosphere is the key; when rounding
// allows none, the nearest one on the side of `towards`.
double temperatureAtDeviation(double altitude, double key, double towards)
{
    double temperature = key + (15.0 - (2.0 * altitude) / 1000.0);
    for (int i = 0; i < 4 && isaDeviation(altitude, temperature) != key; ++i)
        temperature = std::nextafter(temperature, isaDeviation(altitude, temperature) > key ? -infinity : infinity);
    for (int i = 0; i < 4 && (isaDeviation(altitude, temperature) - key) * towards < 0; ++i)
        temperature = std::nextafter(temperature, towards * infinity);
    return temperature;
}

void addKeys(const std::vector<double>& keys, std::vector<double>& into, double& lowest, double& highest)
{
    for (const double key : keys) {
        if (!std::isfinite(key))
            continue;
        into.push_back(key);
        lowest = std::min(lowest, key);
        highest = std::max(highest, key);
    }
}

void sortKinks(std::vector<double>& kinks)
{
    std::sort(kinks.begin(), kinks.end());
    kinks.erase(std::unique(kinks.begin(), kinks.end()), kinks.end());
}

// The ISA deviation keys of the altitudes the entered case read, as temperatures.
Range temperatureRange(const AircraftPerformance& table, const SectionDetail& section, const PerformanceCase& inputs)
{
    std::vector<double> keys;
    double lowest = infinity;
    double highest = -infinity;
    for (const InterpolationStep& step : section.lookup.steps.steps)
        if (step.axis == TableAxis::isaDeviation)
            if (const auto* deviations = table.table.find(step.altitudeKey))
                addKeys(deviations->sortedKeys(), keys, lowest, highest);
    Range range;
    if (keys.empty()) {
        range.start = range.end = inputs.temperature;
        return range;
    }
    for (const double key : keys)
        range.kinks.push_back(temperatureAtDeviation(inputs.altitude, key, -1.0));
    range.start = temperatureAtDeviation(inputs.altitude, lowest, 1.0);
    range.end = temperatureAtDeviation(inputs.altitude, highest, -1.0);
    sortKinks(range.kinks);
    return range;
}

// The mass keys of the levels the entered case read, and the aircraft's bounds where it has them.
Range massRange(const Aircraft& aircraft, const AircraftPerformance& table, const SectionDetail& section,
                const PerformanceCase& inputs)
{
    Range range;
    double lowest = infinity;
    double highest = -infinity;
    for (const InterpolationStep& step : section.lookup.steps.steps)
        if (step.axis == TableAxis::mass)
            if (const auto* deviations = table.table.find(step.altitudeKey))
                if (const auto* masses = deviations->find(step.deviationKey))
                    addKeys(masses->sortedKeys(), range.kinks, lowest, highest);
    if (range.kinks.empty())
        lowest = highest = inputs.mass;
    range.start = aircraft.minMass.value_or(lowest);
    range.end = aircraft.maxMass.value_or(highest);
    sortKinks(range.kinks);
    return range;
}

SectionLimits sectionLimits(const Aircraft& aircraft, const PerformanceCase& inputs, const CalculationDetail& entered,
                            bool landing, std::optional<double> length)
{
    SectionLimits limits;
    if (aircraft.isMassLocked)
        limits.mass.kind = LimitKind::massLocked;
    const SectionDetail& section = sectionOf(entered, landing);
    const AircraftPerformance* table = aircraft.table(section.lookup.table);
    if (!length || !std::isfinite(*length) || !hasFigures(entered.figures) || !table)
        return limits;
    const Probe now = probeOf(entered, landing, *length);
    limits.temperature = limitOf(Search(aircraft, inputs, landing, *length, Quantity::temperature), now,
                                 inputs.temperature, temperatureRange(*table, section, inputs));
    if (!aircraft.isMassLocked)
        limits.mass = limitOf(Search(aircraft, inputs, landing, *length, Quantity::mass), now, inputs.mass,
                              massRange(aircraft, *table, section, inputs));
    return limits;
}

SectionAtTemperature atTemperature(const CalculationDetail& detail, bool landing, std::optional<double> length)
{
    SectionAtTemperature section;
    section.figures = hasFigures(detail.figures);
    section.distanceWithMargin =
        landing ? detail.figures.landingDistanceWithMargin : detail.figures.takeoffDistanceWithMargin;
    section.runway = marginOf(detail, landing, length);
    section.extrapolated = extrapolatedIn(detail, landing);
    return section;
}

}  // namespace

RunwayLimits runwayLimits(const Aircraft& aircraft, const PerformanceCase& inputs, const RunwayLengths& runways)
{
    searchRuns.fetch_add(1, std::memory_order_relaxed);
    const CalculationDetail entered = chainAt(aircraft, inputs);
    RunwayLimits limits;
    limits.takeoff = sectionLimits(aircraft, inputs, entered, false, runways.takeoff);
    limits.landing = sectionLimits(aircraft, inputs, entered, true, runways.landing);
    for (const double step : temperatureRowSteps) {
        PerformanceCase warmer = inputs;
        warmer.temperature = inputs.temperature + step;
        const CalculationDetail detail = step == 0.0 ? entered : chainAt(aircraft, warmer);
        limits.temperatures.push_back({warmer.temperature, atTemperature(detail, false, runways.takeoff),
                                       atTemperature(detail, true, runways.landing)});
    }
    return limits;
}

LimitSearchRuns runwayLimitsRuns()
{
    return {searchRuns.load(std::memory_order_relaxed), searchChainRuns.load(std::memory_order_relaxed)};
}

}  // namespace avelko
