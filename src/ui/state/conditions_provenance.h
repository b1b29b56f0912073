#pragma once
/// @file Where the screen's values came from when "Conditions du jour" wrote them, and what that
/// dialog hands the state to write.

#include <optional>

#include <QString>

#include "conditions.h"
#include "performance_logic.h"

namespace avelko {

/// @brief What "Conditions du jour" worked the screen's values out from. Each part holds only
/// while its field keeps the text written from it: the state drops it once the pilot changes
/// that field by hand.
struct ConditionsProvenance {
    struct Altitude {
        double elevationFt = 0.0;
        double qnhHpa = 0.0;
        double pressureAltitudeFt = 0.0;
        double applied = 0.0;  ///< what the field got, rounded up
    };
    struct Temperature {
        double read = 0.0;
        double applied = 0.0;
    };
    struct Wind {
        WindReport wind;
        QString runway;  ///< the runway end's designator
        double headingDeg = 0.0;
        double applied = 0.0;  ///< the component the field got, headwind positive
    };
    struct Runway {
        QString runway;
        std::optional<double> lengthM;  ///< what the field got; absent when it was emptied
        bool pilots = false;            ///< the pilot's own figure, not the dataset's
    };

    QString metar;      ///< as pasted; empty when the pilot typed the values
    QString aerodrome;  ///< its code
    std::optional<Altitude> altitude;
    std::optional<Temperature> temperature;
    std::optional<Wind> wind;
    std::optional<Runway> takeoffRunway;
    std::optional<Runway> landingRunway;

    bool holdsAny() const { return altitude || temperature || wind || takeoffRunway || landingRunway; }
};

/// @brief What "Appliquer" writes into the screen, already rounded on the safe side; the mass is
/// never part of it. A runway length left absent empties its field.
struct ConditionsToApply {
    double altitude = 0.0;
    double temperature = 0.0;
    double wind = 0.0;
    std::optional<double> takeoffRunwayM;
    std::optional<double> landingRunwayM;
    std::optional<RunwaySurface> surface;  ///< absent: the screen's choice stays as it is
    ConditionsProvenance provenance;
};

}  // namespace avelko
