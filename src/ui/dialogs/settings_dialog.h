#pragma once
/// @file The settings dialog: aircraft in use, pilot level, theme, deletion and downloads.

#include <QPointer>

#include "dialogs/app_dialog.h"

class QComboBox;
class QPushButton;
class QToolButton;

namespace avelko {

class AircraftListModel;
class PerformanceCalculatorState;

/// @brief A view of the screen's state: its choices are stored and then applied by the state, so
/// the dialog only closes. Deletes itself when closed.
class SettingsDialog : public AppDialog {
    Q_OBJECT
public:
    SettingsDialog(QWidget* parent, PerformanceCalculatorState* state);

    /// @brief Re-reads the state and the theme and updates the dialog in place.
    void refresh();

private:
    void onAircraftActivated(int index);
    void onPilotLevelActivated(int index);
    void onThemeActivated(int index);
    void onDeleteClicked();
    void onFindingsClicked();
    void onDownloadClicked();

    QPointer<PerformanceCalculatorState> state;
    AircraftListModel* aircraftModel = nullptr;
    QComboBox* aircraftBox = nullptr;
    QToolButton* findingsButton = nullptr;
    QToolButton* deleteButton = nullptr;
    QComboBox* pilotLevelBox = nullptr;
    QComboBox* themeBox = nullptr;
    QPushButton* downloadButton = nullptr;
};

}  // namespace avelko
