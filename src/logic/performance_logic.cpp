/*
 * Reads aircraft definitions and their three-level performance tables from JSON, writes them back,
 * and turns a case into corrected take-off and landing figures. While reading, a chain of Where
 * nodes on the stack tracks the member being read, and its text is built only when fail throws.
 * Every reading entry point ends in DefinitionError through convertJsonErrors. A table lookup
 * brackets the altitude, then the ISA deviation under each altitude key, then the mass under each
 * deviation key, and interpolates back outwards while keeping the worst status met.
 * Aircraft::fromJson picks the coefficient or multi-table kind from "type", and
 * computeCorrectedPerformance multiplies the raw figures by the wind factor, a wet-runway factor
 * and the pilot margin, in that order.
 */
#include "performance_logic.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "number_text.h"

namespace avelko {

// ---------------------------------------------------------------------------------------------
// Shared formulas

CalculationStatus _getWorstStatus(std::initializer_list<CalculationStatus> statuses)
{
    // The enumerators are declared in rising severity.
    CalculationStatus worst = CalculationStatus::exact;
    // An empty list stays exact; std::max relies on the declared order, so noData outranks
    // extrapolated, which outranks interpolated.
    for (const CalculationStatus status : statuses)
        worst = std::max(worst, status);
    return worst;
}

double interpolateLinear(double x, double x0, double y0, double x1, double y1)
{
    // Equal keys occur when a bracket holds one key (an exact match or a one-key level); returning
    // y0 avoids dividing by zero, so keys 1000 and 1000 give the figure at 1000 for any x.
    if (x1 == x0)
        return y0;
    // Example: x = 5 between (0, 1) and (10, 0.85) gives 1 + (5 × -0.15) / 10 = 0.925; an x
    // outside [x0, x1] extends the same line.
    return y0 + ((x - x0) * (y1 - y0)) / (x1 - x0);
}

double isaDeviation(double altitude, double temperature)
{
    // Standard temperature falls 2 °C per 1000 ft from 15 °C; e.g. 3000 ft at 20 °C gives 20 - (15
    // - 6) = 11.
    return temperature - (15.0 - (2.0 * altitude) / 1000.0);
}

// ---------------------------------------------------------------------------------------------
// Reading helpers

namespace {

// Opening words of every table-reading message; aircraftContext opens the messages about whole
// definitions.
constexpr const char* tableContext = "Table de performances invalide";
constexpr const char* aircraftContext = "Définition d'avion invalide";

// A member or key as it appears in a message: quoted, escaped, cut when very long.
std::string quoted(std::string_view text)
{
    constexpr std::size_t longest = 40;
    // Cutting at 40 bytes may split a UTF-8 character; the replace handler passed to dump below
    // turns such bytes into a replacement character instead of throwing.
    std::string shown(text.substr(0, longest));
    if (text.size() > longest)
        shown += "…";
    // Compact output with ensure_ascii off adds the quotes and escapes while keeping accented keys
    // as they are.
    return Json(shown).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The chain of members leading to a value, e.g. "takeoffTable" > "1000"; spelled out only when
// reading fails, so that reading a sound document builds no text.
struct Where {
    const char* context;  // what is being read
    const Where* parent;  // none at the root, which has no key
    // Borrowed text: it must outlive the node, which holds for the object's own keys and for
    // literal member names.
    std::string_view key;

    constexpr explicit Where(const char* readContext) : context(readContext), parent(nullptr) {}
    // A child points at its parent, so a parent must stay alive while its children are used;
    // readers keep one node per call level on the stack.
    constexpr Where(const Where& parentWhere, std::string_view childKey)
        : context(parentWhere.context), parent(&parentWhere), key(childKey) {}

    Where child(std::string_view childKey) const { return Where(*this, childKey); }

    std::string text() const
    {
        std::vector<std::string_view> keys;
        // Walks from this node up to the root, collecting keys innermost first; the root adds
        // none.
        for (const Where* node = this; node->parent; node = node->parent)
            keys.push_back(node->key);
        std::string chain;
        // Reversed so that the outermost key comes first, e.g. "takeoffTable" > "1000" > "0".
        for (auto k = keys.rbegin(); k != keys.rend(); ++k)
            chain += (chain.empty() ? "" : " > ") + quoted(*k);
        return chain;
    }
};

[[noreturn]] void fail(const Where& where, const std::string& what)
{
    // The message reads context, then the chain, then what, joined by " : "; the chain is left out
    // for the root.
    std::string message = where.context;
    if (const std::string chain = where.text(); !chain.empty())
        message += " : " + chain;
    message += " : " + what;
    throw DefinitionError(message);
}

double finiteNumber(const Json& value, const Where& where)
{
    // is_number accepts integer and floating kinds alike; the finiteness test refuses NaN and
    // infinities whatever built the document.
    if (!value.is_number() || !std::isfinite(value.get<double>()))
        fail(where, "la valeur n'est pas un nombre fini");
    return value.get<double>();
}

// Keys of one level in document order; two texts that read as the same number keep the
// earlier position and the later value.
template <typename V, typename ReadValue>
OrderedLevel<V> readLevel(const Json& object, const Where& where, const char* keyKind, ReadValue readValue)
{
    OrderedLevel<V> level;
    level.reserve(object.size());
    // Large levels index their keys so that reading stays linear; hashing treats 0 and -0 alike.
    constexpr std::size_t indexedFrom = 32;
    std::unordered_map<double, std::size_t> positions;
    // Below 32 keys a linear search of the earlier items is used; above that, one search per key
    // would make reading a level quadratic.
    const bool indexed = object.size() >= indexedFrom;
    for (const auto& [keyText, value] : object.items()) {
        const Where path = where.child(keyText);
        // Keys must be strict decimal text, so " 1000" or "0x10" fail here with the key's path.
        const std::optional<double> key = parseStrictDecimal(keyText);
        if (!key)
            fail(path, std::string("la clé ") + keyKind + " n'est pas un nombre décimal fini");
        // The value is read, and may throw, before duplicates are merged, so a duplicate with a
        // malformed value still fails.
        V read = readValue(value, path);
        std::size_t position = level.size();
        if (indexed) {
            // try_emplace keeps the first position of a key; a new key gets level.size(), the
            // index it is about to take.
            position = positions.try_emplace(*key, level.size()).first->second;
        } else {
            const auto same = std::find_if(level.begin(), level.end(),
                                           [&](const auto& item) { return item.first == *key; });
            position = static_cast<std::size_t>(same - level.begin());
        }
        // Example: keys "1000" then "1e3" both read 1000; the second finds position 0 and
        // overwrites its value, leaving one item.
        if (position < level.size())
            level[position].second = std::move(read);
        else
            level.emplace_back(*key, std::move(read));
    }
    return level;
}

const Json& requireObject(const Json& value, const Where& where)
{
    if (!value.is_object())
        fail(where, "la valeur n'est pas un objet JSON");
    return value;
}

double readEntryNumber(const Json& entry, const char* member, const Where& where)
{
    const auto found = entry.find(member);
    // A missing member is named in the path, e.g. ... > "distance" : membre absent.
    if (found == entry.end())
        fail(where.child(member), "membre absent");
    return finiteNumber(*found, where.child(member));
}

PerformanceEntry readEntry(const Json& json, const Where& where)
{
    requireObject(json, where);
    PerformanceEntry entry;
    entry.roll = readEntryNumber(json, "roll", where);
    entry.distance = readEntryNumber(json, "distance", where);
    return entry;
}

AircraftPerformance readTable(const Json& json, const Where& where)
{
    // Only the altitude level is checked here; the deviation and mass levels are checked by
    // requireObject in the lambdas, entries by readEntry.
    if (!json.is_object())
        fail(where, "la table n'est pas un objet JSON");
    using Table = AircraftPerformance;
    // The lambdas nest the levels: altitude keys hold deviation objects, which hold mass objects,
    // which hold entries.
    auto readMasses = [](const Json& value, const Where& path) {
        return readLevel<PerformanceEntry>(requireObject(value, path), path, "de masse", readEntry);
    };
    auto readDeviations = [&](const Json& value, const Where& path) {
        return readLevel<Table::MassLevel>(requireObject(value, path), path, "d'écart ISA", readMasses);
    };
    return AircraftPerformance(readLevel<Table::DeviationLevel>(json, where, "d'altitude", readDeviations));
}

Json keyedObject(const auto& level, auto writeValue)
{
    Json object = Json::object();
    // The level's keys are distinct numbers, hence distinct texts: no search for them is needed.
    // Room for all first: growing would copy every member written so far.
    object.get_ref<Json::object_t&>().reserve(level.size());
    for (const auto& [key, value] : level)
        appendNewMember(object, formatShortest(key), writeValue(value));
    return object;
}

template <typename Read>
auto convertJsonErrors(const char* context, Read read)
{
    try {
        // DefinitionError is not a Json::exception, so the messages built by fail pass through
        // unchanged.
        return read();
    } catch (const Json::exception& error) {
        // Every type is checked before use; this only keeps the promise of one error type.
        throw DefinitionError(std::string(context) + " : " + error.what());
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// PerformanceEntry

PerformanceEntry PerformanceEntry::fromJson(const Json& json)
{
    // A lone entry is read under the table's context, so its messages start like a table's.
    return convertJsonErrors(tableContext, [&] { return readEntry(json, Where(tableContext)); });
}

Json PerformanceEntry::toJson() const
{
    Json json = Json::object();
    json["roll"] = roll;
    json["distance"] = distance;
    return json;
}

// ---------------------------------------------------------------------------------------------
// AircraftPerformance

AircraftPerformance AircraftPerformance::fromJson(const Json& json)
{
    return convertJsonErrors(tableContext, [&] { return readTable(json, Where(tableContext)); });
}

std::size_t AircraftPerformance::entryCount() const
{
    std::size_t count = 0;
    // Only the mass levels add to the count; an altitude or deviation with no masses adds nothing.
    for (const auto& [altitude, deviations] : table)
        for (const auto& [deviation, masses] : deviations)
            count += masses.size();
    return count;
}

Json AircraftPerformance::toJson() const
{
    // Nests keyedObject as readTable nests readLevel, one JSON object per level, entries
    // innermost.
    return keyedObject(table, [](const DeviationLevel& deviations) {
        return keyedObject(deviations, [](const MassLevel& masses) {
            return keyedObject(masses, [](const PerformanceEntry& entry) { return entry.toJson(); });
        });
    });
}

AircraftPerformance::Bounds AircraftPerformance::_getBoundsAndStatus(const std::vector<double>& sortedKeys,
                                                                     double value)
{
    const std::size_t n = sortedKeys.size();
    // An empty level gives noData with both bounds at zero.
    if (n == 0)
        return {0.0, 0.0, CalculationStatus::noData};
    const auto firstNotBelow = std::lower_bound(sortedKeys.begin(), sortedKeys.end(), value);
    // A value equal to a key is exact, and both bounds are that key.
    if (firstNotBelow != sortedKeys.end() && *firstNotBelow == value)
        return {value, value, CalculationStatus::exact};
    // Inside the range but not on a key, firstNotBelow lies past the first key, so d ≥ 1; e.g.
    // keys {0, 1000, 2000} and 500 give d = 1 and bounds 0 and 1000.
    if (sortedKeys.front() <= value && value <= sortedKeys.back()) {
        const auto d = static_cast<std::size_t>(firstNotBelow - sortedKeys.begin());
        return {sortedKeys[d - 1], sortedKeys[d], CalculationStatus::interpolated};
    }
    // With one key and a value off it, both bounds are that key, so interpolateLinear returns its
    // figure unchanged.
    if (n == 1)
        return {sortedKeys[0], sortedKeys[0], CalculationStatus::extrapolated};
    // Outside the range the two nearest keys are extended: with {0, 1000, 2000}, -200 uses 0 and
    // 1000, and 2500 uses 1000 and 2000.
    if (value < sortedKeys.front())
        return {sortedKeys[0], sortedKeys[1], CalculationStatus::extrapolated};
    return {sortedKeys[n - 2], sortedKeys[n - 1], CalculationStatus::extrapolated};
}

namespace {

// The keys are collected and sorted at each call; a level's stored order is not assumed ascending.
template <typename V>
std::vector<double> sortedKeysOf(const OrderedLevel<V>& level)
{
    std::vector<double> keys;
    keys.reserve(level.size());
    for (const auto& item : level)
        keys.push_back(item.first);
    // A table built in code may hold NaN keys; this order stays a strict weak one with them.
    std::sort(keys.begin(), keys.end(),
              [](double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); });
    return keys;
}

template <typename V>
const V* findLevel(const OrderedLevel<V>& level, double key)
{
    // Linear scan returning the first equal key; a NaN key is never found because NaN compares
    // unequal.
    for (const auto& item : level) {
        if (item.first == key)
            return &item.second;
    }
    return nullptr;
}

PerformanceResult combine(double x, double lo, const PerformanceResult& a, double hi,
                          const PerformanceResult& b, CalculationStatus bracket)
{
    PerformanceResult result;
    result.entry.roll = interpolateLinear(x, lo, a.entry.roll, hi, b.entry.roll);
    result.entry.distance = interpolateLinear(x, lo, a.entry.distance, hi, b.entry.distance);
    // The result is as severe as its own bracket and the worse of its two inputs, so one
    // extrapolated mass step marks the whole lookup.
    result.status = _getWorstStatus({bracket, a.status, b.status});
    return result;
}

// Zero figures with noData; scaledForGrass tells it apart by its status and leaves it unscaled.
const PerformanceResult noDataResult{{0.0, 0.0}, CalculationStatus::noData};

}  // namespace

PerformanceResult AircraftPerformance::calculate(double altitude, double temperature, double mass) const
{
    if (isEmpty())
        return noDataResult;
    // The ISA deviation is taken once at the case's altitude and used unchanged at both altitude
    // keys.
    const double deviation = isaDeviation(altitude, temperature);
    // Example: altitude keys 0 and 2000 ft and a case at 500 ft interpolate between the two
    // altitude results, each already interpolated over deviation and mass.
    const Bounds bounds = _getBoundsAndStatus(sortedKeysOf(table), altitude);
    // When the altitude matches a key, both bounds are that key, so the same subtree is computed
    // twice and combine returns its figures.
    const PerformanceResult a = _interpolateTemp(bounds.lower, deviation, mass);
    const PerformanceResult b = _interpolateTemp(bounds.upper, deviation, mass);
    return combine(altitude, bounds.lower, a, bounds.upper, b, bounds.status);
}

PerformanceResult AircraftPerformance::_interpolateTemp(double altitudeKey, double isaDeviation, double mass) const
{
    // Looked up again by key, since Bounds carries keys, not positions.
    const DeviationLevel* deviations = findLevel(table, altitudeKey);
    if (!deviations)
        return noDataResult;
    const Bounds bounds = _getBoundsAndStatus(sortedKeysOf(*deviations), isaDeviation);
    const PerformanceResult a = _interpolateMass(altitudeKey, bounds.lower, mass);
    const PerformanceResult b = _interpolateMass(altitudeKey, bounds.upper, mass);
    return combine(isaDeviation, bounds.lower, a, bounds.upper, b, bounds.status);
}

PerformanceResult AircraftPerformance::_interpolateMass(double altitudeKey, double deviationKey, double mass) const
{
    const DeviationLevel* deviations = findLevel(table, altitudeKey);
    if (!deviations)
        return noDataResult;
    const MassLevel* masses = findLevel(*deviations, deviationKey);
    // An absent or empty mass level answers noData at once.
    if (!masses || masses->empty())
        return noDataResult;
    const Bounds bounds = _getBoundsAndStatus(sortedKeysOf(*masses), mass);
    const PerformanceEntry* lower = findLevel(*masses, bounds.lower);
    const PerformanceEntry* upper = findLevel(*masses, bounds.upper);
    if (!lower || !upper)
        return noDataResult;  // only a NaN key in a table built in code gets here
    PerformanceResult result;
    result.entry.roll = interpolateLinear(mass, bounds.lower, lower->roll, bounds.upper, upper->roll);
    result.entry.distance = interpolateLinear(mass, bounds.lower, lower->distance, bounds.upper, upper->distance);
    // Only the mass bracket's status is set here; the deviation and altitude brackets are added by
    // combine in the callers.
    result.status = bounds.status;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Aircraft

namespace {

// Root of every definition message path: no parent and no key, so fail prints no chain for it.
constexpr Where definitionRoot(aircraftContext);

const Json* member(const Json& json, const char* name)
{
    const auto found = json.find(name);
    // A null member is treated as absent, which lets optionalNumber write an absent value as null.
    if (found == json.end() || found->is_null())
        return nullptr;
    return &*found;
}

// A null member counts as absent.
std::optional<double> readOptionalNumber(const Json& json, const char* name)
{
    const Json* value = member(json, name);
    if (!value)
        return std::nullopt;
    return finiteNumber(*value, definitionRoot.child(name));
}

double readNumber(const Json& json, const char* name, double fallback)
{
    // Absent or null gives the fallback, but a present value that is not a finite number still
    // fails.
    return readOptionalNumber(json, name).value_or(fallback);
}

AircraftPerformance readRequiredTable(const Json& json, const char* name)
{
    const Json* value = member(json, name);
    if (!value)
        fail(definitionRoot.child(name), "table absente");
    // The path starts at the member, e.g. "takeoffTable" > "1000" for a bad altitude level.
    return readTable(*value, definitionRoot.child(name));
}

void requireDefinitionObject(const Json& json)
{
    if (!json.is_object())
        fail(definitionRoot, "la définition n'est pas un objet JSON");
}

// "type" decides the kind; any reader of a definition refuses one that is not text.
const std::string* readType(const Json& json)
{
    const Json* type = member(json, "type");
    if (!type)
        return nullptr;
    if (!type->is_string())
        fail(definitionRoot.child("type"), "la valeur n'est pas un texte");
    // Points into json, so it is valid only while the document lives.
    return type->get_ptr<const std::string*>();
}

void readCommon(const Json& json, Aircraft& aircraft)
{
    requireDefinitionObject(json);
    // Called for its check only: a type that is not text fails here whichever kind was chosen.
    readType(json);
    const auto name = json.find("name");
    // The name is required text; isWt9 and computeCorrectedPerformance match on it later.
    if (name == json.end() || !name->is_string())
        fail(definitionRoot.child("name"), "le nom est absent ou n'est pas un texte");
    aircraft.name = name->get<std::string>();
    aircraft.defaultMass = readNumber(json, "defaultMass", 900.0);
    aircraft.minMass = readOptionalNumber(json, "minMass");
    aircraft.maxMass = readOptionalNumber(json, "maxMass");
    // isMassLocked keeps its default when absent or null.
    if (const Json* locked = member(json, "isMassLocked")) {
        if (!locked->is_boolean())
            fail(definitionRoot.child("isMassLocked"), "la valeur n'est pas un booléen");
        aircraft.isMassLocked = locked->get<bool>();
    }
    // Both kinds require a landing table, read last among the common members.
    aircraft.landing = readRequiredTable(json, "landing");
}

void requireFewEntries(std::initializer_list<const AircraftPerformance*> tables)
{
    std::size_t count = 0;
    for (const AircraftPerformance* table : tables)
        count += table ? table->entryCount() : 0;
    // The limit applies to the sum over all tables of one definition, checked only after every
    // table has been read.
    if (count > maxDefinitionEntries)
        fail(definitionRoot, "les tables comptent plus de " + std::to_string(maxDefinitionEntries) + " entrées");
}

Json optionalNumber(const std::optional<double>& value)
{
    // Absent becomes null, which member reads back as absent.
    return value ? Json(*value) : Json(nullptr);
}

void writeMasses(Json& json, const Aircraft& aircraft)
{
    json["defaultMass"] = aircraft.defaultMass;
    json["minMass"] = optionalNumber(aircraft.minMass);
    json["maxMass"] = optionalNumber(aircraft.maxMass);
    json["isMassLocked"] = aircraft.isMassLocked;
}

// Only the exact text "Herbe" is grass; any other surface text is treated as hard.
bool isGrass(std::string_view runwaySurface) { return runwaySurface == "Herbe"; }

PerformanceResult scaledForGrass(PerformanceResult result, double grassFactor)
{
    // A noData result keeps its zero figures and its status.
    if (result.status == CalculationStatus::noData)
        return result;
    // Example: a roll of 400 m with the default factor 1.15 becomes 460 m.
    result.entry.roll = result.entry.roll * grassFactor;
    result.entry.distance = result.entry.distance * grassFactor;
    return result;
}

// Headwind factors through (0, 1), (10, p10), (20, p20), (30, p30), the last segment continued.
double headwindFactor(double wind, double p10, double p20, double p30)
{
    // With the take-off points 0.85, 0.65 and 0.55, 5 kt gives 0.925 and 15 kt gives 0.85 + 5 ×
    // -0.2 / 10 = 0.75.
    if (wind <= 10.0)
        return interpolateLinear(wind, 0.0, 1.0, 10.0, p10);
    if (wind <= 20.0)
        return interpolateLinear(wind, 10.0, p10, 20.0, p20);
    // Beyond 30 kt the 20 to 30 kt segment continues: 40 kt at take-off gives 0.65 + 20 × -0.1 /
    // 10 = 0.45.
    return interpolateLinear(wind, 20.0, p20, 30.0, p30);
}

// Take-off and landing differ only in the headwind points; tailwind is penalised alike.
double windFactor(const Aircraft& aircraft, double wind, double p10, double p20, double p30)
{
    if (aircraft.isWt9())
        return wind >= 0 ? 1.0 : std::fabs(wind) * 0.05 + 1.0;
    if (wind >= 0)
        return headwindFactor(wind, p10, p20, p30);
    // Tailwind for other aircraft adds 10 % per 2 kt: -4 kt gives (4 / 2) × 0.1 + 1 = 1.2; zero
    // wind took the headwind branch and gives 1.
    return (std::fabs(wind) / 2.0) * 0.1 + 1.0;
}

}  // namespace

std::unique_ptr<Aircraft> Aircraft::fromJson(const Json& json)
{
    // These two checks sit outside convertJsonErrors and throw DefinitionError themselves.
    requireDefinitionObject(json);
    const std::string* type = readType(json);
    // Only "multi" picks the multi-table kind; an absent or null type, or any other text, reads as
    // the coefficient kind.
    if (type && *type == "multi")
        return AircraftWithMultiTables::fromJson(json);
    return AircraftWithCoeff::fromJson(json);
}

// A case-sensitive match anywhere in the name: "Aero WT9" matches, "wt9" does not.
bool Aircraft::isWt9() const { return name.find("WT9") != std::string::npos; }

double Aircraft::calculateWindFactorTakeoff(double wind) const
{
    return windFactor(*this, wind, 0.85, 0.65, 0.55);
}

double Aircraft::calculateWindFactorLanding(double wind) const
{
    return windFactor(*this, wind, 0.78, 0.63, 0.52);
}

CalculationStatus Aircraft::getWindStatus(double wind) const
{
    // WT9 names accept tailwind down to -10 kt as exact, while others treat any tailwind as
    // extrapolated; -8 kt is exact for WT9 only.
    if (isWt9() ? wind < -10.0 : wind < 0.0)
        return CalculationStatus::extrapolated;
    // Beyond 30 kt of headwind the factor is extended past its last point.
    if (wind > 30.0)
        return CalculationStatus::extrapolated;
    return CalculationStatus::exact;
}

// ---------------------------------------------------------------------------------------------
// AircraftWithCoeff

std::unique_ptr<AircraftWithCoeff> AircraftWithCoeff::fromJson(const Json& json)
{
    return convertJsonErrors(aircraftContext, [&] {
        auto aircraft = std::make_unique<AircraftWithCoeff>();
        readCommon(json, *aircraft);
        // readCommon runs first, so a bad name or landing table is reported before the take-off
        // table.
        aircraft->takeoffTable = readRequiredTable(json, "takeoffTable");
        aircraft->grassFactor = readNumber(json, "grassFactor", 1.15);
        // The count is checked only after both tables are fully read.
        requireFewEntries({&aircraft->takeoffTable, &aircraft->landing});
        return aircraft;
    });
}

Json AircraftWithCoeff::toJson() const
{
    Json json = Json::object();
    json["name"] = name;
    // The kind is written even when the document read had none, and reading it back picks the same
    // kind.
    json["type"] = "coeff";
    json["grassFactor"] = grassFactor;
    writeMasses(json, *this);
    json["takeoffTable"] = takeoffTable.toJson();
    json["landing"] = landing.toJson();
    return json;
}

PerformanceResult AircraftWithCoeff::getTakeoffPerformance(std::string_view runwaySurface, double altitude,
                                                           double temperature, double mass) const
{
    const PerformanceResult result = takeoffTable.calculate(altitude, temperature, mass);
    // The grass factor scales the table's answer only when the surface is "Herbe".
    return isGrass(runwaySurface) ? scaledForGrass(result, grassFactor) : result;
}

PerformanceResult AircraftWithCoeff::getLandingPerformance(std::string_view runwaySurface, double altitude,
                                                           double temperature, double mass) const
{
    const PerformanceResult result = landing.calculate(altitude, temperature, mass);
    return isGrass(runwaySurface) ? scaledForGrass(result, grassFactor) : result;
}

// ---------------------------------------------------------------------------------------------
// AircraftWithMultiTables

std::unique_ptr<AircraftWithMultiTables> AircraftWithMultiTables::fromJson(const Json& json)
{
    return convertJsonErrors(aircraftContext, [&] {
        auto aircraft = std::make_unique<AircraftWithMultiTables>();
        readCommon(json, *aircraft);
        aircraft->takeoffDur = readRequiredTable(json, "takeoffDur");
        aircraft->takeoffHerbe = readRequiredTable(json, "takeoffHerbe");
        if (const Json* grassLanding = member(json, "landingHerbe"))
            aircraft->landingHerbe = readTable(*grassLanding, definitionRoot.child("landingHerbe"));
        requireFewEntries({&aircraft->takeoffDur, &aircraft->takeoffHerbe, &aircraft->landing,
                           aircraft->landingHerbe ? &*aircraft->landingHerbe : nullptr});
        return aircraft;
    });
}

Json AircraftWithMultiTables::toJson() const
{
    Json json = Json::object();
    json["name"] = name;
    json["type"] = "multi";
    writeMasses(json, *this);
    json["takeoffDur"] = takeoffDur.toJson();
    json["takeoffHerbe"] = takeoffHerbe.toJson();
    json["landing"] = landing.toJson();
    if (landingHerbe)
        json["landingHerbe"] = landingHerbe->toJson();
    return json;
}

PerformanceResult AircraftWithMultiTables::getTakeoffPerformance(std::string_view runwaySurface, double altitude,
                                                                 double temperature, double mass) const
{
    // This kind has its own grass tables, so no grass factor is applied.
    const AircraftPerformance& table = isGrass(runwaySurface) ? takeoffHerbe : takeoffDur;
    return table.calculate(altitude, temperature, mass);
}

PerformanceResult AircraftWithMultiTables::getLandingPerformance(std::string_view runwaySurface, double altitude,
                                                                 double temperature, double mass) const
{
    // Without a grass landing table, grass landings use the hard landing table unscaled.
    const AircraftPerformance& table = isGrass(runwaySurface) && landingHerbe ? *landingHerbe : landing;
    return table.calculate(altitude, temperature, mass);
}

// ---------------------------------------------------------------------------------------------
// Corrections

CorrectedPerformance computeCorrectedPerformance(const Aircraft& aircraft, std::string_view aircraftName,
                                                 double altitude, double temperature, double mass,
                                                 double wind, std::string_view runwaySurface,
                                                 std::string_view runwayCondition,
                                                 std::string_view pilotLevel)
{
    // Both lookups use the same case, and each wind factor is applied to its own section.
    const PerformanceResult takeoff = aircraft.getTakeoffPerformance(runwaySurface, altitude, temperature, mass);
    const double windFactorTakeoff = aircraft.calculateWindFactorTakeoff(wind);
    const PerformanceResult landing = aircraft.getLandingPerformance(runwaySurface, altitude, temperature, mass);
    const double windFactorLanding = aircraft.calculateWindFactorLanding(wind);

    CorrectedPerformance result;
    result.windFactorTakeoff = windFactorTakeoff;
    result.windFactorLanding = windFactorLanding;
    // The corrections apply in a fixed order: wind, then wet runway, then the margin on the
    // distances over 15 m only.
    result.takeoffRoll = takeoff.entry.roll * windFactorTakeoff;
    result.takeoffDistance = takeoff.entry.distance * windFactorTakeoff;
    result.landingRoll = landing.entry.roll * windFactorLanding;
    result.landingDistance = landing.entry.distance * windFactorLanding;

    if (runwayCondition == "Mouillée") {
        // Only "Dur" gets the hard-runway wet factors; any other surface text gets the grass ones.
        const bool hard = runwaySurface == "Dur";
        const double takeoffFactor = hard ? 1.1 : 1.15;
        const double landingFactor = hard ? 1.15 : 1.2;
        // Example: a take-off distance of 500 m with wind factor 0.75 gives 375 m, a wet grass
        // runway makes 431.25 m, and a beginner's 1.4 gives 603.75 m.
        result.takeoffRoll = result.takeoffRoll * takeoffFactor;
        result.takeoffDistance = result.takeoffDistance * takeoffFactor;
        result.landingRoll = result.landingRoll * landingFactor;
        result.landingDistance = result.landingDistance * landingFactor;
    }

    // Only the exact text "Débutant" selects 1.4; any other level text gets 1.2.
    result.marginFactor = pilotLevel == "Débutant" ? 1.4 : 1.2;
    result.takeoffDistanceWithMargin = result.takeoffDistance * result.marginFactor;
    result.landingDistanceWithMargin = result.marginFactor * result.landingDistance;

    // The wind status joins the table statuses, so a wind outside the factors' range marks the
    // figures even when the tables answered exactly.
    result.status = _getWorstStatus({takeoff.status, landing.status, aircraft.getWindStatus(wind)});
    // Only the exact name "WT9 ULM" is flagged, and only when the case differs from 0 ft or from
    // 15 °C.
    result.outsideReferenceConditions = aircraftName == "WT9 ULM" && (altitude != 0.0 || temperature != 15.0);
    return result;
}

}  // namespace avelko
