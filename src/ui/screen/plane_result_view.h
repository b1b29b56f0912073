#pragma once
/// @file The results panel: take-off and landing figures, warnings and notes.

#include <memory>
#include <optional>

#include <QPixmap>
#include <QScrollArea>
#include <QString>

#include "dialogs/result_wording.h"
#include "state/performance_calculator_state.h"

class QLabel;
class QVBoxLayout;

namespace avelko {

class LimitLine;
class RunwayLine;
class TintedFrame;
class ValueBox;

/// @brief Shows the figures of a result the state computed; computes nothing itself.
/// Widgets are updated in place, so drawing on each keystroke does not flicker or scroll.
class PlaneResultView : public QScrollArea {
    Q_OBJECT
public:
    explicit PlaneResultView(QWidget* parent = nullptr);
    ~PlaneResultView() override;

    /// @brief Draws this result.
    void setResult(const CalculationResult& result);
    /// @brief Whether figures are shown (complete inputs, data found).
    bool showsFigures() const;

signals:
    /// @brief A figure of that section was clicked: the pilot asks how it was reached.
    void detailRequested(avelko::ResultSection section);

protected:
    void changeEvent(QEvent* event) override;

private:
    using Section = ResultSection;
    /// @brief Shows one of the texts that stand instead of the figures, or the figures (null).
    void showOnly(QLabel* text);
    using Warning = wording::ResultWarning;

    void build(const CalculationResult& result);
    QLabel* _buildSectionTitle(const QString& text);
    /// @brief Creates the "Roulement" row of a section.
    void _buildResultRow(Section tint);
    /// @brief Creates the "Distance Totale" row of a section: with and without margin.
    void _buildDualResultRow(Section tint);
    /// @brief Creates the line under a section's total distance that compares it with the runway.
    RunwayLine* _buildRunwayLine(Section tint);
    /// @brief Creates the line under a runway line that says how hot or heavy it may get.
    LimitLine* _buildLimitLine(Section tint);
    /// @brief Shows what the runway leaves after a distance, or hides the line.
    void showRunwayLine(RunwayLine* line, const std::optional<RunwayMargin>& margin);
    /// @brief Shows a section's limits under its runway line, or hides them with it.
    void showLimitLine(LimitLine* line, const std::optional<RunwayMargin>& margin, const SectionLimits* limits,
                       const PerformanceCase& inputs);
    /// @brief A click on the box asks for the detail of its section.
    void connectDetail(ValueBox* box, Section section);
    /// @brief Shows the warning or note that fits, or the empty gap.
    void _buildStatusWarning(CalculationStatus status, bool outsideReferenceConditions);
    /// @brief Fills the notes card.
    void _buildInfoCard(const CalculationResult& result);
    /// @brief Re-reads the theme's colours; called at creation and on every palette change.
    void applyColors();
    void applyWarningColors();
    /// @brief Lays the panel out at once when something changed size or visibility.
    void settleLayout();
    /// @brief Shows or hides, noting whether the layout has to follow.
    void setShown(QWidget* widget, bool shown);
    /// @brief Sets a text, noting whether the layout has to follow.
    void setLabelText(QLabel* label, const QString& text);

    QWidget* content = nullptr;
    QLabel* missingDataText = nullptr;
    QLabel* noDataText = nullptr;
    QLabel* notDistancesText = nullptr;
    QWidget* body = nullptr;

    QWidget* statusGap = nullptr;
    TintedFrame* statusWarning = nullptr;
    QLabel* statusWarningIcon = nullptr;
    QLabel* statusWarningText = nullptr;
    Warning shownWarning = Warning::none;

    QLabel* takeoffTitle = nullptr;
    QLabel* landingTitle = nullptr;
    ValueBox* takeoffRoll = nullptr;
    ValueBox* takeoffDistanceWithMargin = nullptr;
    ValueBox* takeoffDistance = nullptr;
    ValueBox* landingRoll = nullptr;
    ValueBox* landingDistanceWithMargin = nullptr;
    ValueBox* landingDistance = nullptr;
    RunwayLine* takeoffRunway = nullptr;
    RunwayLine* landingRunway = nullptr;
    LimitLine* takeoffLimit = nullptr;
    LimitLine* landingLimit = nullptr;

    TintedFrame* infoCard = nullptr;
    QLabel* notesTitle = nullptr;
    QLabel* marginLine = nullptr;
    QLabel* windLine = nullptr;
    QLabel* wetRunwayLine = nullptr;
    QLabel* flapsLine = nullptr;

    QVBoxLayout* bodyLayout = nullptr;
    bool relayout = true;  ///< something changed size or visibility since the last layout
    QPixmap warningIcon;
    QPixmap infoIcon;
};

}  // namespace avelko
