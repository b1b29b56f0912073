#include "startup.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

#include <SQLiteCpp/Database.h>

#include "avelko_config.h"

namespace avelko {

namespace {

void registerService(const char* service, const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Could not register %s: %s. The application may not work as expected.\n",
                     service, e.what());
    } catch (...) {
        std::fprintf(stderr, "Could not register %s: unknown failure. The application may not work as expected.\n",
                     service);
    }
}

/// The desktop's own opener: the system shell on Windows and macOS, xdg-open elsewhere.
void requireUrlOpener()
{
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        throw std::runtime_error("xdg-open was not found");
#endif
}

}  // namespace

void registerPlatformServices()
{
    registerService("the application name and version", [] {
        const QString version = QString::fromUtf8(config::applicationVersion);
        if (version.isEmpty())
            throw std::runtime_error("no version was built in");
        QCoreApplication::setApplicationName(QStringLiteral("Avelko"));
        QCoreApplication::setApplicationVersion(version);
    });
    registerService("the standard folders", [] {
        if (QStandardPaths::writableLocation(QStandardPaths::HomeLocation).isEmpty())
            throw std::runtime_error("the home folder is unknown");
    });
    registerService("sharing", requireUrlOpener);
    registerService("opening addresses", requireUrlOpener);
}

void prepareWindow(QWidget& window)
{
    // The native window first, so that its states can be asked and its caption set on it.
    window.winId();

    if (window.isFullScreen())
        window.setWindowState(window.windowState() & ~Qt::WindowFullScreen);
    if (window.isMaximized())
        window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);

    window.resize(450, 800);

    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }

    window.setMinimumSize(350, 600);
    window.setWindowTitle(QStringLiteral("Avelko"));
    // The same icon in the title bar, the task bar and the desktop entry.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/app/avelko.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.avelko_app.Avelko"));

    if (window.isMinimized())
        window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
    window.setFocus(Qt::ActiveWindowFocusReason);
}

void loadSqlite()
{
    SQLite::Database memory(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
}

}  // namespace avelko
