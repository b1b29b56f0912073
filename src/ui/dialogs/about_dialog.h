#pragma once
/// @file The about dialog: name and version, what the application does, and the support link.

#include "dialogs/app_dialog.h"

#include "platform/desktop_services.h"

namespace avelko {

/// @brief One block of text and "Fermer"; the support link opens the suggestions page in the
/// browser and leaves the dialog open. Deletes itself when closed.
class AboutDialog : public AppDialog {
    Q_OBJECT
public:
    AboutDialog(QWidget* parent, const ApplicationInfo& info);

    /// @brief The address the support link opens.
    static QString suggestionsUrl();
};

}  // namespace avelko
