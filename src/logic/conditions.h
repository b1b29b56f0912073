#pragma once
/// @file Today's conditions as the pilot reads them (a METAR, a QNH, a wind and a runway heading)
/// turned into what the tables want: a pressure altitude, a temperature and a wind component.
/// Pure C++, no I/O.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace avelko {

/// @brief The wind group of a METAR. Directions are degrees true, speeds knots (MPS and KMH
/// converted).
struct MetarWind {
    std::optional<double> direction;  ///< absent for VRB and for /////KT
    bool variable = false;            ///< VRBff: no mean direction
    std::optional<double> speed;      ///< absent for /////KT; 0 for 00000KT (calm)
    std::optional<double> gust;       ///< the Ggg part, when given
    /// @brief The variable sector dddVddd that may follow the wind group, clockwise from `from`.
    std::optional<double> sectorFrom;
    std::optional<double> sectorTo;
};

/// @brief What could be read from one METAR line. Unknown groups are skipped; nothing throws.
struct MetarReport {
    std::string station;  ///< the four-letter ICAO code; empty when none was read
    std::optional<MetarWind> wind;
    std::optional<double> temperature;  ///< °C
    std::optional<double> dewPoint;     ///< °C
    std::optional<double> qnh;          ///< hPa; an Annnn group is converted from inches of mercury
    bool cavok = false;
    bool automatic = false;  ///< AUTO
    bool corrected = false;  ///< COR
    bool nil = false;        ///< NIL: no report
    /// @brief In French, what a pilot must know could not be read ("Vent illisible : 27O15KT").
    std::vector<std::string> problems;
};

/// @brief Reads a METAR or SPECI line as pasted (with or without the "METAR" word, a date/time
/// group, a trailing "="). Groups after RMK, TEMPO, BECMG or NOSIG are ignored. A speed "P99"
/// (more than 99) reads as 100. A blank line reads as nothing, without problems.
MetarReport parseMetar(std::string_view line);

/// @brief The pressure altitude of an elevation for a QNH, ISA formula:
/// elevation + 145366.45 × (1 − (QNH / 1013.25)^0.190284), ft. The caller checks the QNH first:
/// one that is not positive gives no altitude worth the name.
double pressureAltitude(double elevationFt, double qnhHpa);

/// @brief The density altitude, for information: pressure altitude + 118.8 × ISA deviation, ft.
double densityAltitude(double pressureAltitudeFt, double temperatureC);

/// @brief A direction brought into [0, 360) degrees.
double normalisedDegrees(double degrees);

/// @brief The wind against a runway: headwind positive (negative for a tailwind), crosswind
/// positive from the right of the runway heading. Knots.
struct WindComponents {
    double headwind = 0.0;
    double crosswind = 0.0;
};

/// @brief The components of a wind from `windFromDeg` at `speedKt` on a runway of that heading.
WindComponents windComponents(double windFromDeg, double speedKt, double runwayHeadingDeg);

/// @brief A wind as the pilot holds it in the conditions: a mean direction (absent when
/// variable), a speed and a gust, knots; and the variable sector (dddVddd), when known.
struct WindReport {
    std::optional<double> direction;
    double speed = 0.0;
    std::optional<double> gust;
    /// @brief Clockwise from `sectorFrom` to `sectorTo`: the safe figures take the worst direction of it.
    std::optional<double> sectorFrom;
    std::optional<double> sectorTo;
};

/// @brief The wind component the screen gets, on the safe side: the headwind component of the
/// mean wind rounded down; a gust never credited as headwind; a tailwind's magnitude rounded up,
/// with the gust speed when there is one; a variable wind (no direction) a tailwind of its speed
/// (gust included). With a variable sector, the direction of it that gives the least headwind
/// (or the most tailwind). Whole knots, headwind positive. A value within a millionth of a knot
/// of a whole number counts as that number (7 kt computed as 6.9999999 stays 7).
double safeWindComponent(const WindReport& wind, double runwayHeadingDeg);

/// @brief The altitude the screen gets: the pressure altitude rounded up to the foot (a whole
/// number, to a millionth of a foot, is kept).
double safeAltitude(double pressureAltitudeFt);

/// @brief The temperature the screen gets: rounded up to the degree (a whole number, to a
/// millionth of a degree, is kept).
double safeTemperature(double temperatureC);

/// @brief The strongest crosswind the wind may bring (gust included), magnitude in knots; a
/// variable wind counts as fully across; with a variable sector, its direction most across.
double worstCrosswind(const WindReport& wind, double runwayHeadingDeg);

/// @brief A runway surface as an open dataset writes it, sorted into what the screen can choose.
enum class SurfaceClass { hard, grass, unknown };

/// @brief ASP, CON, PEM, MAC, paved, asphalt, concrete, hard… are hard; GRS, grass, turf, G… are
/// grass; anything else (UNK, dirt, snow, gravel, empty) is unknown. Case and spaces ignored.
SurfaceClass classifySurface(std::string_view surface);

/// @brief The average slope in percent from the threshold one takes off or lands from to the
/// other end: positive uphill. Absent when an elevation is missing or the length is not positive.
std::optional<double> runwaySlopePercent(std::optional<double> startElevationFt, std::optional<double> endElevationFt,
                                         double lengthFt);

}  // namespace avelko
