#include "platform/desktop_services.h"

#include <optional>
#include <stdexcept>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>

namespace avelko {

namespace {
DesktopServices::UrlOpener& opener()
{
    static DesktopServices::UrlOpener current;
    return current;
}

DesktopServices::SaveFileChooser& saveFileChooser()
{
    static DesktopServices::SaveFileChooser current;
    return current;
}

std::optional<ApplicationInfo>& cachedInfo()
{
    static std::optional<ApplicationInfo> info;
    return info;
}
}  // namespace

bool DesktopServices::openUrl(const QUrl& url)
{
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

QCoro::Task<> DesktopServices::launchUrl(QString url)
{
    if (!openUrl(QUrl(url)))
        throw std::runtime_error("Could not launch " + url.toStdString());
    co_return;
}

QString DesktopServices::chooseSaveFile(QWidget* parent, const QString& suggested)
{
    if (saveFileChooser())
        return saveFileChooser()(parent, suggested);
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Enregistrer la carte de performances"), suggested,
                                        QStringLiteral("Document PDF (*.pdf)"));
}

void DesktopServices::setSaveFileChooser(SaveFileChooser chooser) { saveFileChooser() = std::move(chooser); }

void DesktopServices::setUrlOpener(UrlOpener newOpener) { opener() = std::move(newOpener); }

QUrl DesktopServices::shareUrl(const QString& text)
{
    // Every reserved character encoded, so that mail programs read "+", "&" and "!" literally.
    return QUrl(QStringLiteral("mailto:?body=") + QString::fromLatin1(QUrl::toPercentEncoding(text)), QUrl::StrictMode);
}

QCoro::Task<> DesktopServices::shareText(QString text)
{
    if (!openUrl(shareUrl(text)))
        throw std::runtime_error("Could not share: no e-mail program opened");
    co_return;
}

QCoro::Task<ApplicationInfo> DesktopServices::applicationInfo()
{
    if (!cachedInfo()) {
        ApplicationInfo info{QCoreApplication::applicationName(), QCoreApplication::applicationVersion()};
        // The product version is the part before any build metadata ("1.2.0+34" -> "1.2.0").
        info.version = info.version.section(QLatin1Char('+'), 0, 0);
        if (info.name.isEmpty() || info.version.isEmpty())
            throw std::runtime_error("The application's name and version are not known");
        cachedInfo() = info;
    }
    // A copy: QCoro 0.8 moves from a non-const lvalue given to co_return, which would empty the cache.
    co_return ApplicationInfo(*cachedInfo());
}

}  // namespace avelko
