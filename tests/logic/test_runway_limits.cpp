// The limits of a runway, checked against the figures themselves: at the limit it fits, just
// beyond it it does not, and nothing between the entered value and the limit fails.

#include "definition_builder.h"
#include "development_catalogue.h"
#include "performance_logic.h"
#include "runway_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace avelko {

void PrintTo(LimitKind kind, std::ostream* out)
{
    switch (kind) {
    case LimitKind::limit:
        *out << "limit";
        return;
    case LimitKind::noLimitInRange:
        *out << "noLimitInRange";
        return;
    case LimitKind::doesNotFitNow:
        *out << "doesNotFitNow";
        return;
    case LimitKind::notComputable:
        *out << "notComputable";
        return;
    case LimitKind::massLocked:
        *out << "massLocked";
        return;
    }
}

void PrintTo(const RunwayLimit& limit, std::ostream* out)
{
    PrintTo(limit.kind, out);
    if (limit.value)
        *out << " " << *limit.value;
    if (limit.beyond)
        *out << " (beyond " << *limit.beyond << ")";
    if (limit.extrapolated)
        *out << " extrapolated";
}

namespace {

enum class Along { temperature, mass };

PerformanceCase at(PerformanceCase inputs, Along along, double value)
{
    (along == Along::temperature ? inputs.temperature : inputs.mass) = value;
    return inputs;
}

double valueOf(const PerformanceCase& inputs, Along along)
{
    return along == Along::temperature ? inputs.temperature : inputs.mass;
}

// What the screen's runway line says, from the figures alone.
bool fits(const Aircraft& aircraft, const PerformanceCase& inputs, bool landing, double runway)
{
    const CorrectedPerformance figures = computeCorrectedPerformance(aircraft, inputs);
    if (figures.status == CalculationStatus::noData || !figuresAreDistances(figures))
        return false;
    const auto margin =
        runwayMargin(landing ? figures.landingDistanceWithMargin : figures.takeoffDistanceWithMargin, runway);
    return margin && margin->fits;
}

bool extrapolated(const Aircraft& aircraft, const PerformanceCase& inputs, bool landing)
{
    const CalculationDetail detail = explainCorrectedPerformance(aircraft, inputs);
    return (landing ? detail.landing : detail.takeoff).status == CalculationStatus::extrapolated
           || detail.figures.outsideReferenceConditions;
}

// Every 1/16 of a degree or kilogram from `from` to `to`, both included.
template <typename Check>
void forEachValue(double from, double to, Check check)
{
    const int steps = static_cast<int>(std::ceil((to - from) * 16));
    for (int i = 0; i <= steps; ++i)
        check(i == steps ? to : from + i / 16.0);
}

struct Search {
    const Aircraft& aircraft;
    PerformanceCase inputs;
    Along along;
    bool landing;
    double runway;

    bool fitsAt(double value) const { return fits(aircraft, at(inputs, along, value), landing, runway); }
    bool extrapolatedAt(double value) const { return extrapolated(aircraft, at(inputs, along, value), landing); }

    bool fitsFromTo(double from, double to) const
    {
        bool all = true;
        forEachValue(from, to, [&](double value) { all = all && fitsAt(value); });
        return all;
    }
    bool extrapolatedFromTo(double from, double to) const
    {
        bool any = false;
        forEachValue(from, to, [&](double value) { any = any || extrapolatedAt(value); });
        return any;
    }
};

// The answer holds against the figures: what it says fits fits, where it says it stops it does
// not fit, and its flag says whether extrapolated figures lie on the way. `rangeStart` is where a
// search below a case that does not fit starts.
void expectHonest(const Search& search, const RunwayLimit& limit, std::optional<double> rangeStart = std::nullopt)
{
    const double entered = valueOf(search.inputs, search.along);
    switch (limit.kind) {
    case LimitKind::limit:
        ASSERT_TRUE(limit.value && limit.beyond);
        EXPECT_TRUE(std::floor(*limit.value) == *limit.value || *limit.value == entered);
        EXPECT_TRUE(search.fitsFromTo(entered, *limit.value));
        EXPECT_FALSE(search.fitsAt(*limit.beyond));
        EXPECT_GT(*limit.beyond, *limit.value);
        EXPECT_LE(*limit.beyond, *limit.value + 1);
        EXPECT_EQ(limit.extrapolated, search.extrapolatedFromTo(entered, *limit.beyond));
        return;
    case LimitKind::noLimitInRange:
        ASSERT_TRUE(limit.value);
        EXPECT_FALSE(limit.beyond);
        EXPECT_TRUE(search.fitsFromTo(entered, std::max(entered, *limit.value)));
        EXPECT_EQ(limit.extrapolated, search.extrapolatedFromTo(entered, std::max(entered, *limit.value)));
        return;
    case LimitKind::doesNotFitNow:
        EXPECT_FALSE(search.fitsAt(entered));
        if (!limit.value) {
            EXPECT_EQ(limit.extrapolated, search.extrapolatedAt(entered));
            return;
        }
        ASSERT_TRUE(limit.beyond && rangeStart);
        EXPECT_EQ(std::floor(*limit.value), *limit.value);
        EXPECT_TRUE(search.fitsFromTo(*rangeStart, *limit.value));
        EXPECT_FALSE(search.fitsAt(*limit.beyond));
        EXPECT_GT(*limit.beyond, *limit.value);
        EXPECT_LE(*limit.beyond, *limit.value + 1);
        EXPECT_EQ(limit.extrapolated, search.extrapolatedFromTo(*rangeStart, *limit.beyond));
        return;
    case LimitKind::notComputable:
    case LimitKind::massLocked:
        EXPECT_FALSE(limit.value || limit.beyond || limit.extrapolated);
        return;
    }
}

std::unique_ptr<Aircraft> catalogueAircraft(const std::string& file)
{
    return Aircraft::fromJson(fixtures::developmentDefinition(file));
}

struct Expected {
    LimitKind kind;
    std::optional<double> value = std::nullopt;
    bool extrapolated = false;
    std::optional<double> rangeStart = std::nullopt;  ///< where the search below starts, for doesNotFitNow
};

struct CatalogueCase {
    const char* file;
    PerformanceCase inputs;
    RunwayLengths runways;
    /// @brief Take-off temperature and mass, then landing temperature and mass.
    Expected expected[4];
};

constexpr auto grass = RunwaySurface::grass;
constexpr auto wet = RunwayCondition::wet;
constexpr auto beginner = PilotLevel::beginner;
constexpr auto limit = LimitKind::limit;
constexpr auto noLimit = LimitKind::noLimitInRange;
constexpr auto doesNotFit = LimitKind::doesNotFitNow;
constexpr auto locked = LimitKind::massLocked;

TEST(RunwayLimits, holdAgainstTheFiguresOfTheDevelopmentCatalogue)
{
    const char* const alcyon = "alcyon_al120.json";
    const char* const colibri = "colibri_c150.json";
    const char* const pelican = "pelican_p4.json";
    const std::vector<CatalogueCase> cases = {
        {alcyon, {0, 15, 800}, {520, 520}, {{limit, 23}, {limit, 826}, {limit, 25}, {limit, 826}}},
        // Too warm and too heavy; at 1234 ft the keys fall between whole degrees, the lowest at -7.468 C.
        {alcyon,
         {1234, 27, 870, -3, grass, wet, beginner},
         {1100, 800},
         {{doesNotFit, 2, true, -7}, {doesNotFit, 781, true, 700}, {doesNotFit, {}, true}, {doesNotFit, {}, true}}},
        // 23 C does not fit: the limit is the temperature entered.
        {alcyon, {0, 22.6, 800}, {519, 2000}, {{limit, 22.6}, {limit, 800}, {noLimit, 35}, {noLimit, 900}}},
        // The tables end at ISA +20, 32.532 C at 1234 ft, and nothing on the way is extrapolated.
        {alcyon, {1234, 20, 800}, {2000, 2000}, {{noLimit, 32.532}, {noLimit, 900}, {noLimit, 32.532}, {noLimit, 900}}},
        // Above the tables' altitudes.
        {alcyon,
         {7000, 20, 800},
         {900, 700},
         {{doesNotFit, 6, true, -19}, {doesNotFit, 756, true, 700}, {noLimit, 21, true}, {limit, 841, true}}},
        // Up to the tables' last keys (no maximum mass), then short runways.
        {colibri, {3000, 10, 700, 12}, {600, 600}, {{noLimit, 29}, {noLimit, 750}, {noLimit, 29}, {noLimit, 750}}},
        {colibri, {3000, 10, 700, 12}, {500, 370}, {{limit, 14}, {limit, 714}, {limit, 15}, {limit, 714}}},
        {pelican,
         {2000, 22, 1100, 5, grass, wet, beginner},
         {900, 800},
         {{doesNotFit}, {doesNotFit}, {doesNotFit}, {doesNotFit, 955, false, 900}}},
        {pelican,
         {2000, 22, 1100, 5, grass, wet, beginner},
         {1500, 1000},
         {{limit, 30}, {limit, 1137}, {noLimit, 31}, {noLimit, 1150}}},
        // Up to the maximum mass.
        {pelican,
         {500, 18, 1050},
         {700, 700},
         {{doesNotFit, 12, false, -6}, {doesNotFit, 1023, false, 900}, {noLimit, 34}, {noLimit, 1150}}},
        // A tailwind inside the WT9's wind range.
        {"wt9_lsa.json", {4500, 5, 560, -6, grass}, {820, 620}, {{limit, 7}, {limit, 567}, {limit, 15}, {limit, 581}}},
        // Away from its reference conditions every figure is outside the tables.
        {"wt9_ulm.json", {0, 15, 472}, {400, 400}, {{limit, 32, true}, {locked}, {noLimit, 35, true}, {locked}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const CatalogueCase& c = cases[i];
        SCOPED_TRACE(std::string(c.file) + ", case " + std::to_string(i));
        const auto aircraft = catalogueAircraft(c.file);
        const RunwayLimits limits = runwayLimits(*aircraft, c.inputs, c.runways);
        const RunwayLimit* found[4] = {&limits.takeoff.temperature, &limits.takeoff.mass, &limits.landing.temperature,
                                       &limits.landing.mass};
        for (int j = 0; j < 4; ++j) {
            const bool landing = j >= 2;
            const Along along = j % 2 == 0 ? Along::temperature : Along::mass;
            SCOPED_TRACE(std::string(landing ? "landing " : "take-off ")
                         + (along == Along::temperature ? "temperature" : "mass"));
            const RunwayLimit& answer = *found[j];
            const Expected& expected = c.expected[j];
            EXPECT_EQ(answer.kind, expected.kind);
            EXPECT_EQ(answer.value, expected.value);
            EXPECT_EQ(answer.extrapolated, expected.extrapolated);
            const Search search{*aircraft, c.inputs, along, landing,
                                *(landing ? c.runways.landing : c.runways.takeoff)};
            expectHonest(search, answer, expected.rangeStart);
            // The catalogue's tables rise with every key: one more degree or kilogram itself fails.
            if (answer.value && answer.kind != LimitKind::noLimitInRange) {
                EXPECT_FALSE(search.fitsAt(*answer.value + 1));
            }
        }
    }
}

// Distances that rise with the temperature up to ISA +10 and fall after it, and that jump at
// 750 kg only to fall back at 800 kg: the anomalies a definition may hold. At 250 ft the ISA
// deviation keys sit on half degrees (4.5, 14.5, 24.5 and 34.5 C).
Json anomalousDefinition()
{
    const auto figures = [](int altitude, int deviation, int mass) {
        const std::map<int, double> byDeviation{{-10, 380}, {0, 400}, {10, 470}, {20, 430}};
        const std::map<int, double> byMass{{700, 0}, {750, 100}, {800, 20}, {900, 120}};
        const double distance = byDeviation.at(deviation) + byMass.at(mass) + altitude / 50;
        return fixtures::entryJson(distance / 2, distance);
    };
    const Json table = fixtures::gridTable({0, 1000}, {-10, 0, 10, 20}, {700, 750, 800, 900}, figures);
    return fixtures::DefinitionBuilder("Anomalie").with("defaultMass", 700).coeffTables(table, table);
}

TEST(RunwayLimits, runTheChainAtEveryKeyOnTheWay)
{
    struct Case {
        const char* name;
        PerformanceCase inputs;
        std::optional<double> maxMass;
        Along along;
        double runway;
        RunwayLimit expected;
        // A value past the limit that fits again: a search trusting whole steps or monotony stops there.
        std::optional<double> fitsAgainAt;
        std::optional<double> rangeStart;
    };
    const std::vector<Case> cases = {
        // 565.8 m at 24 C and 567.6 m at 25 C fit 568 m; the 570 m at 24.5 C between them do not.
        {"a peak between two whole degrees",
         {250, 15, 700},
         {},
         Along::temperature,
         568,
         {limit, 24, 24.5, false},
         25,
         {}},
        // 486 m at 14.5 C, the key, fit 488 m; 490.2 m at 15 C do not.
        {"the last whole degree before a key",
         {250, 5, 700},
         {},
         Along::temperature,
         488,
         {limit, 14, 15, false},
         {},
         {}},
        {"up to the tables' last key", {250, 15, 700}, {}, Along::temperature, 600, {noLimit, 34.5, {}, false}, {}, {}},
        {"entered beyond the tables", {250, 40, 700}, {}, Along::temperature, 600, {noLimit, 34.5, {}, true}, {}, {}},
        {"too warm, cooler fits", {250, 30, 700}, {}, Along::temperature, 540, {doesNotFit, 20, 21, false}, 31, 5},
        // 480 m at 700 kg, 600 m at 750 kg, 504 m at 800 kg, 624 m at 900 kg.
        {"heavier gives shorter", {0, 15, 700}, {}, Along::mass, 560, {limit, 733, 734, false}, 800, {}},
        {"from the heavier key", {0, 15, 800}, {}, Along::mass, 560, {limit, 846, 847, false}, {}, {}},
        {"too heavy, lighter fits", {0, 15, 760}, {}, Along::mass, 560, {doesNotFit, 733, 734, false}, {}, 700},
        {"too heavy at any mass", {0, 15, 760}, {}, Along::mass, 470, {doesNotFit, {}, {}, false}, {}, {}},
        {"up to the last mass key", {0, 15, 700}, {}, Along::mass, 700, {noLimit, 900, {}, false}, {}, {}},
        {"up to a maximum mass past the keys", {0, 15, 700}, 950, Along::mass, 700, {noLimit, 950, {}, true}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json definition = anomalousDefinition();
        if (c.maxMass)
            definition["maxMass"] = *c.maxMass;
        const auto aircraft = Aircraft::fromJson(definition);
        const RunwayLimits limits = runwayLimits(*aircraft, c.inputs, {c.runway, std::nullopt});
        const RunwayLimit& found = c.along == Along::temperature ? limits.takeoff.temperature : limits.takeoff.mass;
        EXPECT_EQ(found, c.expected);
        const Search search{*aircraft, c.inputs, c.along, false, c.runway};
        expectHonest(search, found, c.rangeStart);
        if (c.fitsAgainAt) {
            EXPECT_TRUE(search.fitsAt(*c.fitsAgainAt));
        }
    }
}

RunwayLimit nothingBut(LimitKind kind)
{
    RunwayLimit limit;
    limit.kind = kind;
    return limit;
}

TEST(RunwayLimits, sayWhenThereIsNothingToSearch)
{
    const auto alcyon = catalogueAircraft("alcyon_al120.json");
    const auto wt9 = catalogueAircraft("wt9_ulm.json");
    const auto noData = Aircraft::fromJson(fixtures::DefinitionBuilder("Vide").coeffTables(
        Json{{"0", {{"0", Json::object()}}}}, fixtures::pointTable(170, 395)));
    constexpr auto notComputable = LimitKind::notComputable;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        const Aircraft& aircraft;
        PerformanceCase inputs;
        RunwayLengths runways;
        LimitKind temperature;
        LimitKind mass;
    };
    for (const Case& c : {
             Case{"no runway length", *alcyon, {0, 15, 800}, {}, notComputable, notComputable},
             Case{"a length that is no number", *alcyon, {0, 15, 800}, {nan, infinity}, notComputable, notComputable},
             // Far below the table's masses the extrapolated figures fall under zero.
             Case{"figures that are no distances", *alcyon, {0, 15, 100}, {2000, 2000}, notComputable, notComputable},
             Case{"no data", *noData, {0, 15, 700}, {2000, 2000}, notComputable, notComputable},
             Case{"no runway length, one mass", *wt9, {0, 15, 472}, {}, notComputable, locked},
             Case{"one mass", *wt9, {0, 15, 472}, {2000, 2000}, noLimit, locked},
         }) {
        SCOPED_TRACE(c.name);
        const RunwayLimits limits = runwayLimits(c.aircraft, c.inputs, c.runways);
        for (const SectionLimits& section : {limits.takeoff, limits.landing}) {
            EXPECT_EQ(section.temperature.kind, c.temperature);
            EXPECT_EQ(section.mass.kind, c.mass);
            if (c.temperature != noLimit) {
                EXPECT_EQ(section.temperature, nothingBut(c.temperature));
            }
            EXPECT_EQ(section.mass, nothingBut(c.mass));
        }
    }
}

// The interface tells the figures of a keystroke from its limits by these counts: every run of the
// chain a search makes is counted, and nothing else.
TEST(RunwayLimits, countEveryRunOfTheChainTheyMake)
{
    const auto alcyon = catalogueAircraft("alcyon_al120.json");
    const auto wt9 = catalogueAircraft("wt9_ulm.json");
    for (const auto& [aircraft, inputs, runways] : {
             std::tuple{alcyon.get(), PerformanceCase{0, 15, 800}, RunwayLengths{520, 520}},
             std::tuple{alcyon.get(), PerformanceCase{1234, 27, 870}, RunwayLengths{300, std::nullopt}},
             std::tuple{wt9.get(), PerformanceCase{0, 15, 472}, RunwayLengths{}},
         }) {
        const unsigned long long chains = correctionChainRuns();
        const LimitSearchRuns before = runwayLimitsRuns();
        runwayLimits(*aircraft, inputs, runways);
        const LimitSearchRuns after = runwayLimitsRuns();
        EXPECT_EQ(after.searches - before.searches, 1u);
        EXPECT_EQ(after.chains - before.chains, correctionChainRuns() - chains);
        EXPECT_GE(after.chains - before.chains, std::size(temperatureRowSteps));
    }
}

TEST(RunwayLimits, shortTableGivesTheCaseAFewDegreesWarmer)
{
    const auto alcyon = catalogueAircraft("alcyon_al120.json");
    const auto pelican = catalogueAircraft("pelican_p4.json");
    const auto wt9 = catalogueAircraft("wt9_ulm.json");
    struct Case {
        const Aircraft& aircraft;
        PerformanceCase inputs;
        RunwayLengths runways;
        // Row by row, take-off then landing: y fits, n does not, - no runway; x extrapolated.
        std::string fits;
        std::string extrapolated;
    };
    for (const Case& c : {
             Case{*alcyon, {0, 15, 800}, {520, std::nullopt}, "yynn/----", "..../...."},
             // Beyond the tables from 31 C at 2000 ft.
             Case{*pelican, {2000, 22, 1100, 5, grass, wet, beginner}, {1500, 1000}, "yynn/yyyy", "..xx/..xx"},
             Case{*wt9, {0, 15, 472}, {std::nullopt, 350}, "----/yyyn", ".xxx/.xxx"},
         }) {
        SCOPED_TRACE(c.aircraft.name);
        const RunwayLimits limits = runwayLimits(c.aircraft, c.inputs, c.runways);
        ASSERT_EQ(limits.temperatures.size(), std::size(temperatureRowSteps));
        std::string fitsFound = "..../....";
        std::string extrapolatedFound = "..../....";
        for (std::size_t i = 0; i < limits.temperatures.size(); ++i) {
            const TemperatureRow& row = limits.temperatures[i];
            SCOPED_TRACE(row.temperature);
            EXPECT_EQ(row.temperature, c.inputs.temperature + temperatureRowSteps[i]);
            const PerformanceCase warmer = at(c.inputs, Along::temperature, row.temperature);
            const CorrectedPerformance figures = computeCorrectedPerformance(c.aircraft, warmer);
            for (const bool landing : {false, true}) {
                const SectionAtTemperature& section = landing ? row.landing : row.takeoff;
                const double withMargin =
                    landing ? figures.landingDistanceWithMargin : figures.takeoffDistanceWithMargin;
                const std::optional<double> runway = landing ? c.runways.landing : c.runways.takeoff;
                EXPECT_TRUE(section.figures);
                EXPECT_EQ(section.distanceWithMargin, withMargin);
                EXPECT_EQ(section.runway, runway ? runwayMargin(withMargin, *runway) : std::nullopt);
                EXPECT_EQ(section.extrapolated, extrapolated(c.aircraft, warmer, landing));
                const std::size_t at = i + (landing ? 5 : 0);
                fitsFound[at] = !section.runway ? '-' : section.runway->fits ? 'y' : 'n';
                extrapolatedFound[at] = section.extrapolated ? 'x' : '.';
            }
        }
        EXPECT_EQ(fitsFound, c.fits);
        EXPECT_EQ(extrapolatedFound, c.extrapolated);
    }
}

}  // namespace
}  // namespace avelko
