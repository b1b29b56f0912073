// Placeholder until the menu and the dialogs arrive.
#include "performance_calculator.h"

namespace avelko {

void PerformanceCalculator::openMainMenu() {}
void PerformanceCalculator::_onMenuSelected(const QString&) {}
void PerformanceCalculator::_showSettingsDialog() {}
void PerformanceCalculator::_showDownloadDialog(std::function<void()>) {}
QCoro::Task<> PerformanceCalculator::_showAboutDialog() { co_return; }
QCoro::Task<> PerformanceCalculator::_launchURL(QString) { co_return; }
void PerformanceCalculator::_share() {}

}  // namespace avelko
