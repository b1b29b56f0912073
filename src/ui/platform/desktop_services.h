#pragma once
/// @file What the menu and the about dialog ask of the desktop: opening addresses, sharing a
/// text, and the running program's name and version.

#include <functional>

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

class QWidget;

namespace avelko {

/// @brief The program's name and version as the running application reports them.
struct ApplicationInfo {
    QString name;
    QString version;
};

/// @brief Desktop facilities, behind one replaceable opener so that tests never start a browser
/// or a mail program.
class DesktopServices {
public:
    /// @brief Asks where to save a file, starting from a suggested path; empty when cancelled.
    using SaveFileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;

    /// @brief The platform's save dialog for a PDF, or the chooser set in its place.
    static QString chooseSaveFile(QWidget* parent, const QString& suggested);
    /// @brief Replaces the save dialog; an empty function restores the platform's own.
    static void setSaveFileChooser(SaveFileChooser chooser);

    /// @brief Opens an address with the user's default application; false when that failed.
    using UrlOpener = std::function<bool(const QUrl&)>;

    /// @brief Opens url through the current opener (QDesktopServices::openUrl by default).
    static bool openUrl(const QUrl& url);
    /// @brief Opens an address in the browser; throws "Could not launch <url>" when refused.
    static QCoro::Task<> launchUrl(QString url);
    /// @brief Replaces the opener; an empty function restores the desktop's own.
    static void setUrlOpener(UrlOpener opener);

    /// @brief The address that starts a new e-mail whose body is text ("mailto:?body=…").
    static QUrl shareUrl(const QString& text);
    /// @brief Hands text to the system's sharing; on the desktop that is a new e-mail.
    /// Throws std::runtime_error when the mail program could not be opened.
    static QCoro::Task<> shareText(QString text);

    /// @brief The application's name and version (any "+build" suffix dropped), read once and
    /// then answered from memory. Throws std::runtime_error while either is unknown.
    static QCoro::Task<ApplicationInfo> applicationInfo();
};

}  // namespace avelko
