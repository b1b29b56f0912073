#pragma once
/// @file The aircraft whose figures the result tests know by heart.

#include <string>

#include "performance_logic.h"

namespace avelko::testing {

/// Coefficient kind with the default grass factor: two altitudes, two deviations, two masses;
/// 900 kg at 0 ft and ISA gives 400 m take-off.
inline Json referenceAircraft(const std::string& name)
{
    Json definition = Json::parse(R"({
      "takeoffTable": {
        "0":    {"0":  {"800": {"roll": 200, "distance": 380}, "900": {"roll": 220, "distance": 400}},
                 "10": {"800": {"roll": 210, "distance": 395}, "900": {"roll": 230, "distance": 420}}},
        "2000": {"0":  {"800": {"roll": 240, "distance": 450}, "900": {"roll": 260, "distance": 480}},
                 "10": {"800": {"roll": 250, "distance": 465}, "900": {"roll": 270, "distance": 500}}}},
      "landing": {
        "0":    {"0":  {"800": {"roll": 140, "distance": 330}, "900": {"roll": 150, "distance": 350}},
                 "10": {"800": {"roll": 145, "distance": 340}, "900": {"roll": 155, "distance": 360}}},
        "2000": {"0":  {"800": {"roll": 160, "distance": 370}, "900": {"roll": 170, "distance": 390}},
                 "10": {"800": {"roll": 165, "distance": 380}, "900": {"roll": 175, "distance": 400}}}}
    })");
    definition["name"] = name;
    return definition;
}

}  // namespace avelko::testing
