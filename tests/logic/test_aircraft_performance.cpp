#include "performance_logic.h"
#include "status_printer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace avelko {
namespace {

using Status = CalculationStatus;

// Two altitudes, two deviations, two masses; figures chosen so that every expected value
// below is exact in binary.
const char* const gridTable = R"({
  "0":    {"-10": {"600": {"roll": 300, "distance": 500}, "800": {"roll": 400, "distance": 700}},
           "10":  {"600": {"roll": 340, "distance": 560}, "800": {"roll": 440, "distance": 780}}},
  "2000": {"-10": {"600": {"roll": 360, "distance": 600}, "800": {"roll": 480, "distance": 840}},
           "10":  {"600": {"roll": 400, "distance": 660}, "800": {"roll": 520, "distance": 920}}}
})";

AircraftPerformance table(const char* text) { return AircraftPerformance::fromJson(Json::parse(text)); }

TEST(IsaDeviation, SubtractsTheStandardTemperatureAtTheAltitude)
{
    EXPECT_EQ(isaDeviation(2000, 11), 0.0);
    EXPECT_EQ(isaDeviation(0, 15), 0.0);
    EXPECT_EQ(isaDeviation(1000, 20), 7.0);
    EXPECT_EQ(isaDeviation(-1000, 0), -17.0);
    EXPECT_EQ(isaDeviation(1500, 12.1), 12.1 - 12.0);
}

TEST(InterpolateLinear, FollowsTheLineInsideAndOutside)
{
    EXPECT_EQ(interpolateLinear(5, 0, 10, 10, 20), 15.0);
    EXPECT_EQ(interpolateLinear(-5, 0, 10, 10, 20), 5.0);
    EXPECT_EQ(interpolateLinear(30, 0, 10, 10, 20), 40.0);
    EXPECT_EQ(interpolateLinear(7, 3, 42, 3, 99), 42.0);  // one point: its own figure
    // Operation order shows in the last bit: other orders give 251.04000000000002 and 235.3.
    EXPECT_EQ(interpolateLinear(15, 10, 0.78, 20, 0.63), 0.7050000000000001);
    EXPECT_EQ(interpolateLinear(606, 600, 140.7, 610, 324.6), 251.04);
    EXPECT_EQ(interpolateLinear(1010, 1000, 204.4, 1020, 266.2), 235.29999999999998);
}

TEST(GetWorstStatus, PicksTheMostSevere)
{
    EXPECT_EQ(_getWorstStatus({}), Status::exact);
    EXPECT_EQ(_getWorstStatus({Status::exact, Status::exact}), Status::exact);
    EXPECT_EQ(_getWorstStatus({Status::exact, Status::interpolated}), Status::interpolated);
    EXPECT_EQ(_getWorstStatus({Status::extrapolated, Status::interpolated}), Status::extrapolated);
    EXPECT_EQ(_getWorstStatus({Status::noData, Status::extrapolated, Status::exact}), Status::noData);
}

struct BoundsCase {
    std::vector<double> keys;
    double value;
    AircraftPerformance::Bounds expected;
};

std::ostream& operator<<(std::ostream& out, const BoundsCase& c)
{
    return out << c.value << " among " << c.keys.size() << " keys";
}

class GetBoundsAndStatus : public testing::TestWithParam<BoundsCase> {};

TEST_P(GetBoundsAndStatus, BracketsTheValue)
{
    EXPECT_EQ(AircraftPerformance::_getBoundsAndStatus(GetParam().keys, GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, GetBoundsAndStatus, testing::Values(
    BoundsCase{{}, 5, {0, 0, Status::noData}},
    BoundsCase{{1, 2, 3}, 2, {2, 2, Status::exact}},
    BoundsCase{{1, 2, 3}, 1, {1, 1, Status::exact}},
    BoundsCase{{1, 2, 3}, 3, {3, 3, Status::exact}},
    BoundsCase{{1, 2, 3}, 2.5, {2, 3, Status::interpolated}},
    BoundsCase{{1, 2, 3}, 1.5, {1, 2, Status::interpolated}},
    BoundsCase{{1, 2, 3}, 0, {1, 2, Status::extrapolated}},
    BoundsCase{{1, 2, 3}, 9, {2, 3, Status::extrapolated}},
    BoundsCase{{5}, 5, {5, 5, Status::exact}},
    BoundsCase{{5}, 7, {5, 5, Status::extrapolated}},
    BoundsCase{{5}, 3, {5, 5, Status::extrapolated}},
    BoundsCase{{-1, 0}, -0.0, {-0.0, -0.0, Status::exact}}));

struct LookupCase {
    const char* what;
    double altitude;
    double temperature;
    double mass;
    PerformanceResult expected;
};

std::ostream& operator<<(std::ostream& out, const LookupCase& c) { return out << c.what; }

class Calculate : public testing::TestWithParam<LookupCase> {};

TEST_P(Calculate, InterpolatesOverAltitudeDeviationAndMass)
{
    const LookupCase& c = GetParam();
    EXPECT_EQ(table(gridTable).calculate(c.altitude, c.temperature, c.mass), c.expected);
}

// At 0 ft the standard temperature is 15, at 1000 ft 13, at 2000 ft 11, at -2000 ft 19, at 4000 ft 7.
INSTANTIATE_TEST_SUITE_P(Grid, Calculate, testing::Values(
    LookupCase{"stored point", 0, 5, 600, {{300, 500}, Status::exact}},
    LookupCase{"other stored point", 2000, 21, 800, {{520, 920}, Status::exact}},
    LookupCase{"altitude halfway", 1000, 3, 600, {{330, 550}, Status::interpolated}},
    LookupCase{"deviation halfway", 0, 15, 600, {{320, 530}, Status::interpolated}},
    LookupCase{"deviation zero at 2000 ft and 11 C", 2000, 11, 600, {{380, 630}, Status::interpolated}},
    LookupCase{"mass halfway", 0, 5, 700, {{350, 600}, Status::interpolated}},
    LookupCase{"mass below the grid", 0, 5, 500, {{250, 400}, Status::extrapolated}},
    LookupCase{"mass above the grid", 0, 5, 1000, {{500, 900}, Status::extrapolated}},
    LookupCase{"altitude below the grid", -2000, 9, 600, {{240, 400}, Status::extrapolated}},
    LookupCase{"altitude above the grid", 4000, -3, 600, {{420, 700}, Status::extrapolated}},
    LookupCase{"deviation above the grid", 0, 35, 600, {{360, 590}, Status::extrapolated}},
    LookupCase{"exact altitude, deviation between, mass beyond", 0, 15, 1000,
               {{520, 950}, Status::extrapolated}}));

// gridTable built in code, each level in descending key order, partly grown key by key after being built.
AircraftPerformance gridBuiltInCode()
{
    const auto masses = [](PerformanceEntry light, PerformanceEntry heavy) {
        AircraftPerformance::MassLevel level{{800, heavy}};
        level.push_back({600, light});
        return level;
    };
    AircraftPerformance::DeviationLevel low{{10, masses({340, 560}, {440, 780})}};
    low.push_back({-10, masses({300, 500}, {400, 700})});
    const AircraftPerformance::DeviationLevel high{{10, masses({400, 660}, {520, 920})},
                                                   {-10, masses({360, 600}, {480, 840})}};
    AircraftPerformance built(AircraftPerformance::AltitudeLevel{{2000, high}});
    built.table.push_back({0, low});
    return built;
}

TEST_P(Calculate, GivesTheSameFiguresForATableBuiltInCodeInAnyOrder)
{
    const LookupCase& c = GetParam();
    const AircraftPerformance built = gridBuiltInCode();
    AircraftPerformance assigned;
    assigned = built;
    for (const AircraftPerformance& grid : {built, assigned})
        EXPECT_EQ(grid.calculate(c.altitude, c.temperature, c.mass), c.expected);
}

TEST(Calculate, TheEarliestOfEqualKeysBuiltInCodeAnswers)
{
    AircraftPerformance::MassLevel masses{{600, {100, 200}}, {-0.0, {0, 0}}};
    masses.push_back({600, {-1, -1}});
    masses.push_back({0.0, {-1, -1}});
    const AircraftPerformance repeated(AircraftPerformance::AltitudeLevel{{0, {{0, masses}}}});
    EXPECT_EQ(repeated.calculate(0, 15, 600), (PerformanceResult{{100, 200}, Status::exact}));
    EXPECT_EQ(repeated.calculate(0, 15, 0), (PerformanceResult{{0, 0}, Status::exact}));
}

TEST(Calculate, ASingleKeyServesEveryValue)
{
    const AircraftPerformance single = table(R"({"0": {"0": {"700": {"roll": 100, "distance": 200}}}})");
    EXPECT_EQ(single.calculate(0, 15, 700), (PerformanceResult{{100, 200}, Status::exact}));
    EXPECT_EQ(single.calculate(0, 15, 800), (PerformanceResult{{100, 200}, Status::extrapolated}));
    EXPECT_EQ(single.calculate(500, 14, 700), (PerformanceResult{{100, 200}, Status::extrapolated}));
    EXPECT_EQ(single.calculate(0, -40, 700), (PerformanceResult{{100, 200}, Status::extrapolated}));
}

TEST(Calculate, KeepsTheLineFormulaBitForBit)
{
    const AircraftPerformance masses = table(R"({"0": {"0": {"600": {"roll": 140.7, "distance": 204.4},
                                                             "610": {"roll": 324.6, "distance": 266.2}}}})");
    EXPECT_EQ(masses.calculate(0, 15, 606), (PerformanceResult{{251.04, 241.48}, Status::interpolated}));
}

TEST(Calculate, UsesTheDeviationsOfEachAltitude)
{
    // Not rectangular: 2000 ft has one deviation only.
    const AircraftPerformance uneven = table(R"({
      "0":    {"-10": {"600": {"roll": 300, "distance": 500}},
               "10":  {"600": {"roll": 340, "distance": 560}}},
      "2000": {"0":   {"600": {"roll": 400, "distance": 640}}}})");
    // At 1000 ft and 13 C the deviation is 0: between -10 and 10 at 0 ft, exact at 2000 ft.
    EXPECT_EQ(uneven.calculate(1000, 13, 600), (PerformanceResult{{360, 585}, Status::interpolated}));
}

struct NoDataCase {
    const char* what;
    const char* document;
    double altitude;
};

std::ostream& operator<<(std::ostream& out, const NoDataCase& c) { return out << c.what; }

class CalculateWithoutData : public testing::TestWithParam<NoDataCase> {};

TEST_P(CalculateWithoutData, ReportsNoData)
{
    EXPECT_EQ(table(GetParam().document).calculate(GetParam().altitude, 15, 600).status, Status::noData);
}

INSTANTIATE_TEST_SUITE_P(Levels, CalculateWithoutData, testing::Values(
    NoDataCase{"empty table", "{}", 0},
    NoDataCase{"empty deviation level", R"({"0": {}})", 0},
    NoDataCase{"empty mass level", R"({"0": {"0": {}}})", 0},
    NoDataCase{"one empty altitude among two", R"({"0": {"0": {"600": {"roll": 1, "distance": 2}}},
                                                   "2000": {}})", 1000},
    NoDataCase{"one empty mass level among two", R"({"0": {"-10": {"600": {"roll": 1, "distance": 2}},
                                                           "10": {}}})", 0}));

TEST(CalculateWithoutData, AnEmptyTableGivesZeroFigures)
{
    EXPECT_EQ(AircraftPerformance{}.calculate(0, 15, 600), (PerformanceResult{{0, 0}, Status::noData}));
    EXPECT_TRUE(table("{}").isEmpty());
}

TEST(Calculate, SurvivesATableBuiltWithNanKeys)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    AircraftPerformance::AltitudeLevel levels;
    for (int i = 0; i < 40; ++i) {
        AircraftPerformance::MassLevel masses{{i % 3 ? 600.0 + i : nan, {1, 2}}};
        levels.push_back({i % 5 ? 100.0 * i : nan, {{i % 2 ? nan : 0.0, masses}}});
    }
    const AircraftPerformance odd(levels);
    for (const double altitude : {-100.0, 0.0, 450.0, 5000.0, nan})
        (void)odd.calculate(altitude, 15, 650);
    SUCCEED();
}

// Reading and writing

TEST(AircraftPerformanceJson, KeysThatReadAsTheSameNumberKeepTheFirstPlaceAndTheLastValue)
{
    const AircraftPerformance read = table(R"({
      "1000": {"0": {"600": {"roll": 1, "distance": 2}}},
      "0":    {"0": {"600": {"roll": 3, "distance": 4}, "700": {"roll": 5, "distance": 6},
                     "6e2": {"roll": 7, "distance": 8}}},
      "1000.0": {"5": {"650": {"roll": 9, "distance": 10}}}})");
    const AircraftPerformance::AltitudeLevel expected{
        {1000.0, {{5.0, {{650.0, {9, 10}}}}}},
        {0.0, {{0.0, {{600.0, {7, 8}}, {700.0, {5, 6}}}}}}};
    EXPECT_EQ(read.table, expected);
}

TEST(AircraftPerformanceJson, AManyKeyedLevelMergesEqualKeysToo)
{
    Json masses = Json::object();
    for (int mass = 500; mass < 600; ++mass)
        masses[std::to_string(mass)] = {{"roll", mass}, {"distance", 1}};
    masses["5.5e2"] = {{"roll", -1}, {"distance", -1}};
    const AircraftPerformance read = AircraftPerformance::fromJson({{"0", {{"0", masses}}}});
    const auto& level = read.table.at(0).second.at(0).second;
    ASSERT_EQ(level.size(), 100u);
    EXPECT_EQ(level.at(50), (std::pair<double, PerformanceEntry>{550.0, {-1, -1}}));
}

TEST(AircraftPerformanceJson, AcceptsEveryDecimalKeyForm)
{
    const AircraftPerformance read = table(R"({"+1e3": {"-2.5": {"1000.": {"roll": 1, "distance": 2.5}},
                                                         ".5":   {"0600": {"roll": 3, "distance": 4}}}})");
    const AircraftPerformance::AltitudeLevel expected{
        {1000.0, {{-2.5, {{1000.0, {1, 2.5}}}}, {0.5, {{600.0, {3, 4}}}}}}};
    EXPECT_EQ(read.table, expected);
}

TEST(AircraftPerformanceJson, WritesKeysAsFloatingPointTextInTheSameOrder)
{
    const Json written = table(R"({
      "1000": {"-10": {"700": {"roll": 250, "distance": 450.5, "note": "ignored"}}},
      "0":    {"2.5": {"600": {"roll": 200, "distance": 400}}}})").toJson();
    EXPECT_EQ(written.dump(),
              R"({"1000.0":{"-10.0":{"700.0":{"roll":250.0,"distance":450.5}}},)"
              R"("0.0":{"2.5":{"600.0":{"roll":200.0,"distance":400.0}}}})");
    EXPECT_EQ(AircraftPerformance::fromJson(Json::parse(written.dump())).toJson(), written);
}

TEST(AircraftPerformanceJson, RoundTripsExtremeKeys)
{
    const AircraftPerformance extreme({{1e300, {{-5e-324, {{0.1, {1, 2}}}}}},
                                       {-0.0, {{1e-7, {{123456789012345678.0, {3, 4}}}}}}});
    const Json written = extreme.toJson();
    EXPECT_EQ(AircraftPerformance::fromJson(Json::parse(written.dump())), extreme);
}

struct MalformedCase {
    const char* what;
    const char* document;
    const char* named;  // the key or member the message must name
};

std::ostream& operator<<(std::ostream& out, const MalformedCase& c) { return out << c.what; }

class MalformedTable : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedTable, IsRefusedWithAMessageNamingTheFault)
{
    try {
        (void)table(GetParam().document);
        FAIL() << "accepted";
    } catch (const DefinitionError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().named), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, MalformedTable, testing::Values(
    MalformedCase{"array", "[]", "table"},
    MalformedCase{"null", "null", "table"},
    MalformedCase{"word key", R"({"abc": {}})", R"("abc")"},
    MalformedCase{"empty key", R"({"": {}})", R"("")"},
    MalformedCase{"spaced key", R"({" 1000": {}})", R"(" 1000")"},
    MalformedCase{"hex key", R"({"0x10": {}})", R"("0x10")"},
    MalformedCase{"infinite key", R"({"inf": {}})", R"("inf")"},
    MalformedCase{"nan key", R"({"nan": {}})", R"("nan")"},
    MalformedCase{"overflowing key", R"({"1e400": {}})", R"("1e400")"},
    MalformedCase{"comma key", R"({"0": {"1,5": {}}})", R"("0" > "1,5")"},
    MalformedCase{"word mass key", R"({"0": {"0": {"heavy": {"roll": 1, "distance": 2}}}})",
                  R"("0" > "0" > "heavy")"},
    MalformedCase{"altitude value", R"({"0": 5})", R"("0")"},
    MalformedCase{"deviation value", R"({"0": {"0": []}})", R"("0" > "0")"},
    MalformedCase{"entry value", R"({"0": {"0": {"600": 5}}})", R"("0" > "0" > "600")"},
    MalformedCase{"roll missing", R"({"0": {"0": {"600": {"distance": 2}}}})", R"("600" > "roll")"},
    MalformedCase{"distance missing", R"({"0": {"0": {"600": {"roll": 2}}}})", R"("600" > "distance")"},
    MalformedCase{"distance text", R"({"0": {"0": {"600": {"roll": 1, "distance": "400"}}}})", R"("distance")"},
    MalformedCase{"roll boolean", R"({"0": {"0": {"600": {"roll": true, "distance": 2}}}})", R"("roll")"},
    MalformedCase{"roll null", R"({"0": {"0": {"600": {"roll": null, "distance": 2}}}})", R"("roll")"},
    MalformedCase{"fault after good levels",
                  R"({"0": {"0": {"600": {"roll": 1, "distance": 2}}}, "10": {"0": {"600": {"roll": 1}}}})",
                  R"("10" > "0" > "600" > "distance")"}));

TEST(MalformedTable, NonFiniteFiguresAreRefused)
{
    Json document = {{"0", {{"0", {{"600", {{"roll", std::nan("")}, {"distance", 2}}}}}}}};
    EXPECT_THROW(AircraftPerformance::fromJson(document), DefinitionError);
    document["0"]["0"]["600"]["roll"] = -std::numeric_limits<double>::infinity();
    EXPECT_THROW(AircraftPerformance::fromJson(document), DefinitionError);
    EXPECT_THROW(PerformanceEntry::fromJson({{"roll", 1}, {"distance", std::numeric_limits<double>::infinity()}}),
                 DefinitionError);
}

TEST(PerformanceEntryJson, ReadsIntegersAndFractionsAndWritesFloats)
{
    const PerformanceEntry entry = PerformanceEntry::fromJson(Json::parse(R"({"distance": 2.5, "roll": 7})"));
    EXPECT_EQ(entry, (PerformanceEntry{7, 2.5}));
    EXPECT_EQ(entry.toJson().dump(), R"({"roll":7.0,"distance":2.5})");
    EXPECT_THROW(PerformanceEntry::fromJson(Json::array()), DefinitionError);
}

}  // namespace
}  // namespace avelko
