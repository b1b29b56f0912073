#pragma once
/// @file "Conditions du jour": from a METAR and an aerodrome's runway to the screen's altitude,
/// temperature, wind and runway lengths, rounded on the safe side.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QPointer>
#include <qcoro/qcorotask.h>

#include "aerodromes.h"
#include "dialogs/app_dialog.h"
#include "state/conditions_provenance.h"

class QCompleter;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace avelko {

class AerodromeCompletionModel;
class DetailText;
class PerformanceCalculatorState;

/// @brief A view of the screen's state: it writes into the state only on "Appliquer" (or Enter),
/// and "Annuler" leaves everything as it was. The aerodromes are read when the dialog first opens;
/// the pilot's own runway figures and the last aerodrome come from the store. Deletes itself when
/// closed.
class ConditionsDialog : public AppDialog {
    Q_OBJECT
public:
    ConditionsDialog(QWidget* parent, PerformanceCalculatorState* state);

    /// @brief What "Appliquer" would write now; absent while something it needs is missing.
    std::optional<ConditionsToApply> conditionsToApply() const;
    /// @brief Writes the conditions into the state and closes; nothing while they are incomplete.
    /// Waits for the pilot's runway figures when they are still being read.
    void apply();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// @brief Everything the dialog works out of what it holds, once per change.
    struct Worked;

    void buildWidgets();
    /// @brief The pilot's runway figures, built when first opened.
    void buildCorrectionPanel();
    void onMetarChanged();
    void onAerodromeEdited(const QString& text);
    /// @brief Takes that aerodrome (null: none); its runway figures of the pilot's are read.
    void chooseAerodrome(const Aerodrome* aerodrome);
    void fillRunwayEnds();
    /// @brief The end most into the wind, unless the pilot chose one; says nothing of it.
    void selectEndMostIntoWind();
    /// @brief The same, and the pilot's figures for that end when it changes.
    void chooseDefaultRunwayEnd();
    void onRunwayActivated(int index);
    void redraw();
    Worked work() const;
    std::optional<ConditionsToApply> conditionsFrom(const Worked& w) const;
    /// @brief A field's number: the METAR's own value while the field shows what it wrote.
    std::optional<double> entered(const QLineEdit* field) const;
    std::optional<WindReport> windEntered(QString* problem) const;
    const RunwayEnd* chosenEnd() const;
    void showCorrectionOf(const RunwayEnd* end);

    QCoro::Task<> readLastAerodrome();
    QCoro::Task<> readCorrections(std::string aerodrome);
    QCoro::Task<> saveCorrection();
    QCoro::Task<> deleteCorrection();
    /// @brief The pilot's figures are no longer being typed: the store's replace them when read.
    void correctionFieldsStored();

    QPointer<PerformanceCalculatorState> state;
    const AerodromeDirectory* directory = nullptr;
    QString directoryProblem;
    const Aerodrome* aerodrome = nullptr;
    std::vector<RunwayCorrection> corrections;  ///< the pilot's, for the aerodrome chosen
    std::vector<RunwayEnd> ends;
    /// The METAR's values behind the texts it wrote in the fields, shown rounded to a tenth.
    std::map<const QLineEdit*, std::pair<QString, double>> metarValues;
    std::optional<std::pair<double, double>> metarSector;  ///< the METAR's dddVddd, while its wind stands
    bool endChosenByHand = false;
    bool readingCorrections = false;
    bool applyWhenRead = false;
    bool aerodromeChosenByPilot = false;
    int correctionsGeneration = 0;
    QString correctionsShownFor;  ///< the aerodrome and runway end the figures' fields are about

    QLineEdit* metarField = nullptr;
    QLabel* metarReading = nullptr;
    QLineEdit* aerodromeField = nullptr;
    AerodromeCompletionModel* completionModel = nullptr;
    QCompleter* completer = nullptr;
    QLabel* aerodromeLine = nullptr;
    QComboBox* runwayBox = nullptr;
    QLineEdit* qnhField = nullptr;
    QLineEdit* temperatureField = nullptr;
    QLineEdit* directionField = nullptr;
    QLineEdit* speedField = nullptr;
    QLineEdit* gustField = nullptr;
    QLabel* inputProblem = nullptr;
    DetailText* figures = nullptr;
    QLabel* applyLine = nullptr;
    QToolButton* correctionToggle = nullptr;
    QWidget* correctionPanel = nullptr;
    QLineEdit* takeoffCorrectionField = nullptr;
    QLineEdit* landingCorrectionField = nullptr;
    QComboBox* surfaceCorrectionBox = nullptr;
    QPushButton* saveCorrectionButton = nullptr;
    QPushButton* resetCorrectionButton = nullptr;
    QLabel* correctionProblem = nullptr;
    QPushButton* applyButton = nullptr;
};

}  // namespace avelko
