// The check of a definition's tables: what a catalogue author should look at, without refusing.

#include "performance_logic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "number_text.h"

namespace avelko {

namespace {

struct NamedTable {
    const char* name;
    const AircraftPerformance* table;
};

std::vector<NamedTable> tablesOf(const Aircraft& aircraft)
{
    if (const auto* multi = dynamic_cast<const AircraftWithMultiTables*>(&aircraft)) {
        std::vector<NamedTable> tables{
            {"takeoffDur", &multi->takeoffDur}, {"takeoffHerbe", &multi->takeoffHerbe}, {"landing", &multi->landing}};
        if (multi->landingHerbe)
            tables.push_back({"landingHerbe", &*multi->landingHerbe});
        return tables;
    }
    if (const auto* coeff = dynamic_cast<const AircraftWithCoeff*>(&aircraft))
        return {{"takeoffTable", &coeff->takeoffTable}, {"landing", &coeff->landing}};
    return {{"landing", &aircraft.landing}};
}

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

class Checker {
public:
    std::vector<DefinitionFinding> findings;

    void checkEntries(const NamedTable& named)
    {
        forEachEntry(*named.table, [&](double altitude, double deviation, double mass, const PerformanceEntry& e) {
            const std::string where = placeOf(altitude, deviation, mass);
            if (e.roll <= 0)
                add(FindingKind::notPositive, named.name,
                    "roulement nul ou négatif (" + number(e.roll) + " m) " + where);
            if (e.distance <= 0)
                add(FindingKind::notPositive, named.name,
                    "distance totale nulle ou négative (" + number(e.distance) + " m) " + where);
            if (e.roll > e.distance)
                add(FindingKind::rollBeyondDistance, named.name,
                    "roulement " + number(e.roll) + " m plus long que la distance totale " + number(e.distance) + " m "
                        + where);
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
                for (const auto& [lower, upper] : neighbours(masses))
                    compareRise(named.name, *masses.find(lower), *masses.find(upper),
                                "la masse passe de " + number(lower) + " à " + number(upper) + " kg",
                                "(" + altitudeWhere(altitude) + ", " + deviationWhere(deviation) + ")");
            }
            // ISA deviation rising at one altitude and one mass.
            for (const auto& [lower, upper] : neighbours(deviations)) {
                const auto& below = *deviations.find(lower);
                const auto& above = *deviations.find(upper);
                for (const double mass : keysOf(below))
                    if (const PerformanceEntry* after = above.find(mass))
                        compareRise(named.name, *below.find(mass), *after,
                                    "l'écart ISA passe de " + deviationText(lower) + " à " + deviationText(upper)
                                        + " °C",
                                    "(" + altitudeWhere(altitude) + ", " + massWhere(mass) + ")");
            }
        }
        // Altitude rising at one ISA deviation and one mass.
        for (const auto& [lower, upper] : neighbours(altitudes)) {
            const auto& below = *altitudes.find(lower);
            for (const double deviation : keysOf(below)) {
                const auto& masses = *below.find(deviation);
                for (const double mass : keysOf(masses))
                    if (const PerformanceEntry* after = entryAt(*named.table, upper, deviation, mass))
                        compareRise(named.name, *masses.find(mass), *after,
                                    "l'altitude passe de " + number(lower) + " à " + number(upper) + " ft",
                                    "(" + deviationWhere(deviation) + ", " + massWhere(mass) + ")");
            }
        }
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
            // An empty table holds no masses to compare with; its lookups say so themselves.
            if (lowest > highest)
                continue;
            for (const auto& [label, value] : settings) {
                if (!value || (*value >= lowest && *value <= highest))
                    continue;
                add(FindingKind::massOutsideTables, named.name,
                    std::string(label) + " " + number(*value) + " kg hors des masses de la table (" + number(lowest)
                        + " à " + number(highest) + " kg)");
            }
        }
    }

    void checkGrass(const NamedTable& grass, const NamedTable& hard)
    {
        forEachEntry(*grass.table, [&](double altitude, double deviation, double mass, const PerformanceEntry& g) {
            const PerformanceEntry* h = entryAt(*hard.table, altitude, deviation, mass);
            if (!h)
                return;
            const std::string versus = std::string(" que dans ") + hard.name + " (";
            const std::string where = placeOf(altitude, deviation, mass);
            if (g.roll < h->roll)
                add(FindingKind::grassShorterThanHard, grass.name,
                    "roulement " + number(g.roll) + " m plus court sur herbe" + versus + number(h->roll) + " m) "
                        + where);
            if (g.distance < h->distance)
                add(FindingKind::grassShorterThanHard, grass.name,
                    "distance totale " + number(g.distance) + " m plus courte sur herbe" + versus + number(h->distance)
                        + " m) " + where);
        });
    }

private:
    void add(FindingKind kind, const std::string& table, const std::string& text)
    {
        findings.push_back({kind, table, table + " : " + text});
    }

    void compareRise(const char* table, const PerformanceEntry& before, const PerformanceEntry& after,
                     const std::string& rise, const std::string& where)
    {
        if (after.roll < before.roll)
            add(FindingKind::fallsAsKeyRises, table,
                "le roulement baisse de " + number(before.roll) + " à " + number(after.roll) + " m quand " + rise + " "
                    + where);
        if (after.distance < before.distance)
            add(FindingKind::fallsAsKeyRises, table,
                "la distance totale baisse de " + number(before.distance) + " à " + number(after.distance) + " m quand "
                    + rise + " " + where);
    }
};

}  // namespace

std::string findingsCount(std::size_t findings)
{
    return std::to_string(findings) + (findings == 1 ? " anomalie" : " anomalies");
}

std::vector<DefinitionFinding> checkDefinition(const Aircraft& aircraft)
{
    const std::vector<NamedTable> tables = tablesOf(aircraft);
    Checker checker;
    for (const NamedTable& named : tables) {
        checker.checkEntries(named);
        checker.checkRises(named);
    }
    checker.checkMasses(aircraft, tables);
    if (tables.size() > 2) {
        // A multi-table aircraft: its grass tables against the hard ones they stand beside.
        checker.checkGrass(tables[1], tables[0]);
        if (tables.size() > 3)
            checker.checkGrass(tables[3], tables[2]);
    }
    return checker.findings;
}

}  // namespace avelko
