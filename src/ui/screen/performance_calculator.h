#pragma once
/// @file The calculator screen: flight conditions, aircraft, pilot level, results.

#include <optional>
#include <utility>

#include <QPointer>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include "state/performance_calculator_state.h"

class QLabel;
class QPushButton;
class QStackedLayout;

namespace avelko {

class NumberField;
class OutlinedComboBox;
class OutlinedField;
class PlaneResultView;
class TitleBar;

/// @brief The application's only screen: a view of its state, redrawn in place whenever the
/// state says what changed. It sends the pilot's entries to the state and computes nothing.
class PerformanceCalculator : public QWidget {
    Q_OBJECT
public:
    explicit PerformanceCalculator(QWidget* parent = nullptr);
    ~PerformanceCalculator() override;

    /// @brief What the screen shows; the dialogs read and change it too.
    PerformanceCalculatorState* state();

    // --- Menu, dialogs, links and sharing (main_menu.cpp and the dialog files) ----------
    /// @brief Runs the action of a menu entry by its value ("settings", "about", …).
    void _onMenuSelected(const QString& value);
    void _showSettingsDialog();
    /// @brief Opens "Conditions du jour" over the screen; nothing while another dialog stands there.
    void _showConditionsDialog();
    void _showDownloadDialog();
    QCoro::Task<> _showAboutDialog();
    /// @brief Opens "Détail du calcul" on that section; nothing while no figure is shown.
    void _showCalculationDetail(ResultSection section);
    /// @brief Lists the anomalies of the tables of the aircraft in use; nothing when there are none.
    void _showFindings();
    /// @brief Asks where to save the performance card of the figures shown, then writes it there;
    /// says the outcome through the state's message. Nothing without figures.
    void _writePerformanceCard();
    /// @brief Hands "Découvrez Avelko !" to the system's sharing (a new e-mail).
    void _share();

signals:
    /// @brief Emitted after every redraw (tests and benchmarks wait on it).
    void refreshed();

protected:
    void changeEvent(QEvent* event) override;

private:
    void openMainMenu();
    /// @brief Redraws what the state's changed() covers: loading, title, text size, choices.
    void drawScreen();
    /// @brief Redraws the atmosphere line and the results from the state's result.
    void drawResult();
    /// @brief The bounds a field's number is kept within, for the aircraft in use.
    std::pair<std::optional<double>, std::optional<double>> boundsOf(InputField field) const;
    /// @brief Edit clamp: a number typed above the field's maximum becomes the maximum.
    void clampWhileTyping(InputField field, const QString& text);
    /// @brief Focus-loss correction: a number outside the field's bounds becomes the bound.
    void correctOnFocusLoss(InputField field);
    /// @brief The fields and drop-downs in reading order.
    QList<QWidget*> inputsInOrder() const;
    /// @brief Enter in a field: on to the next input, as Tab would.
    void focusNextInput(QWidget* from);
    /// @brief The caret in the altitude field once the screen first shows its inputs.
    void placeFirstCaret();
    void buildWidgets();
    void restyle();
    NumberField* fieldOf(InputField field) const;

    PerformanceCalculatorState calculatorState;

    // Widgets, made once and updated in place
    QStackedLayout* pages = nullptr;
    QWidget* loadingPage = nullptr;
    QWidget* contentPage = nullptr;
    TitleBar* titleBar = nullptr;
    QWidget* body = nullptr;
    NumberField* altitudeField = nullptr;
    NumberField* temperatureField = nullptr;
    NumberField* massField = nullptr;
    NumberField* windField = nullptr;
    NumberField* takeoffRunwayField = nullptr;
    NumberField* landingRunwayField = nullptr;
    OutlinedField* massFrame = nullptr;
    QLabel* atmosphereLine = nullptr;
    OutlinedComboBox* surfaceBox = nullptr;
    OutlinedComboBox* conditionBox = nullptr;
    QWidget* noAircraftPanel = nullptr;
    QLabel* noAircraftText = nullptr;
    QPushButton* downloadFromEmpty = nullptr;
    PlaneResultView* resultView = nullptr;
    double appliedScale = 0.0;
};

}  // namespace avelko
