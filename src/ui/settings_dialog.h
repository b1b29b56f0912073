#pragma once
/// @file The settings dialog: aircraft in use, pilot level, theme, deletion and downloads.

#include <functional>

#include <QPointer>
#include <qcoro/qcorotask.h>

#include "app_dialog.h"

class QComboBox;
class QPushButton;
class QToolButton;

namespace avelko {

class PerformanceCalculator;

/// @brief Reads and changes the calculator screen's state; every change is stored and applied at
/// once, so the dialog only closes. Parented to the screen; deletes itself when closed.
class SettingsDialog : public AppDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(PerformanceCalculator* screen);

    /// @brief Runs action (if any), then re-reads the screen's state and the theme and updates
    /// the dialog in place. The screen itself is not redrawn.
    void refresh(const std::function<void()>& action = {});

private:
    void onAircraftActivated(int index);
    void onPilotLevelActivated(int index);
    void onThemeActivated(int index);
    void onDeleteClicked();
    void onDownloadClicked();

    QCoro::Task<> chooseAircraft(QString name);
    QCoro::Task<> choosePilotLevel(QString level);
    QCoro::Task<> deleteAircraft(QString name);

    QPointer<PerformanceCalculator> screen;
    QComboBox* aircraftBox = nullptr;
    QToolButton* deleteButton = nullptr;
    QComboBox* pilotLevelBox = nullptr;
    QComboBox* themeBox = nullptr;
    QPushButton* downloadButton = nullptr;
};

}  // namespace avelko
