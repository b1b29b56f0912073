/*
 * Checks two parts of the performance logic against hand-built aircraft definitions. runwayMargin
 * takes a distance that already includes its safety margin, rounds it up to the next whole metre
 * and says whether it fits the runway and by how many metres; it gives nothing when the figure is
 * not a finite positive distance. checkDefinition walks an aircraft's tables and mass settings and
 * returns findings, each with a kind, a text led by the table name, the table kind, the entries it
 * names and a description for the pilot. countDefinitionFindings counts the same findings, and
 * findingsAtEntries keeps those that name given entries. Each definition is a clean JSON document
 * from DefinitionBuilder with one deliberate change, built afresh for every case.
 */
#include "definition_builder.h"
#include "development_catalogue.h"
#include "performance_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace avelko {
namespace {

using fixtures::DefinitionBuilder;

// --- Runway margin ---------------------------------------------------------------------------

struct RunwayCase {
    const char* name;
    double distanceWithMargin;
    double runway;
    // Empty when no margin can be given; the cases below reach this with NaN, a negative figure,
    // zero and infinity.
    std::optional<RunwayMargin> expected;
};

// gtest prints a parameter through this operator, so failure messages show the case name.
std::ostream& operator<<(std::ostream& out, const RunwayCase& c) { return out << c.name; }

class RunwayMargins : public testing::TestWithParam<RunwayCase> {};

TEST_P(RunwayMargins, compareTheFigureAsShown)
{
    const RunwayCase& c = GetParam();
    // Compares the whole RunwayMargin, both the fits flag and the metres. The distance is rounded
    // up first: 611.2 becomes 612 and leaves 1000 - 612 = 388 m; 1111.5 becomes 1112 and is 112 m
    // short; 0.4 becomes 1, so a runway of 0 is 1 m short.
    EXPECT_EQ(runwayMargin(c.distanceWithMargin, c.runway), c.expected);
}

// Only finite figures above zero give a margin; these two constants build cases that give none.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, RunwayMargins,
    testing::Values(RunwayCase{"fits", 611.2, 1000, RunwayMargin{true, 388}},
                    RunwayCase{"exactly fits", 480, 480, RunwayMargin{true, 0}},
                    // Shown as 441 m*: a runway of 441 m is just enough, one of 440 m is 1 m short.
                    RunwayCase{"exactly fits once rounded up", 440.00000000000006, 441, RunwayMargin{true, 0}},
                    RunwayCase{"too short by 1 m", 440.00000000000006, 440, RunwayMargin{false, 1}},
                    RunwayCase{"too short", 1111.5, 1000, RunwayMargin{false, 112}},
                    RunwayCase{"no runway at all", 0.4, 0, RunwayMargin{false, 1}},
                    RunwayCase{"no figure", nan, 1000, std::nullopt},
                    RunwayCase{"a figure below zero", -306, 800, std::nullopt},
                    RunwayCase{"a figure of zero", 0, 800, std::nullopt},
                    RunwayCase{"an endless figure", inf, 1000, std::nullopt}),
    [](const testing::TestParamInfo<RunwayCase>& info) {
        // gtest accepts only letters, digits and underscores in parameter names, so the spaces of
        // the case names become underscores.
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

TEST(RunwayMargin, followsThePilotsMargin)
{
    // 400 m take-off and 395 m landing over 15 m: with 20 % 480 and 474, with 40 % 560 and 553.
    const auto aircraft = Aircraft::fromJson(
        DefinitionBuilder("Robin DR400").coeffTables(fixtures::pointTable(230, 400), fixtures::pointTable(170, 395)));
    struct Case {
        PilotLevel level;
        RunwayMargin takeoff;
        RunwayMargin landing;
    };
    // Against the 500 m runway, the experienced pilot has 500 - 480 = 20 m and 500 - 474 = 26 m to
    // spare, while the beginner is 560 - 500 = 60 m and 553 - 500 = 53 m short, so the pilot level
    // alone changes the verdict.
    for (const Case& c : {Case{PilotLevel::experienced, {true, 20}, {true, 26}},
                          Case{PilotLevel::beginner, {false, 60}, {false, 53}}}) {
        // Names the level in any failure raised inside this pass of the loop.
        SCOPED_TRACE(std::string(choiceName(c.level)));
        // Only the pilot level changes between the two runs; every other input stays the same.
        const CorrectedPerformance r =
            computeCorrectedPerformance(*aircraft, {0, 15, 700, 0, RunwaySurface::hard, RunwayCondition::dry, c.level});
        EXPECT_EQ(runwayMargin(r.takeoffDistanceWithMargin, 500), c.takeoff);
        EXPECT_EQ(runwayMargin(r.landingDistanceWithMargin, 500), c.landing);
    }
}

// --- Definition check ------------------------------------------------------------------------

// Figures that rise with every key: roll = 100 + altitude / 20 + 2 x deviation + (mass - 600),
// distance twice the roll. At 0 ft, ISA 0, 600 kg: 100 and 200.
Json risingTable(double grassFactor = 1.0)
{
    // Eight entries: altitudes 0 and 2000 ft, ISA deviations 0 and 20 °C, masses 600 and 700 kg.
    // At 2000 ft, +20 °C and 700 kg the roll is 100 + 100 + 40 + 100 = 340 m and the distance 680
    // m, so each step up along any key lengthens both figures.
    return fixtures::gridTable({0, 2000}, {0, 20}, {600, 700}, [grassFactor](int altitude, int deviation, int mass) {
        // altitude / 20 is integer division, exact for the 0 and 2000 ft keys. The factor scales
        // roll and distance alike, so a scaled table still rises and keeps every roll within its
        // distance.
        const double roll = (100 + altitude / 20 + 2 * deviation + (mass - 600)) * grassFactor;
        return fixtures::entryJson(roll, 2 * roll);
    });
}

// The mass settings sit on the table's own mass keys, 600 to 700 kg, so none lies outside the
// tables; take-off and landing share one rising table.
Json coeffDocument()
{
    return DefinitionBuilder("Robin DR400")
        .with("defaultMass", 700)
        .with("minMass", 600)
        .with("maxMass", 700)
        .coeffTables(risingTable(), risingTable());
}

// Two of the four tables are scaled by 1.2 and 1.1; findsNothingInCleanTables expects no finding
// from this document, grass comparisons included.
Json multiDocument()
{
    return DefinitionBuilder("Pipistrel Virus")
        .type("multi")
        .with("defaultMass", 650)
        .multiTables(risingTable(), risingTable(1.2), risingTable(), risingTable(1.1));
}

/// Where a finding points: the table as the lookups name it, and the entries it names.
struct Place {
    // Empty for findings about mass settings, which belong to no table.
    std::optional<TableKind> table;
    std::vector<EntryKeys> entries;
};

// Entries default to none, as for findings about mass settings or about a whole empty level.
Place at(std::optional<TableKind> table, std::vector<EntryKeys> entries = {}) { return {table, std::move(entries)}; }

struct FindingCase {
    const char* name;
    std::function<Json()> document;
    FindingKind kind;
    // The number of findings the whole document gives, every one expected to be of kind.
    std::size_t count;
    std::string firstText;
    Place place;  ///< of the first finding
    /// What a pilot reads of the first finding, when it is not the text without the table's name.
    std::string pilotDescription = {};
};

std::ostream& operator<<(std::ostream& out, const FindingCase& c) { return out << c.name; }

class DefinitionFindings : public testing::TestWithParam<FindingCase> {};

TEST_P(DefinitionFindings, nameTheTableAndTheKeys)
{
    const FindingCase& c = GetParam();
    const auto aircraft = Aircraft::fromJson(c.document());
    const std::vector<DefinitionFinding> findings = checkDefinition(*aircraft);
    // Every case expects at least one finding, so once this assertion passes, front() below is
    // never taken from an empty vector; on failure the first text, if any, is printed.
    ASSERT_EQ(findings.size(), c.count) << (findings.empty() ? "" : findings.front().text);
    // The count must agree with the length of the full list.
    EXPECT_EQ(countDefinitionFindings(*aircraft), c.count);
    for (const DefinitionFinding& finding : findings) {
        EXPECT_EQ(finding.kind, c.kind) << finding.text;
        // rfind with position 0 matches only at the start, so this checks that each text begins
        // with its table name and " : ".
        EXPECT_EQ(finding.text.rfind(finding.table + " : ", 0), 0u) << finding.text;
    }
    const DefinitionFinding& first = findings.front();
    EXPECT_EQ(first.text, c.firstText);
    EXPECT_EQ(first.tableKind, c.place.table);
    EXPECT_EQ(first.entries, c.place.entries);
    // By default the description is the text with its first table.size() + 3 characters, the name
    // and " : ", cut off. The grass cases instead expect the hard table's name to be replaced by
    // the hard surface in words.
    EXPECT_EQ(first.description,
              c.pilotDescription.empty() ? c.firstText.substr(first.table.size() + 3) : c.pilotDescription);
}

// One entry changed in an otherwise clean definition.
std::function<Json()> coeffWith(const char* table, const char* altitude, const char* deviation, const char* mass,
                                Json entry)
{
    // Captures by value: the pointers point to string literals and the entry is a copy, so the
    // returned function can be called at any time and builds a fresh document on each call.
    return [=] {
        Json document = coeffDocument();
        // Replaces the entry at those keys, or adds one where the keys are new, as the mass key of
        // the largest double does below.
        document[table][altitude][deviation][mass] = entry;
        return document;
    };
}

std::function<Json()> multiWith(const char* table, Json entry)
{
    return [=] {
        Json document = multiDocument();
        // Always the entry at 0 ft, ISA 0 °C and 600 kg.
        document[table]["0"]["0"]["600"] = entry;
        return document;
    };
}

std::function<Json()> coeffWithTable(const char* table, Json replacement)
{
    return [=] {
        Json document = coeffDocument();
        // Replaces the whole table while the mass settings stay at 600 to 700 kg.
        document[table] = replacement;
        return document;
    };
}

// No figure can come out of either table.
const char* const emptyLevels = R"({"name": "Vide", "takeoffTable": {"0": {"0": {}}}, "landing": {"0": {}}})";

// The masses of coeffDocument, one figure for both.
Json twoMasses(double roll, double distance)
{
    // Both mass keys get the same figures, so nothing falls as the mass rises and only the other
    // keys matter.
    return {{"600", fixtures::entryJson(roll, distance)}, {"700", fixtures::entryJson(roll, distance)}};
}

Json altitudesAtBothEnds()
{
    // The altitudes sit at the negative and positive largest doubles; their difference overflows
    // to infinity although each key is finite.
    return {{"-1.7976931348623157e308", {{"0", twoMasses(100, 200)}}},
            {"1.7976931348623157e308", {{"0", twoMasses(150, 300)}}}};
}

// Rising and each roll within its distance, but their differences times the masses overflow.
Json hugeFigures()
{
    Json table;
    // The rolls differ by 5e307 and so do the distances; multiplied by a mass of 600 or 700 kg,
    // that is far beyond the largest double, about 1.8e308.
    table["0"]["0"]["600"] = fixtures::entryJson(1e308, 1.2e308);
    table["0"]["0"]["700"] = fixtures::entryJson(1.5e308, 1.7e308);
    return table;
}

std::function<Json()> coeffWithMember(const char* member, double value)
{
    return [=] {
        Json document = coeffDocument();
        // Sets one mass setting; the others keep their coeffDocument values.
        document[member] = value;
        return document;
    };
}

// Each case changes one thing in a clean document, so every finding it gives is of one kind. A
// count of 2 for masses outside the tables and for empty innermost levels comes from the take-off
// and landing tables giving one each. For "both fall as the altitude rises" it comes from the
// roll, 100 to 95 m, and the distance, 200 to 190 m, falling together.
INSTANTIATE_TEST_SUITE_P(
    OneKindEach, DefinitionFindings,
    testing::Values(
        FindingCase{"distance falls as the mass rises",
                    coeffWith("takeoffTable", "0", "0", "700", fixtures::entryJson(150, 190)),
                    FindingKind::fallsAsKeyRises, 1,
                    "takeoffTable : la distance totale baisse de 200 à 190 m quand la masse passe de 600 à 700 kg "
                    "(altitude 0 ft, écart ISA 0 °C)", at(TableKind::takeoff, {{0, 0, 600}, {0, 0, 700}})},
        FindingCase{"roll falls as the ISA deviation rises",
                    coeffWith("landing", "2000", "20", "600", fixtures::entryJson(190, 480)),
                    FindingKind::fallsAsKeyRises, 1,
                    "landing : le roulement baisse de 200 à 190 m quand l'écart ISA passe de 0 à +20 °C "
                    "(altitude 2000 ft, masse 600 kg)", at(TableKind::landing, {{2000, 0, 600}, {2000, 20, 600}})},
        FindingCase{"both fall as the altitude rises",
                    coeffWith("takeoffTable", "2000", "0", "600", fixtures::entryJson(95, 190)),
                    FindingKind::fallsAsKeyRises, 2,
                    "takeoffTable : le roulement baisse de 100 à 95 m quand l'altitude passe de 0 à 2000 ft "
                    "(écart ISA 0 °C, masse 600 kg)", at(TableKind::takeoff, {{0, 0, 600}, {2000, 0, 600}})},
        FindingCase{"roll longer than the distance",
                    coeffWith("landing", "0", "0", "600", fixtures::entryJson(100, 99.5)),
                    FindingKind::rollBeyondDistance, 1,
                    "landing : roulement 100 m plus long que la distance totale 99.5 m "
                    "(altitude 0 ft, écart ISA 0 °C, masse 600 kg)", at(TableKind::landing, {{0, 0, 600}})},
        FindingCase{"zero roll", coeffWith("takeoffTable", "0", "0", "600", fixtures::entryJson(0, 200)),
                    FindingKind::notPositive, 1,
                    "takeoffTable : roulement nul ou négatif (0 m) (altitude 0 ft, écart ISA 0 °C, masse 600 kg)",
                    at(TableKind::takeoff, {{0, 0, 600}})},
        FindingCase{"minimum mass below every table", coeffWithMember("minMass", 550), FindingKind::massOutsideTables,
                    2, "takeoffTable : masse minimale 550 kg hors des masses de la table (600 à 700 kg)",
                    at(TableKind::takeoff)},
        FindingCase{"maximum mass above every table", coeffWithMember("maxMass", 750), FindingKind::massOutsideTables,
                    2, "takeoffTable : masse maximale 750 kg hors des masses de la table (600 à 700 kg)",
                    at(TableKind::takeoff)},
        FindingCase{"default mass of the format above every table",
                    [] {
                        Json document = coeffDocument();
                        document.erase("defaultMass");  // 900 kg when absent
                        document.erase("maxMass");      // else 900 kg is above it as well
                        return document;
                    },
                    FindingKind::massOutsideTables, 2,
                    "takeoffTable : masse par défaut 900 kg hors des masses de la table (600 à 700 kg)",
                    at(TableKind::takeoff)},
        FindingCase{"grass take-off shorter than hard", multiWith("takeoffHerbe", fixtures::entryJson(110, 190)),
                    FindingKind::grassShorterThanHard, 1,
                    "takeoffHerbe : distance totale 190 m plus courte sur herbe que dans takeoffDur (200 m) "
                    "(altitude 0 ft, écart ISA 0 °C, masse 600 kg)", at(TableKind::takeoffGrass, {{0, 0, 600}}),
                    "distance totale 190 m plus courte sur herbe que sur piste en dur (200 m) "
                    "(altitude 0 ft, écart ISA 0 °C, masse 600 kg)"},
        FindingCase{"grass landing shorter than hard", multiWith("landingHerbe", fixtures::entryJson(90, 200)),
                    FindingKind::grassShorterThanHard, 1,
                    "landingHerbe : roulement 90 m plus court sur herbe que dans landing (100 m) "
                    "(altitude 0 ft, écart ISA 0 °C, masse 600 kg)", at(TableKind::landingGrass, {{0, 0, 600}}),
                    "roulement 90 m plus court sur herbe que sur piste en dur (100 m) "
                    "(altitude 0 ft, écart ISA 0 °C, masse 600 kg)"},
        FindingCase{"empty innermost levels", [] { return Json::parse(emptyLevels); }, FindingKind::emptyLevel, 2,
                    "takeoffTable : aucune masse (altitude 0 ft, écart ISA 0 °C) : aucun chiffre n'en sort près de "
                    "ces clés", at(TableKind::takeoff)},
        FindingCase{"altitude without ISA deviations", coeffWithTable("landing", {{"0", Json::object()}}),
                    FindingKind::emptyLevel, 1,
                    "landing : aucun écart ISA (altitude 0 ft) : aucun chiffre n'en sort près de ces clés",
                    at(TableKind::landing)},
        FindingCase{"empty table",
                    [] {
                        Json document = coeffDocument();
                        // An object with no altitude at all, so the text calls the table empty and
                        // names no keys.
                        document["landing"] = Json::object();
                        return document;
                    },
                    FindingKind::emptyLevel, 1, "landing : table vide : aucun chiffre n'en sort",
                    at(TableKind::landing)},
        FindingCase{"minimum mass above the maximum",
                    [] {
                        Json document = coeffDocument();
                        document["minMass"] = 690;
                        document["maxMass"] = 650;
                        // 670 kg and both limits lie within the table masses, so no finding about
                        // the tables comes with the mass-setting ones.
                        document["defaultMass"] = 670;
                        return document;
                    },
                    FindingKind::massSettings, 2,
                    "minMass : masse minimale 690 kg au-dessus de la masse maximale 650 kg", at(std::nullopt)},
        FindingCase{"default mass below the minimum",
                    [] {
                        Json document = coeffDocument();
                        document["minMass"] = 650;
                        // The default lies within 600 to 700 kg and below only the minimum, so
                        // there is one finding, and its text keeps the fractional mass as 620.5.
                        document["defaultMass"] = 620.5;
                        return document;
                    },
                    FindingKind::massSettings, 1,
                    "defaultMass : masse par défaut 620.5 kg sous la masse minimale 650 kg", at(std::nullopt)},
        FindingCase{"default mass above the maximum", coeffWithMember("maxMass", 650), FindingKind::massSettings, 1,
                    "defaultMass : masse par défaut 700 kg au-dessus de la masse maximale 650 kg", at(std::nullopt)},
        FindingCase{"mass keys too far apart",
                    coeffWith("takeoffTable", "0", "0", "1.7976931348623157e308", fixtures::entryJson(300, 600)),
                    FindingKind::notADistance, 1,
                    "takeoffTable : l'interpolation entre les masses 700 et 1.7976931348623157e+308 kg peut donner "
                    "un chiffre qui n'est pas une distance (infini, indéfini, nul ou négatif) (altitude 0 ft, écart "
                    "ISA 0 °C)", at(TableKind::takeoff, {{0, 0, 700}, {0, 0, 1.7976931348623157e308}})},
        FindingCase{"figures too large", coeffWithTable("landing", hugeFigures()), FindingKind::notADistance, 1,
                    "landing : l'interpolation entre les masses 600 et 700 kg peut donner un chiffre qui n'est pas "
                    "une distance (infini, indéfini, nul ou négatif) (altitude 0 ft, écart ISA 0 °C)",
                    at(TableKind::landing, {{0, 0, 600}, {0, 0, 700}})},
        FindingCase{
            "deviation keys far apart around large figures",
            coeffWithTable("landing", {{"0", {{"-1e306", twoMasses(1e3, 2e3)}, {"1e306", twoMasses(1e3, 1e4)}}}}),
            FindingKind::notADistance, 1,
            "landing : l'interpolation entre les écarts ISA -1e+306 et +1e+306 °C peut donner un chiffre qui "
            "n'est pas une distance (infini, indéfini, nul ou négatif) (altitude 0 ft)", at(TableKind::landing)},
        FindingCase{"altitude keys at both ends of the doubles", coeffWithTable("landing", altitudesAtBothEnds()),
                    FindingKind::notADistance, 1,
                    "landing : l'interpolation entre les altitudes -1.7976931348623157e+308 et "
                    "1.7976931348623157e+308 ft peut donner un chiffre qui n'est pas une distance (infini, indéfini, "
                    "nul ou négatif)", at(TableKind::landing)}),
    [](const testing::TestParamInfo<FindingCase>& info) {
        // Hyphens are replaced as well, as in "take-off".
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ' || c == '-')
                c = '_';
        return name;
    });

// What the check says gives no figure, or none that is a distance, is what a lookup between the
// table's own keys gives.
TEST(DefinitionCheck, agreesWithLookupsBetweenTheKeys)
{
    // A lookup that should fail: which table, the altitude and mass to look up, and the finding
    // kind the check must give for it.
    struct Case {
        const char* name;
        std::function<Json()> document;
        bool takeoff;
        double altitude;
        double mass;
        FindingKind kind;
    };
    // Each mass lies between the two keys that the matching finding names, or on the keys of an
    // empty level; 1e307 falls between 700 kg and the largest double.
    const Case cases[] = {
        {"empty levels", [] { return Json::parse(emptyLevels); }, true, 0, 700, FindingKind::emptyLevel},
        {"empty levels", [] { return Json::parse(emptyLevels); }, false, 0, 700, FindingKind::emptyLevel},
        {"mass keys too far apart",
         coeffWith("takeoffTable", "0", "0", "1.7976931348623157e308", fixtures::entryJson(300, 600)), true, 0, 1e307,
         FindingKind::notADistance},
        {"figures too large", coeffWithTable("landing", hugeFigures()), false, 0, 650, FindingKind::notADistance},
        {"deviation keys far apart",
         coeffWithTable("landing", {{"0", {{"-1e306", twoMasses(1e3, 2e3)}, {"1e306", twoMasses(1e3, 1e4)}}}}), false,
         0, 650, FindingKind::notADistance},
        {"altitude keys at both ends", coeffWithTable("landing", altitudesAtBothEnds()), false, 0, 650,
         FindingKind::notADistance},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto aircraft = Aircraft::fromJson(c.document());
        // At 15 °C and 0 ft the ISA deviation is 0, a key of every table here.
        const PerformanceResult result =
            c.takeoff ? aircraft->getTakeoffPerformance(RunwaySurface::hard, c.altitude, 15, c.mass)
                      : aircraft->getLandingPerformance(RunwaySurface::hard, c.altitude, 15, c.mass);
        // The lookup must give no data or a figure that is not a distance; !(distance > 0) also
        // holds for NaN, and isfinite catches infinity.
        EXPECT_TRUE(result.status == CalculationStatus::noData || !std::isfinite(result.entry.distance)
                    || !(result.entry.distance > 0))
            << result.entry.distance;
        // The check must then report the same kind somewhere among its findings.
        const std::vector<DefinitionFinding> findings = checkDefinition(*aircraft);
        EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
                                [&](const DefinitionFinding& finding) { return finding.kind == c.kind; }));
    }
}

TEST(DefinitionCheck, writesOnlyTheFirstFindingsAskedFor)
{
    // Both figures fall as the altitude rises, in both tables: four findings.
    Json document = coeffDocument();
    // Each edit lowers the 2000 ft entry below the 0 ft one, which has a 100 m roll and a 200 m
    // distance: one roll finding and one distance finding per table.
    document["takeoffTable"]["2000"]["0"]["600"] = fixtures::entryJson(95, 190);
    document["landing"]["2000"]["0"]["600"] = fixtures::entryJson(95, 190);
    const auto aircraft = Aircraft::fromJson(document);
    const std::vector<DefinitionFinding> all = checkDefinition(*aircraft);
    ASSERT_EQ(all.size(), 4u);
    // Limits below, at and above the total: 0 gives no finding at all, and 5 gives the four there
    // are.
    for (const std::size_t limit : {std::size_t{0}, std::size_t{3}, std::size_t{4}, std::size_t{5}}) {
        SCOPED_TRACE(limit);
        const std::vector<DefinitionFinding> first = checkDefinition(*aircraft, limit);
        ASSERT_EQ(first.size(), std::min(limit, all.size()));
        // The limited list is the start of the full one, in the same order.
        for (std::size_t i = 0; i < first.size(); ++i)
            EXPECT_EQ(first[i].text, all[i].text);
    }
    // The count takes no limit and counts every finding.
    EXPECT_EQ(countDefinitionFindings(*aircraft), all.size());
}

TEST(DefinitionCheck, findsNothingInCleanTables)
{
    // Both document shapes, coeffDocument and the four-table multiDocument.
    for (const Json& document : {coeffDocument(), multiDocument()}) {
        const auto aircraft = Aircraft::fromJson(document);
        SCOPED_TRACE(aircraft->name);
        for (const DefinitionFinding& finding : checkDefinition(*aircraft))
            ADD_FAILURE() << finding.text;
    }
}

TEST(DefinitionCheck, comparesOnlyKeysBothNeighboursHold)
{
    // Neither the ISA deviations nor the masses of 0 ft and 2000 ft meet: nothing to compare
    // across altitudes, however the figures stand.
    Json table = {
        {"0", {{"0", {{"600", fixtures::entryJson(500, 900)}}}}},
        {"2000", {{"10", {{"650", fixtures::entryJson(100, 200)}}}, {"20", {{"700", fixtures::entryJson(50, 60)}}}}}};
    const auto aircraft =
        Aircraft::fromJson(DefinitionBuilder("Sparse").with("defaultMass", 650).coeffTables(table, table));
    // Only keys held at both neighbouring levels are compared. 0 ft holds ISA 0 at 600 kg, while
    // 2000 ft holds ISA 10 at 650 kg and ISA 20 at 700 kg, so neither the fall from 500/900 m to
    // 100/200 m nor the one from 100/200 m to 50/60 m gives a finding.
    for (const DefinitionFinding& finding : checkDefinition(*aircraft))
        ADD_FAILURE() << finding.text;
}

// The Colibri of the development catalogue with one distance too short: at 0 ft, ISA 0 and 750 kg
// it takes less than at 600 kg and less than at ISA -20.
Json colibriCopy()
{
    Json document = fixtures::developmentDefinition("colibri_c150.json");
    document["name"] = "Colibri copie";
    document["takeoffTable"]["0"]["0"]["750"] = fixtures::entryJson(215, 250);
    return document;
}

const char* const massFall =
    "la distance totale baisse de 270 à 250 m quand la masse passe de 600 à 750 kg (altitude 0 ft, écart ISA 0 °C)";
const char* const deviationFall = "la distance totale baisse de 345 à 250 m quand l'écart ISA passe de -20 à 0 °C "
                                  "(altitude 0 ft, masse 750 kg)";

TEST(DefinitionCheck, findsEveryFindingThatNamesAnEntry)
{
    const auto colibri = Aircraft::fromJson(colibriCopy());
    // Two findings: the changed 750 kg entry against its lighter neighbour and against its colder
    // one, as massFall and deviationFall read.
    ASSERT_EQ(countDefinitionFindings(*colibri), 2u);
    struct Case {
        const char* name;
        TableKind table;
        std::vector<EntryKeys> entries;
        std::vector<std::string> descriptions;
    };
    // A finding is kept when any of its entries is among those given, and it is listed once even
    // when several match. An entry next to the faulty ones, the same keys in another table, or no
    // entries at all give nothing.
    const Case cases[] = {
        {"the entry at fault", TableKind::takeoff, {{0, 0, 750}}, {massFall, deviationFall}},
        {"the lighter neighbour", TableKind::takeoff, {{0, 0, 600}}, {massFall}},
        {"the colder neighbour", TableKind::takeoff, {{0, -20, 750}}, {deviationFall}},
        {"both neighbours, each finding once",
         TableKind::takeoff,
         {{0, 0, 600}, {0, -20, 750}},
         {massFall, deviationFall}},
        {"an entry beside them", TableKind::takeoff, {{0, 20, 750}}, {}},
        {"the same keys in the landing table", TableKind::landing, {{0, 0, 750}}, {}},
        {"no entry", TableKind::takeoff, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> found;
        for (const DefinitionFinding& finding : findingsAtEntries(*colibri, c.table, c.entries)) {
            // Every finding here belongs to the take-off table, whose text is its name, " : " and
            // the description.
            EXPECT_EQ(finding.text, "takeoffTable : " + finding.description);
            found.push_back(finding.description);
        }
        EXPECT_EQ(found, c.descriptions);
    }

    // However many findings come before: a thousand in the take-off table, then the landing's own.
    std::vector<int> masses;
    // Masses 1 to 501 with figures falling from 9999 to 9499 m: 500 steps, each giving a roll
    // finding and a distance finding, so 1000 in the take-off table.
    for (int mass = 1; mass <= 501; ++mass)
        masses.push_back(mass);
    const Json falling = fixtures::gridTable(
        {0}, {0}, masses, [](int, int, int mass) { return fixtures::entryJson(10'000 - mass, 10'000 - mass); });
    const auto faulty = Aircraft::fromJson(
        DefinitionBuilder("Faulty").with("defaultMass", 1).coeffTables(falling, fixtures::pointTable(400, 390, "1")));
    // The thousand take-off findings plus one from the landing table, whose 400 m roll exceeds its
    // 390 m distance.
    ASSERT_EQ(countDefinitionFindings(*faulty), 1001u);
    // The landing finding is still found at its keys after the thousand before it.
    const std::vector<DefinitionFinding> landing = findingsAtEntries(*faulty, TableKind::landing, {{0, 0, 1}});
    ASSERT_EQ(landing.size(), 1u);
    EXPECT_EQ(landing.front().kind, FindingKind::rollBeyondDistance);
}

TEST(DefinitionCheck, findsNothingInTheDevelopmentCatalogue)
{
    const std::vector<fixtures::CatalogueDefinition> catalogue = fixtures::developmentCatalogue();
    for (const auto& [file, aircraft] : catalogue) {
        SCOPED_TRACE(file);
        for (const DefinitionFinding& finding : checkDefinition(*aircraft))
            ADD_FAILURE() << finding.text;
    }
    // At least five definitions, so the loop above cannot pass on an empty or nearly empty
    // catalogue.
    EXPECT_GE(catalogue.size(), 5u);
}

}  // namespace
}  // namespace avelko
