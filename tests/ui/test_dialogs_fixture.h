#pragma once
/// @file What the dialog and menu tests share: a real store in a temporary working directory,
/// the window started on it, a catalogue server on 127.0.0.1, the console, and helpers that drive
/// drop-downs and find dialogs.

#include <memory>
#include <optional>
#include <utility>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QtTest>

#include "avelko_app.h"
#include "await_task.h"
#include "catalogue_client.h"
#include "loopback_http_server.h"
#include "performance_calculator.h"
#include "storage_service.h"
#include "temporary_working_directory.h"

namespace avelko::testing {

inline const QString listingPath = QStringLiteral("/repos/owner/site/contents/assets/avelko");
inline const QString filesPath = QStringLiteral("/assets/avelko/");

/// A small valid definition; only the name and the default mass matter to the dialogs.
inline QByteArray definition(const QString& name, double defaultMass)
{
    Json entry;
    entry["roll"] = 200;
    entry["distance"] = 400;
    Json table;
    table["0"]["0"]["600"] = entry;
    Json json;
    json["name"] = name.toStdString();
    json["defaultMass"] = defaultMass;
    json["takeoffTable"] = table;
    json["landing"] = table;
    return QByteArray::fromStdString(json.dump());
}

inline void storeAircraft(const QString& name, double defaultMass)
{
    const auto aircraft = Aircraft::fromJson(Json::parse(definition(name, defaultMass).toStdString()));
    awaitTask(StorageService().saveAircraft(*aircraft));
}

inline QStringList storedNames()
{
    QStringList names;
    for (const auto& aircraft : awaitTask(StorageService().getAircrafts()))
        names << QString::fromStdString(aircraft->name);
    return names;
}

inline QStringList itemTexts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

inline QStringList names(const AircraftList& list)
{
    QStringList result;
    for (const auto& aircraft : list)
        result << QString::fromStdString(aircraft->name);
    return result;
}

/// Chooses an item the way a user does: opens the list, moves to the item, presses Return.
/// QComboBox::activated follows, even for the item already shown.
inline bool choose(QComboBox* box, int index)
{
    box->showPopup();
    QAbstractItemView* view = box->view();
    if (!QTest::qWaitFor([&] { return view->isVisible(); }))
        return false;
    view->setCurrentIndex(box->model()->index(index, box->modelColumn()));
    QTest::keyClick(view, Qt::Key_Return);
    return !view->isVisible();
}

inline bool choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    return index >= 0 && choose(box, index);
}

/// Lines written to the console (warnings and worse): where failures nobody waits for go.
inline QStringList& consoleLines()
{
    static QStringList lines;
    return lines;
}

inline QtMessageHandler& previousConsoleHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

/// Records console lines from now on, still passing them to the usual output.
inline void captureConsole()
{
    previousConsoleHandler() = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            // The offscreen platform's notes about what it cannot do are noise here.
            if (message.startsWith(QLatin1String("This plugin does not support")))
                return;
            if (type != QtDebugMsg && type != QtInfoMsg)
                consoleLines() << message;
            if (QtMessageHandler previous = previousConsoleHandler())
                previous(type, context, message);
        });
}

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

    /// Starts the root over the store and waits for the screen's first load.
    bool start()
    {
        app = std::make_unique<AvelkoApp>();
        app->resize(450, 800);
        app->show();
        screen = app->calculator();
        screen->setCatalogueAddresses({server->url(listingPath), server->url(filesPath)});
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

    std::optional<TemporaryWorkingDirectory> directory;
    std::unique_ptr<LoopbackHttpServer> server;
    std::unique_ptr<AvelkoApp> app;
    PerformanceCalculator* screen = nullptr;
};

}  // namespace avelko::testing
