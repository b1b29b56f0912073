// Two copies of the application on one working directory, as two processes: both work, neither
// fails on the other's lock nor damages the file, and each reads what the other stored.

#include <tuple>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

#include "await_task.h"
#include "storage_service.h"
#include "temporary_working_directory.h"

using namespace avelko;
using avelko::testing::awaitTask;
using avelko::testing::TemporaryWorkingDirectory;

namespace {

constexpr int rounds = 20;

}  // namespace

class TestTwoCopies : public QObject {
    Q_OBJECT

private slots:
    // Built beside this test and looked for there: the path the build knows is the build
    // machine's, which a test run under an emulator cannot always reach from its working folder.
    static QString copyProgram()
    {
        return QCoreApplication::applicationDirPath() + u'/' + QFileInfo(QStringLiteral(AVELKO_STORAGE_COPY)).fileName();
    }

    void bothCopiesWorkOnOneFile_data()
    {
        QTest::addColumn<bool>("fileExists");
        // On a new directory both copies create the file at the same moment.
        QTest::newRow("new working directory") << false;
        QTest::newRow("existing file") << true;
    }

    void bothCopiesWorkOnOneFile()
    {
        QFETCH(bool, fileExists);
        TemporaryWorkingDirectory dir;
        if (fileExists) {
            awaitTask(StorageService().setThemeMode(QStringLiteral("dark")));
            dir.restartStorage();
        }

        QProcess first;
        QProcess second;
        for (auto [process, name, other] : {std::tuple{&first, "Alpha", "Bravo"}, std::tuple{&second, "Bravo", "Alpha"}}) {
            process->setWorkingDirectory(dir.path());
            process->setProgram(copyProgram());
            process->setArguments({QString::fromLatin1(name), QString::fromLatin1(other), QString::number(rounds)});
            process->start();
        }
        // A copy that fails ends the test at once; the other would wait for it forever.
        const auto failed = [](const QProcess& process) {
            return process.state() == QProcess::NotRunning
                   && (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0);
        };
        const auto finished = [](const QProcess& process) { return process.state() == QProcess::NotRunning; };
        QTRY_VERIFY_WITH_TIMEOUT(failed(first) || failed(second) || (finished(first) && finished(second)), 120000);
        for (QProcess* process : {&first, &second}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
        for (QProcess* process : {&first, &second}) {
            QVERIFY2(!failed(*process), process->readAllStandardError().constData());
        }

        const QString path = dir.databaseFile();
        SQLite::Database file(path.toStdString(), SQLite::OPEN_READONLY);
        QCOMPARE(QString::fromStdString(file.execAndGet("PRAGMA integrity_check").getString()), QStringLiteral("ok"));
        QCOMPARE(file.execAndGet("SELECT count(*) FROM aircrafts").getInt(), 2 * rounds);
        QCOMPARE(file.execAndGet("SELECT count(*) FROM settings").getInt(), fileExists ? 3 : 2);

        // A third start reads both copies' aircraft.
        dir.restartStorage();
        QCOMPARE(awaitTask(StorageService().getAircrafts()).size(), std::size_t{2 * rounds});
        if (fileExists)
            QCOMPARE(awaitTask(StorageService().getThemeMode()), QStringLiteral("dark"));
    }
};

QTEST_MAIN(TestTwoCopies)
#include "test_two_copies.moc"
