#pragma once
/// @file How hot or how heavy is too much for a runway: the highest temperature and mass at which
/// a section's distance with margin still fits, and whether it fits a few degrees warmer.
/// Every answer comes from the chain behind the figures (explainCorrectedPerformance), run at the
/// values it names. Pure C++, no I/O.

#include <optional>
#include <vector>

#include "performance_logic.h"

namespace avelko {

/// @brief What a search for a limit found.
enum class LimitKind {
    limit,           ///< it fits from the entered value up to `value`, not just beyond it
    noLimitInRange,  ///< it fits from the entered value to the end of the range searched
    doesNotFitNow,   ///< the entered case does not fit
    notComputable,   ///< no runway length, or no figures to compare at the entered case
    massLocked,      ///< the aircraft flies at one mass: there is no mass limit to offer
};

/// @brief One limit of one section: a temperature (°C) or a mass (kg).
///
/// "Fits" is what the screen's runway line says: the entered case changed only in that value has
/// figures, all of them distances, and runwayMargin says the section's distance with margin fits.
/// The figures are piecewise linear between the table keys, so the search runs the chain at every
/// key in its way and halves only inside one linear piece: nothing between two values it reports
/// as fitting is skipped, whatever the tables do.
struct RunwayLimit {
    LimitKind kind = LimitKind::notComputable;
    /// @brief limit: the highest whole value such that every value from the entered one up to it
    /// fits (the entered value itself when it is not whole and the next whole value already fails).
    /// noLimitInRange: the end of the range searched (below the entered value when that already
    /// lies beyond it). doesNotFitNow: the highest whole value such that every value from the
    /// range's start (rounded up to a whole value) up to it fits; absent when the start itself does
    /// not fit or is not below the entered value. Absent for the other kinds.
    std::optional<double> value;
    /// @brief limit, and doesNotFitNow with a value: the lowest value found above `value` that
    /// does not fit; value < beyond <= value + 1.
    std::optional<double> beyond;
    /// @brief Some figure the answer rests on is extrapolated (or, for an aircraft whose tables
    /// hold at reference conditions only, outside them): from where the search starts up to
    /// `beyond` or the range's end; for doesNotFitNow without a value, the entered case's.
    bool extrapolated = false;

    bool operator==(const RunwayLimit&) const = default;
};

/// @brief A section's two limits against its runway.
///
/// The temperature's range is what the section's table covers at the entered altitude: from its
/// lowest to its highest ISA deviation key at the altitudes it reads. The mass's range runs from
/// the aircraft's minMass to its maxMass, each when set, else from the lowest to the highest mass
/// key the section's table reads at the entered altitude and temperature.
struct SectionLimits {
    RunwayLimit temperature;
    RunwayLimit mass;
    bool operator==(const SectionLimits&) const = default;
};

/// @brief One section at one temperature of the short table.
struct SectionAtTemperature {
    bool figures = false;             ///< figures to show: data, and every figure a distance
    double distanceWithMargin = 0.0;  ///< as computed; the screen shows it rounded up
    /// @brief Against the section's runway; absent without a length or without figures.
    std::optional<RunwayMargin> runway;
    bool extrapolated = false;
    bool operator==(const SectionAtTemperature&) const = default;
};

/// @brief One row of the short table: the case at one temperature.
struct TemperatureRow {
    double temperature = 0.0;
    SectionAtTemperature takeoff;
    SectionAtTemperature landing;
    bool operator==(const TemperatureRow&) const = default;
};

/// @brief What the short table adds to the entered temperature, in its order.
inline constexpr double temperatureRowSteps[] = {0.0, 5.0, 10.0, 15.0};

/// @brief The runway lengths available for each section (m); absent when not entered.
struct RunwayLengths {
    std::optional<double> takeoff;
    std::optional<double> landing;
};

/// @brief Everything the limits of the entered case say.
struct RunwayLimits {
    SectionLimits takeoff;
    SectionLimits landing;
    std::vector<TemperatureRow> temperatures;  ///< one row per temperatureRowSteps
};

/// @brief The limits of each section against its runway, and the short temperature table.
RunwayLimits runwayLimits(const Aircraft& aircraft, const PerformanceCase& inputs, const RunwayLengths& runways);

/// @brief How many times runwayLimits has run in this process, and how many runs of the correction
/// chain (correctionChainRuns) those made: the interface's tests tell the figures of a keystroke
/// from its limits with them.
struct LimitSearchRuns {
    unsigned long long searches = 0;
    unsigned long long chains = 0;
};
LimitSearchRuns runwayLimitsRuns();

}  // namespace avelko
