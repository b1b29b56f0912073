#pragma once
/// @file The aircraft the interface benchmarks compute with: three altitudes, three ISA deviations
/// and two masses for take-off, so that figures between keys and beyond them both occur.

#include "performance_logic.h"

namespace avelko::bench {

inline Json benchAircraft()
{
    return Json::parse(R"({
      "name": "Banc",
      "defaultMass": 900,
      "takeoffTable": {
        "0":    {"-10": {"800": {"roll": 190, "distance": 370}, "900": {"roll": 210, "distance": 390}},
                 "0":   {"800": {"roll": 200, "distance": 380}, "900": {"roll": 220, "distance": 400}},
                 "10":  {"800": {"roll": 210, "distance": 395}, "900": {"roll": 230, "distance": 420}}},
        "4000": {"-10": {"800": {"roll": 260, "distance": 480}, "900": {"roll": 290, "distance": 520}},
                 "0":   {"800": {"roll": 280, "distance": 510}, "900": {"roll": 310, "distance": 550}},
                 "10":  {"800": {"roll": 300, "distance": 540}, "900": {"roll": 330, "distance": 580}}},
        "8000": {"-10": {"800": {"roll": 350, "distance": 620}, "900": {"roll": 390, "distance": 680}},
                 "0":   {"800": {"roll": 380, "distance": 660}, "900": {"roll": 420, "distance": 720}},
                 "10":  {"800": {"roll": 410, "distance": 700}, "900": {"roll": 450, "distance": 760}}}},
      "landing": {
        "0":    {"0": {"800": {"roll": 140, "distance": 330}, "900": {"roll": 150, "distance": 350}}},
        "8000": {"0": {"800": {"roll": 170, "distance": 390}, "900": {"roll": 180, "distance": 410}}}}
    })");
}

}  // namespace avelko::bench
