#pragma once
/// @file The application as a user starts it: a real store in a temporary working directory and
/// a catalogue server on 127.0.0.1.

#include <memory>
#include <optional>

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include "app/avelko_app.h"
#include "catalogue_client.h"
#include "catalogue_paths.h"
#include "console_capture.h"
#include "loopback_http_server.h"
#include "screen/performance_calculator.h"
#include "temporary_working_directory.h"
#include "widgets/message_bar.h"

namespace avelko::testing {

/// The application as a user starts it, on a fresh store and a local catalogue.
class WindowFixture {
public:
    /// A fresh working directory (no database yet) and a catalogue server. Call first.
    void prepare()
    {
        directory.emplace();
        server = std::make_unique<LoopbackHttpServer>();
        consoleLines().clear();
    }

    /// Starts the root over the store and the catalogue server, without waiting for anything.
    void launch()
    {
        app = std::make_unique<AvelkoApp>();
        app->resize(450, 800);
        app->show();
        screen = app->calculator();
        screen->state()->setCatalogueAddresses({server->url(listingPath), server->url(filesPath)});
    }

    /// Starts the root over the store and waits for the screen's first load.
    bool start()
    {
        launch();
        return QTest::qWaitForWindowExposed(app.get())
               && QTest::qWaitFor([this] { return !screen->state()->isLoading(); });
    }

    void finish()
    {
        app.reset();
        screen = nullptr;
        server.reset();
        directory.reset();
    }

    /// The dialog of that name standing over the screen, once it is shown.
    template <typename T = QDialog>
    T* shownDialog(const QString& objectName) const
    {
        T* found = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            found = screen->findChild<T*>(objectName);
            return found && found->isVisible();
        });
        return shown ? found : nullptr;
    }

    /// The main menu, opened with a click on its button; null when it never shows.
    QMenu* openMenu() const
    {
        auto* button = app->findChild<QAbstractButton*>(QStringLiteral("menuButton"));
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        QMenu* menu = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            menu = screen->findChild<QMenu*>(QStringLiteral("mainMenu"));
            return menu && menu->isVisible();
        });
        return shown ? menu : nullptr;
    }

    /// Clicks the entry of the main menu with that label; false when there is none or the menu stays.
    bool chooseMenuEntry(const QString& label) const
    {
        const QPointer<QMenu> menu = openMenu();
        if (!menu)
            return false;
        for (QAction* action : menu->actions()) {
            if (action->text() == label) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                // Gone, not only hidden: a menu left behind would stand for one the test opened.
                return QTest::qWaitFor([&] { return !menu; });
            }
        }
        return false;
    }

    /// The dialog of that name, opened from the main menu entry of that label as a user does.
    template <typename T = QDialog>
    T* openFromMenu(const QString& label, const QString& objectName) const
    {
        return chooseMenuEntry(label) ? shownDialog<T>(objectName) : nullptr;
    }

    /// The download dialog, opened from the settings as a user does.
    QDialog* openDownloadDialog() const
    {
        QDialog* settings = openFromMenu(QStringLiteral("Paramètres"), QStringLiteral("settingsDialog"));
        auto* download = settings ? settings->findChild<QPushButton*>(QStringLiteral("downloadButton")) : nullptr;
        if (!download)
            return nullptr;
        QTest::mouseClick(download, Qt::LeftButton);
        return shownDialog(QStringLiteral("downloadDialog"));
    }

    /// Every dialog shown over the screen.
    QList<QDialog*> shownDialogs() const
    {
        QList<QDialog*> shown;
        for (QDialog* dialog : screen->findChildren<QDialog*>())
            if (dialog->isVisible())
                shown << dialog;
        return shown;
    }

    /// The headline a dialog shows at its top, or nothing while it shows none.
    static QString shownTitle(const QDialog* dialog)
    {
        const auto* headline = dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"));
        return headline && headline->isVisible() ? headline->text() : QString();
    }

    /// Whether the dialog stands in the middle of the window (within a pixel of rounding).
    bool isCentredOverWindow(const QDialog* dialog) const
    {
        const QPoint offset = dialog->frameGeometry().center() - app->window()->frameGeometry().center();
        return qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1;
    }

    QString messageText() const { return app->findChild<QLabel*>(QStringLiteral("messageText"))->text(); }
    bool isMessageShown() const { return app->findChild<QWidget*>(QStringLiteral("messageBar"))->isVisible(); }
    /// How long the message shown stays up: an error's time or a confirmation's.
    int messageDuration() const { return app->findChild<MessageBar*>()->displayDuration(); }

    std::optional<TemporaryWorkingDirectory> directory;
    std::unique_ptr<LoopbackHttpServer> server;
    std::unique_ptr<AvelkoApp> app;
    PerformanceCalculator* screen = nullptr;
};

}  // namespace avelko::testing
