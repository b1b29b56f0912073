#pragma once
/// @file The calculator screen: flight conditions, aircraft, pilot level, results.

#include <functional>
#include <memory>
#include <utility>

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include "performance_calculator_state.h"
#include "plane_result_view.h"

class QLabel;
class QPushButton;
class QStackedLayout;

namespace avelko {

class NumberField;
class OutlinedComboBox;
class OutlinedField;
class PlaneResultView;
class TitleBar;

/// @brief The application's only screen: a view of its state, redrawn in place by refresh()
/// whenever the state changes. The dialogs read and change the state, not the screen.
class PerformanceCalculator : public QWidget {
    Q_OBJECT
public:
    explicit PerformanceCalculator(QWidget* parent = nullptr);
    ~PerformanceCalculator() override;

    // --- State (held by state(); these read and change it) ------------------------------
    PerformanceCalculatorState* state();

    const AircraftList& aircraftList() const;
    std::shared_ptr<const Aircraft> selectedAircraft() const;
    /// @brief Changes the aircraft in use without storing it.
    void setSelectedAircraft(std::shared_ptr<const Aircraft> aircraft);
    QString pilotLevel() const;
    void setPilotLevel(const QString& level);
    bool isLargeText() const;
    bool isLoading() const;
    QString runwaySurface() const;
    QString runwayCondition() const;

    /// @brief The four editable fields (text and caret), the screen's controllers.
    QLineEdit* altitudeController() const;
    QLineEdit* temperatureController() const;
    QLineEdit* massController() const;
    QLineEdit* windController() const;
    /// @brief The runway available (whole metres), optional: empty, no runway lines.
    QLineEdit* runwayController() const;

    /// @brief Redraws the screen from its state.
    void refresh();

    /// @brief Reloads aircraft and settings from the store; applied all at once or not at all.
    QCoro::Task<> _loadData();

    /// @brief Hands a message to the pilot through the state.
    void showMessage(const QString& text);

    /// @brief The catalogue operations bound to this screen.
    CatalogueClient& catalogueClient();
    /// @brief Points the catalogue operations elsewhere (development and tests).
    void setCatalogueAddresses(const CatalogueAddresses& addresses);

    // --- Menu, dialogs, links and sharing (main_menu.cpp and the dialog files) ----------
    /// @brief Runs the action of a menu entry by its value ("settings", "about", …).
    void _onMenuSelected(const QString& value);
    void _showSettingsDialog();
    void _showDownloadDialog(std::function<void()> onDownloadFinished);
    QCoro::Task<> _showAboutDialog();
    /// @brief Opens "Détail du calcul" on that section; nothing while no figure is shown.
    void _showCalculationDetail(ResultSection section);
    /// @brief Opens an address in the browser; throws "Could not launch <url>" when refused.
    static QCoro::Task<> _launchURL(QString url);
    /// @brief Hands "Découvrez Avelko !" to the system's sharing (a new e-mail).
    void _share();

signals:
    /// @brief Emitted after every refresh (tests and benchmarks wait on it).
    void refreshed();

protected:
    void changeEvent(QEvent* event) override;

private:
    void openMainMenu();
    /// @brief Focus-loss corrections: a number outside the field's bounds becomes the bound.
    void _handleAltitudeFocusChange();
    void _handleTempFocusChange();
    void _handleMassFocusChange();
    void _handleWindFocusChange();
    /// @brief Edit clamps: a number typed above the field's maximum becomes the maximum.
    void _handleAltitudeEdit(const QString& text);
    void _handleTempEdit(const QString& text);
    void _handleMassEdit(const QString& text);
    void _handleWindEdit(const QString& text);
    /// @brief The fields and drop-downs in reading order.
    QList<QWidget*> inputsInOrder() const;
    /// @brief Enter in a field: on to the next input, as Tab would.
    void focusNextInput(QWidget* from);
    /// @brief The caret in the altitude field once the screen first shows its inputs.
    void placeFirstCaret();
    void buildWidgets();
    void restyle();
    QLineEdit* fieldOf(InputField field) const;

    PerformanceCalculatorState calculatorState;

    // Widgets, made once and updated in place by refresh()
    QStackedLayout* pages = nullptr;
    QWidget* loadingPage = nullptr;
    QWidget* contentPage = nullptr;
    TitleBar* titleBar = nullptr;
    QWidget* body = nullptr;
    NumberField* altitudeField = nullptr;
    NumberField* temperatureField = nullptr;
    NumberField* massField = nullptr;
    NumberField* windField = nullptr;
    NumberField* runwayField = nullptr;
    OutlinedField* massFrame = nullptr;
    QLabel* atmosphereLine = nullptr;
    OutlinedComboBox* surfaceBox = nullptr;
    OutlinedComboBox* conditionBox = nullptr;
    QWidget* noAircraftPanel = nullptr;
    QLabel* noAircraftText = nullptr;
    QPushButton* downloadFromEmpty = nullptr;
    PlaneResultView* resultView = nullptr;
    double appliedScale = 0.0;
    std::pair<QLineEdit*, int> caretAfterEdit{nullptr, -1};  // where the last edit left the caret
};

}  // namespace avelko
