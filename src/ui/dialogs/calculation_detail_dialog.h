#pragma once
/// @file "Détail du calcul": how each figure of the result view was reached, step by step, and how
/// the distances move with the temperature.

#include "dialogs/app_dialog.h"
#include "state/performance_calculator_state.h"

class QChartView;
class QStackedWidget;
class QTabBar;

namespace avelko {

/// @brief Three pages: the chain behind the take-off figures, the one behind the landing figures,
/// and the chart of the distances against the temperature. Opened over the calculator screen; a
/// click outside or Escape closes it. Deletes itself when closed.
class CalculationDetailDialog : public AppDialog {
    Q_OBJECT
public:
    enum class Page { takeoff, landing, chart };

    /// @param result a result whose figures the screen shows
    /// @param scale the text scale of the screen (large text)
    CalculationDetailDialog(QWidget* parent, const CalculationResult& result, ResultSection section, double scale);

    Page page() const;
    void showPage(Page page);
    /// @brief Null until the chart page has been shown.
    QChartView* chartView() const { return chart; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildPage(int index);
    QWidget* buildSectionPage(ResultSection section);
    QWidget* buildChartPage();

    CalculationResult result;  ///< the case and its chain, as the screen showed them when opened
    double scale = 1.0;
    QTabBar* tabs = nullptr;
    QStackedWidget* pages = nullptr;
    QChartView* chart = nullptr;
};

}  // namespace avelko
