#pragma once
/// @file The aircraft download dialog: reads the online catalogue, lists its files, and starts the
/// download of the one the user picks.

#include <functional>

#include <QPointer>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include "app_dialog.h"

class QLabel;
class QPushButton;

namespace avelko {

class PerformanceCalculator;

/// @brief Shows a spinner while the catalogue is read, then the list (or the empty text).
/// A click on a row closes the dialog and downloads that file; the dialog deletes itself when
/// closed, and a reading that ends after that is dropped.
class DownloadDialog : public AppDialog {
    Q_OBJECT
public:
    /// @param parent the dialog this one stands over (or the screen itself)
    /// @param onDownloadFinished called once a download started here has ended, whatever its outcome
    DownloadDialog(QWidget* parent, PerformanceCalculator* screen,
                   std::function<void()> onDownloadFinished);

private:
    QCoro::Task<> readCatalogue();
    void showCatalogue(const QStringList& fileNames);
    void pick(const QString& fileName);

    QPointer<PerformanceCalculator> screen;
    std::function<void()> onDownloadFinished;
    QWidget* content = nullptr;
};

}  // namespace avelko
