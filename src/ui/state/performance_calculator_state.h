#pragma once
/// @file The calculator screen's state: the case the pilot entered, read once per change, the one
/// result computed from it, the stored aircraft, and the operations the views run on them. No
/// widgets: the screen and the dialogs are views that draw what it holds.

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include "catalogue_client.h"
#include "performance_logic.h"
#include "runway_limits.h"
#include "state/conditions_provenance.h"
#include "storage_service.h"
#include "widgets/theme.h"

namespace avelko {

/// @brief A choice of the logic as the interface shows it.
template <typename Choice>
QString choiceText(Choice choice)
{
    const std::string_view name = choiceName(choice);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

/// @brief The number fields of the screen, in reading order; the two runway lengths available
/// (for take-off, for landing) are optional.
enum class InputField { altitude, temperature, mass, wind, takeoffRunway, landingRunway };

/// @brief How many fields InputField names.
inline constexpr std::size_t inputFieldCount = 6;
static_assert(static_cast<std::size_t>(InputField::landingRunway) + 1 == inputFieldCount);

/// @brief The range of the screen's wind field (kt, headwind positive). A tailwind beyond its
/// least is corrected to it when the pilot leaves the field: nothing may write one there.
inline constexpr double windFieldMin = -10, windFieldMax = 40;

/// @brief The range of the screen's altitude field (ft). An altitude above its most is lowered to
/// it when the pilot leaves the field: nothing may write one there either.
inline constexpr double altitudeFieldMin = -1000, altitudeFieldMax = 10000;

/// @brief The two sections of the results.
enum class ResultSection { takeoff, landing };

/// @brief What the screen shows for the case held: computed once per change of the case.
struct CalculationResult {
    enum class Outcome {
        noAircraft,     ///< no aircraft in use
        missingInputs,  ///< a field the figures need is empty or not a number
        noData,         ///< the tables have no figure near the case
        notDistances,   ///< a figure is negative, zero or not finite
        figures,        ///< the figures can be shown
    };
    Outcome outcome = Outcome::noAircraft;
    std::shared_ptr<const Aircraft> aircraft;
    /// @brief How many anomalies the definition check finds in the aircraft's tables.
    std::size_t findings = 0;
    /// @brief The case and its whole chain (figures, steps, factors); set from noData on.
    PerformanceCase inputs;
    CalculationDetail detail;
    /// @brief What each section's runway length leaves after its distance with margin, when entered.
    std::optional<RunwayMargin> takeoffRunway;
    std::optional<RunwayMargin> landingRunway;
    /// @brief Where the values came from, when "Conditions du jour" wrote them: only what still holds.
    ConditionsProvenance provenance;
    /// @brief The runway lengths entered, as read from their fields.
    RunwayLengths runwayLengths;
    /// @brief How hot or heavy each section may get before its runway no longer fits, and the case
    /// a few degrees warmer: computed with the figures, only when a runway length is entered.
    std::optional<RunwayLimits> limits;

    bool hasCase() const { return outcome >= Outcome::noData; }
    const CorrectedPerformance& figures() const { return detail.figures; }
};

/// @brief Holds the screen's state, loads it from the store and changes it as the pilot asks.
/// Every change is signalled after it is complete; a load applies all it read or nothing.
class PerformanceCalculatorState : public QObject {
    Q_OBJECT
public:
    explicit PerformanceCalculatorState(QObject* parent = nullptr);
    ~PerformanceCalculatorState() override;

    StorageService storageService;

    const AircraftList& aircraftList() const { return aircraft; }
    std::shared_ptr<const Aircraft> selectedAircraft() const { return selected; }
    /// @brief How many anomalies the definition check finds in the tables of the aircraft in use.
    std::size_t findingCount() const { return selectedFindings; }
    PilotLevel pilotLevel() const { return level; }
    bool isLargeText() const { return largeText; }
    /// @brief True until the first load has ended, and during every later load.
    bool isLoading() const { return firstLoadPending || loadsInFlight > 0; }
    RunwaySurface runwaySurface() const { return surface; }
    RunwayCondition runwayCondition() const { return condition; }
    QString text(InputField field) const { return texts[index(field)]; }
    /// @brief The number a field's text stands for; absent when empty or not a number.
    std::optional<double> value(InputField field) const { return values[index(field)]; }
    /// @brief The ISA deviation of the altitude and temperature entered, when both are numbers.
    std::optional<double> atmosphereDeviation() const;
    /// @brief The figures of the case held, and what they were computed from.
    const CalculationResult& result() const { return computed; }

    /// @brief A field's text as the pilot left it; with the mass locked, the mass stays the default.
    void setText(InputField field, const QString& text);
    void setRunwaySurface(RunwaySurface surface);
    void setRunwayCondition(RunwayCondition condition);
    /// @brief Changes the aircraft in use without storing it (tests and the mass lock use it).
    void setSelectedAircraft(std::shared_ptr<const Aircraft> aircraft);
    /// @brief Changes the pilot level without storing it.
    void setPilotLevel(PilotLevel level);
    /// @brief Inverts the large-text mode at once, then stores it without waiting.
    void toggleLargeText();
    /// @brief The mass field takes the aircraft in use's default mass, as a whole number.
    void resetMassToDefault();
    /// @brief Switches the whole interface to that theme at once, then stores it without waiting.
    void setThemeMode(ThemeMode mode);

    /// @brief Reloads aircraft and settings from the store; applied all at once or not at all.
    /// A failure is reported to the pilot and rethrown.
    QCoro::Task<> _loadData();
    /// @brief Stores the choice, then applies it and resets the mass; nothing changes if storing fails.
    QCoro::Task<> chooseAircraft(QString name);
    /// @brief Stores the level, then applies it; nothing changes if storing fails.
    QCoro::Task<> choosePilotLevel(PilotLevel level);
    /// @brief Deletes the aircraft from the store, then reloads.
    QCoro::Task<> deleteAircraft(QString name);

    /// @brief The catalogue operations over this state's store.
    CatalogueClient& catalogueClient();
    /// @brief Points the catalogue operations elsewhere (development and tests).
    void setCatalogueAddresses(const CatalogueAddresses& addresses);
    /// @brief Says that the download is under way, downloads a definition into the store, reloads
    /// once it is stored, then tells the pilot the outcome. A state gone meanwhile is left alone;
    /// what was stored stays stored.
    QCoro::Task<> downloadAircraft(QString fileName);

    /// @brief Writes today's conditions into the fields (never the mass) and the surface when
    /// given, computes once and keeps where they came from; each view shows the new texts.
    void applyConditions(const ConditionsToApply& conditions);
    /// @brief Where the values held came from, for the parts the pilot has not changed since.
    const ConditionsProvenance& conditionsProvenance() const { return provenance; }

    /// @brief Hands a message to whoever shows them; to the console when nobody does.
    void showMessage(const QString& text, MessageKind kind);

signals:
    /// @brief What the screen shows besides the figures changed: loading, the aircraft in use,
    /// a choice, the pilot level or the text size. Sent once per change, after it is complete.
    void changed();
    /// @brief The result was computed again, or the runway lines changed.
    void resultChanged();
    /// @brief The state wrote a field's text itself (the default mass); a view shows it.
    void textChanged(avelko::InputField field, const QString& text);
    /// @brief The list of stored aircraft was replaced.
    void aircraftListChanged();
    /// @brief A load ended, applied or not; first is true for the first one.
    void loadFinished(bool first);
    /// @brief A message for the pilot.
    void message(const QString& text, avelko::MessageKind kind);

private:
    static constexpr std::size_t index(InputField field) { return static_cast<std::size_t>(field); }
    /// @brief The aircraft in use becomes that one, its findings counted; the caller recomputes.
    void select(std::shared_ptr<const Aircraft> aircraft);
    /// @brief Holds a field's text and its number; false when it held that text already.
    bool store(InputField field, const QString& text);
    /// @brief Writes the aircraft in use's default mass and says so; false when nothing changed.
    bool writeDefaultMass();
    /// @brief With the mass locked, the mass is the default whatever was written.
    bool keepLockedMass();
    /// @brief Computes the figures of the case held; the caller says so.
    void recompute();
    /// @brief A choice or the aircraft changed: computes the figures again and says both.
    void caseChanged();
    /// @brief Compares the figures held with the runway lengths entered and finds their limits;
    /// the caller says so.
    void compareWithRunways();

    AircraftList aircraft;
    std::shared_ptr<const Aircraft> selected;
    std::size_t selectedFindings = 0;
    PilotLevel level = PilotLevel::experienced;
    bool largeText = false;
    bool firstLoadPending = true;
    int loadsInFlight = 0;
    RunwaySurface surface = RunwaySurface::hard;
    RunwayCondition condition = RunwayCondition::dry;
    std::array<QString, inputFieldCount> texts;
    std::array<std::optional<double>, inputFieldCount> values;
    CalculationResult computed;
    CatalogueAddresses catalogueAddresses = CatalogueAddresses::defaults();
    std::unique_ptr<CatalogueClient> catalogue;

    /// @brief A field changed by hand: what "Conditions du jour" said of it no longer holds.
    void dropProvenanceOf(InputField field);
    ConditionsProvenance provenance;
};

}  // namespace avelko

Q_DECLARE_METATYPE(avelko::InputField)
