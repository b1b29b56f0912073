#pragma once
/// @file The aerodromes the application ships (an offline extract of an open dataset), their
/// runway ends, and the pilot's own corrections to them. Pure C++, no I/O: the caller hands the
/// shipped text in.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conditions.h"

namespace avelko {

/// @brief One end of a runway as the dataset gives it.
struct RunwayThreshold {
    std::string ident;                   ///< designator, magnetic ("07L", "29R", "05H")
    std::optional<double> headingTrue;   ///< degrees true
    std::optional<double> elevationFt;   ///< threshold elevation
    double displacedThresholdFt = 0.0;   ///< 0 when the dataset gives none
};

/// @brief One runway: physical length and surface as the dataset writes them, and its two ends.
struct Runway {
    std::optional<double> lengthFt;  ///< physical length, not a declared distance; absent or 0 when unknown
    std::string surface;             ///< free text, as in the dataset
    RunwayThreshold low;             ///< the low-numbered end
    RunwayThreshold high;            ///< the high-numbered end
};

/// @brief One aerodrome.
struct Aerodrome {
    std::string ident;         ///< "LFPN", "FR-0158"
    std::string name;          ///< as the dataset writes it (UTF-8)
    std::string municipality;  ///< may be empty
    std::optional<double> elevationFt;
    std::vector<Runway> runways;
};

/// @brief The pilot's own figures for one runway end, read from the chart; each replaces the
/// dataset's when present.
struct RunwayCorrection {
    std::string aerodrome;    ///< aerodrome ident
    std::string designator;   ///< the runway end, as RunwayEnd::designator
    std::optional<double> takeoffLengthM;
    std::optional<double> landingLengthM;
    std::optional<SurfaceClass> surface;
};

/// @brief One direction of use of a runway: take off or land from `designator` towards the
/// other end.
struct RunwayEnd {
    std::size_t runway = 0;            ///< index in Aerodrome::runways
    bool fromLow = true;               ///< starts at the low end
    std::string designator;            ///< "07L"
    std::optional<double> heading;     ///< degrees true; from the designator (× 10, magnetic) when the dataset has none
    bool headingFromDesignator = false;
    std::optional<double> takeoffLengthM;  ///< the physical length
    std::optional<double> landingLengthM;  ///< the physical length less the displaced threshold at this end
    SurfaceClass surface = SurfaceClass::unknown;
    std::string surfaceText;           ///< as the dataset writes it
    std::optional<double> slopePercent;  ///< from this end to the other, positive uphill
    bool corrected = false;            ///< a RunwayCorrection of the pilot's was applied
};

/// @brief Both ends of every runway of the aerodrome, in the dataset's order (low end first),
/// with the corrections of that aerodrome applied.
std::vector<RunwayEnd> runwayEnds(const Aerodrome& aerodrome, const std::vector<RunwayCorrection>& corrections = {});

/// @brief The end most into the wind: the smallest angle between the wind's direction and the
/// heading; equal angles, the longer take-off length. Without a wind direction (unknown or
/// variable), or calm, the longest. Absent when there is no end with a heading.
std::optional<std::size_t> endMostIntoWind(const std::vector<RunwayEnd>& ends, const WindReport& wind);

/// @brief The aerodromes the application ships, looked up by code and completed as typed.
class AerodromeDirectory {
public:
    AerodromeDirectory() = default;
    /// @brief Reads what compactAerodromes wrote; throws std::runtime_error on a malformed text.
    static AerodromeDirectory fromCompact(std::string_view text);

    const std::vector<Aerodrome>& all() const { return aerodromes; }
    /// @brief The aerodrome of that code, case ignored.
    const Aerodrome* find(std::string_view ident) const;
    /// @brief Indexes into all() for what the pilot typed: codes that start with it first, then
    /// names or towns that contain it (case and accents ignored), at most `limit`.
    std::vector<std::size_t> complete(std::string_view typed, std::size_t limit = 20) const;

private:
    std::vector<Aerodrome> aerodromes;
    std::vector<std::string> foldedCodes;  ///< upper-case codes, in all()'s order (code order)
    std::vector<std::string> foldedNames;  ///< code, name and town, folded, one line each, in all()'s order
};

/// @brief The shipped text from the dataset's two CSV files (as published, or already filtered):
/// the French airfields that are open and not heliports, seaplane or balloon bases, and their
/// open runways. Throws std::runtime_error when a file lacks a column it needs.
std::string compactAerodromes(std::string_view airportsCsv, std::string_view runwaysCsv);

}  // namespace avelko
