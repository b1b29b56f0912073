#pragma once
/// @file The one way tests and benchmarks write an aircraft definition. Header-only and free of Qt, so
/// that logic tests and benchmarks can use it without the test support library.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json_document.h"

namespace avelko::fixtures {

/// @brief One grid point as a definition writes it; integers stay integers in the text.
inline Json entryJson(Json roll, Json distance)
{
    return Json{{"roll", std::move(roll)}, {"distance", std::move(distance)}};
}

/// @brief A table of one grid point at 0 ft, ISA deviation 0 and the given mass: a lookup at
/// (0 ft, 15 C, that mass) is exact.
inline Json pointTable(Json roll, Json distance, const std::string& mass = "700")
{
    Json table;
    table["0"]["0"][mass] = entryJson(std::move(roll), std::move(distance));
    return table;
}

/// @brief A table over every altitude x deviation x mass, keys written as integers the way definition
/// files usually write them; figures(altitude, deviation, mass) gives each point's entry.
template <typename Figures>
Json gridTable(const std::vector<int>& altitudes, const std::vector<int>& deviations, const std::vector<int>& masses,
               Figures figures)
{
    Json table = Json::object();
    for (const int altitude : altitudes) {
        Json deviationLevel = Json::object();
        for (const int deviation : deviations) {
            Json massLevel = Json::object();
            for (const int mass : masses)
                massLevel[std::to_string(mass)] = figures(altitude, deviation, mass);
            deviationLevel[std::to_string(deviation)] = std::move(massLevel);
        }
        table[std::to_string(altitude)] = std::move(deviationLevel);
    }
    return table;
}

/// @brief A definition written member by member, in the order of the calls (stored texts keep it).
class DefinitionBuilder {
public:
    explicit DefinitionBuilder(const std::string& name) { json_["name"] = name; }

    /// @brief "coeff" or "multi"; without it a definition reads as "coeff".
    DefinitionBuilder& type(const std::string& kind) { return with("type", kind); }

    /// @brief Any member: defaultMass, minMass, maxMass, isMassLocked, grassFactor, a table…
    DefinitionBuilder& with(const std::string& member, Json value)
    {
        json_[member] = std::move(value);
        return *this;
    }

    /// @brief The tables of the "coeff" kind.
    DefinitionBuilder& coeffTables(Json takeoffTable, Json landing)
    {
        with("takeoffTable", std::move(takeoffTable));
        return with("landing", std::move(landing));
    }

    /// @brief The tables of the "multi" kind; the grass landing table is optional.
    DefinitionBuilder& multiTables(Json takeoffDur, Json takeoffHerbe, Json landing,
                                   std::optional<Json> landingHerbe = std::nullopt)
    {
        with("takeoffDur", std::move(takeoffDur));
        with("takeoffHerbe", std::move(takeoffHerbe));
        with("landing", std::move(landing));
        if (landingHerbe)
            with("landingHerbe", std::move(*landingHerbe));
        return *this;
    }

    const Json& json() const { return json_; }
    operator Json() const { return json_; }
    /// @brief The definition as text, compact or indented as Json::dump takes it.
    std::string text(int indent = -1) const { return json_.dump(indent); }

private:
    Json json_;
};

}  // namespace avelko::fixtures
