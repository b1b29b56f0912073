// Faults on the database file: something else where the file or its folder should be, the file
// deleted while the application runs, a disk that refuses writes. The window stays, the pilot is
// told when the load fails, and nothing already stored is lost.

#include <memory>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

#include "app/avelko_app.h"
#include "await_task.h"
#include "catalogue_client.h"
#include "database.h"
#include "definition_builder.h"
#include "loopback_http_server.h"
#include "screen/performance_calculator.h"
#include "storage_service.h"
#include "stored_aircraft.h"
#include "temporary_working_directory.h"

using namespace avelko;

// Windows refuses to delete a file that a program holds open: there, these faults cannot happen.
#ifdef Q_OS_WIN
#define REMOVE_WHILE_OPEN(path) \
    if (!QFile::remove(path))   \
    QSKIP("this system refuses to delete a file held open")
#else
#define REMOVE_WHILE_OPEN(path) QVERIFY(QFile::remove(path))
#endif
using avelko::testing::awaitTask;
using avelko::testing::LoopbackHttpServer;
using avelko::testing::namesOf;
using avelko::testing::storeAircraft;
using avelko::testing::TemporaryWorkingDirectory;

namespace {

const QString databaseFile = TemporaryWorkingDirectory::relativeDatabaseFile();

// A definition whose JSON text takes about `bytes` bytes: enough rows to need new pages.
Json definition(const std::string& name, int masses = 1)
{
    Json table;
    for (int i = 0; i < masses; ++i)
        table["0"]["0"][std::to_string(400 + i)] = fixtures::entryJson(100 + i, 200 + i);
    return fixtures::DefinitionBuilder(name).type("coeff").coeffTables(table, table);
}

// The file as another program sees it: sound, and holding these aircraft.
void verifyFileHolds(const QString& path, const QStringList& names)
{
    SQLite::Database file(path.toStdString(), SQLite::OPEN_READONLY);
    QCOMPARE(QString::fromStdString(file.execAndGet("PRAGMA integrity_check").getString()), QStringLiteral("ok"));
    QStringList stored;
    SQLite::Statement rows(file, "SELECT id FROM aircrafts");
    while (rows.executeStep())
        stored << QString::fromStdString(rows.getColumn(0).getString());
    QCOMPARE(stored, names);
}

QString messageOf(const AvelkoApp& app)
{
    return app.findChild<QLabel*>(QStringLiteral("messageText"))->text();
}

}  // namespace

class TestDatabaseFaults : public QObject {
    Q_OBJECT

private slots:
    void aBrokenPlaceKeepsTheWindowAndTellsThePilot_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<bool>("isFolder");
        QTest::newRow("garbage in place of the file") << databaseFile << false;
        // Tests run as root, for whom no folder is read-only: a file in place of the folder
        // stands for a folder that can't be written.
        QTest::newRow("a file in place of the folder") << QStringLiteral("databases") << false;
        QTest::newRow("a folder in place of the file") << databaseFile << true;
    }

    void aBrokenPlaceKeepsTheWindowAndTellsThePilot()
    {
        QFETCH(QString, obstacle);
        QFETCH(bool, isFolder);
        TemporaryWorkingDirectory dir;
        const QString path = dir.filePath(obstacle);
        QByteArray garbage;
        for (int i = 0; i < 8192; ++i)
            garbage.append(static_cast<char>((i * 7919) % 251));
        if (isFolder) {
            QVERIFY(QDir().mkpath(path));
        } else {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }

        // The theme read and the screen's load both fail, to the console.
        const QRegularExpression uncaught(QStringLiteral("^Unhandled error: "));
        QTest::ignoreMessage(QtWarningMsg, uncaught);
        QTest::ignoreMessage(QtWarningMsg, uncaught);
        AvelkoApp app;
        app.resize(450, 800);
        app.show();
        PerformanceCalculator* screen = app.calculator();
        QTRY_VERIFY(!screen->state()->isLoading());
        QVERIFY(screen->findChild<QLineEdit*>(QStringLiteral("altitudeField"))->isVisible());
        QVERIFY(screen->state()->aircraftList().empty());
        QTRY_COMPARE(messageOf(app), QStringLiteral("Impossible de lire les données locales."));
        // The theme read may still be on its way: the worker answers in issue order, so once a
        // later call is back, the theme read's failure has reached the console.
        try {
            awaitTask(StorageService().getThemeMode());
        } catch (const std::exception&) {
        }

        // What was there is left as it was.
        if (isFolder) {
            QVERIFY(QFileInfo(path).isDir());
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), garbage);
        }
    }

    void garbageOverTheFileWhileRunningIsReported_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("written over in place") << true;
        QTest::newRow("replaced by another file") << false;
    }

    void garbageOverTheFileWhileRunningIsReported()
    {
        QFETCH(bool, inPlace);
        TemporaryWorkingDirectory dir;
        storeAircraft(definition("Alpha"));
        AvelkoApp app;
        app.resize(450, 800);
        app.show();
        PerformanceCalculator* screen = app.calculator();
        QTRY_VERIFY(!screen->state()->isLoading());
        QCOMPARE(screen->state()->aircraftList().size(), std::size_t{1});

        const QString path = dir.filePath(databaseFile);
        const QByteArray garbage(8192, '\x5a');
        if (!inPlace)
            REMOVE_WHILE_OPEN(path);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(garbage);
        }

        try {
            awaitTask(screen->state()->_loadData());
            QFAIL("the garbage was read");
        } catch (const std::exception&) {
        }
        // What the screen had loaded stays, and the pilot is told.
        QTRY_COMPARE(messageOf(app), QStringLiteral("Impossible de lire les données locales."));
        QCOMPARE(screen->state()->aircraftList().size(), std::size_t{1});
        QVERIFY(screen->findChild<QLineEdit*>(QStringLiteral("altitudeField"))->isVisible());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), garbage);
    }

    void theFileDeletedWhileRunningLosesNothing()
    {
        TemporaryWorkingDirectory dir;
        const StorageService storage;
        storeAircraft(definition("Alpha"));
        awaitTask(storage.setPilotLevel(QStringLiteral("Débutant")));
        REMOVE_WHILE_OPEN(dir.filePath(databaseFile));

        // Still working, on a file that has a name again.
        QCOMPARE(namesOf(awaitTask(storage.getAircrafts())), QStringList{QStringLiteral("Alpha")});
        storeAircraft(definition("Bravo"));
        awaitTask(storage.setSelectedAircraft(QStringLiteral("Bravo")));
        QVERIFY(QFileInfo::exists(dir.filePath(databaseFile)));

        // The next run reads everything, what came before the deletion and after it.
        dir.restartStorage();
        QCOMPARE(namesOf(awaitTask(storage.getAircrafts())), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Bravo")}));
        QCOMPARE(awaitTask(storage.getPilotLevel()), QStringLiteral("Débutant"));
        QCOMPARE(awaitTask(storage.getSelectedAircraft()), std::optional<QString>(QStringLiteral("Bravo")));
        dir.restartStorage();
        verifyFileHolds(dir.filePath(databaseFile), {QStringLiteral("Alpha"), QStringLiteral("Bravo")});
    }

    void anotherDatabasePutInPlaceIsPreparedAsNew()
    {
        TemporaryWorkingDirectory dir;
        const StorageService storage;
        storeAircraft(definition("Alpha"));
        const QString path = dir.filePath(databaseFile);
        REMOVE_WHILE_OPEN(path);
        {
            SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            other.exec("CREATE TABLE notes (text TEXT)");
        }

        // Used as a file opened for the first time, not as one missing its tables.
        QCOMPARE(namesOf(awaitTask(storage.getAircrafts())), QStringList{});
        QCOMPARE(awaitTask(storage.getPilotLevel()), QStringLiteral("Expérimenté"));
        storeAircraft(definition("Bravo"));
        dir.restartStorage();
        verifyFileHolds(path, {QStringLiteral("Bravo")});
        SQLite::Database file(path.toStdString(), SQLite::OPEN_READONLY);
        QCOMPARE(file.execAndGet("PRAGMA user_version").getInt(), 1);
        QVERIFY(file.tableExists("notes"));
    }

    void aDiskThatRefusesWritesLosesNothing()
    {
        TemporaryWorkingDirectory dir;
        const StorageService storage;
        storeAircraft(definition("Alpha", 3));
        // The connection may not grow the file any more: a full disk, as SQLite sees it.
        const auto connection = awaitTask(storage.database());
        const QueryResult pages = awaitTask(connection->query("PRAGMA page_count"));
        const auto pageCount = std::get<std::int64_t>(pages.rows.at(0).at(0));
        awaitTask(connection->execute("PRAGMA max_page_count = " + std::to_string(pageCount)));

        try {
            storeAircraft(definition("Bravo", 2000));
            QFAIL("a definition was stored on a full disk");
        } catch (const std::exception& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("database or disk is full"));
        }
        // The failed write left the rest readable and whole.
        QCOMPARE(namesOf(awaitTask(storage.getAircrafts())), QStringList{QStringLiteral("Alpha")});
        dir.restartStorage();
        verifyFileHolds(dir.filePath(databaseFile), {QStringLiteral("Alpha")});
    }
};

QTEST_MAIN(TestDatabaseFaults)
#include "test_database_faults.moc"
