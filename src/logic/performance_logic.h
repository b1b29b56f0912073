#pragma once
/// @file Aircraft definitions, performance tables and the corrections of the final figures.
/// Pure C++: no Qt, no I/O. Every formula keeps the order of operations that the
/// manufacturer's method gives, so results are bit-for-bit reproducible.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json_document.h"

namespace avelko {

/// @brief Raised when an aircraft definition or a table cannot be read; what() names the member at fault.
class DefinitionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// @brief How a figure was obtained, in rising severity.
enum class CalculationStatus { exact, interpolated, extrapolated, noData };

/// @brief The most severe status of the list.
CalculationStatus _getWorstStatus(std::initializer_list<CalculationStatus> statuses);

/// @brief y0 + ((x - x0) * (y1 - y0)) / (x1 - x0), or y0 when x1 == x0.
double interpolateLinear(double x, double x0, double y0, double x1, double y1);

/// @brief temperature - (15 - (2 * altitude) / 1000).
double isaDeviation(double altitude, double temperature);

/// @brief The order that sorts a level's keys: ascending, NaN last (tables built in code may hold NaN keys;
/// this keeps a strict weak order with them).
inline bool keyBefore(double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); }

/// @brief A map that keeps the order in which its keys were inserted, for writing back, and its keys sorted
/// once, for lookups. Keys only change through its own members, so the sorted keys never go stale.
template <typename V>
class OrderedLevel {
public:
    using Item = std::pair<double, V>;
    using const_iterator = typename std::vector<Item>::const_iterator;
    using iterator = const_iterator;
    using value_type = Item;

    OrderedLevel() = default;
    OrderedLevel(std::initializer_list<Item> items) : items_(items) { sortKeys(); }
    explicit OrderedLevel(std::vector<Item> items) : items_(std::move(items)) { sortKeys(); }

    void push_back(Item item) { emplace_back(item.first, std::move(item.second)); }
    template <typename... Args>
    void emplace_back(double key, Args&&... args)
    {
        items_.emplace_back(key, V(std::forward<Args>(args)...));
        // After the equal keys already there, as a stable sort would place it.
        const auto at = std::upper_bound(sortedKeys_.begin(), sortedKeys_.end(), key, keyBefore);
        const auto offset = at - sortedKeys_.begin();
        sortedKeys_.insert(at, key);
        sortedPositions_.insert(sortedPositions_.begin() + offset, items_.size() - 1);
    }

    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const Item& at(std::size_t index) const { return items_.at(index); }
    const Item& operator[](std::size_t index) const { return items_[index]; }

    /// @brief The keys, ascending, NaN last.
    const std::vector<double>& sortedKeys() const { return sortedKeys_; }

    /// @brief The value of the earliest inserted key equal to key, or null (always for NaN).
    const V* find(double key) const
    {
        const auto at = std::lower_bound(sortedKeys_.begin(), sortedKeys_.end(), key, keyBefore);
        if (at == sortedKeys_.end() || *at != key)
            return nullptr;
        return &items_[sortedPositions_[static_cast<std::size_t>(at - sortedKeys_.begin())]].second;
    }

    bool operator==(const OrderedLevel& other) const { return items_ == other.items_; }

private:
    void sortKeys()
    {
        sortedPositions_.resize(items_.size());
        for (std::size_t i = 0; i < items_.size(); ++i)
            sortedPositions_[i] = i;
        // Definition files mostly write their keys ascending already: nothing to sort then.
        const auto before = [this](std::size_t a, std::size_t b) {
            return keyBefore(items_[a].first, items_[b].first);
        };
        if (!std::is_sorted(sortedPositions_.begin(), sortedPositions_.end(), before))
            std::stable_sort(sortedPositions_.begin(), sortedPositions_.end(), before);
        sortedKeys_.clear();
        sortedKeys_.reserve(items_.size());
        for (const std::size_t position : sortedPositions_)
            sortedKeys_.push_back(items_[position].first);
    }

    std::vector<Item> items_;
    std::vector<double> sortedKeys_;
    std::vector<std::size_t> sortedPositions_;  // where each of sortedKeys_ sits in items_
};

/// @brief One grid point: ground roll and distance over 15 m, metres.
struct PerformanceEntry {
    double roll = 0.0;
    double distance = 0.0;

    static PerformanceEntry fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const PerformanceEntry&) const = default;
};

/// @brief The answer of a lookup.
struct PerformanceResult {
    PerformanceEntry entry;
    CalculationStatus status = CalculationStatus::noData;
    bool operator==(const PerformanceResult&) const = default;
};

/// @brief The three keys of a table, outermost first.
enum class TableAxis { altitude, isaDeviation, mass };

/// @brief One linear interpolation of a lookup, along one axis, as it was computed.
struct InterpolationStep {
    TableAxis axis = TableAxis::altitude;
    /// @brief Where the step sits: the altitude key for the ISA deviation and mass steps, the
    /// ISA deviation key for the mass steps (NaN where it does not apply).
    double altitudeKey = std::nan("");
    double deviationKey = std::nan("");
    /// @brief The case's value along the axis and the keys read around it (equal when one key is used).
    double value = 0.0;
    double lowerKey = 0.0;
    double upperKey = 0.0;
    /// @brief exact, interpolated or extrapolated along this axis; noData when keys are missing.
    CalculationStatus status = CalculationStatus::noData;
    /// @brief How far the value lies outside the keys of this level; 0 inside.
    double beyondEdge = 0.0;
    /// @brief The figures the step starts from, at the lower and upper keys, and its result.
    PerformanceEntry lower;
    PerformanceEntry upper;
    PerformanceEntry result;
};

/// @brief Every interpolation of one lookup in the order computed: the mass steps first (they read
/// the table's figures), then the ISA deviation steps, then the altitude step whose result is the
/// lookup's answer. Where both keys of a level are the same key, its branch is recorded once.
struct TableTrace {
    double isaDeviation = 0.0;
    std::vector<InterpolationStep> steps;
};

/// @brief One table: altitude (ft) -> ISA deviation (°C) -> mass (kg) -> entry.
class AircraftPerformance {
public:
    using MassLevel = OrderedLevel<PerformanceEntry>;
    using DeviationLevel = OrderedLevel<MassLevel>;
    using AltitudeLevel = OrderedLevel<DeviationLevel>;

    struct Bounds {
        double lower = 0.0;
        double upper = 0.0;
        CalculationStatus status = CalculationStatus::noData;
        bool operator==(const Bounds&) const = default;
    };

    AircraftPerformance() = default;
    explicit AircraftPerformance(AltitudeLevel table) : table(std::move(table)) {}

    /// @brief Reads a table; throws DefinitionError on a malformed document. Keys are strict
    /// decimal texts; a key or figure that is not a finite number is refused.
    static AircraftPerformance fromJson(const Json& json);
    Json toJson() const;

    bool isEmpty() const { return table.empty(); }
    /// @brief How many entries (roll and distance) the table holds.
    std::size_t entryCount() const;
    /// @brief The interpolated figures at a case; trace, when given, receives every step.
    PerformanceResult calculate(double altitude, double temperature, double mass, TableTrace* trace = nullptr) const;

    /// @brief Bracketing keys of value among keys sorted ascending and distinct.
    static Bounds _getBoundsAndStatus(const std::vector<double>& sortedKeys, double value);

    AltitudeLevel table;

    bool operator==(const AircraftPerformance&) const = default;

private:
    PerformanceResult _interpolateTemp(double altitudeKey, double isaDeviation, double mass,
                                       TableTrace* trace) const;
    PerformanceResult _interpolateMass(double altitudeKey, double deviationKey, double mass, TableTrace* trace) const;
};

/// @brief The choices of runway surface, runway condition and pilot level.
enum class RunwaySurface { hard, grass };
enum class RunwayCondition { dry, wet };
enum class PilotLevel { experienced, beginner };

/// @brief Their names as the pilot reads them and the settings store them (UTF-8).
inline constexpr std::string_view runwaySurfaceHard = "Dur";
inline constexpr std::string_view runwaySurfaceGrass = "Herbe";
inline constexpr std::string_view runwayConditionDry = "Sèche";
inline constexpr std::string_view runwayConditionWet = "Mouillée";
inline constexpr std::string_view pilotLevelExperienced = "Expérimenté";
inline constexpr std::string_view pilotLevelBeginner = "Débutant";

constexpr std::string_view choiceName(RunwaySurface surface)
{
    return surface == RunwaySurface::grass ? runwaySurfaceGrass : runwaySurfaceHard;
}
constexpr std::string_view choiceName(RunwayCondition condition)
{
    return condition == RunwayCondition::wet ? runwayConditionWet : runwayConditionDry;
}
constexpr std::string_view choiceName(PilotLevel level)
{
    return level == PilotLevel::beginner ? pilotLevelBeginner : pilotLevelExperienced;
}

/// @brief The level a stored name stands for; absent for a name that is not one of the two.
constexpr std::optional<PilotLevel> pilotLevelNamed(std::string_view name)
{
    if (name == pilotLevelExperienced)
        return PilotLevel::experienced;
    if (name == pilotLevelBeginner)
        return PilotLevel::beginner;
    return std::nullopt;
}

/// @brief Safety margin on the distances over 15 m, by pilot level.
inline constexpr double marginFactorExperienced = 1.2;
inline constexpr double marginFactorBeginner = 1.4;

/// @brief The margin for a pilot level.
constexpr double marginFactorFor(PilotLevel level)
{
    return level == PilotLevel::beginner ? marginFactorBeginner : marginFactorExperienced;
}

/// @brief What a wet runway adds to the rolls and distances.
struct WetRunwayFactors {
    double takeoff = 1.0;
    double landing = 1.0;
};

/// @brief The wet-runway factors of a surface.
constexpr WetRunwayFactors wetRunwayFactorsFor(RunwaySurface surface)
{
    return surface == RunwaySurface::hard ? WetRunwayFactors{1.1, 1.15} : WetRunwayFactors{1.15, 1.2};
}

/// @brief One case as the pilot entered it: everything the figures depend on besides the aircraft.
struct PerformanceCase {
    double altitude = 0.0;      ///< ft
    double temperature = 15.0;  ///< °C
    double mass = 0.0;          ///< kg
    double wind = 0.0;          ///< kt, headwind positive
    RunwaySurface surface = RunwaySurface::hard;
    RunwayCondition condition = RunwayCondition::dry;
    PilotLevel pilotLevel = PilotLevel::experienced;
    bool operator==(const PerformanceCase&) const = default;
};

/// @brief The rules that some aircraft follow besides their tables, found by the aircraft's name.
struct AircraftKind {
    /// @brief Tailwind adds 5 % a knot, headwind is not counted, and only a tailwind beyond
    /// 10 kt is outside the wind range (the WT9 family).
    bool wt9Wind = false;
    /// @brief The tables hold at referenceAltitude and referenceTemperature only: any other case
    /// is outside them.
    bool referenceConditionsOnly = false;
    /// @brief The flaps to use, as the notes say them; empty when the tables say nothing.
    std::string_view flapsNote;
};

/// @brief Where the tables of an aircraft with referenceConditionsOnly hold.
inline constexpr double referenceAltitude = 0.0;      ///< ft
inline constexpr double referenceTemperature = 15.0;  ///< °C, the temperature entered

/// @brief The kind of the aircraft of that name: an entry of the kinds table by the exact name,
/// else the family whose mark the name contains, else an aircraft with no rule of its own.
const AircraftKind& aircraftKindOf(std::string_view name);

/// @brief Which table of an aircraft answered a case.
enum class TableKind {
    takeoff,         ///< the one take-off table of a "coeff" aircraft
    takeoffHard,     ///< a "multi" aircraft's hard-runway take-off table
    takeoffGrass,    ///< a "multi" aircraft's grass take-off table
    landing,         ///< the landing table ("coeff", or "multi" without a grass landing table)
    landingGrass,    ///< a "multi" aircraft's grass landing table
};

/// @brief One lookup of an aircraft: the table chosen, its steps, and the grass factor applied to
/// its answer (a "coeff" aircraft on grass; absent otherwise).
struct LookupTrace {
    TableKind table = TableKind::takeoff;
    TableTrace steps;
    PerformanceResult tableResult;
    std::optional<double> grassFactor;
};

/// @brief Most entries all the tables of one definition may hold together: real tables hold a
/// few hundred, and each entry costs memory and reading time at every start.
inline constexpr std::size_t maxDefinitionEntries = 100'000;

/// @brief An aircraft definition; immutable once read.
class Aircraft {
public:
    virtual ~Aircraft() = default;

    /// @brief Reads either kind after "type"; throws DefinitionError on a malformed document,
    /// a number member that is not finite included. The message is French: it reaches the user.
    static std::unique_ptr<Aircraft> fromJson(const Json& json);
    virtual Json toJson() const = 0;

    /// @brief The raw figures of a case; trace, when given, receives the table used and its steps.
    virtual PerformanceResult getTakeoffPerformance(RunwaySurface runwaySurface, double altitude, double temperature,
                                                    double mass, LookupTrace* trace = nullptr) const = 0;
    virtual PerformanceResult getLandingPerformance(RunwaySurface runwaySurface, double altitude, double temperature,
                                                    double mass, LookupTrace* trace = nullptr) const = 0;
    virtual double calculateWindFactorTakeoff(double wind) const;
    virtual double calculateWindFactorLanding(double wind) const;
    CalculationStatus getWindStatus(double wind) const;
    /// @brief The table a lookup's trace names (LookupTrace::table); null for a kind this aircraft
    /// does not hold.
    virtual const AircraftPerformance* table(TableKind kind) const = 0;
    /// @brief The winds the factors cover, kt (headwind positive): getWindStatus is extrapolated outside.
    struct WindRange {
        double lowest = 0.0;
        double highest = 0.0;
    };
    WindRange windRange() const;

    /// @brief The rules of this aircraft's kind (aircraftKindOf its name).
    const AircraftKind& kind() const { return aircraftKindOf(name); }

    std::string name;
    double defaultMass = 900.0;
    std::optional<double> minMass;
    std::optional<double> maxMass;
    bool isMassLocked = false;
    /// @brief The demonstrated crosswind (kt), when the definition gives it.
    std::optional<double> maxCrosswind;
    AircraftPerformance landing;

protected:
    Aircraft() = default;
};

/// @brief Kind "coeff": hard-runway tables and one grass factor.
class AircraftWithCoeff : public Aircraft {
public:
    static std::unique_ptr<AircraftWithCoeff> fromJson(const Json& json);
    Json toJson() const override;
    PerformanceResult getTakeoffPerformance(RunwaySurface runwaySurface, double altitude, double temperature,
                                            double mass, LookupTrace* trace = nullptr) const override;
    PerformanceResult getLandingPerformance(RunwaySurface runwaySurface, double altitude, double temperature,
                                            double mass, LookupTrace* trace = nullptr) const override;
    const AircraftPerformance* table(TableKind kind) const override;

    AircraftPerformance takeoffTable;
    double grassFactor = 1.15;
};

/// @brief Kind "multi": separate hard and grass take-off tables, optional grass landing table.
class AircraftWithMultiTables : public Aircraft {
public:
    static std::unique_ptr<AircraftWithMultiTables> fromJson(const Json& json);
    Json toJson() const override;
    PerformanceResult getTakeoffPerformance(RunwaySurface runwaySurface, double altitude, double temperature,
                                            double mass, LookupTrace* trace = nullptr) const override;
    PerformanceResult getLandingPerformance(RunwaySurface runwaySurface, double altitude, double temperature,
                                            double mass, LookupTrace* trace = nullptr) const override;
    const AircraftPerformance* table(TableKind kind) const override;

    AircraftPerformance takeoffDur;
    AircraftPerformance takeoffHerbe;
    std::optional<AircraftPerformance> landingHerbe;
};

/// @brief The figures shown to the pilot.
struct CorrectedPerformance {
    double takeoffRoll = 0.0;
    double takeoffDistance = 0.0;
    double takeoffDistanceWithMargin = 0.0;
    double landingRoll = 0.0;
    double landingDistance = 0.0;
    double landingDistanceWithMargin = 0.0;
    double windFactorTakeoff = 1.0;
    double windFactorLanding = 1.0;
    double marginFactor = marginFactorExperienced;
    CalculationStatus status = CalculationStatus::noData;
    bool outsideReferenceConditions = false;
};

/// @brief Whether a figure can be read as a distance: finite and above zero. Tables extrapolated
/// far from their keys, or holding huge keys or figures, give figures that are not.
inline bool isDistance(double metres) { return std::isfinite(metres) && metres > 0.0; }

/// @brief Whether every one of the six figures is a distance.
bool figuresAreDistances(const CorrectedPerformance& figures);

/// @brief Raw figures corrected for wind, runway condition and pilot margin.
CorrectedPerformance computeCorrectedPerformance(const Aircraft& aircraft, const PerformanceCase& inputs);

/// @brief How many times the correction chain has run in this process (either entry point):
/// the interface's tests and benchmarks count the computations of one keystroke with it.
unsigned long long correctionChainRuns();

/// @brief A correction applied to a section's figures, in the order applied.
enum class CorrectionKind { wind, wetRunway, margin };

/// @brief One correction: its factor and the figures before and after. The margin applies to the
/// distance over 15 m only: its "after" roll is the roll unchanged.
struct CorrectionStep {
    CorrectionKind kind = CorrectionKind::wind;
    double factor = 1.0;
    PerformanceEntry before;
    PerformanceEntry after;
};

/// @brief Why a section's figures are extrapolated, each reason apart: the screen's warning
/// counts them together.
struct ExtrapolationReasons {
    bool tables = false;               ///< the table was read beyond its keys
    bool wind = false;                 ///< the wind lies outside the range its factors cover
    bool referenceConditions = false;  ///< the aircraft's tables hold at one altitude and temperature, not the case's
    bool any() const { return tables || wind || referenceConditions; }
    bool operator==(const ExtrapolationReasons&) const = default;
};

/// @brief The whole chain behind one section's figures.
struct SectionDetail {
    LookupTrace lookup;
    /// @brief The lookup's answer, the grass factor applied: what the corrections start from.
    PerformanceResult raw;
    std::vector<CorrectionStep> corrections;
    /// @brief The final figures before rounding (the ones the screen shows, rounded up).
    double roll = 0.0;
    double distance = 0.0;
    double distanceWithMargin = 0.0;
    /// @brief The same, rounded up to the whole metre as the screen shows them.
    double roundedRoll = 0.0;
    double roundedDistance = 0.0;
    double roundedDistanceWithMargin = 0.0;
    /// @brief The section's status: its table's and the wind's, the worst of the two.
    CalculationStatus status = CalculationStatus::noData;
    ExtrapolationReasons extrapolated;
};

/// @brief computeCorrectedPerformance's figures and how each was reached.
struct CalculationDetail {
    CorrectedPerformance figures;
    SectionDetail takeoff;
    SectionDetail landing;
    CalculationStatus windStatus = CalculationStatus::exact;
};

/// @brief The same computation as computeCorrectedPerformance, same code path and figures bit for
/// bit, with every step kept.
CalculationDetail explainCorrectedPerformance(const Aircraft& aircraft, const PerformanceCase& inputs);

/// @brief The distances over 15 m at one temperature, from the same computation as the figures'.
struct TemperaturePoint {
    double temperature = 0.0;
    double takeoffDistance = 0.0;
    double takeoffDistanceWithMargin = 0.0;
    double landingDistance = 0.0;
    double landingDistanceWithMargin = 0.0;
    /// @brief The table read beyond its keys (ExtrapolationReasons::tables): the wind does not
    /// change with the temperature, and the reference conditions are told apart below.
    bool takeoffExtrapolated = false;
    bool landingExtrapolated = false;
    /// @brief The case at this temperature is outside the aircraft's reference conditions.
    bool outsideReferenceConditions = false;
};

/// @brief Where a section's table readings leave the tables, found to a hundredth of a degree
/// between two sampled temperatures; absent when the section never changes over the range.
struct ExtrapolationEdges {
    std::optional<double> below;  ///< extrapolated under this temperature
    std::optional<double> above;  ///< extrapolated over this temperature
    bool everywhere = false;      ///< extrapolated over the whole range
};

/// @brief The case's distances over [from, to] every step degrees at most, both ends included; the
/// case's own temperature is replaced by each of them.
std::vector<TemperaturePoint> sweepTemperature(const Aircraft& aircraft, const PerformanceCase& inputs, double from,
                                               double to, double step);

/// @brief Where take-off (landing = false) or landing table readings become extrapolated over a
/// sweep of that aircraft and case.
ExtrapolationEdges extrapolationEdges(const Aircraft& aircraft, const PerformanceCase& inputs,
                                      const std::vector<TemperaturePoint>& points, bool landing);

/// @brief The temperatures a chart of the sweep spans: -20 to +45 °C, widened to whole degrees
/// that hold the one entered.
std::pair<double, double> chartTemperatureRange(double entered);

/// @brief What a runway leaves beyond a distance with margin, in whole metres.
struct RunwayMargin {
    bool fits = true;     ///< the distance with margin is no longer than the runway
    double metres = 0.0;  ///< what is left when it fits, what is missing otherwise (never negative)
    bool operator==(const RunwayMargin&) const = default;
};

/// @brief The runway left over a distance with margin, compared as the screen shows that
/// distance (rounded up to the whole metre); absent when the runway length is not finite or the
/// distance is no distance (isDistance).
std::optional<RunwayMargin> runwayMargin(double distanceWithMargin, double runwayLength);

/// @brief The kinds of anomaly the check of a definition's tables looks for.
enum class FindingKind {
    fallsAsKeyRises,       ///< a roll or distance falls between neighbouring keys where one key rises
    rollBeyondDistance,    ///< a ground roll longer than its total distance
    notPositive,           ///< a roll or distance of zero or less
    massOutsideTables,     ///< a mass bound or the default mass outside the masses a table holds
    grassShorterThanHard,  ///< a grass figure shorter than the hard-runway one at the same keys
    emptyLevel,            ///< a table, or an altitude or ISA deviation of it, with no entry: no figure near it
    massSettings,          ///< a minimum mass above the maximum, or a default mass outside them
    notADistance,          ///< interpolation between neighbouring keys can give a figure infinite, NaN or <= 0
};

/// @brief The three keys of one entry of a table.
struct EntryKeys {
    double altitude = 0.0;
    double isaDeviation = 0.0;
    double mass = 0.0;
    bool operator==(const EntryKeys&) const = default;
};

/// @brief One anomaly: its kind, the table it concerns (as the file names it; for the mass
/// settings, the member) and a French sentence that names the table and the keys.
struct DefinitionFinding {
    FindingKind kind = FindingKind::fallsAsKeyRises;
    std::string table;
    std::string text;
    /// @brief The same sentence without the table's name, naming any other table as a pilot
    /// reads it (the grass findings: "sur piste en dur", not the file's member).
    std::string description;
    /// @brief The table as a lookup names it; absent for the mass settings.
    std::optional<TableKind> tableKind;
    /// @brief The entries the sentence names, in its order: both neighbours of a fall or of an
    /// interpolation between masses, or the one entry at fault; none when it names a whole
    /// level, the keys of a level or the table as a whole.
    std::vector<EntryKeys> entries;
};

/// @brief What looks wrong in the tables of a definition that was read without error. The
/// definition stays usable: this only lists, in table order, what its author should look at;
/// the first `limit` findings when there are more.
std::vector<DefinitionFinding> checkDefinition(const Aircraft& aircraft,
                                               std::size_t limit = std::numeric_limits<std::size_t>::max());

/// @brief How many findings checkDefinition lists, without writing their texts.
std::size_t countDefinitionFindings(const Aircraft& aircraft);

/// @brief Every finding of checkDefinition that names one of these entries of that table, however
/// many come before it; only theirs are written.
std::vector<DefinitionFinding> findingsAtEntries(const Aircraft& aircraft, TableKind table,
                                                 const std::vector<EntryKeys>& entries);

/// @brief "1 anomalie", "2 anomalies".
std::string findingsCount(std::size_t findings);

}  // namespace avelko
