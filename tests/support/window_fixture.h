#pragma once
/// @file The application as a user starts it: a real store in a temporary working directory and
/// a catalogue server on 127.0.0.1.

#include <memory>
#include <optional>

#include <QDialog>
#include <QLabel>
#include <QtTest>

#include "app/avelko_app.h"
#include "catalogue_client.h"
#include "catalogue_paths.h"
#include "console_capture.h"
#include "loopback_http_server.h"
#include "screen/performance_calculator.h"
#include "widgets/message_bar.h"
#include "temporary_working_directory.h"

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
        screen->setCatalogueAddresses({server->url(listingPath), server->url(filesPath)});
    }

    /// Starts the root over the store and waits for the screen's first load.
    bool start()
    {
        launch();
        return QTest::qWaitForWindowExposed(app.get()) && QTest::qWaitFor([this] { return !screen->isLoading(); });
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
