// The detailed chain behind the figures: the same figures as the plain computation, every step
// starting from what the step before it gave, and the content a pilot checks against the manual.

#include "definition_builder.h"
#include "development_catalogue.h"
#include "performance_logic.h"
#include "status_printer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace avelko {
namespace {

using Status = CalculationStatus;

// Reinterprets the double's bytes as a 64-bit word, so comparisons below work on the
// representation and not on numeric equality. For example, 0.0 and -0.0 give different words, and
// a NaN equals itself only when its bits match.
std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Bit-for-bit equality, so that -0.0 against 0.0 or two different NaNs are told apart.
#define EXPECT_SAME_DOUBLE(a, b) EXPECT_EQ(bits(a), bits(b)) << #a " = " << (a) << ", " #b " = " << (b)
// Compares both fields of two entries bit for bit. The do/while(false) wrapper makes the two
// checks one statement, so the macro is safe after an unbraced if.
#define EXPECT_SAME_ENTRY(a, b)                  \
    do {                                         \
        EXPECT_SAME_DOUBLE((a).roll, (b).roll);  \
        EXPECT_SAME_DOUBLE((a).distance, (b).distance); \
    } while (false)

// Maps the TableKind a lookup reports back to the AircraftPerformance it names, so the test can
// read the table's own entries. A coefficient aircraft has two tables: takeoff gives takeoffTable
// and every other kind gives landing.
const AircraftPerformance& tableOf(const Aircraft& aircraft, TableKind kind)
{
    if (const auto* coeff = dynamic_cast<const AircraftWithCoeff*>(&aircraft))
        return kind == TableKind::takeoff ? coeff->takeoffTable : coeff->landing;
    // Any aircraft that is not a coefficient aircraft must be a multi-table one; the reference
    // dynamic_cast throws std::bad_cast otherwise.
    const auto& multi = dynamic_cast<const AircraftWithMultiTables&>(aircraft);
    switch (kind) {
    case TableKind::takeoffHard: return multi.takeoffDur;
    case TableKind::takeoffGrass: return multi.takeoffHerbe;
    // landingGrass is dereferenced, so this kind is only expected when the aircraft holds a grass
    // landing table.
    case TableKind::landingGrass: return *multi.landingHerbe;
    // The landing kind and any kind not listed above fall here.
    default: return multi.landing;
    }
}

// Returns the first step on the given axis whose altitude key matches bit for bit, or nullptr when
// none does. Only mass-axis steps are also matched on their deviation key, which is why the NaN
// default is harmless for the other axes.
const InterpolationStep* findStep(const std::vector<InterpolationStep>& steps, TableAxis axis, double altitudeKey,
                                  double deviationKey = std::nan(""))
{
    for (const InterpolationStep& step : steps) {
        // For the altitude and ISA-deviation axes this is always true, so the deviationKey
        // argument is never compared for them.
        const bool deviationMatches = axis != TableAxis::mass || bits(step.deviationKey) == bits(deviationKey);
        if (step.axis == axis && bits(step.altitudeKey) == bits(altitudeKey) && deviationMatches)
            return &step;
    }
    return nullptr;
}

// Every step starts from what the step feeding it gave, down to the table's own figures.
void expectChainHolds(const Aircraft& aircraft, const SectionDetail& section)
{
    const std::vector<InterpolationStep>& steps = section.lookup.steps.steps;
    // An empty chain means the table gave nothing to interpolate. The only thing left to check is
    // that the raw figure says noData.
    if (steps.empty()) {
        EXPECT_EQ(section.raw.status, Status::noData);
        return;
    }
    // The altitude step is computed last, so it sits at the back and carries the lookup's final
    // answer.
    const InterpolationStep& top = steps.back();
    ASSERT_EQ(top.axis, TableAxis::altitude);
    EXPECT_SAME_ENTRY(top.result, section.lookup.tableResult.entry);
    const AircraftPerformance& table = tableOf(aircraft, section.lookup.table);

    // The count starts at 1 for the altitude step. Each distinct altitude branch adds its
    // deviation step plus one mass step per distinct deviation key. All interpolated gives 1 + 2 ×
    // (1 + 2) = 7; all exact gives 1 + 1 + 1 = 3; an extrapolated altitude with exact deviations
    // gives 1 + 2 × (1 + 1) = 5.
    std::size_t expectedSteps = 1;
    // Walks the lower then the upper altitude branch. When both keys are equal the same steps are
    // checked twice but counted once.
    for (const bool upperBranch : {false, true}) {
        const double altitudeKey = upperBranch ? top.upperKey : top.lowerKey;
        // The deviation step read at this altitude must exist, and its result must be exactly what
        // the altitude step used on this side.
        const InterpolationStep* deviation = findStep(steps, TableAxis::isaDeviation, altitudeKey);
        ASSERT_NE(deviation, nullptr) << "altitude " << altitudeKey;
        EXPECT_SAME_ENTRY(upperBranch ? top.upper : top.lower, deviation->result);
        // A level read at one key is recorded once.
        if (!upperBranch || top.lowerKey != top.upperKey)
            expectedSteps += 1 + (deviation->lowerKey == deviation->upperKey ? 1 : 2);
        // For each deviation key, the mass step at that altitude and deviation must feed the
        // matching side of the deviation step. Its bracketing entries must also be the table's own
        // entries.
        for (const double deviationKey : {deviation->lowerKey, deviation->upperKey}) {
            const InterpolationStep* mass = findStep(steps, TableAxis::mass, altitudeKey, deviationKey);
            ASSERT_NE(mass, nullptr) << "altitude " << altitudeKey << ", deviation " << deviationKey;
            EXPECT_SAME_ENTRY(deviationKey == deviation->lowerKey ? deviation->lower : deviation->upper,
                              mass->result);
            // Relies on every key recorded in a step being a key of the table, since the nested
            // finds are dereferenced directly.
            const auto* masses = table.table.find(altitudeKey)->find(deviationKey);
            EXPECT_SAME_ENTRY(mass->lower, *masses->find(mass->lowerKey));
            EXPECT_SAME_ENTRY(mass->upper, *masses->find(mass->upperKey));
        }
    }
    EXPECT_EQ(steps.size(), expectedSteps);

    // The raw entry is the table's answer scaled by the grass factor when one applied. For
    // example, a roll of 250 × 1.25 gives 312.5; with no factor the raw entry equals the table
    // result.
    PerformanceEntry raw = section.lookup.tableResult.entry;
    if (section.lookup.grassFactor) {
        raw.roll = raw.roll * *section.lookup.grassFactor;
        raw.distance = raw.distance * *section.lookup.grassFactor;
    }
    EXPECT_SAME_ENTRY(section.raw.entry, raw);

    // The corrections form a chain: the first starts from the raw entry, each later one from the
    // previous one's result, and the margin closes it.
    ASSERT_FALSE(section.corrections.empty());
    EXPECT_SAME_ENTRY(section.corrections.front().before, section.raw.entry);
    for (std::size_t i = 1; i < section.corrections.size(); ++i)
        EXPECT_SAME_ENTRY(section.corrections[i].before, section.corrections[i - 1].after);
    const CorrectionStep& margin = section.corrections.back();
    EXPECT_EQ(margin.kind, CorrectionKind::margin);
    // The section keeps the distance before the margin, and the roll and distance after it, as its
    // unrounded figures.
    EXPECT_SAME_DOUBLE(margin.before.distance, section.distance);
    EXPECT_SAME_DOUBLE(margin.after.roll, section.roll);
    EXPECT_SAME_DOUBLE(margin.after.distance, section.distanceWithMargin);
    // Each rounded figure is the ceiling of its unrounded one, with a zero ceiling taken as +0.0.
    // For example, ceil(-0.4) is -0.0, and it must show as 0.0 bit for bit.
    EXPECT_SAME_DOUBLE(section.roundedRoll, std::ceil(section.roll) == 0.0 ? 0.0 : std::ceil(section.roll));
    EXPECT_SAME_DOUBLE(section.roundedDistanceWithMargin,
                       std::ceil(section.distanceWithMargin) == 0.0 ? 0.0 : std::ceil(section.distanceWithMargin));
}

// Keys, the points between them and beyond each edge.
std::vector<double> around(const std::vector<double>& keys, double beyond)
{
    // Starts with one point beyond each edge, then lists each key followed by a point 0.37 past
    // the midpoint to its next key, so it falls between keys without hitting one. Keys {0, 2000}
    // with beyond 1500 give -1500, 3500, 0, 1000.37, 2000. The keys must not be empty.
    std::vector<double> values{keys.front() - beyond, keys.back() + beyond};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        values.push_back(keys[i]);
        if (i + 1 < keys.size())
            values.push_back((keys[i] + keys[i + 1]) / 2.0 + 0.37);
    }
    return values;
}

// Sweeps every catalogue aircraft over a grid of inputs around and beyond its table keys. At each
// point it checks that the traced figures equal the plain computation bit for bit, and that both
// sections' chains hold.
TEST(CalculationDetail, followsTheFiguresBitForBitOverTheDevelopmentCatalogue)
{
    const std::vector<fixtures::CatalogueDefinition> catalogue = fixtures::developmentCatalogue();
    for (const auto& [file, aircraft] : catalogue) {
        // The landing table's keys drive the sweep. The masses are taken from the first altitude's
        // first deviation, and the other tables are reached through the same inputs.
        const AircraftPerformance& reference = aircraft->landing;
        const std::vector<double> altitudes = around(reference.table.sortedKeys(), 1500);
        const std::vector<double> masses = around(reference.table.begin()->second.begin()->second.sortedKeys(), 60);
        for (const double altitude : altitudes)
            for (const double temperature : {-31.0, -4.5, 3.0, 15.0, 22.25, 44.0})
                for (const double mass : masses)
                    for (const double wind : {-14.0, -4.0, 0.0, 6.5, 10.0, 17.0, 30.0, 38.0})
                        for (const auto surface : {RunwaySurface::hard, RunwaySurface::grass})
                            for (const auto condition : {RunwayCondition::dry, RunwayCondition::wet})
                                for (const auto level : {PilotLevel::experienced, PilotLevel::beginner}) {
                                    // Names the whole input combination, so a failure shows which
                                    // point of the sweep it came from.
                                    SCOPED_TRACE(file + " at " + std::to_string(altitude) + " ft, "
                                                 + std::to_string(temperature) + " C, " + std::to_string(mass) + " kg, "
                                                 + std::to_string(wind) + " kt, " + std::string(choiceName(surface))
                                                 + ", " + std::string(choiceName(condition)) + ", "
                                                 + std::string(choiceName(level)));
                                    const PerformanceCase inputs{altitude, temperature, mass, wind,
                                                                 surface,  condition,   level};
                                    // The plain computation and the explained one are run on the
                                    // same inputs; every figure below must match between them.
                                    const CorrectedPerformance plain = computeCorrectedPerformance(*aircraft, inputs);
                                    const CalculationDetail detail = explainCorrectedPerformance(*aircraft, inputs);
                                    const CorrectedPerformance& traced = detail.figures;
                                    EXPECT_SAME_DOUBLE(traced.takeoffRoll, plain.takeoffRoll);
                                    EXPECT_SAME_DOUBLE(traced.takeoffDistance, plain.takeoffDistance);
                                    EXPECT_SAME_DOUBLE(traced.takeoffDistanceWithMargin,
                                                       plain.takeoffDistanceWithMargin);
                                    EXPECT_SAME_DOUBLE(traced.landingRoll, plain.landingRoll);
                                    EXPECT_SAME_DOUBLE(traced.landingDistance, plain.landingDistance);
                                    EXPECT_SAME_DOUBLE(traced.landingDistanceWithMargin,
                                                       plain.landingDistanceWithMargin);
                                    EXPECT_EQ(traced.status, plain.status);
                                    // The per-section figures must agree with the flat figures as
                                    // well.
                                    EXPECT_SAME_DOUBLE(detail.takeoff.distanceWithMargin,
                                                       plain.takeoffDistanceWithMargin);
                                    EXPECT_SAME_DOUBLE(detail.landing.roll, plain.landingRoll);
                                    expectChainHolds(*aircraft, detail.takeoff);
                                    expectChainHolds(*aircraft, detail.landing);
                                    // Stops the sweep at the first failing combination, so one
                                    // fault reports one point rather than every later one it
                                    // touches.
                                    if (testing::Test::HasFailure())
                                        return;
                                }
    }
    // Guards against an empty or shrunken catalogue passing the sweep without checking anything.
    EXPECT_GE(catalogue.size(), 5u);
}

// ---------------------------------------------------------------------------------------------
// What the chain says

// Figures linear on every axis, so that an interpolation or extrapolation gives a round number.
Json linearGrid(std::vector<int> masses = {600, 700})
{
    // Altitudes {0, 2000}, deviations {0, 10}, and the masses given. Roll = 200 + altitude/20 + 3
    // × deviation + (mass − 600)/2, and distance is twice roll. At 0 ft, deviation 0 and 700 kg
    // this gives {250, 500}; at 1000 ft, +5 and 650 kg it gives 200 + 50 + 15 + 25 = 290.
    return fixtures::gridTable({0, 2000}, {0, 10}, masses, [](int altitude, int deviation, int mass) {
        // Integer arithmetic is exact at the grid's keys: the altitudes divide by 20 and the mass
        // differences are even. At 472 kg, (472 − 600)/2 = −64, giving a roll of 136.
        const int roll = 200 + altitude / 20 + 3 * deviation + (mass - 600) / 2;
        return fixtures::entryJson(roll, 2 * roll);
    });
}

// One expected interpolation step. beyondEdge is how far the input lies past the table's edge on
// that axis, 0 inside it.
struct ExpectedStep {
    TableAxis axis;
    double lowerKey;
    double upperKey;
    Status status;
    // For example, 3000 ft against a last altitude key of 2000 gives 1000.
    double beyondEdge;
};

struct ChainCase {
    const char* name;
    Json definition;
    double altitude;
    double temperature;
    double mass;
    double wind;
    RunwaySurface surface;
    RunwayCondition condition;
    // The steps that make the answer, outermost (altitude) first, one per axis along the lower keys.
    std::vector<ExpectedStep> steps;
    // The total count across both branches, which can exceed the three steps listed along the
    // lower keys.
    std::size_t stepCount;
    PerformanceEntry tableResult;
    // nullopt when no grass factor applied to the table's answer.
    std::optional<double> grassFactor;
    // Each correction's kind with its factor, in the order applied, ending with the margin.
    std::vector<std::pair<CorrectionKind, double>> corrections;
    Status status;
};

// Lets gtest print a case by its name in failure messages.
std::ostream& operator<<(std::ostream& out, const ChainCase& c) { return out << c.name; }

class ChainContent : public testing::TestWithParam<ChainCase> {};

TEST_P(ChainContent, namesKeysStepsAndFactors)
{
    const ChainCase& c = GetParam();
    // The definition is parsed fresh for each case.
    const std::unique_ptr<Aircraft> aircraft = Aircraft::fromJson(c.definition);
    // The six inputs fill the leading fields of PerformanceCase in order; the pilot level keeps
    // its default.
    const CalculationDetail detail =
        explainCorrectedPerformance(*aircraft, {c.altitude, c.temperature, c.mass, c.wind, c.surface, c.condition});
    const SectionDetail& takeoff = detail.takeoff;
    const std::vector<InterpolationStep>& steps = takeoff.lookup.steps.steps;
    ASSERT_EQ(steps.size(), c.stepCount);
    // Outermost first: the altitude step is the last computed, its lower branch's steps come first.
    const InterpolationStep* chain[] = {
        &steps.back(),
        findStep(steps, TableAxis::isaDeviation, steps.back().lowerKey),
        nullptr,
    };
    // The altitude step's lower branch must have a deviation step before the mass step can be
    // looked up through it.
    ASSERT_NE(chain[1], nullptr);
    chain[2] = findStep(steps, TableAxis::mass, steps.back().lowerKey, chain[1]->lowerKey);
    ASSERT_NE(chain[2], nullptr);
    // c.steps must hold at most three entries, the size of chain.
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chain[i]->axis, c.steps[i].axis);
        // Exact comparison is valid because keys are copied from the table, not computed.
        EXPECT_EQ(chain[i]->lowerKey, c.steps[i].lowerKey);
        EXPECT_EQ(chain[i]->upperKey, c.steps[i].upperKey);
        EXPECT_EQ(chain[i]->status, c.steps[i].status);
        EXPECT_EQ(chain[i]->beyondEdge, c.steps[i].beyondEdge);
    }
    EXPECT_EQ(takeoff.lookup.tableResult.entry, c.tableResult);
    EXPECT_EQ(takeoff.lookup.grassFactor, c.grassFactor);
    ASSERT_EQ(takeoff.corrections.size(), c.corrections.size());
    for (std::size_t i = 0; i < c.corrections.size(); ++i) {
        EXPECT_EQ(takeoff.corrections[i].kind, c.corrections[i].first) << i;
        // The factor is compared within 4 ULPs, since values such as 1.15 may be formed by
        // arithmetic.
        EXPECT_DOUBLE_EQ(takeoff.corrections[i].factor, c.corrections[i].second) << i;
    }
    EXPECT_EQ(takeoff.status, c.status);
    // The rounded takeoff distance must be the ceiling of the figure the screen shows.
    EXPECT_EQ(takeoff.roundedDistanceWithMargin, std::ceil(detail.figures.takeoffDistanceWithMargin));
}

constexpr RunwaySurface hard = RunwaySurface::hard;
constexpr RunwaySurface grass = RunwaySurface::grass;
constexpr RunwayCondition dry = RunwayCondition::dry;
constexpr RunwayCondition wet = RunwayCondition::wet;

// The same linear grid serves as both takeoff and landing table.
const Json plainAircraft = fixtures::DefinitionBuilder("Plain").coeffTables(linearGrid(), linearGrid());
// Every table holds the single mass key 472, so any lookup at that mass is exact on the mass axis.
const Json massLocked = fixtures::DefinitionBuilder("Locked")
                            .type("multi")
                            .with("defaultMass", 472)
                            .with("isMassLocked", true)
                            .multiTables(linearGrid({472}), linearGrid({472}), linearGrid({472}));
const Json grassFactorAircraft = fixtures::DefinitionBuilder("Grass")
                                     .with("grassFactor", 1.25)
                                     .coeffTables(linearGrid(), linearGrid());

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChainContent,
    testing::Values(
        // 0 ft, 15 C is ISA deviation 0: every key read exactly, nothing interpolated.
        ChainCase{"exactPoint", plainAircraft, 0, 15, 700, 0, hard, dry,
                  {{TableAxis::altitude, 0, 0, Status::exact, 0},
                   {TableAxis::isaDeviation, 0, 0, Status::exact, 0},
                   {TableAxis::mass, 700, 700, Status::exact, 0}},
                  3, {250, 500}, std::nullopt,
                  {{CorrectionKind::wind, 1.0}, {CorrectionKind::margin, 1.2}}, Status::exact},
        // 1000 ft and 18 C is ISA deviation +5: halfway on the three axes, 4 + 2 + 1 steps.
        ChainCase{"betweenKeysOnEveryAxis", plainAircraft, 1000, 18, 650, 0, hard, dry,
                  {{TableAxis::altitude, 0, 2000, Status::interpolated, 0},
                   {TableAxis::isaDeviation, 0, 10, Status::interpolated, 0},
                   {TableAxis::mass, 600, 700, Status::interpolated, 0}},
                  7, {290, 580}, std::nullopt,
                  {{CorrectionKind::wind, 1.0}, {CorrectionKind::margin, 1.2}}, Status::interpolated},
        // 3000 ft lies 1000 ft above the table's last altitude.
        ChainCase{"extrapolatedAltitude", plainAircraft, 3000, 9, 700, 0, hard, dry,
                  {{TableAxis::altitude, 0, 2000, Status::extrapolated, 1000},
                   {TableAxis::isaDeviation, 0, 0, Status::exact, 0},
                   {TableAxis::mass, 700, 700, Status::exact, 0}},
                  5, {400, 800}, std::nullopt,
                  {{CorrectionKind::wind, 1.0}, {CorrectionKind::margin, 1.2}}, Status::extrapolated},
        // One mass key: the locked mass is read exactly from its hard-runway table.
        ChainCase{"massLocked", massLocked, 0, 15, 472, 0, hard, dry,
                  {{TableAxis::altitude, 0, 0, Status::exact, 0},
                   {TableAxis::isaDeviation, 0, 0, Status::exact, 0},
                   {TableAxis::mass, 472, 472, Status::exact, 0}},
                  3, {136, 272}, std::nullopt,
                  {{CorrectionKind::wind, 1.0}, {CorrectionKind::margin, 1.2}}, Status::exact},
        // Grass factor on the table's answer, then 4 kt of tailwind, the wet grass runway and the margin.
        ChainCase{"wetGrassWithTailwind", grassFactorAircraft, 0, 15, 700, -4, grass, wet,
                  {{TableAxis::altitude, 0, 0, Status::exact, 0},
                   {TableAxis::isaDeviation, 0, 0, Status::exact, 0},
                   {TableAxis::mass, 700, 700, Status::exact, 0}},
                  3, {250, 500}, 1.25,
                  {{CorrectionKind::wind, 1.2}, {CorrectionKind::wetRunway, 1.15}, {CorrectionKind::margin, 1.2}},
                  Status::extrapolated}),
    [](const testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

// Which table each section should report for a surface, and whether a grass factor is recorded.
struct TableChoiceCase {
    const char* name;
    Json definition;
    RunwaySurface surface;
    TableKind takeoff;
    TableKind landing;
    bool grassFactor;
};

std::ostream& operator<<(std::ostream& out, const TableChoiceCase& c) { return out << c.name; }

class TableChoice : public testing::TestWithParam<TableChoiceCase> {};

// From the expected values: a coefficient aircraft keeps its two tables on grass and records a
// factor instead. A multi-table aircraft switches to its grass tables with no factor, and falls
// back to its landing table when it has no grass one.
TEST_P(TableChoice, namesTheTableThatAnswered)
{
    const TableChoiceCase& c = GetParam();
    const std::unique_ptr<Aircraft> aircraft = Aircraft::fromJson(c.definition);
    // Fixed inputs (0 ft, 15 C, 700 kg, calm), so only the surface varies between cases.
    const CalculationDetail detail = explainCorrectedPerformance(*aircraft, {0, 15, 700, 0, c.surface});
    EXPECT_EQ(detail.takeoff.lookup.table, c.takeoff);
    EXPECT_EQ(detail.landing.lookup.table, c.landing);
    EXPECT_EQ(detail.takeoff.lookup.grassFactor.has_value(), c.grassFactor);
    EXPECT_EQ(detail.landing.lookup.grassFactor.has_value(), c.grassFactor);
}

const Json multiWithGrassLanding = fixtures::DefinitionBuilder("Multi")
                                       .type("multi")
                                       .multiTables(linearGrid(), linearGrid(), linearGrid(), linearGrid());
// Only three tables are given, so there is no grass landing table.
const Json multiWithoutGrassLanding =
    fixtures::DefinitionBuilder("Multi").type("multi").multiTables(linearGrid(), linearGrid(), linearGrid());

INSTANTIATE_TEST_SUITE_P(
    Cases, TableChoice,
    testing::Values(
        TableChoiceCase{"coeffHard", plainAircraft, hard, TableKind::takeoff, TableKind::landing, false},
        TableChoiceCase{"coeffGrass", plainAircraft, grass, TableKind::takeoff, TableKind::landing, true},
        TableChoiceCase{"multiHard", multiWithGrassLanding, hard, TableKind::takeoffHard,
                        TableKind::landing, false},
        TableChoiceCase{"multiGrass", multiWithGrassLanding, grass, TableKind::takeoffGrass,
                        TableKind::landingGrass, false},
        TableChoiceCase{"multiGrassWithoutGrassLanding", multiWithoutGrassLanding, grass,
                        TableKind::takeoffGrass, TableKind::landing, false}),
    [](const testing::TestParamInfo<TableChoiceCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Why figures are extrapolated: the tables, the wind and the aircraft's reference conditions
// are three reasons, kept apart.

struct ReasonsCase {
    const char* name;
    const char* file;
    PerformanceCase inputs;
    // The three flags are tables, wind and reference conditions, in that order, as the constants
    // below are built.
    ExtrapolationReasons takeoff;
    ExtrapolationReasons landing;
};

std::ostream& operator<<(std::ostream& out, const ReasonsCase& c) { return out << c.name; }

class Reasons : public testing::TestWithParam<ReasonsCase> {};

TEST_P(Reasons, nameEachCauseApart)
{
    const ReasonsCase& c = GetParam();
    // Loads a named definition from the development catalogue.
    const auto aircraft = Aircraft::fromJson(fixtures::developmentDefinition(c.file));
    const CalculationDetail detail = explainCorrectedPerformance(*aircraft, c.inputs);
    EXPECT_EQ(detail.takeoff.extrapolated, c.takeoff);
    EXPECT_EQ(detail.landing.extrapolated, c.landing);
    // The screen's warning counts every reason; the section's status the tables and the wind.
    const bool anyReason = c.takeoff.any() || c.landing.any();
    // The figures' overall warning must be raised exactly when any section has any reason.
    EXPECT_EQ(detail.figures.status == Status::extrapolated || detail.figures.outsideReferenceConditions, anyReason);
    // The section status counts only tables and wind; leaving the reference conditions alone does
    // not make it extrapolated.
    EXPECT_EQ(detail.takeoff.status == Status::extrapolated, c.takeoff.tables || c.takeoff.wind);
}

// none holds no reason; the others set the flags in the order tables, wind, reference.
constexpr ExtrapolationReasons none{};
constexpr ExtrapolationReasons tablesOnly{true, false, false};
constexpr ExtrapolationReasons windOnly{false, true, false};
constexpr ExtrapolationReasons tablesAndWind{true, true, false};
constexpr ExtrapolationReasons referenceOnly{false, false, true};

// Inputs list altitude, temperature, mass and wind, with later PerformanceCase fields at their
// defaults unless given.
INSTANTIATE_TEST_SUITE_P(
    DevelopmentCatalogue, Reasons,
    testing::Values(
        // The tailwind is outside the range its factors cover; the table is read inside its keys.
        ReasonsCase{"tailwindInsideTheTables", "pelican_p4.json", {500, 25, 1150, -5}, windOnly, windOnly},
        ReasonsCase{"headwindBeyondThirtyKnots", "pelican_p4.json", {500, 25, 1150, 31}, windOnly, windOnly},
        ReasonsCase{"massBeyondTheTables", "pelican_p4.json", {500, 25, 1200, 0}, tablesOnly, tablesOnly},
        ReasonsCase{"massAndTailwind", "pelican_p4.json", {500, 25, 1200, -5}, tablesAndWind, tablesAndWind},
        // Its tables hold at 0 ft and 15 C only, whatever keys they hold.
        ReasonsCase{
            "referenceConditionsLeft", "wt9_ulm.json", {1000, 15, 472, 0, grass, wet}, referenceOnly, referenceOnly},
        ReasonsCase{"atTheReferenceConditions", "wt9_ulm.json", {0, 15, 472, 0, grass, wet}, none, none},
        // A tailwind up to 10 kt is inside the family's wind range.
        ReasonsCase{"familyTailwind", "wt9_ulm.json", {0, 15, 472, -10}, none, none}),
    [](const testing::TestParamInfo<ReasonsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace avelko
