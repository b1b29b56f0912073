/*
 * Runs computeCorrectedPerformance on small aircraft definitions built from fixtures and checks
 * four things. First, the exact products of the surface, condition, wind and pilot-margin
 * corrections. Second, an overall status that takes the worst of the take-off lookup, the landing
 * lookup and the wind. Third, a reference-conditions flag that, in these cases, only the exact
 * name "WT9 ULM" raises. Further tests show how the aircraft's name changes the figures, check
 * that pilot level names read back exactly, and reject any corrected figure that is not finite and
 * above zero as a distance. Each parameterised case prints through its operator<< so that a
 * failure names the case.
 */
#include "definition_builder.h"
#include "development_catalogue.h"
#include "performance_logic.h"
#include "status_printer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace avelko {
namespace {

using Status = CalculationStatus;

// Take-off 230 m roll and 400 m distance, landing 170 and 395, at (0 ft, 15 C, 700 kg).
Json pointDocument(const std::string& name)
{
    // The first point table gives the take-off roll and distance and the second gives the landing
    // ones, so at the reference point every lookup hits a stored entry.
    return fixtures::DefinitionBuilder(name).coeffTables(fixtures::pointTable(230, 400),
                                                         fixtures::pointTable(170, 395));
}

// Built once, and the status test copies it before editing, so no case sees another case's
// changes.
const Json robinDocument = pointDocument("Robin DR400");

// All nine figures are compared with exact double equality, so each expected value carries the
// rounding of its products: 230 × 1.1 is 253.00000000000003, not 253.
struct Expected {
    double takeoffRoll;
    double takeoffDistance;
    double takeoffDistanceWithMargin;
    double landingRoll;
    double landingDistance;
    double landingDistanceWithMargin;
    double windFactorTakeoff;
    double windFactorLanding;
    double marginFactor;
};

struct CorrectionCase {
    RunwaySurface surface;
    RunwayCondition condition;
    PilotLevel pilot;
    double wind;
    Expected expected;
};

std::ostream& operator<<(std::ostream& out, const CorrectionCase& c)
{
    return out << choiceName(c.surface) << ' ' << choiceName(c.condition) << ' ' << choiceName(c.pilot) << ' ' << c.wind
               << " kt";
}

class Corrections : public testing::TestWithParam<CorrectionCase> {};

// Hard, wet, beginner at 10 kt traces as 400 × 1.1 (wet) × 0.85 (wind) = 374, then × 1.4 (beginner
// margin) = 523.6. Floating-point products are not associative, so applying the factors in another
// order can move the last bits and fail EXPECT_EQ.
TEST_P(Corrections, MultiplyStepByStepInOrder)
{
    const CorrectionCase& c = GetParam();
    const auto aircraft = Aircraft::fromJson(robinDocument);
    const CorrectedPerformance r =
        computeCorrectedPerformance(*aircraft, {0, 15, 700, c.wind, c.surface, c.condition, c.pilot});
    EXPECT_EQ(r.takeoffRoll, c.expected.takeoffRoll);
    EXPECT_EQ(r.takeoffDistance, c.expected.takeoffDistance);
    EXPECT_EQ(r.takeoffDistanceWithMargin, c.expected.takeoffDistanceWithMargin);
    EXPECT_EQ(r.landingRoll, c.expected.landingRoll);
    EXPECT_EQ(r.landingDistance, c.expected.landingDistance);
    EXPECT_EQ(r.landingDistanceWithMargin, c.expected.landingDistanceWithMargin);
    EXPECT_EQ(r.windFactorTakeoff, c.expected.windFactorTakeoff);
    EXPECT_EQ(r.windFactorLanding, c.expected.windFactorLanding);
    EXPECT_EQ(r.marginFactor, c.expected.marginFactor);
    // Every case sits at 0 ft and 15 C under a name other than "WT9 ULM", so none is flagged.
    EXPECT_FALSE(r.outsideReferenceConditions);
}

constexpr RunwaySurface hard = RunwaySurface::hard;
constexpr RunwaySurface grass = RunwaySurface::grass;
constexpr RunwayCondition dry = RunwayCondition::dry;
constexpr RunwayCondition wet = RunwayCondition::wet;
constexpr PilotLevel experienced = PilotLevel::experienced;
constexpr PilotLevel beginner = PilotLevel::beginner;

// The calm cases isolate surface and condition, headwinds push both wind factors below 1, and a 2
// kt tailwind raises both to 1.1. Landing uses its own factors: on a wet hard runway the roll is
// 170 × 1.15 = 195.49999999999997, while take-off uses 1.1.
INSTANTIATE_TEST_SUITE_P(Conditions, Corrections, testing::Values(
    CorrectionCase{hard, dry, experienced, 0,
                   {230.0, 400.0, 480.0, 170.0, 395.0, 474.0, 1.0, 1.0, 1.2}},
    CorrectionCase{hard, dry, beginner, 0,
                   {230.0, 400.0, 560.0, 170.0, 395.0, 553.0, 1.0, 1.0, 1.4}},
    CorrectionCase{hard, wet, experienced, 0,
                   {253.00000000000003, 440.00000000000006, 528.0, 195.49999999999997, 454.24999999999994,
                    545.0999999999999, 1.0, 1.0, 1.2}},
    CorrectionCase{grass, wet, experienced, 0,
                   {304.17499999999995, 528.9999999999999, 634.7999999999998, 234.59999999999997,
                    545.0999999999999, 654.1199999999999, 1.0, 1.0, 1.2}},
    CorrectionCase{grass, dry, beginner, 15,
                   {198.375, 344.99999999999994, 482.9999999999999, 137.8275, 320.24625, 448.3447499999999,
                    0.75, 0.7050000000000001, 1.4}},
    CorrectionCase{hard, wet, beginner, 10,
                   {215.05, 374.00000000000006, 523.6, 152.48999999999998, 354.315, 496.04099999999994,
                    0.85, 0.78, 1.4}},
    CorrectionCase{grass, wet, experienced, -2,
                   {334.59250000000003, 581.9, 698.28, 258.05999999999995, 599.6099999999999,
                    719.5319999999998, 1.1, 1.1, 1.2}},
    CorrectionCase{hard, dry, experienced, 40,
                   {103.50000000000001, 180.00000000000003, 216.00000000000003, 69.7, 161.95000000000002,
                    194.34, 0.45000000000000007, 0.41000000000000003, 1.2}}));

struct StatusCase {
    const char* what;
    double altitude;
    double mass;
    double wind;
    Status expected;
};

std::ostream& operator<<(std::ostream& out, const StatusCase& c) { return out << c.what; }

class OverallStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(OverallStatus, IsTheWorstOfBothLookupsAndTheWind)
{
    // The 800 kg entries give both tables two mass keys at 0 ft, so 750 kg falls between them and
    // 600 kg falls below them. The empty 2000 ft landing entry leaves 1000 ft with nothing to
    // interpolate from.
    Json document = robinDocument;
    document["takeoffTable"]["0"]["0"]["800"] = {{"roll", 260}, {"distance", 450}};
    document["landing"]["0"]["0"]["800"] = {{"roll", 190}, {"distance", 430}};
    document["landing"]["2000"] = Json::object();  // no landing figures between 0 and 2000 ft
    const auto aircraft = Aircraft::fromJson(document);
    const StatusCase& c = GetParam();
    // The temperature drops 2 C per 1000 ft from 15 C, so every case sits at ISA deviation 0 and
    // only altitude, mass and wind vary.
    const double temperature = 15 - (2 * c.altitude) / 1000;
    EXPECT_EQ(computeCorrectedPerformance(*aircraft, {c.altitude, temperature, c.mass, c.wind}).status, c.expected);
}

// The rows rank the statuses. A 31 kt wind or any tailwind raises an exact or interpolated result
// to extrapolated, while noData from the landing lookup stays noData even with a tailwind.
INSTANTIATE_TEST_SUITE_P(Lookups, OverallStatus, testing::Values(
    StatusCase{"exact lookups, calm", 0, 700, 0, Status::exact},
    StatusCase{"mass between", 0, 750, 0, Status::interpolated},
    StatusCase{"mass between, strong wind", 0, 750, 31, Status::extrapolated},
    StatusCase{"exact lookups, tailwind", 0, 700, -2, Status::extrapolated},
    StatusCase{"mass below both grids", 0, 600, 10, Status::extrapolated},
    StatusCase{"landing without data", 1000, 700, 0, Status::noData},
    StatusCase{"landing without data, tailwind", 1000, 700, -5, Status::noData}));

struct ReferenceCase {
    const char* aircraftName;
    double altitude;
    double temperature;
    bool outside;
};

std::ostream& operator<<(std::ostream& out, const ReferenceCase& c)
{
    return out << c.aircraftName << ' ' << c.altitude << " ft " << c.temperature << " C";
}

class ReferenceConditions : public testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceConditions, AreWatchedForTheWt9UlmOnly)
{
    const ReferenceCase& c = GetParam();
    const auto aircraft = Aircraft::fromJson(pointDocument(c.aircraftName));
    EXPECT_EQ(computeCorrectedPerformance(*aircraft, {c.altitude, c.temperature, 700, 0}).outsideReferenceConditions,
              c.outside);
}

// The name must match exactly, with no trimming or case folding, and only 0 ft with 15 C counts as
// inside. -0.0 compares equal to 0, so it is inside too.
INSTANTIATE_TEST_SUITE_P(Names, ReferenceConditions, testing::Values(
    ReferenceCase{"WT9 ULM", 0, 15, false},
    ReferenceCase{"WT9 ULM", -0.0, 15, false},
    ReferenceCase{"WT9 ULM", 0, 16, true},
    ReferenceCase{"WT9 ULM", 100, 15, true},
    ReferenceCase{"WT9 ULM", 2000, 11, true},  // standard atmosphere, yet not the reference point
    ReferenceCase{"WT9 LSA", 100, 20, false},
    ReferenceCase{"WT9 ULM ", 100, 20, false},
    ReferenceCase{"wt9 ulm", 100, 20, false}));

// The rules of an aircraft's kind as its figures show them, between the keys on every axis:
// 1000 ft and 18 C are ISA +5, where the take-off distance over 15 m is 580 m.
TEST(KindRules, ShowInTheFigures)
{
    // Roll grows linearly along each axis, so halfway on all three at 1000 ft, ISA +5 and 650 kg
    // gives 200 + 50 + 15 + 25 = 290 m of roll and 580 m of distance.
    const Json grid = fixtures::gridTable({0, 2000}, {0, 10}, {600, 700}, [](int altitude, int deviation, int mass) {
        const int roll = 200 + altitude / 20 + 3 * deviation + (mass - 600) / 2;
        return fixtures::entryJson(roll, 2 * roll);
    });
    struct Case {
        const char* name;
        double wind;
        double takeoffDistance;
        Status status;
        bool outsideReferenceConditions;
    };
    // Read against 580 m. Robin's 20 kt headwind gives 580 × 0.65 = 377, and an 8 kt tailwind
    // gives 580 × 1.4 = 812 under both names. Only Robin reports that tailwind result as
    // extrapolated, and "WT9 ULM 2" is not flagged at 1000 ft and 18 C.
    for (const Case& c : {Case{"WT9 ULM", 20, 580, Status::interpolated, true},  // headwind not counted
                          Case{"WT9 ULM 2", -8, 812, Status::interpolated, false},
                          Case{"Robin DR400", -8, 812, Status::extrapolated, false},
                          Case{"Robin DR400", 20, 377, Status::interpolated, false}}) {
        // The loop runs every case inside one test, so the name and wind label which case a
        // failure came from.
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.wind) + " kt");
        const auto aircraft = Aircraft::fromJson(fixtures::DefinitionBuilder(c.name).coeffTables(grid, grid));
        const CorrectedPerformance r = computeCorrectedPerformance(*aircraft, {1000, 18, 650, c.wind});
        EXPECT_EQ(r.takeoffDistance, c.takeoffDistance);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.outsideReferenceConditions, c.outsideReferenceConditions);
    }
}

// A stored pilot level reads back by its exact name only.
TEST(PilotLevelNamed, KnowsTheExactNamesOnly)
{
    struct Case {
        std::string_view name;
        std::optional<PilotLevel> level;
    };
    // The names carry accents and a capital first letter. Each recognised name must also come back
    // unchanged from choiceName, so reading and writing a level agree.
    for (const Case& c : {Case{"Expérimenté", PilotLevel::experienced}, Case{"Débutant", PilotLevel::beginner},
                          Case{"débutant", std::nullopt}, Case{"Debutant", std::nullopt},
                          Case{"Débutant ", std::nullopt}, Case{"", std::nullopt}}) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(pilotLevelNamed(c.name), c.level);
        if (c.level) {
            EXPECT_EQ(choiceName(*c.level), c.name);
        }
    }
}

// Figures a table can give far outside its keys, or from huge figures, that no pilot may read as
// a distance.
TEST(FiguresAsDistances, OnlyFiniteFiguresAboveZeroAreDistances)
{
    const auto colibri = Aircraft::fromJson(fixtures::developmentDefinition("colibri_c150.json"));
    const auto huge = Aircraft::fromJson(fixtures::DefinitionBuilder("Huge").coeffTables(
        fixtures::pointTable(1.7e308, 1.7e308), fixtures::pointTable(1, 2)));
    struct Case {
        const char* name;
        const Aircraft& aircraft;
        double mass;
        bool distances;
    };
    // A tenth of the usual mass lies far below the Colibri's mass keys, so extrapolation carries
    // the figures under zero. The huge point is finite, but 1.7e308 times a pilot margin of 1.2 or
    // 1.4 exceeds the largest double and becomes infinity.
    for (const Case& c : {Case{"the Colibri at its usual mass", *colibri, 750, true},
                          Case{"the Colibri at a tenth of it, extrapolated below zero", *colibri, 75, false},
                          Case{"figures that overflow with the margin", *huge, 700, false}}) {
        SCOPED_TRACE(c.name);
        const CorrectedPerformance r = computeCorrectedPerformance(c.aircraft, {0, 15, c.mass, 0});
        EXPECT_EQ(figuresAreDistances(r), c.distances);
        // Never compared with a runway either.
        EXPECT_EQ(runwayMargin(r.takeoffDistanceWithMargin, 800).has_value(), c.distances);
    }
}

}  // namespace
}  // namespace avelko
