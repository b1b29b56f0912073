#pragma once
/// @file The results panel: take-off and landing figures, warnings and notes.

#include <memory>
#include <optional>

#include <QPixmap>
#include <QScrollArea>
#include <QString>

#include "performance_logic.h"

class QLabel;
class QVBoxLayout;

namespace avelko {

class RunwayLine;
class TintedFrame;
class ValueBox;

/// @brief The nine inputs of the result view, as the calculator screen hands them over.
struct ResultInputs {
    QString aircraftName;
    std::shared_ptr<const Aircraft> aircraft;
    std::optional<double> altitude;
    std::optional<double> temperature;
    std::optional<double> mass;
    std::optional<double> wind;
    QString runwaySurface;
    QString runwayCondition;
    QString pilotLevel;
    /// @brief The runway available, metres; absent when its field is empty (no runway lines).
    std::optional<double> runwayLength{};
};

/// @brief The two sections of the results.
enum class ResultSection { takeoff, landing };

/// @brief Shows the corrected figures; recomputes on every setInputs(), never caches.
/// Widgets are updated in place, so refreshing on each keystroke does not flicker or scroll.
class PlaneResultView : public QScrollArea {
    Q_OBJECT
public:
    explicit PlaneResultView(QWidget* parent = nullptr);
    ~PlaneResultView() override;

    /// @brief Recomputes and redraws from these inputs.
    void setInputs(const ResultInputs& inputs);
    const ResultInputs& inputs() const;
    /// @brief Whether figures are shown (complete inputs, data found).
    bool showsFigures() const;

signals:
    /// @brief A figure of that section was clicked: the pilot asks how it was reached.
    void detailRequested(avelko::ResultSection section);

protected:
    void changeEvent(QEvent* event) override;

private:
    using Section = ResultSection;
    enum class Warning { none, referenceConditions, extrapolated, interpolated };

    void build();
    QLabel* _buildSectionTitle(const QString& text);
    /// @brief Creates the "Roulement" row of a section.
    void _buildResultRow(Section tint);
    /// @brief Creates the "Distance Totale" row of a section: with and without margin.
    void _buildDualResultRow(Section tint);
    /// @brief Creates the line under a section's total distance that compares it with the runway.
    RunwayLine* _buildRunwayLine(Section tint);
    /// @brief Shows what the runway leaves after that distance, or hides the line.
    void showRunwayLine(RunwayLine* line, double distanceWithMargin);
    /// @brief A click on the box asks for the detail of its section.
    void connectDetail(ValueBox* box, Section section);
    /// @brief Shows the warning or note that fits, or the empty gap.
    void _buildStatusWarning(CalculationStatus status, bool outsideReferenceConditions);
    /// @brief Fills the notes card.
    void _buildInfoCard(double windFactorTakeoff, double windFactorLanding);
    /// @brief Re-reads the theme's colours; called at creation and on every palette change.
    void applyColors();
    void applyWarningColors();
    /// @brief Lays the panel out at once when something changed size or visibility.
    void settleLayout();
    /// @brief Shows or hides, noting whether the layout has to follow.
    void setShown(QWidget* widget, bool shown);
    /// @brief Sets a text, noting whether the layout has to follow.
    void setLabelText(QLabel* label, const QString& text);

    ResultInputs current;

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

    TintedFrame* infoCard = nullptr;
    QLabel* notesTitle = nullptr;
    QLabel* marginLine = nullptr;
    QLabel* windLine = nullptr;
    QLabel* wetRunwayLine = nullptr;
    QLabel* flapsLine = nullptr;
    double marginFactor = marginFactorExperienced;  ///< the margin of the figures shown

    QVBoxLayout* bodyLayout = nullptr;
    bool relayout = true;  ///< something changed size or visibility since the last layout
    QPixmap warningIcon;
    QPixmap infoIcon;
};

}  // namespace avelko
