// How the distances move with the temperature, the rest of a case unchanged.

#include "performance_logic.h"

#include <algorithm>
#include <cmath>

namespace avelko {

namespace {

// Takes the case by value, so the caller's case stays untouched: only the temperature differs from
// what was entered, and the whole correction chain runs again at it.
CalculationDetail explain(const Aircraft& aircraft, PerformanceCase inputs, double temperature)
{
    inputs.temperature = temperature;
    return explainCorrectedPerformance(aircraft, inputs);
}

// Each call runs the full chain, so every halving in edgeBetween costs one chain.
bool extrapolatedAt(const Aircraft& aircraft, const PerformanceCase& inputs, double temperature, bool landing)
{
    const CalculationDetail detail = explain(aircraft, inputs, temperature);
    return (landing ? detail.landing : detail.takeoff).extrapolated.tables;
}

// The temperature between a and b (statuses differ) where the status changes, to 0.01 °C.
double edgeBetween(const Aircraft& aircraft, const PerformanceCase& inputs, double a, double b, bool landing)
{
    // The status at a is the reference: each midpoint replaces the end that shares its status, so
    // a and b keep opposite statuses and close in on the change.
    const bool atA = extrapolatedAt(aircraft, inputs, a, landing);
    // From a 5 °C gap, the loop stops after 10 halvings, since 5/1024 ≈ 0.0049.
    while (std::fabs(b - a) > 0.005) {
        const double middle = (a + b) / 2.0;
        (extrapolatedAt(aircraft, inputs, middle, landing) == atA ? a : b) = middle;
    }
    // The first temperature that is extrapolated, as a caption names it.
    return atA ? a : b;
}

}  // namespace

// Intervals are the smallest count whose even step does not exceed step; the 1e-9 keeps an exact
// division from gaining an interval. From -20 to 45 with step 10, ceil(6.5) gives 7 intervals of
// about 9.29 °C and 8 points.
std::vector<TemperaturePoint> sweepTemperature(const Aircraft& aircraft, const PerformanceCase& inputs, double from,
                                               double to, double step)
{
    // Even steps no longer than asked, so that both ends are points of the sweep.
    const int intervals = std::max(1, static_cast<int>(std::ceil((to - from) / step - 1e-9)));
    std::vector<TemperaturePoint> points;
    points.reserve(static_cast<std::size_t>(intervals) + 1);
    for (int i = 0; i <= intervals; ++i) {
        // The last point takes to itself, so rounding in the interpolation cannot leave it short
        // of the end.
        const double temperature = i == intervals ? to : from + (to - from) * i / intervals;
        const CalculationDetail detail = explain(aircraft, inputs, temperature);
        TemperaturePoint point;
        point.temperature = temperature;
        point.takeoffDistance = detail.figures.takeoffDistance;
        point.takeoffDistanceWithMargin = detail.figures.takeoffDistanceWithMargin;
        point.landingDistance = detail.figures.landingDistance;
        point.landingDistanceWithMargin = detail.figures.landingDistanceWithMargin;
        point.takeoffExtrapolated = detail.takeoff.extrapolated.tables;
        point.landingExtrapolated = detail.landing.extrapolated.tables;
        point.outsideReferenceConditions = detail.figures.outsideReferenceConditions;
        points.push_back(point);
    }
    return points;
}

// Uses the statuses the sweep already holds, and runs the chain again only to bisect a pair of
// neighbouring points whose status differs.
ExtrapolationEdges extrapolationEdges(const Aircraft& aircraft, const PerformanceCase& inputs,
                                      const std::vector<TemperaturePoint>& points, bool landing)
{
    ExtrapolationEdges edges;
    if (points.empty())
        return edges;
    const auto extrapolated = [landing](const TemperaturePoint& p) {
        return landing ? p.landingExtrapolated : p.takeoffExtrapolated;
    };
    edges.everywhere = std::all_of(points.begin(), points.end(), extrapolated);
    if (edges.everywhere)
        return edges;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const bool before = extrapolated(points[i - 1]);
        const bool after = extrapolated(points[i]);
        // below keeps the first change from extrapolated to not; above is overwritten by each
        // later change the other way, so it ends as the last one.
        if (before && !after && !edges.below)
            edges.below = edgeBetween(aircraft, inputs, points[i - 1].temperature, points[i].temperature, landing);
        if (!before && after)
            edges.above = edgeBetween(aircraft, inputs, points[i - 1].temperature, points[i].temperature, landing);
    }
    return edges;
}

std::pair<double, double> chartTemperatureRange(double entered)
{
    // The range always covers -20 to 45 °C and widens by whole degrees to take in the entered
    // value: 47.3 gives -20 to 48.
    return {std::min(-20.0, std::floor(entered)), std::max(45.0, std::ceil(entered))};
}

}  // namespace avelko
