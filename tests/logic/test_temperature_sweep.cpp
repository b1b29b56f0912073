// The distances against the temperature: the points of a sweep, where its figures leave the
// tables, and the range a chart of it spans.

#include "performance_logic.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace avelko {
namespace {

// Two altitudes, ISA deviations 0 and 10 (15 to 25 C at 0 ft, 11 to 21 C at 2000 ft), 800 and
// 900 kg; the landing table goes on to ISA +20 (35 C at 0 ft).
Json sweptAircraft()
{
    Json definition = Json::parse(R"({
      "takeoffTable": {
        "0":    {"0":  {"800": {"roll": 200, "distance": 380}, "900": {"roll": 220, "distance": 400}},
                 "10": {"800": {"roll": 210, "distance": 395}, "900": {"roll": 230, "distance": 420}}},
        "2000": {"0":  {"800": {"roll": 240, "distance": 450}, "900": {"roll": 260, "distance": 480}},
                 "10": {"800": {"roll": 250, "distance": 465}, "900": {"roll": 270, "distance": 500}}}},
      "landing": {
        "0":    {"0":  {"800": {"roll": 140, "distance": 330}, "900": {"roll": 150, "distance": 350}},
                 "10": {"800": {"roll": 145, "distance": 340}, "900": {"roll": 155, "distance": 360}},
                 "20": {"800": {"roll": 150, "distance": 350}, "900": {"roll": 160, "distance": 370}}},
        "2000": {"0":  {"800": {"roll": 160, "distance": 370}, "900": {"roll": 170, "distance": 390}},
                 "10": {"800": {"roll": 165, "distance": 380}, "900": {"roll": 175, "distance": 400}},
                 "20": {"800": {"roll": 170, "distance": 390}, "900": {"roll": 180, "distance": 410}}}}
    })");
    definition["name"] = "Robin Essai";
    return definition;
}

TEST(TemperatureSweep, givesTheFiguresOfTheCaseAtEachTemperature)
{
    const auto aircraft = Aircraft::fromJson(sweptAircraft());
    // Every input besides the temperature away from its default, so that each must reach the figures.
    const PerformanceCase inputs{1000, 18, 850, 5, RunwaySurface::grass, RunwayCondition::wet, PilotLevel::beginner};
    const std::vector<TemperaturePoint> points = sweepTemperature(*aircraft, inputs, -20, 45, 0.5);
    ASSERT_EQ(points.size(), 131u);
    EXPECT_EQ(points.front().temperature, -20.0);
    EXPECT_EQ(points.back().temperature, 45.0);
    bool bothStatuses = false;
    for (const TemperaturePoint& point : points) {
        SCOPED_TRACE(point.temperature);
        PerformanceCase at = inputs;
        at.temperature = point.temperature;
        const CalculationDetail detail = explainCorrectedPerformance(*aircraft, at);
        EXPECT_EQ(point.takeoffDistance, detail.figures.takeoffDistance);
        EXPECT_EQ(point.takeoffDistanceWithMargin, detail.figures.takeoffDistanceWithMargin);
        EXPECT_EQ(point.landingDistance, detail.figures.landingDistance);
        EXPECT_EQ(point.landingDistanceWithMargin, detail.figures.landingDistanceWithMargin);
        EXPECT_EQ(point.takeoffExtrapolated, detail.takeoff.extrapolated.tables);
        EXPECT_EQ(point.landingExtrapolated, detail.landing.extrapolated.tables);
        bothStatuses |= point.takeoffExtrapolated != point.landingExtrapolated;
    }
    // Somewhere take-off and landing part, so that neither flag stands for the other.
    EXPECT_TRUE(bothStatuses);
}

TEST(TemperatureSweep, takesEvenStepsNoLongerThanAskedAndEndsOnTheLastTemperature)
{
    const auto aircraft = Aircraft::fromJson(sweptAircraft());
    struct Case {
        double from;
        double to;
        double step;
        std::vector<double> temperatures;
    };
    for (const Case& c : {
             Case{0, 1, 0.3, {0, 0.25, 0.5, 0.75, 1}},
             // 0.1 + 0.2 is a little over 0.3: still three steps of 0.1.
             Case{0, 0.1 + 0.2, 0.1, {0, 0.10000000000000002, 0.20000000000000004, 0.30000000000000004}},
             // The last step computed would end at 0.7000000000000002.
             Case{-3.5, 0.7, 1.2, {-3.5, -2.45, -1.4, -0.34999999999999964, 0.7}},
         }) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + " every " + std::to_string(c.step));
        std::vector<double> temperatures;
        for (const TemperaturePoint& point : sweepTemperature(*aircraft, {0, 15, 850}, c.from, c.to, c.step))
            temperatures.push_back(point.temperature);
        EXPECT_EQ(temperatures, c.temperatures);
    }
}

// The edges are found by halving a half-degree step down to 1/256 of a degree: the last
// temperature on the extrapolated side is an edge.
constexpr double halvedStep = 1.0 / 256;

TEST(ExtrapolationEdges, followTheTablesOfTheSection)
{
    const auto aircraft = Aircraft::fromJson(sweptAircraft());
    struct Case {
        const char* name;
        double altitude;
        double mass;
        bool landing;
        double from;
        double to;
        std::optional<double> below;
        std::optional<double> above;
        bool everywhere;
    };
    for (const Case& c : {
             Case{"0 ft", 0, 850, false, -20, 45, 15 - halvedStep, 25 + halvedStep, false},
             Case{"0 ft, landing", 0, 850, true, -20, 45, 15 - halvedStep, 35 + halvedStep, false},
             Case{"2000 ft", 2000, 850, false, -20, 45, 11 - halvedStep, 21 + halvedStep, false},
             Case{"mass beyond the table", 0, 950, false, -20, 45, std::nullopt, std::nullopt, true},
             Case{"within the table", 0, 850, false, 16, 24, std::nullopt, std::nullopt, false},
         }) {
        SCOPED_TRACE(c.name);
        const PerformanceCase inputs{c.altitude, 15, c.mass, 0};
        const std::vector<TemperaturePoint> points = sweepTemperature(*aircraft, inputs, c.from, c.to, 0.5);
        const ExtrapolationEdges edges = extrapolationEdges(*aircraft, inputs, points, c.landing);
        EXPECT_EQ(edges.below, c.below);
        EXPECT_EQ(edges.above, c.above);
        EXPECT_EQ(edges.everywhere, c.everywhere);
    }
}

// A tailwind or the reference conditions hold at every temperature: the points and edges say
// where the tables end, and the reference conditions are flagged apart.
TEST(ExtrapolationEdges, followTheTablesAloneWhateverTheWindOrTheReferenceConditions)
{
    struct Case {
        const char* name;
        Json definition;
        PerformanceCase inputs;
        std::optional<double> below;
        std::optional<double> above;
        // The temperatures inside the reference conditions, for an aircraft that has them.
        std::optional<std::vector<double>> insideReferenceConditions;
    };
    Json wt9 = sweptAircraft();
    wt9["name"] = "WT9 ULM";
    for (const Case& c : {
             // Tailwind beyond the range of its factors: the tables still end at ISA 0 and +10.
             Case{"tailwind", sweptAircraft(), {0, 15, 850, -5}, 15 - halvedStep, 25 + halvedStep, std::nullopt},
             Case{"referenceConditions",
                  wt9,
                  {0, 15, 850, 0},
                  15 - halvedStep,
                  25 + halvedStep,
                  std::vector<double>{15}},
             Case{"referenceConditionsLeft",
                  wt9,
                  {1000, 15, 850, 0},
                  13 - halvedStep,
                  23 + halvedStep,
                  std::vector<double>{}},
         }) {
        SCOPED_TRACE(c.name);
        const auto aircraft = Aircraft::fromJson(c.definition);
        const std::vector<TemperaturePoint> points = sweepTemperature(*aircraft, c.inputs, -20, 45, 0.5);
        const ExtrapolationEdges edges = extrapolationEdges(*aircraft, c.inputs, points, false);
        EXPECT_EQ(edges.below, c.below);
        EXPECT_EQ(edges.above, c.above);
        EXPECT_FALSE(edges.everywhere);
        std::vector<double> inside;
        for (const TemperaturePoint& point : points)
            if (!point.outsideReferenceConditions)
                inside.push_back(point.temperature);
        if (c.insideReferenceConditions)
            EXPECT_EQ(inside, *c.insideReferenceConditions);
        else
            EXPECT_EQ(inside.size(), points.size());
    }
}

TEST(ExtrapolationEdges, noneWithoutPoints)
{
    const auto aircraft = Aircraft::fromJson(sweptAircraft());
    const ExtrapolationEdges edges = extrapolationEdges(*aircraft, {0, 15, 950}, {}, false);
    EXPECT_FALSE(edges.below || edges.above || edges.everywhere);
}

TEST(ChartTemperatureRange, widensToHoldTheTemperatureEntered)
{
    struct Case {
        double entered;
        std::pair<double, double> range;
    };
    for (const Case& c : {Case{18, {-20, 45}}, Case{-33, {-33, 45}}, Case{45, {-20, 45}}, Case{-33.4, {-34, 45}},
                          Case{45.2, {-20, 46}}}) {
        SCOPED_TRACE(c.entered);
        EXPECT_EQ(chartTemperatureRange(c.entered), c.range);
    }
}

}  // namespace
}  // namespace avelko
