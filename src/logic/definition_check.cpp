// The check of a definition's tables: what a catalogue author should look at, without refusing.

#include "performance_logic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <type_traits>

#include "number_text.h"

namespace avelko {

namespace {

struct NamedTable {
    const char* name;
    const AircraftPerformance* table;
    TableKind kind;
};

std::vector<NamedTable> tablesOf(const Aircraft& aircraft)
{
    if (const auto* multi = dynamic_cast<const AircraftWithMultiTables*>(&aircraft)) {
        std::vector<NamedTable> tables{{"takeoffDur", &multi->takeoffDur, TableKind::takeoffHard},
                                       {"takeoffHerbe", &multi->takeoffHerbe, TableKind::takeoffGrass},
                                       {"landing", &multi->landing, TableKind::landing}};
        if (multi->landingHerbe)
            tables.push_back({"landingHerbe", &*multi->landingHerbe, TableKind::landingGrass});
        return tables;
    }
    if (const auto* coeff = dynamic_cast<const AircraftWithCoeff*>(&aircraft))
        return {{"takeoffTable", &coeff->takeoffTable, TableKind::takeoff},
                {"landing", &coeff->landing, TableKind::landing}};
    return {{"landing", &aircraft.landing, TableKind::landing}};
}

/// The entries a finding names, at most two: held without allocating while findings are only counted.
struct NamedEntries {
    std::array<EntryKeys, 2> keys{};
    std::size_t size = 0;
};

const NamedEntries noEntry{};
NamedEntries oneEntry(EntryKeys keys) { return {{keys, {}}, 1}; }
NamedEntries twoEntries(EntryKeys first, EntryKeys second) { return {{first, second}, 2}; }

/// A key or figure as a file writes it, without a trailing ".0".
std::string number(double value)
{
    std::string text = formatShortest(value);
    if (text.size() > 2 && text.ends_with(".0"))
        text.resize(text.size() - 2);
    return text;
}

std::string deviationText(double deviation) { return (deviation > 0 ? "+" : "") + number(deviation); }

std::string altitudeWhere(double altitude) { return "altitude " + number(altitude) + " ft"; }
std::string deviationWhere(double deviation) { return "écart ISA " + deviationText(deviation) + " °C"; }
std::string massWhere(double mass) { return "masse " + number(mass) + " kg"; }

std::string placeOf(double altitude, double deviation, double mass)
{
    return "(" + altitudeWhere(altitude) + ", " + deviationWhere(deviation) + ", " + massWhere(mass) + ")";
}

/// A level's keys ascending, each once: a key written twice ("0" and "0.0") reads as its first.
/// A NaN key (only a table built in code holds one) is never looked up, so it is left out.
template <typename Level>
std::vector<double> keysOf(const Level& level)
{
    std::vector<double> keys = level.sortedKeys();
    keys.erase(std::find_if(keys.begin(), keys.end(), [](double key) { return std::isnan(key); }), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

/// Neighbouring keys of a level, ascending.
template <typename Level>
std::vector<std::pair<double, double>> neighbours(const Level& level)
{
    const std::vector<double> keys = keysOf(level);
    std::vector<std::pair<double, double>> pairs;
    for (std::size_t i = 1; i < keys.size(); ++i)
        pairs.emplace_back(keys[i - 1], keys[i]);
    return pairs;
}

/// Calls visit(altitude, deviation, mass, entry) for every entry, keys ascending.
template <typename Visit>
void forEachEntry(const AircraftPerformance& table, Visit visit)
{
    for (const double altitude : keysOf(table.table)) {
        const auto& deviations = *table.table.find(altitude);
        for (const double deviation : keysOf(deviations)) {
            const auto& masses = *deviations.find(deviation);
            for (const double mass : keysOf(masses))
                visit(altitude, deviation, mass, *masses.find(mass));
        }
    }
}

/// The entry at three keys, or null.
const PerformanceEntry* entryAt(const AircraftPerformance& table, double altitude, double deviation, double mass)
{
    const auto* deviations = table.table.find(altitude);
    const auto* masses = deviations ? deviations->find(deviation) : nullptr;
    return masses ? masses->find(mass) : nullptr;
}

/// The lowest and highest figure (rolls and distances together) beneath a part of a table.
struct Spread {
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();

    void add(double figure)
    {
        lowest = std::min(lowest, figure);
        highest = std::max(highest, figure);
    }
    void add(const PerformanceEntry& entry)
    {
        add(entry.roll);
        add(entry.distance);
    }
    void add(const Spread& other)
    {
        lowest = std::min(lowest, other.lowest);
        highest = std::max(highest, other.highest);
    }
};

/// Whether interpolating between neighbouring keys over figures within spread always gives a
/// finite figure above zero. Computed exactly it would stay within the spread; in doubles the key
/// gap, or the gap times the spread, may overflow, and rounding or underflow may take a figure
/// near zero below it. The margins are wide (real tables are nowhere near them), so that what
/// interpolation adds at the level below never matters at the next.
bool interpolatesSafely(double lower, double upper, const Spread& spread)
{
    constexpr double roomy = std::numeric_limits<double>::max() / 16;
    const double gap = upper - lower;
    const bool overflows = !(gap < roomy && spread.highest < roomy && spread.lowest > -roomy
                             && gap * (spread.highest - spread.lowest) < roomy);
    // A figure of zero or less is already a finding of its own.
    const bool nearZero =
        spread.lowest > 0 && !(spread.lowest > spread.highest * 0x1p-40 && spread.lowest * gap > 0x1p-1020);
    return !overflows && !nearZero;
}

const char* const notADistance =
    " peut donner un chiffre qui n'est pas une distance (infini, indéfini, nul ou négatif)";
const char* const noFigure = " : aucun chiffre n'en sort près de ces clés";

class Checker {
public:
    /// Texts are written for the first `limit` findings only; the others are counted.
    explicit Checker(std::size_t limit) : limit(limit) {}
    /// Only the findings that name one of these entries of that table are written, all of them.
    Checker(TableKind table, const std::vector<EntryKeys>& entries)
        : limit(std::numeric_limits<std::size_t>::max()), wantedTable(table), wantedEntries(&entries)
    {}

    std::vector<DefinitionFinding> findings;
    std::size_t count = 0;

    /// A table, an altitude without ISA deviations or an ISA deviation without masses: every
    /// lookup that reads it ends without a figure.
    void checkEmpty(const NamedTable& named)
    {
        const AircraftPerformance::AltitudeLevel& altitudes = named.table->table;
        if (keysOf(altitudes).empty()) {
            add(FindingKind::emptyLevel, named, noEntry,
                [] { return std::string("table vide : aucun chiffre n'en sort"); });
            return;
        }
        for (const double altitude : keysOf(altitudes)) {
            const auto& deviations = *altitudes.find(altitude);
            if (keysOf(deviations).empty())
                add(FindingKind::emptyLevel, named, noEntry,
                    [&] { return "aucun écart ISA (" + altitudeWhere(altitude) + ")" + noFigure; });
            for (const double deviation : keysOf(deviations))
                if (keysOf(*deviations.find(deviation)).empty())
                    add(FindingKind::emptyLevel, named, noEntry, [&] {
                        return "aucune masse (" + altitudeWhere(altitude) + ", " + deviationWhere(deviation) + ")"
                               + noFigure;
                    });
        }
    }

    void checkEntries(const NamedTable& named)
    {
        forEachEntry(*named.table, [&](double altitude, double deviation, double mass, const PerformanceEntry& e) {
            const auto where = [&] { return placeOf(altitude, deviation, mass); };
            const NamedEntries entry = oneEntry({altitude, deviation, mass});
            if (e.roll <= 0)
                add(FindingKind::notPositive, named, entry,
                    [&] { return "roulement nul ou négatif (" + number(e.roll) + " m) " + where(); });
            if (e.distance <= 0)
                add(FindingKind::notPositive, named, entry,
                    [&] { return "distance totale nulle ou négative (" + number(e.distance) + " m) " + where(); });
            if (e.roll > e.distance)
                add(FindingKind::rollBeyondDistance, named, entry, [&] {
                    return "roulement " + number(e.roll) + " m plus long que la distance totale " + number(e.distance)
                           + " m " + where();
                });
        });
    }

    void checkRises(const NamedTable& named)
    {
        const AircraftPerformance::AltitudeLevel& altitudes = named.table->table;
        for (const double altitude : keysOf(altitudes)) {
            const auto& deviations = *altitudes.find(altitude);
            // Mass rising at one altitude and one ISA deviation.
            for (const double deviation : keysOf(deviations)) {
                const auto& masses = *deviations.find(deviation);
                for (const std::pair<double, double>& keys : neighbours(masses)) {
                    // Named copies, not a structured binding: clang before 16 cannot capture one in a lambda.
                    const double lower = keys.first;
                    const double upper = keys.second;
                    compareRise(
                        named, twoEntries({altitude, deviation, lower}, {altitude, deviation, upper}),
                        *masses.find(lower), *masses.find(upper),
                        [&] { return "la masse passe de " + number(lower) + " à " + number(upper) + " kg"; },
                        [&] { return "(" + altitudeWhere(altitude) + ", " + deviationWhere(deviation) + ")"; });
                }
            }
            // ISA deviation rising at one altitude and one mass.
            for (const std::pair<double, double>& keys : neighbours(deviations)) {
                const double lower = keys.first;
                const double upper = keys.second;
                const auto& below = *deviations.find(lower);
                const auto& above = *deviations.find(upper);
                for (const double mass : keysOf(below))
                    if (const PerformanceEntry* after = above.find(mass))
                        compareRise(
                            named, twoEntries({altitude, lower, mass}, {altitude, upper, mass}), *below.find(mass),
                            *after,
                            [&] {
                                return "l'écart ISA passe de " + deviationText(lower) + " à " + deviationText(upper)
                                       + " °C";
                            },
                            [&] { return "(" + altitudeWhere(altitude) + ", " + massWhere(mass) + ")"; });
            }
        }
        // Altitude rising at one ISA deviation and one mass.
        for (const std::pair<double, double>& keys : neighbours(altitudes)) {
            const double lower = keys.first;
            const double upper = keys.second;
            const auto& below = *altitudes.find(lower);
            for (const double deviation : keysOf(below)) {
                const auto& masses = *below.find(deviation);
                for (const double mass : keysOf(masses))
                    if (const PerformanceEntry* after = entryAt(*named.table, upper, deviation, mass))
                        compareRise(
                            named, twoEntries({lower, deviation, mass}, {upper, deviation, mass}), *masses.find(mass),
                            *after,
                            [&] { return "l'altitude passe de " + number(lower) + " à " + number(upper) + " ft"; },
                            [&] { return "(" + deviationWhere(deviation) + ", " + massWhere(mass) + ")"; });
            }
        }
    }

    /// Interpolation between a table's own neighbouring keys, along each of its three axes.
    void checkInterpolation(const NamedTable& named)
    {
        const AircraftPerformance::AltitudeLevel& altitudes = named.table->table;
        std::vector<Spread> altitudeSpreads;
        for (const double altitude : keysOf(altitudes)) {
            const auto& deviations = *altitudes.find(altitude);
            std::vector<Spread> deviationSpreads;
            for (const double deviation : keysOf(deviations)) {
                const auto& masses = *deviations.find(deviation);
                for (const std::pair<double, double>& keys : neighbours(masses)) {
                    const double lower = keys.first;
                    const double upper = keys.second;
                    Spread pair;
                    pair.add(*masses.find(lower));
                    pair.add(*masses.find(upper));
                    if (!interpolatesSafely(lower, upper, pair))
                        add(FindingKind::notADistance, named,
                            twoEntries({altitude, deviation, lower}, {altitude, deviation, upper}), [&] {
                                return "l'interpolation entre les masses " + number(lower) + " et " + number(upper)
                                       + " kg" + notADistance + " (" + altitudeWhere(altitude) + ", "
                                       + deviationWhere(deviation) + ")";
                            });
                }
                // What the ISA deviation and altitude steps above interpolate between.
                Spread spread;
                for (const double mass : keysOf(masses))
                    spread.add(*masses.find(mass));
                deviationSpreads.push_back(spread);
            }
            checkNeighbours(named, keysOf(deviations), deviationSpreads, [&](double lower, double upper) {
                return "l'interpolation entre les écarts ISA " + deviationText(lower) + " et " + deviationText(upper)
                       + " °C" + notADistance + " (" + altitudeWhere(altitude) + ")";
            });
            Spread spread;
            for (const Spread& each : deviationSpreads)
                spread.add(each);
            altitudeSpreads.push_back(spread);
        }
        checkNeighbours(named, keysOf(altitudes), altitudeSpreads, [&](double lower, double upper) {
            return "l'interpolation entre les altitudes " + number(lower) + " et " + number(upper) + " ft"
                   + notADistance;
        });
    }

    /// Each pair of neighbouring keys of a level, against the figures under both of them.
    template <typename Describe>
    void checkNeighbours(const NamedTable& named, const std::vector<double>& keys, const std::vector<Spread>& spreads,
                         const Describe& describe)
    {
        for (std::size_t i = 1; i < keys.size(); ++i) {
            Spread both = spreads[i - 1];
            both.add(spreads[i]);
            if (!interpolatesSafely(keys[i - 1], keys[i], both))
                add(FindingKind::notADistance, named, noEntry, [&] { return describe(keys[i - 1], keys[i]); });
        }
    }

    /// The mass settings against one another: a default outside the permitted masses is never
    /// one the pilot may fly at.
    void checkMassSettings(const Aircraft& aircraft)
    {
        const std::optional<double>& minMass = aircraft.minMass;
        const std::optional<double>& maxMass = aircraft.maxMass;
        const double defaultMass = aircraft.defaultMass;
        if (minMass && maxMass && *minMass > *maxMass)
            add(FindingKind::massSettings, "minMass", std::nullopt, noEntry, [&] {
                return "masse minimale " + number(*minMass) + " kg au-dessus de la masse maximale " + number(*maxMass)
                       + " kg";
            });
        if (minMass && defaultMass < *minMass)
            add(FindingKind::massSettings, "defaultMass", std::nullopt, noEntry, [&] {
                return "masse par défaut " + number(defaultMass) + " kg sous la masse minimale " + number(*minMass)
                       + " kg";
            });
        else if (maxMass && defaultMass > *maxMass)
            add(FindingKind::massSettings, "defaultMass", std::nullopt, noEntry, [&] {
                return "masse par défaut " + number(defaultMass) + " kg au-dessus de la masse maximale "
                       + number(*maxMass) + " kg";
            });
    }

    void checkMasses(const Aircraft& aircraft, const std::vector<NamedTable>& tables)
    {
        const std::pair<const char*, std::optional<double>> settings[] = {
            {"masse minimale", aircraft.minMass},
            {"masse maximale", aircraft.maxMass},
            {"masse par défaut", aircraft.defaultMass},
        };
        for (const NamedTable& named : tables) {
            double lowest = std::numeric_limits<double>::infinity();
            double highest = -lowest;
            forEachEntry(*named.table, [&](double, double, double mass, const PerformanceEntry&) {
                lowest = std::min(lowest, mass);
                highest = std::max(highest, mass);
            });
            // An empty table holds no masses to compare with; it is a finding of its own.
            if (lowest > highest)
                continue;
            for (const auto& setting : settings) {
                const char* const label = setting.first;
                const std::optional<double>& value = setting.second;
                if (!value || (*value >= lowest && *value <= highest))
                    continue;
                add(FindingKind::massOutsideTables, named, noEntry, [&] {
                    return std::string(label) + " " + number(*value) + " kg hors des masses de la table ("
                           + number(lowest) + " à " + number(highest) + " kg)";
                });
            }
        }
    }

    void checkGrass(const NamedTable& grass, const NamedTable& hard)
    {
        forEachEntry(*grass.table, [&](double altitude, double deviation, double mass, const PerformanceEntry& g) {
            const PerformanceEntry* h = entryAt(*hard.table, altitude, deviation, mass);
            if (!h)
                return;
            // The catalogue's author reads the hard table's member, the pilot the runway.
            const auto versus = [&](bool forAuthor) {
                return (forAuthor ? std::string(" que dans ") + hard.name : std::string(" que sur piste en dur"))
                       + " (";
            };
            const auto where = [&] { return placeOf(altitude, deviation, mass); };
            const NamedEntries entry = oneEntry({altitude, deviation, mass});
            if (g.roll < h->roll)
                add(FindingKind::grassShorterThanHard, grass, entry, [&](bool forAuthor) {
                    return "roulement " + number(g.roll) + " m plus court sur herbe" + versus(forAuthor)
                           + number(h->roll) + " m) " + where();
                });
            if (g.distance < h->distance)
                add(FindingKind::grassShorterThanHard, grass, entry, [&](bool forAuthor) {
                    return "distance totale " + number(g.distance) + " m plus courte sur herbe" + versus(forAuthor)
                           + number(h->distance) + " m) " + where();
                });
        });
    }

private:
    template <typename Describe>
    void add(FindingKind kind, const NamedTable& table, const NamedEntries& entries, const Describe& describe)
    {
        add(kind, table.name, table.kind, entries, describe);
    }

    /// Counts the finding; writes its texts (made by describe(), given whether they are the
    /// author's, when it takes that) only while under the limit, since a faulty table may hold
    /// hundreds of thousands, and only when it names an entry asked for.
    template <typename Describe>
    void add(FindingKind kind, const char* table, std::optional<TableKind> tableKind, const NamedEntries& entries,
             const Describe& describe)
    {
        ++count;
        if (findings.size() >= limit || !wanted(tableKind, entries))
            return;
        DefinitionFinding finding;
        finding.kind = kind;
        finding.table = table;
        finding.tableKind = tableKind;
        finding.entries.assign(entries.keys.begin(), entries.keys.begin() + entries.size);
        if constexpr (std::is_invocable_v<Describe, bool>) {
            finding.text = table + std::string(" : ") + describe(true);
            finding.description = describe(false);
        } else {
            finding.description = describe();
            finding.text = table + std::string(" : ") + finding.description;
        }
        findings.push_back(std::move(finding));
    }

    bool wanted(std::optional<TableKind> tableKind, const NamedEntries& entries) const
    {
        if (!wantedEntries)
            return true;
        if (tableKind != wantedTable)
            return false;
        return std::any_of(entries.keys.begin(), entries.keys.begin() + entries.size, [this](const EntryKeys& keys) {
            return std::find(wantedEntries->begin(), wantedEntries->end(), keys) != wantedEntries->end();
        });
    }

    template <typename Rise, typename Where>
    void compareRise(const NamedTable& table, const NamedEntries& entries, const PerformanceEntry& before,
                     const PerformanceEntry& after, const Rise& rise, const Where& where)
    {
        if (after.roll < before.roll)
            add(FindingKind::fallsAsKeyRises, table, entries, [&] {
                return "le roulement baisse de " + number(before.roll) + " à " + number(after.roll) + " m quand "
                       + rise() + " " + where();
            });
        if (after.distance < before.distance)
            add(FindingKind::fallsAsKeyRises, table, entries, [&] {
                return "la distance totale baisse de " + number(before.distance) + " à " + number(after.distance)
                       + " m quand " + rise() + " " + where();
            });
    }

    std::size_t limit;
    std::optional<TableKind> wantedTable;
    const std::vector<EntryKeys>* wantedEntries = nullptr;
};

Checker& run(const Aircraft& aircraft, Checker& checker)
{
    const std::vector<NamedTable> tables = tablesOf(aircraft);
    for (const NamedTable& named : tables) {
        checker.checkEmpty(named);
        checker.checkEntries(named);
        checker.checkRises(named);
        checker.checkInterpolation(named);
    }
    checker.checkMassSettings(aircraft);
    checker.checkMasses(aircraft, tables);
    if (tables.size() > 2) {
        // A multi-table aircraft: its grass tables against the hard ones they stand beside.
        checker.checkGrass(tables[1], tables[0]);
        if (tables.size() > 3)
            checker.checkGrass(tables[3], tables[2]);
    }
    return checker;
}

}  // namespace

std::string findingsCount(std::size_t findings)
{
    return std::to_string(findings) + (findings == 1 ? " anomalie" : " anomalies");
}

std::vector<DefinitionFinding> checkDefinition(const Aircraft& aircraft, std::size_t limit)
{
    Checker checker(limit);
    return std::move(run(aircraft, checker).findings);
}

std::size_t countDefinitionFindings(const Aircraft& aircraft)
{
    Checker checker(0);
    return run(aircraft, checker).count;
}

std::vector<DefinitionFinding> findingsAtEntries(const Aircraft& aircraft, TableKind table,
                                                 const std::vector<EntryKeys>& entries)
{
    Checker checker(table, entries);
    return std::move(run(aircraft, checker).findings);
}

}  // namespace avelko
