#pragma once
/// @file Aircraft definitions, performance tables and the corrections of the final figures.
/// Pure C++: no Qt, no I/O. Every formula keeps the order of operations that the
/// manufacturer's method gives, so results are bit-for-bit reproducible.

#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json_document.h"

namespace avelko {

/// @brief Raised when an aircraft definition or a table cannot be read; what() names the member at fault.
class DefinitionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// @brief How a figure was obtained, in rising severity.
enum class CalculationStatus { exact, interpolated, extrapolated, noData };

/// @brief The most severe status of the list.
CalculationStatus _getWorstStatus(std::initializer_list<CalculationStatus> statuses);

/// @brief y0 + ((x - x0) * (y1 - y0)) / (x1 - x0), or y0 when x1 == x0.
double interpolateLinear(double x, double x0, double y0, double x1, double y1);

/// @brief temperature - (15 - (2 * altitude) / 1000).
double isaDeviation(double altitude, double temperature);

/// @brief A map that keeps the order in which its keys were inserted.
template <typename V>
using OrderedLevel = std::vector<std::pair<double, V>>;

/// @brief One grid point: ground roll and distance over 15 m, metres.
struct PerformanceEntry {
    double roll = 0.0;
    double distance = 0.0;

    static PerformanceEntry fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const PerformanceEntry&) const = default;
};

/// @brief The answer of a lookup.
struct PerformanceResult {
    PerformanceEntry entry;
    CalculationStatus status = CalculationStatus::noData;
    bool operator==(const PerformanceResult&) const = default;
};

/// @brief One table: altitude (ft) -> ISA deviation (°C) -> mass (kg) -> entry.
class AircraftPerformance {
public:
    using MassLevel = OrderedLevel<PerformanceEntry>;
    using DeviationLevel = OrderedLevel<MassLevel>;
    using AltitudeLevel = OrderedLevel<DeviationLevel>;

    struct Bounds {
        double lower = 0.0;
        double upper = 0.0;
        CalculationStatus status = CalculationStatus::noData;
        bool operator==(const Bounds&) const = default;
    };

    AircraftPerformance() = default;
    explicit AircraftPerformance(AltitudeLevel table) : table(std::move(table)) {}

    /// @brief Reads a table; throws DefinitionError on a malformed document. Keys are strict
    /// decimal texts; a key or figure that is not a finite number is refused.
    static AircraftPerformance fromJson(const Json& json);
    Json toJson() const;

    bool isEmpty() const { return table.empty(); }
    /// @brief How many entries (roll and distance) the table holds.
    std::size_t entryCount() const;
    PerformanceResult calculate(double altitude, double temperature, double mass) const;

    /// @brief Bracketing keys of value among keys sorted ascending and distinct.
    static Bounds _getBoundsAndStatus(const std::vector<double>& sortedKeys, double value);

    AltitudeLevel table;

    bool operator==(const AircraftPerformance&) const = default;

private:
    PerformanceResult _interpolateTemp(double altitudeKey, double isaDeviation, double mass) const;
    PerformanceResult _interpolateMass(double altitudeKey, double deviationKey, double mass) const;
};

/// @brief Most entries all the tables of one definition may hold together: real tables hold a
/// few hundred, and each entry costs memory and reading time at every start.
inline constexpr std::size_t maxDefinitionEntries = 100'000;

/// @brief An aircraft definition; immutable once read.
class Aircraft {
public:
    virtual ~Aircraft() = default;

    /// @brief Reads either kind after "type"; throws DefinitionError on a malformed document,
    /// a number member that is not finite included. The message is French: it reaches the user.
    static std::unique_ptr<Aircraft> fromJson(const Json& json);
    virtual Json toJson() const = 0;

    virtual PerformanceResult getTakeoffPerformance(std::string_view runwaySurface, double altitude,
                                                    double temperature, double mass) const = 0;
    virtual PerformanceResult getLandingPerformance(std::string_view runwaySurface, double altitude,
                                                    double temperature, double mass) const = 0;
    virtual double calculateWindFactorTakeoff(double wind) const;
    virtual double calculateWindFactorLanding(double wind) const;
    CalculationStatus getWindStatus(double wind) const;

    /// @brief True when the name contains "WT9".
    bool isWt9() const;

    std::string name;
    double defaultMass = 900.0;
    std::optional<double> minMass;
    std::optional<double> maxMass;
    bool isMassLocked = false;
    AircraftPerformance landing;

protected:
    Aircraft() = default;
};

/// @brief Kind "coeff": hard-runway tables and one grass factor.
class AircraftWithCoeff : public Aircraft {
public:
    static std::unique_ptr<AircraftWithCoeff> fromJson(const Json& json);
    Json toJson() const override;
    PerformanceResult getTakeoffPerformance(std::string_view runwaySurface, double altitude,
                                            double temperature, double mass) const override;
    PerformanceResult getLandingPerformance(std::string_view runwaySurface, double altitude,
                                            double temperature, double mass) const override;

    AircraftPerformance takeoffTable;
    double grassFactor = 1.15;
};

/// @brief Kind "multi": separate hard and grass take-off tables, optional grass landing table.
class AircraftWithMultiTables : public Aircraft {
public:
    static std::unique_ptr<AircraftWithMultiTables> fromJson(const Json& json);
    Json toJson() const override;
    PerformanceResult getTakeoffPerformance(std::string_view runwaySurface, double altitude,
                                            double temperature, double mass) const override;
    PerformanceResult getLandingPerformance(std::string_view runwaySurface, double altitude,
                                            double temperature, double mass) const override;

    AircraftPerformance takeoffDur;
    AircraftPerformance takeoffHerbe;
    std::optional<AircraftPerformance> landingHerbe;
};

/// @brief The figures shown to the pilot.
struct CorrectedPerformance {
    double takeoffRoll = 0.0;
    double takeoffDistance = 0.0;
    double takeoffDistanceWithMargin = 0.0;
    double landingRoll = 0.0;
    double landingDistance = 0.0;
    double landingDistanceWithMargin = 0.0;
    double windFactorTakeoff = 1.0;
    double windFactorLanding = 1.0;
    double marginFactor = 1.2;
    CalculationStatus status = CalculationStatus::noData;
    bool outsideReferenceConditions = false;
};

/// @brief Raw figures corrected for wind, runway condition and pilot margin. Texts are UTF-8.
CorrectedPerformance computeCorrectedPerformance(const Aircraft& aircraft, std::string_view aircraftName,
                                                 double altitude, double temperature, double mass,
                                                 double wind, std::string_view runwaySurface,
                                                 std::string_view runwayCondition,
                                                 std::string_view pilotLevel);

}  // namespace avelko
