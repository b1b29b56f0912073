// Reading and writing aircraft definitions and their tables, with the checks on what is read.

#include "performance_logic.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "number_text.h"

namespace avelko {

namespace {

constexpr const char* tableContext = "Table de performances invalide";
constexpr const char* aircraftContext = "Définition d'avion invalide";

// A member or key as it appears in a message: quoted, escaped, cut when very long.
std::string quoted(std::string_view text)
{
    // Keeps at most 40 bytes of the key. Because the cut counts bytes, it may fall inside a
    // multi-byte character; the replace handler in dump() turns such broken bytes into a
    // replacement character instead of throwing while a message is being built.
    constexpr std::size_t longest = 40;
    std::string shown(text.substr(0, longest));
    if (text.size() > longest)
        shown += "…";
    // Dumps on one line (indent -1) and keeps non-ASCII text as written (ensure_ascii false). The
    // result is the key in JSON quotes with its escapes.
    return Json(shown).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The chain of members leading to a value, e.g. "takeoffTable" > "1000"; spelled out only when
// reading fails, so that reading a sound document builds no text.
struct Where {
    // Each Where lives on the stack of the reading call that made it. A child points to its parent
    // and views its key without owning either, so it must not outlive them.
    const char* context;  // what is being read
    const Where* parent;  // none at the root, which has no key
    std::string_view key;

    constexpr explicit Where(const char* readContext) : context(readContext), parent(nullptr) {}
    constexpr Where(const Where& parentWhere, std::string_view childKey)
        : context(parentWhere.context), parent(&parentWhere), key(childKey) {}

    Where child(std::string_view childKey) const { return Where(*this, childKey); }

    // Walks from this node up to the root, collecting keys leaf first, then joins them root first.
    // The root has no key, so a root Where yields an empty chain. For example, root >
    // "takeoffTable" > "1000" gives "takeoffTable" > "1000", each key quoted.
    std::string text() const
    {
        std::vector<std::string_view> keys;
        for (const Where* node = this; node->parent; node = node->parent)
            keys.push_back(node->key);
        std::string chain;
        for (auto k = keys.rbegin(); k != keys.rend(); ++k)
            chain += (chain.empty() ? "" : " > ") + quoted(*k);
        return chain;
    }
};

// The message is the context, then the chain if there is one, then the reason. An example is
// Définition d'avion invalide : "name" : le nom est absent ou n'est pas un texte.
[[noreturn]] void fail(const Where& where, const std::string& what)
{
    std::string message = where.context;
    if (const std::string chain = where.text(); !chain.empty())
        message += " : " + chain;
    message += " : " + what;
    throw DefinitionError(message);
}

double finiteNumber(const Json& value, const Where& where)
{
    // is_number accepts integers as well as floating values. The finite test refuses a NaN or
    // infinity that a Json built in code can hold.
    if (!value.is_number() || !std::isfinite(value.get<double>()))
        fail(where, "la valeur n'est pas un nombre fini");
    return value.get<double>();
}

// Keys of one level in document order; two texts that read as the same number keep the
// earlier position and the later value.
template <typename V, typename ReadValue>
OrderedLevel<V> readLevel(const Json& object, const Where& where, const char* keyKind, ReadValue readValue)
{
    // Pairs are kept in document order. The position of a repeated key is found through the map or
    // by a linear search, depending on the level's size.
    std::vector<std::pair<double, V>> level;
    level.reserve(object.size());
    // Large levels index their keys in order, not by a hash that a file's author could make every
    // key collide in; the order treats 0 and -0 alike.
    constexpr std::size_t indexedFrom = 32;
    std::map<double, std::size_t> positions;
    const bool indexed = object.size() >= indexedFrom;
    // Each value is read before its key is looked up. A bad value under a repeated key therefore
    // still fails, even though the later value would have replaced it.
    for (const auto& [keyText, value] : object.items()) {
        const Where path = where.child(keyText);
        const std::optional<double> key = parseStrictDecimal(keyText);
        if (!key)
            fail(path, std::string("la clé ") + keyKind + " n'est pas un nombre décimal fini");
        V read = readValue(value, path);
        std::size_t position = level.size();
        if (indexed) {
            // try_emplace only inserts when the key is new, storing level.size(), which is where
            // emplace_back will put it. For a repeated key it returns the first position.
            position = positions.try_emplace(*key, level.size()).first->second;
        } else {
            const auto same = std::find_if(level.begin(), level.end(),
                                           [&](const auto& item) { return item.first == *key; });
            // When no equal key exists, same is end(), so position equals level.size() and the
            // pair is appended below. The == test also treats 0 and -0 as equal.
            position = static_cast<std::size_t>(same - level.begin());
        }
        if (position < level.size())
            level[position].second = std::move(read);
        else
            level.emplace_back(*key, std::move(read));
    }
    // For example, keys "10", "5", "10.0" give [(10, third value), (5, second value)].
    return OrderedLevel<V>(std::move(level));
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
    if (found == entry.end())
        fail(where.child(member), "membre absent");
    return finiteNumber(*found, where.child(member));
}

PerformanceEntry readEntry(const Json& json, const Where& where)
{
    requireObject(json, where);
    PerformanceEntry entry;
    // Roll is read before distance, so when both are missing, roll is the one reported. Any other
    // member of the entry is ignored.
    entry.roll = readEntryNumber(json, "roll", where);
    entry.distance = readEntryNumber(json, "distance", where);
    return entry;
}

AircraftPerformance readTable(const Json& json, const Where& where)
{
    if (!json.is_object())
        fail(where, "la table n'est pas un objet JSON");
    using Table = AircraftPerformance;
    // readMasses captures nothing. readDeviations refers to it by reference, and both live until
    // readTable returns.
    auto readMasses = [](const Json& value, const Where& path) {
        return readLevel<PerformanceEntry>(requireObject(value, path), path, "de masse", readEntry);
    };
    auto readDeviations = [&](const Json& value, const Where& path) {
        return readLevel<Table::MassLevel>(requireObject(value, path), path, "d'écart ISA", readMasses);
    };
    // The altitude level is not passed through requireObject; it was checked above with its own
    // message.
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

// A DefinitionError thrown by fail() passes through unchanged. Only a Json::exception is
// rewrapped, with the given context in front.
template <typename Read>
auto convertJsonErrors(const char* context, Read read)
{
    try {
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
    // A root Where with the table context, so a missing member reads as Table de performances
    // invalide : "roll" : membre absent.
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

Json AircraftPerformance::toJson() const
{
    // Three nested levels, altitude > ISA deviation > mass, each key written as formatShortest
    // text.
    return keyedObject(table, [](const DeviationLevel& deviations) {
        return keyedObject(deviations, [](const MassLevel& masses) {
            return keyedObject(masses, [](const PerformanceEntry& entry) { return entry.toJson(); });
        });
    });
}

// ---------------------------------------------------------------------------------------------
// Aircraft

namespace {

// Root of every path within a definition. Children are made from it only where a read can fail.
constexpr Where definitionRoot(aircraftContext);

const Json* member(const Json& json, const char* name)
{
    const auto found = json.find(name);
    // An absent member and a JSON null member both give nullptr.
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
    // The fallback applies only when the member is absent or null; a present non-number fails
    // instead.
    return readOptionalNumber(json, name).value_or(fallback);
}

AircraftPerformance readRequiredTable(const Json& json, const char* name)
{
    const Json* value = member(json, name);
    // A null table also counts as absent.
    if (!value)
        fail(definitionRoot.child(name), "table absente");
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
    // The pointer is into json and stays valid only as long as json does.
    return type->get_ptr<const std::string*>();
}

void readCommon(const Json& json, Aircraft& aircraft)
{
    requireDefinitionObject(json);
    // Called only for its check, so a reader used directly still refuses a "type" that is not
    // text.
    readType(json);
    const auto name = json.find("name");
    if (name == json.end() || !name->is_string())
        fail(definitionRoot.child("name"), "le nom est absent ou n'est pas un texte");
    // Checks run in this order and the first failure is reported. Minimum, maximum and default
    // masses are not compared here; the definition check reports them without refusing.
    aircraft.name = name->get<std::string>();
    aircraft.defaultMass = readNumber(json, "defaultMass", 900.0);
    aircraft.minMass = readOptionalNumber(json, "minMass");
    aircraft.maxMass = readOptionalNumber(json, "maxMass");
    if (const Json* locked = member(json, "isMassLocked")) {
        if (!locked->is_boolean())
            fail(definitionRoot.child("isMassLocked"), "la valeur n'est pas un booléen");
        // When the member is absent or null, isMassLocked keeps its default.
        aircraft.isMassLocked = locked->get<bool>();
    }
    aircraft.maxCrosswind = readOptionalNumber(json, "maxCrosswind");
    if (aircraft.maxCrosswind && *aircraft.maxCrosswind < 0.0)
        fail(definitionRoot.child("maxCrosswind"), "le vent traversier démontré est négatif");
    aircraft.landing = readRequiredTable(json, "landing");
}

void requireFewEntries(std::initializer_list<const AircraftPerformance*> tables)
{
    // Sums the entries of the given tables and skips a null one. The sum is taken after every
    // table has been read.
    std::size_t count = 0;
    for (const AircraftPerformance* table : tables)
        count += table ? table->entryCount() : 0;
    if (count > maxDefinitionEntries)
        fail(definitionRoot, "les tables comptent plus de " + std::to_string(maxDefinitionEntries) + " entrées");
}

Json optionalNumber(const std::optional<double>& value)
{
    // Writing null for an absent limit keeps minMass and maxMass in every output.
    // readOptionalNumber reads that null back as absent.
    return value ? Json(*value) : Json(nullptr);
}

void writeSettings(Json& json, const Aircraft& aircraft)
{
    json["defaultMass"] = aircraft.defaultMass;
    json["minMass"] = optionalNumber(aircraft.minMass);
    json["maxMass"] = optionalNumber(aircraft.maxMass);
    json["isMassLocked"] = aircraft.isMassLocked;
    // Written only when given: a definition without it reads and writes as it always has.
    if (aircraft.maxCrosswind)
        json["maxCrosswind"] = *aircraft.maxCrosswind;
}

}  // namespace

std::unique_ptr<Aircraft> Aircraft::fromJson(const Json& json)
{
    requireDefinitionObject(json);
    const std::string* type = readType(json);
    // Any other type, including none and "coeff", goes to the coefficient reader.
    if (type && *type == "multi")
        return AircraftWithMultiTables::fromJson(json);
    return AircraftWithCoeff::fromJson(json);
}

// ---------------------------------------------------------------------------------------------
// AircraftWithCoeff

std::unique_ptr<AircraftWithCoeff> AircraftWithCoeff::fromJson(const Json& json)
{
    return convertJsonErrors(aircraftContext, [&] {
        auto aircraft = std::make_unique<AircraftWithCoeff>();
        // The common settings and the landing table are read before the takeoff table, so their
        // failures come first.
        readCommon(json, *aircraft);
        aircraft->takeoffTable = readRequiredTable(json, "takeoffTable");
        // grassFactor is 1.15 when absent or null.
        aircraft->grassFactor = readNumber(json, "grassFactor", 1.15);
        requireFewEntries({&aircraft->takeoffTable, &aircraft->landing});
        return aircraft;
    });
}

Json AircraftWithCoeff::toJson() const
{
    Json json = Json::object();
    json["name"] = name;
    // "coeff" is written explicitly, although reading treats any type other than "multi" the same
    // way.
    json["type"] = "coeff";
    json["grassFactor"] = grassFactor;
    writeSettings(json, *this);
    json["takeoffTable"] = takeoffTable.toJson();
    json["landing"] = landing.toJson();
    return json;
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
        // An absent landingHerbe is passed as nullptr and adds nothing to the count.
        requireFewEntries({&aircraft->takeoffDur, &aircraft->takeoffHerbe, &aircraft->landing,
                           aircraft->landingHerbe ? &*aircraft->landingHerbe : nullptr});
        return aircraft;
    });
}

Json AircraftWithMultiTables::toJson() const
{
    Json json = Json::object();
    json["name"] = name;
    // "multi" is what makes Aircraft::fromJson send this output back to this reader.
    json["type"] = "multi";
    writeSettings(json, *this);
    json["takeoffDur"] = takeoffDur.toJson();
    json["takeoffHerbe"] = takeoffHerbe.toJson();
    json["landing"] = landing.toJson();
    // landingHerbe is left out rather than written as null; reading treats both the same.
    if (landingHerbe)
        json["landingHerbe"] = landingHerbe->toJson();
    return json;
}

}  // namespace avelko
