#pragma once
/// @file The aircraft download dialog: reads the online catalogue, lists its files, and starts the
/// download of the one the user picks.

#include <QPointer>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include "dialogs/app_dialog.h"

class QLabel;
class QPushButton;

namespace avelko {

struct CatalogueListing;
class PerformanceCalculatorState;

/// @brief Shows a spinner while the catalogue is read, then the list (or the empty text with a
/// button that reads it again). A click on a row, or Enter on it, closes the dialog and downloads
/// that file; "Fermer" closes it at any time. The dialog deletes itself when closed, and a
/// reading that ends after that is dropped.
class DownloadDialog : public AppDialog {
    Q_OBJECT
public:
    /// @param parent the dialog this one stands over (or the screen itself)
    /// @param state the state whose catalogue operations run the download
    DownloadDialog(QWidget* parent, PerformanceCalculatorState* state);

private:
    void startReading();
    QCoro::Task<> readCatalogue();
    void showReading();
    void showCatalogue(const CatalogueListing& listing);
    void replaceContent(QWidget* replacement, int stretch);
    void pick(const QString& fileName);

    QPointer<PerformanceCalculatorState> state;
    QWidget* content = nullptr;
    QPushButton* retryButton = nullptr;
    QPushButton* closeButton = nullptr;
};

}  // namespace avelko
