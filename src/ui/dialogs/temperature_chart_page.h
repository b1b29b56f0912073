#pragma once
/// @file The chart page of "Détail du calcul": the distances over 15 m against the temperature.

#include <QWidget>

#include "state/performance_calculator_state.h"

class QChartView;

namespace avelko {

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
