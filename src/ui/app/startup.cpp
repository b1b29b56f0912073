#include "app/startup.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QStandardPaths>
#include <QTranslator>
#include <QWidget>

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

namespace {
// The window's own size, and the least it may be made, where the screen has room for them.
constexpr QSize preferredSize(450, 800);
constexpr QSize leastSize(350, 600);
}  // namespace

WindowPlacement placeWindow(const QRect& available, const QMargins& frame)
{
    const QSize room = available.size().shrunkBy(frame).expandedTo(QSize(1, 1));
    WindowPlacement placement;
    placement.minimumSize = leastSize.boundedTo(room);
    QRect outside(QPoint(), preferredSize.boundedTo(room).grownBy(frame));
    outside.moveCenter(available.center());
    // Centring an odd leftover can cost a pixel; the top and left edges never leave the area.
    outside.moveTo(std::max(outside.left(), available.left()), std::max(outside.top(), available.top()));
    placement.geometry = outside.marginsRemoved(frame);
    return placement;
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

    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // Where the desktop already told the frame's size (Windows does on creation), it counts.
        const QRect inside = window.geometry();
        const QRect outside = window.frameGeometry();
        const QMargins frame(inside.left() - outside.left(), inside.top() - outside.top(),
                             outside.right() - inside.right(), outside.bottom() - inside.bottom());
        const WindowPlacement placement = placeWindow(screen->availableGeometry(), frame);
        window.setMinimumSize(placement.minimumSize);
        window.resize(placement.geometry.size());
        window.move(placement.geometry.topLeft() - QPoint(frame.left(), frame.top()));
    } else {
        window.resize(preferredSize);
        window.setMinimumSize(leastSize);
    }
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

bool installQtTranslations()
{
    // French whatever the system's language: every other text of the application is French.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)) {
        delete translator;
        std::fprintf(stderr, "Qt's French texts were not found in %s: its own menus stay in English.\n",
                     qPrintable(folder));
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace avelko
