#pragma once
/// @file The chart page of "Détail du calcul": the distances over 15 m against the temperature.

#include <optional>
#include <utility>
#include <vector>

#include <QWidget>

#include "state/performance_calculator_state.h"

class QChartView;

namespace avelko {

/// @brief The distances over 15 m of one temperature, from the same computation as the screen's.
struct TemperaturePoint {
    double temperature = 0.0;
    double takeoffDistance = 0.0;
    double takeoffDistanceWithMargin = 0.0;
    double landingDistance = 0.0;
    double landingDistanceWithMargin = 0.0;
    bool takeoffExtrapolated = false;
    bool landingExtrapolated = false;
};

/// @brief Where a section's figures stop coming from the tables, found to a hundredth of a degree
/// between two sampled temperatures; absent when the section never changes over the range.
struct ExtrapolationEdges {
    std::optional<double> below;  ///< extrapolated under this temperature
    std::optional<double> above;  ///< extrapolated over this temperature
    bool everywhere = false;      ///< extrapolated over the whole range
};

/// @brief The distances over [from, to] every step degrees, both ends included; inputs must be complete.
std::vector<TemperaturePoint> sweepTemperature(const Aircraft& aircraft, const PerformanceCase& inputs, double from,
                                               double to, double step);

/// @brief Where take-off (landing = false) or landing figures become extrapolated over a sweep.
ExtrapolationEdges extrapolationEdges(const Aircraft& aircraft, const PerformanceCase& inputs,
                                      const std::vector<TemperaturePoint>& points, bool landing);

/// @brief The temperatures the chart spans: -20 to +45 °C, widened to hold the one entered.
std::pair<double, double> chartTemperatureRange(double entered);

/// @brief The four distances over 15 m against the temperature, around the case of a result,
/// with the stretches that come from extrapolation dotted and named under the chart.
class TemperatureChartPage : public QWidget {
    Q_OBJECT
public:
    /// @param result a result whose figures the screen shows
    /// @param scale the text scale of the screen (large text)
    TemperatureChartPage(const CalculationResult& result, double scale, QWidget* parent = nullptr);

    QChartView* chartView() const { return chart; }
    /// @brief Re-reads the theme's colours.
    void applyColors();

protected:
    void changeEvent(QEvent* event) override;

private:
    QChartView* chart = nullptr;
    QWidget* legend = nullptr;
    bool applyingColors = false;
};

}  // namespace avelko
