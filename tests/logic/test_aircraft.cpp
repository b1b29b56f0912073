#include "definition_builder.h"
#include "performance_logic.h"
#include "status_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace avelko {
namespace {

using Status = CalculationStatus;
using fixtures::DefinitionBuilder;

// Figures as doubles, as the tables read them; one grid point each, at (0 ft, 15 C, 700 kg).
Json pointTable(double roll, double distance) { return fixtures::pointTable(roll, distance); }

Json coeffDocument()
{
    return DefinitionBuilder("Robin DR400").type("coeff").coeffTables(pointTable(230, 400), pointTable(170, 395));
}

Json multiDocument()
{
    return DefinitionBuilder("Pipistrel Virus")
        .type("multi")
        .multiTables(pointTable(230, 400), pointTable(260, 450), pointTable(170, 395), pointTable(190, 420));
}

std::vector<std::string> memberNames(const Json& object)
{
    std::vector<std::string> names;
    for (const auto& item : object.items())
        names.push_back(item.key());
    return names;
}

// Kinds

struct KindCase {
    const char* what;
    Json type;  // discarded when "absent"
    bool multi;
};

std::ostream& operator<<(std::ostream& out, const KindCase& c) { return out << c.what; }

class AircraftKind : public testing::TestWithParam<KindCase> {};

TEST_P(AircraftKind, FollowsTheTypeText)
{
    Json document = coeffDocument();
    document.update(multiDocument());
    document["name"] = "Both";
    if (GetParam().type.is_discarded())
        document.erase("type");
    else
        document["type"] = GetParam().type;
    const std::unique_ptr<Aircraft> aircraft = Aircraft::fromJson(document);
    EXPECT_EQ(dynamic_cast<AircraftWithMultiTables*>(aircraft.get()) != nullptr, GetParam().multi);
    EXPECT_EQ(dynamic_cast<AircraftWithCoeff*>(aircraft.get()) != nullptr, !GetParam().multi);
}

INSTANTIATE_TEST_SUITE_P(Types, AircraftKind, testing::Values(
    KindCase{"absent", Json(Json::value_t::discarded), false},
    KindCase{"null", Json(nullptr), false},
    KindCase{"coeff", "coeff", false},
    KindCase{"multi", "multi", true},
    KindCase{"other case", "Multi", false},
    KindCase{"spaced", "multi ", false},
    KindCase{"unknown", "tables", false},
    KindCase{"empty", "", false}));

TEST(AircraftKind, AnUnknownTypeNeedsTheCoefficientTables)
{
    Json document = multiDocument();
    document["type"] = "Multi";
    try {
        (void)Aircraft::fromJson(document);
        FAIL() << "accepted";
    } catch (const DefinitionError& error) {
        EXPECT_NE(std::string(error.what()).find("\"takeoffTable\""), std::string::npos) << error.what();
    }
}

// Members

TEST(AircraftJson, AbsentOrNullMembersTakeTheirDefaults)
{
    Json withNulls = coeffDocument();
    for (const char* name : {"type", "defaultMass", "minMass", "maxMass", "isMassLocked", "grassFactor", "maxCrosswind"})
        withNulls[name] = nullptr;
    Json without = coeffDocument();
    without.erase("type");
    for (const Json& document : {without, withNulls}) {
        const auto aircraft = Aircraft::fromJson(document);
        const auto& coeff = dynamic_cast<const AircraftWithCoeff&>(*aircraft);
        EXPECT_EQ(coeff.defaultMass, 900.0);
        EXPECT_EQ(coeff.minMass, std::nullopt);
        EXPECT_EQ(coeff.maxMass, std::nullopt);
        EXPECT_FALSE(coeff.isMassLocked);
        EXPECT_EQ(coeff.grassFactor, 1.15);
        EXPECT_EQ(coeff.maxCrosswind, std::nullopt);
    }
    Json multi = multiDocument();
    multi["landingHerbe"] = nullptr;
    const auto aircraft = Aircraft::fromJson(multi);
    EXPECT_FALSE(dynamic_cast<const AircraftWithMultiTables&>(*aircraft).landingHerbe.has_value());
}

TEST(AircraftJson, ReadsGivenMembers)
{
    Json document = coeffDocument();
    document.update({{"defaultMass", 650}, {"minMass", 500}, {"maxMass", 750.5}, {"isMassLocked", true},
                     {"grassFactor", 1.2}, {"maxCrosswind", 17.5}});
    const auto aircraft = Aircraft::fromJson(document);
    const auto& coeff = dynamic_cast<const AircraftWithCoeff&>(*aircraft);
    EXPECT_EQ(coeff.name, "Robin DR400");
    EXPECT_EQ(coeff.defaultMass, 650.0);
    EXPECT_EQ(coeff.minMass, 500.0);
    EXPECT_EQ(coeff.maxMass, 750.5);
    EXPECT_TRUE(coeff.isMassLocked);
    EXPECT_EQ(coeff.grassFactor, 1.2);
    EXPECT_EQ(coeff.maxCrosswind, 17.5);
    EXPECT_EQ(coeff.takeoffTable, AircraftPerformance::fromJson(pointTable(230, 400)));
    EXPECT_EQ(coeff.landing, AircraftPerformance::fromJson(pointTable(170, 395)));
}

TEST(AircraftJson, IgnoresMembersOfTheOtherKindAndUnknownOnes)
{
    Json coeff = coeffDocument();
    coeff.update({{"takeoffDur", 5}, {"landingHerbe", "x"}, {"remarks", {1, 2}}});
    EXPECT_NO_THROW((void)Aircraft::fromJson(coeff));
    Json multi = multiDocument();
    multi.update({{"takeoffTable", "x"}, {"grassFactor", "1.3"}});
    EXPECT_NO_THROW((void)Aircraft::fromJson(multi));
}

struct RefusedCase {
    const char* what;
    bool multi;
    std::function<void(Json&)> change;
    const char* named;
};

std::ostream& operator<<(std::ostream& out, const RefusedCase& c) { return out << c.what; }

class RefusedDefinition : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedDefinition, FailsAsAWholeNamingTheMember)
{
    Json document = GetParam().multi ? multiDocument() : coeffDocument();
    GetParam().change(document);
    try {
        (void)Aircraft::fromJson(document);
        FAIL() << "accepted";
    } catch (const DefinitionError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().named), std::string::npos) << error.what();
    }
}

auto set(const char* name, Json value)
{
    return [name, value](Json& document) { document[name] = value; };
}

auto erase(const char* name)
{
    return [name](Json& document) { document.erase(name); };
}

const double infinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Documents, RefusedDefinition, testing::Values(
    RefusedCase{"array", false, [](Json& d) { d = Json::array({d}); }, "objet JSON"},
    RefusedCase{"text", false, [](Json& d) { d = "Robin"; }, "objet JSON"},
    RefusedCase{"no name", false, erase("name"), "\"name\""},
    RefusedCase{"null name", false, set("name", nullptr), "\"name\""},
    RefusedCase{"number name", true, set("name", 400), "\"name\""},
    RefusedCase{"number type", false, set("type", 2), "\"type\""},
    RefusedCase{"boolean type", true, set("type", true), "\"type\""},
    RefusedCase{"no landing", false, erase("landing"), "\"landing\""},
    RefusedCase{"null landing", true, set("landing", nullptr), "\"landing\""},
    RefusedCase{"array landing", false, set("landing", Json::array()), "\"landing\""},
    RefusedCase{"no takeoff table", false, erase("takeoffTable"), "\"takeoffTable\""},
    RefusedCase{"text takeoff table", false, set("takeoffTable", "{}"), "\"takeoffTable\""},
    RefusedCase{"no hard take-off", true, erase("takeoffDur"), "\"takeoffDur\""},
    RefusedCase{"no grass take-off", true, erase("takeoffHerbe"), "\"takeoffHerbe\""},
    RefusedCase{"number grass take-off", true, set("takeoffHerbe", 3), "\"takeoffHerbe\""},
    RefusedCase{"text grass landing", true, set("landingHerbe", "none"), "\"landingHerbe\""},
    RefusedCase{"array grass landing", true, set("landingHerbe", Json::array()), "\"landingHerbe\""},
    RefusedCase{"quoted default mass", false, set("defaultMass", "900"), "\"defaultMass\""},
    RefusedCase{"boolean default mass", true, set("defaultMass", false), "\"defaultMass\""},
    RefusedCase{"infinite default mass", false, set("defaultMass", infinity), "\"defaultMass\""},
    RefusedCase{"boolean minimum", false, set("minMass", true), "\"minMass\""},
    RefusedCase{"array maximum", true, set("maxMass", Json::array({800})), "\"maxMass\""},
    RefusedCase{"nan maximum", false, set("maxMass", std::nan("")), "\"maxMass\""},
    RefusedCase{"quoted grass factor", false, set("grassFactor", "1.2"), "\"grassFactor\""},
    RefusedCase{"quoted crosswind", false, set("maxCrosswind", "15"), "\"maxCrosswind\""},
    RefusedCase{"negative crosswind", true, set("maxCrosswind", -1), "\"maxCrosswind\""},
    RefusedCase{"infinite crosswind", false, set("maxCrosswind", infinity), "\"maxCrosswind\""},
    RefusedCase{"number lock", false, set("isMassLocked", 1), "\"isMassLocked\""},
    RefusedCase{"text lock", true, set("isMassLocked", "true"), "\"isMassLocked\""},
    RefusedCase{"bad key in a table", false,
                [](Json& d) { d["landing"]["0"]["zero"] = Json::object(); }, R"("landing" > "0" > "zero")"},
    RefusedCase{"bad entry in a grass table", true,
                [](Json& d) { d["landingHerbe"]["0"]["0"]["700"].erase("roll"); },
                R"("landingHerbe" > "0" > "0" > "700" > "roll")"}));

// Table selection

TEST(AircraftWithCoeff, ScalesBothTablesOnGrassOnly)
{
    const auto aircraft = Aircraft::fromJson(coeffDocument());
    EXPECT_EQ(aircraft->getTakeoffPerformance(RunwaySurface::hard, 0, 15, 700),
              (PerformanceResult{{230, 400}, Status::exact}));
    EXPECT_EQ(aircraft->getLandingPerformance(RunwaySurface::hard, 0, 15, 700),
              (PerformanceResult{{170, 395}, Status::exact}));
    EXPECT_EQ(aircraft->getTakeoffPerformance(RunwaySurface::grass, 0, 15, 700),
              (PerformanceResult{{264.5, 459.99999999999994}, Status::exact}));
    EXPECT_EQ(aircraft->getLandingPerformance(RunwaySurface::grass, 0, 15, 700),
              (PerformanceResult{{195.49999999999997, 454.24999999999994}, Status::exact}));
    EXPECT_EQ(aircraft->getTakeoffPerformance(RunwaySurface::grass, 0, 15, 800).status, Status::extrapolated);

    Json document = coeffDocument();
    document["grassFactor"] = 1.2;
    EXPECT_EQ(Aircraft::fromJson(document)->getTakeoffPerformance(RunwaySurface::grass, 0, 15, 700).entry,
              (PerformanceEntry{276, 480}));
}

TEST(AircraftWithCoeff, LeavesNoDataFiguresUnscaled)
{
    Json document = coeffDocument();
    document["takeoffTable"]["2000"] = Json::object();  // 1000 ft mixes figures with an empty level
    const auto aircraft = Aircraft::fromJson(document);
    const PerformanceResult hard = aircraft->getTakeoffPerformance(RunwaySurface::hard, 1000, 13, 700);
    ASSERT_EQ(hard.status, Status::noData);
    ASSERT_NE(hard.entry.roll, 0.0);
    EXPECT_EQ(aircraft->getTakeoffPerformance(RunwaySurface::grass, 1000, 13, 700), hard);
}

TEST(AircraftWithMultiTables, ChoosesTheTableOfTheSurface)
{
    const auto aircraft = Aircraft::fromJson(multiDocument());
    EXPECT_EQ(aircraft->getTakeoffPerformance(RunwaySurface::hard, 0, 15, 700).entry, (PerformanceEntry{230, 400}));
    EXPECT_EQ(aircraft->getTakeoffPerformance(RunwaySurface::grass, 0, 15, 700).entry, (PerformanceEntry{260, 450}));
    EXPECT_EQ(aircraft->getLandingPerformance(RunwaySurface::hard, 0, 15, 700).entry, (PerformanceEntry{170, 395}));
    EXPECT_EQ(aircraft->getLandingPerformance(RunwaySurface::grass, 0, 15, 700).entry, (PerformanceEntry{190, 420}));

    Json withoutGrassLanding = multiDocument();
    withoutGrassLanding.erase("landingHerbe");
    const auto other = Aircraft::fromJson(withoutGrassLanding);
    EXPECT_EQ(other->getLandingPerformance(RunwaySurface::grass, 0, 15, 700),
              (PerformanceResult{{170, 395}, Status::exact}));
    EXPECT_EQ(other->getLandingPerformance(RunwaySurface::hard, 0, 15, 700),
              (PerformanceResult{{170, 395}, Status::exact}));
}

// Wind

struct WindCase {
    const char* name;
    double wind;
    double takeoff;
    double landing;
    Status status;
};

std::ostream& operator<<(std::ostream& out, const WindCase& c) { return out << c.name << ' ' << c.wind << " kt"; }

class Wind : public testing::TestWithParam<WindCase> {};

TEST_P(Wind, GivesTheFactorsAndStatusOfTheAircraft)
{
    Json document = coeffDocument();
    document["name"] = GetParam().name;
    const auto aircraft = Aircraft::fromJson(document);
    EXPECT_EQ(aircraft->calculateWindFactorTakeoff(GetParam().wind), GetParam().takeoff);
    EXPECT_EQ(aircraft->calculateWindFactorLanding(GetParam().wind), GetParam().landing);
    EXPECT_EQ(aircraft->getWindStatus(GetParam().wind), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Headwind, Wind, testing::Values(
    WindCase{"Robin DR400", 0, 1.0, 1.0, Status::exact},
    WindCase{"Robin DR400", 5, 0.925, 0.89, Status::exact},
    WindCase{"Robin DR400", 10, 0.85, 0.78, Status::exact},
    WindCase{"Robin DR400", 15, 0.75, 0.7050000000000001, Status::exact},
    WindCase{"Robin DR400", 20, 0.65, 0.63, Status::exact},
    WindCase{"Robin DR400", 25, 0.6000000000000001, 0.575, Status::exact},
    WindCase{"Robin DR400", 30, 0.55, 0.52, Status::exact},
    WindCase{"Robin DR400", 31, 0.54, 0.509, Status::extrapolated},
    WindCase{"Robin DR400", 40, 0.45000000000000007, 0.41000000000000003, Status::extrapolated},
    WindCase{"wt9 lowercase", 20, 0.65, 0.63, Status::exact},
    WindCase{"WT9 ULM", 0, 1.0, 1.0, Status::exact},
    WindCase{"WT9 ULM", 20, 1.0, 1.0, Status::exact},
    WindCase{"Aerospool WT9 Dynamic", 30, 1.0, 1.0, Status::exact},
    WindCase{"WT9 ULM", 31, 1.0, 1.0, Status::extrapolated}));

INSTANTIATE_TEST_SUITE_P(Tailwind, Wind, testing::Values(
    WindCase{"Robin DR400", -1, 1.05, 1.05, Status::extrapolated},
    WindCase{"Robin DR400", -2, 1.1, 1.1, Status::extrapolated},
    WindCase{"Robin DR400", -5, 1.25, 1.25, Status::extrapolated},
    WindCase{"WT9 ULM", -5, 1.25, 1.25, Status::exact},
    WindCase{"WT9 ULM", -10, 1.5, 1.5, Status::exact},
    WindCase{"WT9 ULM", -11, 1.55, 1.55, Status::extrapolated}));

// Rules by name

TEST(AircraftKindOf, TakesTheExactNameThenTheFamilyMark)
{
    struct Case {
        const char* name;
        bool wt9Wind;
        bool referenceConditionsOnly;
        std::string_view flapsNote;
    };
    const Case cases[] = {
        {"WT9 ULM", true, true, "• WT9 ULM : Décollage volets 15° (Flaps 1), Atterrissage volets 35° (Flaps 3)"},
        {"WT9 LSA", true, false, "• WT9 LSA : Décollage volets 15° (Flaps 1), Atterrissage volets 24° (Flaps 2)"},
        {"WT9 ULM 2", true, false, ""},
        {"Pipistrel WT9 Club", true, false, ""},
        {"wt9 ulm", false, false, ""},
        {"Robin DR400", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& kind = aircraftKindOf(c.name);
        EXPECT_EQ(kind.wt9Wind, c.wt9Wind);
        EXPECT_EQ(kind.referenceConditionsOnly, c.referenceConditionsOnly);
        EXPECT_EQ(kind.flapsNote, c.flapsNote);
    }
}

// Writing

TEST(AircraftJson, WritesEveryMemberOfTheCoefficientKindInOrder)
{
    Json document = coeffDocument();
    document.erase("type");
    document["remarks"] = "dropped";
    const Json written = Aircraft::fromJson(document)->toJson();
    EXPECT_EQ(memberNames(written),
              (std::vector<std::string>{"name", "type", "grassFactor", "defaultMass", "minMass", "maxMass",
                                        "isMassLocked", "takeoffTable", "landing"}));
    EXPECT_EQ(written["type"], "coeff");
    EXPECT_TRUE(written["minMass"].is_null());
    EXPECT_TRUE(written["maxMass"].is_null());
    EXPECT_EQ(written["grassFactor"], 1.15);
    EXPECT_TRUE(written["defaultMass"].is_number_float());
    EXPECT_EQ(written["defaultMass"].dump(), "900.0");
    EXPECT_EQ(written["isMassLocked"], false);
    EXPECT_EQ(written["landing"].dump(), R"({"0.0":{"0.0":{"700.0":{"roll":170.0,"distance":395.0}}}})");
}

TEST(AircraftJson, WritesTheGrassLandingTableLastAndOnlyWhenPresent)
{
    const std::vector<std::string> common{"name", "type", "defaultMass", "minMass", "maxMass", "isMassLocked",
                                          "takeoffDur", "takeoffHerbe", "landing"};
    Json document = multiDocument();
    std::vector<std::string> withGrassLanding = common;
    withGrassLanding.push_back("landingHerbe");
    EXPECT_EQ(memberNames(Aircraft::fromJson(document)->toJson()), withGrassLanding);
    document.erase("landingHerbe");
    EXPECT_EQ(memberNames(Aircraft::fromJson(document)->toJson()), common);
}

TEST(AircraftJson, WritesTheDemonstratedCrosswindOnlyWhenGiven)
{
    for (const bool multi : {false, true}) {
        Json document = multi ? multiDocument() : coeffDocument();
        const std::string without = Aircraft::fromJson(document)->toJson().dump();
        EXPECT_EQ(without.find("maxCrosswind"), std::string::npos);
        document["maxCrosswind"] = 0;
        const Json written = Aircraft::fromJson(document)->toJson();
        const std::vector<std::string> names = memberNames(written);
        const auto locked = std::find(names.begin(), names.end(), "isMassLocked");
        ASSERT_NE(locked, names.end());
        EXPECT_EQ(*std::next(locked), "maxCrosswind");
        EXPECT_EQ(written["maxCrosswind"].dump(), "0.0");
        EXPECT_EQ(Aircraft::fromJson(written)->maxCrosswind, 0.0);
        // Without it, the document is the one written before the member existed.
        Json removed = written;
        removed.erase("maxCrosswind");
        EXPECT_EQ(removed.dump(), without);
    }
}

TEST(AircraftJson, AWrittenDefinitionReadsBackEqual)
{
    Json coeff = coeffDocument();
    coeff.update({{"defaultMass", 472.5}, {"minMass", 400}, {"isMassLocked", true}, {"grassFactor", 1.3},
                  {"maxCrosswind", 22}});
    for (const Json& document : {coeff, multiDocument()}) {
        const auto first = Aircraft::fromJson(document);
        const std::string text = first->toJson().dump();
        const auto second = Aircraft::fromJson(Json::parse(text));
        EXPECT_EQ(second->toJson().dump(), text);
        EXPECT_EQ(second->name, first->name);
        EXPECT_EQ(second->defaultMass, first->defaultMass);
        EXPECT_EQ(second->minMass, first->minMass);
        EXPECT_EQ(second->maxMass, first->maxMass);
        EXPECT_EQ(second->isMassLocked, first->isMassLocked);
        EXPECT_EQ(second->maxCrosswind, first->maxCrosswind);
        EXPECT_EQ(second->landing, first->landing);
        EXPECT_EQ(typeid(*second), typeid(*first));
    }
    const auto read = Aircraft::fromJson(Json::parse(Aircraft::fromJson(multiDocument())->toJson().dump()));
    const auto& multi = dynamic_cast<const AircraftWithMultiTables&>(*read);
    EXPECT_EQ(multi.takeoffHerbe, AircraftPerformance::fromJson(pointTable(260, 450)));
    EXPECT_EQ(multi.landingHerbe, AircraftPerformance::fromJson(pointTable(190, 420)));
}

}  // namespace
}  // namespace avelko
