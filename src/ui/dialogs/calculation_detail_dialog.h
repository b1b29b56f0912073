#pragma once
/// @file "Détail du calcul": how each figure of the result view was reached, step by step, and how
/// the distances move with the temperature.

#include <memory>
#include <optional>
#include <vector>

#include <QFont>
#include <QTextLayout>

#include "dialogs/app_dialog.h"
#include "state/performance_calculator_state.h"

class QChartView;
class QStackedWidget;
class QTabBar;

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

/// @brief Lines of text in tones, wrapped to the width given and painted in the theme's colours;
/// one widget for a whole page, laid out once per width. Each line may carry a role, by which
/// the lines are found again.
class DetailText : public QWidget {
    Q_OBJECT
public:
    enum class Tone { body, muted, heading, warning, result };
    struct Line {
        QString text;
        Tone tone = Tone::body;
        QString role;
        bool gapBefore = false;
    };

    explicit DetailText(double scale, QWidget* parent = nullptr);

    void add(const QString& text, Tone tone, const QString& role = QString());
    /// @brief A heading after a gap.
    void heading(const QString& text);

    const std::vector<Line>& lines() const { return all; }
    /// @brief The texts of the lines of a role, in order.
    QStringList texts(const QString& role) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOut(int width) const;

    std::vector<Line> all;
    QFont body, bold, caption;
    mutable std::vector<std::unique_ptr<QTextLayout>> layouts;
    mutable int laidWidth = -1;
    mutable int laidHeight = 0;
};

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
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildPage(int index);
    QWidget* buildSectionPage(ResultSection section);
    QWidget* buildChartPage();
    void applyChartColors();

    CalculationResult result;  ///< the case and its chain, as the screen showed them when opened
    double scale = 1.0;
    QTabBar* tabs = nullptr;
    QStackedWidget* pages = nullptr;
    QChartView* chart = nullptr;
    QWidget* legend = nullptr;
    bool applyingColors = false;
};

}  // namespace avelko
