// StorageService on real SQLite files in a fresh temporary working directory per test.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>

#include "await_task.h"
#include "console_capture.h"
#include "database.h"
#include "definition_builder.h"
#include "performance_logic.h"
#include "storage_service.h"
#include "stored_aircraft.h"
#include "temporary_working_directory.h"

using avelko::testing::awaitTask;
using avelko::testing::captureConsole;
using avelko::testing::consoleLines;
using avelko::testing::namesOf;
using avelko::testing::releaseConsole;

namespace avelko {
namespace {

const QString createAircrafts = QStringLiteral("CREATE TABLE aircrafts (id TEXT PRIMARY KEY, name TEXT, data TEXT)");
const QString createSettings = QStringLiteral("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT)");
const char* const createCorrections =
    "CREATE TABLE runway_corrections (aerodrome TEXT, designator TEXT, takeoff_m REAL, landing_m REAL, surface TEXT, "
    "PRIMARY KEY (aerodrome, designator))";

Json smallTable(double roll) {
    Json table;
    table["0"]["0"]["900"] = fixtures::entryJson(roll, roll * 2);
    table["1000"]["-10"]["900"] = fixtures::entryJson(roll + 12.5, roll * 2 + 25);
    return table;
}

Json coeffDocument(const std::string& name, double defaultMass = 900) {
    return fixtures::DefinitionBuilder(name)
        .type("coeff")
        .with("defaultMass", defaultMass)
        .coeffTables(smallTable(200), smallTable(150));
}

Json multiDocument(const std::string& name) {
    return fixtures::DefinitionBuilder(name)
        .type("multi")
        .multiTables(smallTable(210), smallTable(260), smallTable(160));
}

std::unique_ptr<Aircraft> aircraftFrom(const Json& document) {
    return Aircraft::fromJson(document);
}

QString dump(const Aircraft& aircraft) {
    return QString::fromStdString(aircraft.toJson().dump());
}

QString kindOf(const Aircraft& aircraft) {
    if (dynamic_cast<const AircraftWithMultiTables*>(&aircraft) != nullptr) {
        return QStringLiteral("multi");
    }
    if (dynamic_cast<const AircraftWithCoeff*>(&aircraft) != nullptr) {
        return QStringLiteral("coeff");
    }
    return QStringLiteral("unknown");
}

// What a file holds, read through a connection of its own.
struct FileContents {
    int userVersion = -1;
    QStringList schema;  // "type name: sql", sorted
};

FileContents inspect(const QString& path) {
    SQLite::Database database(path.toStdString(), SQLite::OPEN_READONLY);
    FileContents contents;
    contents.userVersion = database.execAndGet("PRAGMA user_version").getInt();
    SQLite::Statement statement(database, "SELECT type, name, sql FROM sqlite_master");
    while (statement.executeStep()) {
        contents.schema << QStringLiteral("%1 %2: %3")
                               .arg(QString::fromStdString(statement.getColumn(0).getString()),
                                    QString::fromStdString(statement.getColumn(1).getString()),
                                    QString::fromStdString(statement.getColumn(2).getString()));
    }
    contents.schema.sort();
    return contents;
}

const QStringList freshSchema = {
    QStringLiteral("table aircrafts: ") + createAircrafts,
    QStringLiteral("table settings: ") + createSettings,
    QStringLiteral("index sqlite_autoindex_aircrafts_1: "),
    QStringLiteral("index sqlite_autoindex_settings_1: "),
};

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

void createFile(const QString& path, const std::vector<std::string>& statements) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    SQLite::Database database(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    for (const auto& statement : statements) {
        database.exec(statement);
    }
}

// Column values as SQL sees them, for the rows the service wrote.
QStringList rawRows(const StorageService& service, const std::string& sql) {
    const auto connection = awaitTask(service.database());
    const QueryResult result = awaitTask(connection->query(sql));
    QStringList rows;
    for (const auto& row : result.rows) {
        QStringList values;
        for (const auto& value : row) {
            if (const auto* text = std::get_if<std::string>(&value)) {
                values << QString::fromStdString(*text);
            } else if (std::holds_alternative<std::monostate>(value)) {
                values << QStringLiteral("NULL");
            } else {
                values << QStringLiteral("(not text)");
            }
        }
        rows << values.join(QStringLiteral(" | "));
    }
    return rows;
}

// A stored value given in a data table: an invalid QVariant is NULL, a QByteArray a blob.
SqlValue toSql(const QVariant& value) {
    if (!value.isValid()) {
        return std::monostate{};
    }
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        return SqlBlob{{bytes.begin(), bytes.end()}};
    }
    return value.toString().toStdString();
}

// Each getter's answer as text, so that one table can cover the four settings.
QString readSetting(const StorageService& service, const QString& key) {
    if (key == u"theme_mode") {
        return awaitTask(service.getThemeMode());
    }
    if (key == u"pilot_level") {
        return awaitTask(service.getPilotLevel());
    }
    if (key == u"selected_aircraft") {
        return awaitTask(service.getSelectedAircraft()).value_or(QStringLiteral("(no value)"));
    }
    return awaitTask(service.getIsLargeText()) ? QStringLiteral("true") : QStringLiteral("false");
}

// Runs every public operation; returns the descriptions of those that failed.
QStringList failuresOfEveryOperation(const StorageService& service) {
    QStringList failures;
    const auto attempt = [&failures](auto&& task) {
        try {
            awaitTask(std::move(task));
        } catch (const std::exception& error) {
            failures << QString::fromUtf8(error.what());
        }
    };
    const auto aircraft = aircraftFrom(coeffDocument("F-GABC"));
    attempt(service.database());
    attempt(service.getAircrafts());
    attempt(service.saveAircraft(*aircraft));
    attempt(service.deleteAircraft(QStringLiteral("F-GABC")));
    attempt(service.getThemeMode());
    attempt(service.setThemeMode(QStringLiteral("dark")));
    attempt(service.getPilotLevel());
    attempt(service.setPilotLevel(QStringLiteral("Débutant")));
    attempt(service.getSelectedAircraft());
    attempt(service.setSelectedAircraft(QStringLiteral("F-GABC")));
    attempt(service.getIsLargeText());
    attempt(service.setIsLargeText(true));
    attempt(service.getLastAerodrome());
    attempt(service.setLastAerodrome(QStringLiteral("LFPN")));
    attempt(service.getRunwayCorrections(QStringLiteral("LFPN")));
    const RunwayCorrection correction{"LFPN", "07", 1000.0, 900.0, SurfaceClass::hard};
    attempt(service.saveRunwayCorrection(correction));
    attempt(service.deleteRunwayCorrection(QStringLiteral("LFPN"), QStringLiteral("07")));
    return failures;
}

constexpr int operationCount = 17;

// A correction as text, so that a list of them compares at once.
QString describe(const RunwayCorrection& c) {
    const auto length = [](const std::optional<double>& metres) {
        return metres ? QString::number(*metres, 'g', 17) : QStringLiteral("-");
    };
    const QString surface = !c.surface                          ? QStringLiteral("-")
                            : *c.surface == SurfaceClass::hard  ? QStringLiteral("hard")
                            : *c.surface == SurfaceClass::grass ? QStringLiteral("grass")
                                                                : QStringLiteral("unknown");
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(QString::fromStdString(c.aerodrome), QString::fromStdString(c.designator), length(c.takeoffLengthM),
             length(c.landingLengthM), surface);
}

QStringList describe(const std::vector<RunwayCorrection>& corrections) {
    QStringList lines;
    for (const RunwayCorrection& c : corrections) {
        lines << describe(c);
    }
    return lines;
}

}  // namespace

class StorageServiceTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::TemporaryWorkingDirectory> workingDirectory;
    StorageService service;

    QString databaseFile() const { return workingDirectory->databaseFile(); }

    void insertRaw(const std::string& sql, std::vector<SqlValue> arguments) {
        const auto connection = awaitTask(service.database());
        awaitTask(connection->execute(sql, std::move(arguments)));
    }

private slots:
    void init() {
        workingDirectory = std::make_unique<testing::TemporaryWorkingDirectory>();
        QVERIFY(workingDirectory->isValid());
    }

    void cleanup() { workingDirectory.reset(); }

    void firstStartCreatesTheFileAndAnswersTheDefaults() {
        QVERIFY(!QFileInfo::exists(workingDirectory->filePath(QStringLiteral("databases"))));

        QCOMPARE(awaitTask(service.getAircrafts()).size(), std::size_t(0));
        QCOMPARE(awaitTask(service.getThemeMode()), QStringLiteral("light"));
        QCOMPARE(awaitTask(service.getPilotLevel()), QStringLiteral("Expérimenté"));
        QCOMPARE(awaitTask(service.getSelectedAircraft()), std::nullopt);
        QCOMPARE(awaitTask(service.getIsLargeText()), false);

        QCOMPARE(awaitTask(service.database())->path(), QDir(databaseFile()).absolutePath());
        const FileContents contents = inspect(databaseFile());
        QCOMPARE(contents.userVersion, 1);
        QCOMPARE(contents.schema, sorted(freshSchema));
        // Reading a default writes nothing.
        QCOMPARE(rawRows(service, "SELECT * FROM settings"), QStringList());

        // The folder was fixed by the first use; a later change of directory does not move it.
        const QString folder = Database::databasesPath();
        QCOMPARE(folder, QDir::toNativeSeparators(workingDirectory->filePath(QStringLiteral("databases"))));
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
        QCOMPARE(Database::databasesPath(), folder);
    }

    void aSecondStartReadsBackWhatWasStored() {
        const std::string quoted = "Robin DR400 l'Écureuil\"); DROP TABLE settings; --";
        const auto coeff = aircraftFrom(coeffDocument(quoted, 975.5));
        const auto multi = aircraftFrom(multiDocument("WT9 Dynamic"));
        awaitTask(service.saveAircraft(*coeff));
        awaitTask(service.saveAircraft(*multi));
        awaitTask(service.setThemeMode(QStringLiteral("dark")));
        awaitTask(service.setPilotLevel(QStringLiteral("Débutant")));
        awaitTask(service.setSelectedAircraft(QString::fromStdString(quoted)));
        awaitTask(service.setIsLargeText(true));
        const FileContents before = inspect(databaseFile());

        workingDirectory->restartStorage();
        StorageService nextRun;

        const AircraftList aircrafts = awaitTask(nextRun.getAircrafts());
        QCOMPARE(aircrafts.size(), std::size_t(2));
        QCOMPARE(kindOf(*aircrafts[0]), QStringLiteral("coeff"));
        QCOMPARE(kindOf(*aircrafts[1]), QStringLiteral("multi"));
        QCOMPARE(dump(*aircrafts[0]), dump(*coeff));
        QCOMPARE(dump(*aircrafts[1]), dump(*multi));
        QCOMPARE(awaitTask(nextRun.getThemeMode()), QStringLiteral("dark"));
        QCOMPARE(awaitTask(nextRun.getPilotLevel()), QStringLiteral("Débutant"));
        QCOMPARE(awaitTask(nextRun.getSelectedAircraft()), QString::fromStdString(quoted));
        QCOMPARE(awaitTask(nextRun.getIsLargeText()), true);

        const FileContents after = inspect(databaseFile());
        QCOMPARE(after.userVersion, 1);
        QCOMPARE(after.schema, before.schema);
        QCOMPARE(after.schema, sorted(freshSchema));
    }

    void savingAnExistingNameReplacesItAndMovesItLast() {
        awaitTask(service.saveAircraft(*aircraftFrom(coeffDocument("A", 900))));
        awaitTask(service.saveAircraft(*aircraftFrom(multiDocument("B"))));
        awaitTask(service.saveAircraft(*aircraftFrom(coeffDocument("C"))));
        const auto replacement = aircraftFrom(coeffDocument("A", 950));
        awaitTask(service.saveAircraft(*replacement));

        const AircraftList aircrafts = awaitTask(service.getAircrafts());
        QCOMPARE(namesOf(aircrafts), (QStringList{"B", "C", "A"}));
        QCOMPARE(aircrafts[2]->defaultMass, 950.0);
        // id and name both hold the name; data is the compact document.
        QCOMPARE(rawRows(service, "SELECT id, name, data FROM aircrafts WHERE id = 'A'"),
                 QStringList{QStringLiteral("A | A | ") + QString::fromStdString(replacement->toJson().dump())});
    }

    void deletingRemovesOnlyTheNamedAircraft() {
        awaitTask(service.saveAircraft(*aircraftFrom(coeffDocument("A"))));
        awaitTask(service.saveAircraft(*aircraftFrom(coeffDocument("B"))));
        awaitTask(service.setSelectedAircraft(QStringLiteral("A")));

        awaitTask(service.deleteAircraft(QStringLiteral("unknown")));
        QCOMPARE(namesOf(awaitTask(service.getAircrafts())), (QStringList{"A", "B"}));

        awaitTask(service.deleteAircraft(QStringLiteral("A")));
        QCOMPARE(namesOf(awaitTask(service.getAircrafts())), QStringList{"B"});
        QCOMPARE(awaitTask(service.getSelectedAircraft()), QStringLiteral("A"));
    }

    void savingCopiesTheAircraftBeforeWaiting() {
        auto aircraft = aircraftFrom(coeffDocument("F-GABC"));
        const QString expected = dump(*aircraft);
        // The file is not open yet, so the save has to wait for the worker.
        auto saving = service.saveAircraft(*aircraft);
        aircraft.reset();
        awaitTask(std::move(saving));

        const AircraftList aircrafts = awaitTask(service.getAircrafts());
        QCOMPARE(aircrafts.size(), std::size_t(1));
        QCOMPARE(dump(*aircrafts[0]), expected);
    }

    void settersStoreText() {
        awaitTask(service.setIsLargeText(true));
        awaitTask(service.setThemeMode(QStringLiteral("dark")));
        awaitTask(service.setPilotLevel(QStringLiteral("Débutant")));
        awaitTask(service.setSelectedAircraft(QStringLiteral("WT9 Dynamic")));
        const QStringList expectedOn = {
            QStringLiteral("is_large_text | 1 | text"), QStringLiteral("pilot_level | Débutant | text"),
            QStringLiteral("selected_aircraft | WT9 Dynamic | text"), QStringLiteral("theme_mode | dark | text")};
        QCOMPARE(rawRows(service, "SELECT key, value, typeof(value) FROM settings ORDER BY key"), expectedOn);

        awaitTask(service.setIsLargeText(false));
        QCOMPARE(rawRows(service, "SELECT value, typeof(value) FROM settings WHERE key = 'is_large_text'"),
                 QStringList{QStringLiteral("0 | text")});
        QCOMPARE(awaitTask(service.getIsLargeText()), false);
    }

    void storedSettingsAreReadAsText_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("expected");

        QTest::newRow("large text 1") << "is_large_text" << QVariant("1") << "true";
        QTest::newRow("large text true") << "is_large_text" << QVariant("true") << "false";
        QTest::newRow("large text 0") << "is_large_text" << QVariant("0") << "false";
        QTest::newRow("large text NULL") << "is_large_text" << QVariant() << "false";
        QTest::newRow("theme unknown") << "theme_mode" << QVariant("system") << "light";
        QTest::newRow("theme NULL") << "theme_mode" << QVariant() << "light";
        QTest::newRow("level as stored") << "pilot_level" << QVariant("Débutant") << "Débutant";
        QTest::newRow("level unknown") << "pilot_level" << QVariant(QString(60, u'W')) << "Expérimenté";
        QTest::newRow("level near a known one") << "pilot_level" << QVariant("débutant") << "Expérimenté";
        QTest::newRow("level NULL") << "pilot_level" << QVariant() << "Expérimenté";
        QTest::newRow("selected empty text") << "selected_aircraft" << QVariant("") << "";
        QTest::newRow("selected NULL") << "selected_aircraft" << QVariant() << "(no value)";
    }

    void storedSettingsAreReadAsText() {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        insertRaw("INSERT INTO settings (key, value) VALUES (?, ?)", {key.toStdString(), toSql(stored)});
        QCOMPARE(readSetting(service, key), expected);
    }

    // Another program, or a hand, may have stored anything: the start must not fail on it, and
    // the value stays in the file. (An integer becomes text in the value column; a blob stays.)
    void aStoredValueThatIsNotTextReadsAsTheDefault()
    {
        const std::pair<QString, QString> defaults[] = {{"theme_mode", "light"},
                                                        {"pilot_level", "Expérimenté"},
                                                        {"selected_aircraft", "(no value)"},
                                                        {"is_large_text", "false"}};
        captureConsole();
        for (const auto& [key, expected] : defaults) {
            insertRaw("INSERT INTO settings (key, value) VALUES (?, ?)", {key.toStdString(), SqlBlob{{'1'}}});
            QCOMPARE(readSetting(service, key), expected);
            QCOMPARE(readSetting(service, key), expected);
        }
        const QStringList lines = consoleLines();
        releaseConsole();
        for (const auto& [key, expected] : defaults)  // once a setting, however often read
            QVERIFY2(lines.filter(key).size() == 1, qPrintable(lines.join(u'\n')));
        QCOMPARE(rawRows(service, "SELECT CAST(count(*) AS TEXT) FROM settings WHERE typeof(value) = 'blob'"),
                 QStringList{QStringLiteral("4")});
    }

    // Closing the window while many large definitions load: the worker gives up at the next row
    // instead of decoding every one, and nothing stored is touched.
    void readingStopsWhenTheApplicationCloses()
    {
        for (const char* name : {"A", "B", "C"})
            awaitTask(service.saveAircraft(*aircraftFrom(coeffDocument(name))));
        Database::setStatementHookForTesting([](std::string_view sql) {
            if (sql.starts_with("SELECT * FROM aircrafts"))
                Database::setStoppingForTesting(true);
        });
        QVERIFY_THROWS_EXCEPTION(DatabaseError, awaitTask(service.getAircrafts()));
        Database::setStatementHookForTesting({});
        Database::setStoppingForTesting(false);
        QCOMPARE(namesOf(awaitTask(service.getAircrafts())), QStringList({"A", "B", "C"}));
    }

    // The settings dialog reads the count instead of checking every aircraft on the interface thread.
    void storedAircraftComeWithTheirFindingsCounted() {
        awaitTask(service.saveAircraft(*aircraftFrom(coeffDocument("Clean"))));
        // Its default mass outside both one-mass tables: one finding each.
        awaitTask(service.saveAircraft(*aircraftFrom(coeffDocument("Faulty", 700))));
        const AircraftList aircrafts = awaitTask(service.getAircrafts());
        QCOMPARE(namesOf(aircrafts), (QStringList{"Clean", "Faulty"}));
        QCOMPARE(storedFindingCount(aircrafts[0]), std::optional<std::size_t>(0));
        QCOMPARE(storedFindingCount(aircrafts[1]), std::optional<std::size_t>(2));
        // An aircraft read any other way has none to give.
        const std::shared_ptr<const Aircraft> unstored = aircraftFrom(coeffDocument("Faulty", 700));
        QCOMPARE(storedFindingCount(unstored), std::optional<std::size_t>());
    }

    void oneDamagedRowFailsTheWholeList_data() {
        QTest::addColumn<QVariant>("data");
        QTest::addColumn<QString>("described");

        QTest::newRow("NULL") << QVariant() << "NULL";
        QTest::newRow("blob") << QVariant(QByteArray(R"({"name":"X","takeoffTable":{},"landing":{}})")) << "not text";
        QTest::newRow("not JSON") << QVariant("{name: X}") << "parse";
        QTest::newRow("trailing text") << QVariant(R"({"name":"X","takeoffTable":{},"landing":{}} x)") << "parse";
        QTest::newRow("array") << QVariant(R"([{"name":"X"}])") << "object";
        QTest::newRow("type not text") << QVariant(R"({"name":"X","type":2,"takeoffTable":{},"landing":{}})") << "type";
        QTest::newRow("no name") << QVariant(R"({"takeoffTable":{},"landing":{}})") << "name";
        QTest::newRow("multi without its tables") << QVariant(R"({"name":"X","type":"multi","takeoffTable":{},"landing":{}})")
                                                 << "takeoffDur";
        // Read with the limits of a downloaded document.
        QTest::newRow("nested too deep")
            << QVariant(QStringLiteral(R"({"name":"X","takeoffTable":{},"landing":{},"notes":)") + QString(100, u'[')
                        + QString(100, u']') + QStringLiteral("}"))
            << "trop imbriqué";
    }

    void oneDamagedRowFailsTheWholeList() {
        QFETCH(QVariant, data);
        QFETCH(QString, described);
        awaitTask(service.saveAircraft(*aircraftFrom(coeffDocument("A"))));
        insertRaw("INSERT INTO aircrafts (id, name, data) VALUES (?, ?, ?)", {"X", "X", toSql(data)});
        awaitTask(service.saveAircraft(*aircraftFrom(coeffDocument("C"))));
        try {
            const AircraftList aircrafts = awaitTask(service.getAircrafts());
            QFAIL(qPrintable(QStringLiteral("read %1 aircraft").arg(aircrafts.size())));
        } catch (const std::exception& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(described), error.what());
        }
    }

    void aBrokenStartFailsEveryOperationUntilRepaired_data() {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("described");

        // Tests run as root, for whom no folder is read-only: a file where the folder should be
        // stands for an unwritable working directory.
        QTest::newRow("databases is a file") << "databases" << "unable to open database file";
        QTest::newRow("not a database") << testing::TemporaryWorkingDirectory::relativeDatabaseFile()
                                        << "file is not a database";
    }

    void aBrokenStartFailsEveryOperationUntilRepaired() {
        QFETCH(QString, obstacle);
        QFETCH(QString, described);
        QDir().mkpath(QFileInfo(workingDirectory->filePath(obstacle)).absolutePath());
        const QByteArray junk(4096, 'x');
        {
            QFile file(workingDirectory->filePath(obstacle));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(junk);
        }

        const QStringList failures = failuresOfEveryOperation(service);
        QCOMPARE(failures.size(), operationCount);
        for (const QString& failure : failures) {
            QVERIFY2(failure.contains(described), qPrintable(failure));
        }
        QFile file(workingDirectory->filePath(obstacle));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), junk);
        file.close();

        // Nothing was kept from the failed opens: the next operation opens afresh.
        QVERIFY(QFile::remove(workingDirectory->filePath(obstacle)));
        awaitTask(service.setThemeMode(QStringLiteral("dark")));
        QCOMPARE(awaitTask(service.getThemeMode()), QStringLiteral("dark"));
        QCOMPARE(inspect(databaseFile()).schema, sorted(freshSchema));
    }

    void theLastAerodromeIsASetting() {
        QCOMPARE(awaitTask(service.getLastAerodrome()), std::nullopt);
        awaitTask(service.setLastAerodrome(QStringLiteral("LFPN")));
        QCOMPARE(rawRows(service, "SELECT key, value, typeof(value) FROM settings"),
                 QStringList{QStringLiteral("last_aerodrome | LFPN | text")});
        workingDirectory->restartStorage();
        QCOMPARE(awaitTask(StorageService().getLastAerodrome()), QStringLiteral("LFPN"));
    }

    void runwayCorrectionsAreReadNextTime() {
        // Looking and deleting before any save leave the file as it was made.
        QCOMPARE(awaitTask(service.getRunwayCorrections(QStringLiteral("LFPN"))).size(), std::size_t(0));
        awaitTask(service.deleteRunwayCorrection(QStringLiteral("LFPN"), QStringLiteral("07")));
        QCOMPARE(inspect(databaseFile()).schema, sorted(freshSchema));

        const std::vector<RunwayCorrection> saved = {
            {"LFPN", "25R", 1100.0, 1000.5, SurfaceClass::hard},
            {"lfpn", "07l", std::nullopt, 980.0, std::nullopt},
            {"LFPN", "34", 600.0, std::nullopt, SurfaceClass::grass},
            {"LFXA", "07L", 10.0, 10.0, SurfaceClass::grass},
            // What is no length or no surface is stored as none.
            {"LFXB", "09", -5.0, std::numeric_limits<double>::quiet_NaN(), SurfaceClass::unknown},
        };
        for (const RunwayCorrection& correction : saved) {
            awaitTask(service.saveRunwayCorrection(correction));
        }
        // Saving the same end again replaces it.
        const RunwayCorrection again{"LFPN", "34", 650.0, 640.0, std::nullopt};
        awaitTask(service.saveRunwayCorrection(again));

        workingDirectory->restartStorage();
        StorageService nextRun;
        QCOMPARE(describe(awaitTask(nextRun.getRunwayCorrections(QStringLiteral("lfpn")))),
                 (QStringList{QStringLiteral("LFPN 07L - 980 -"), QStringLiteral("LFPN 25R 1100 1000.5 hard"),
                              QStringLiteral("LFPN 34 650 640 -")}));
        QCOMPARE(describe(awaitTask(nextRun.getRunwayCorrections(QStringLiteral("LFXB")))),
                 QStringList{QStringLiteral("LFXB 09 - - -")});

        awaitTask(nextRun.deleteRunwayCorrection(QStringLiteral("LFPN"), QStringLiteral("25r")));
        QCOMPARE(describe(awaitTask(nextRun.getRunwayCorrections(QStringLiteral("LFPN")))),
                 (QStringList{QStringLiteral("LFPN 07L - 980 -"), QStringLiteral("LFPN 34 650 640 -")}));
        QCOMPARE(describe(awaitTask(nextRun.getRunwayCorrections(QStringLiteral("LFXA")))),
                 QStringList{QStringLiteral("LFXA 07L 10 10 grass")});
        QCOMPARE(inspect(databaseFile()).userVersion, 1);
    }

    void anExistingFileGainsTheCorrections() {
        createFile(databaseFile(), {createAircrafts.toStdString(), createSettings.toStdString(),
                                    "INSERT INTO settings VALUES ('theme_mode', 'dark')", "PRAGMA user_version = 1"});
        QCOMPARE(awaitTask(service.getRunwayCorrections(QStringLiteral("LFPN"))).size(), std::size_t(0));
        const RunwayCorrection correction{"LFPN", "07", 1000.0, 900.0, SurfaceClass::hard};
        awaitTask(service.saveRunwayCorrection(correction));

        workingDirectory->restartStorage();
        StorageService nextRun;
        QCOMPARE(describe(awaitTask(nextRun.getRunwayCorrections(QStringLiteral("LFPN")))),
                 QStringList{QStringLiteral("LFPN 07 1000 900 hard")});
        QCOMPARE(awaitTask(nextRun.getThemeMode()), QStringLiteral("dark"));
        const FileContents contents = inspect(databaseFile());
        QCOMPARE(contents.userVersion, 1);
        QVERIFY(contents.schema.contains(QStringLiteral("table runway_corrections: ")
                                         + QString::fromUtf8(createCorrections)));
        QCOMPARE(contents.schema.size(), freshSchema.size() + 2);  // the table and its key's index
    }

    void storedCorrectionsAreReadWithCare_data() {
        QTest::addColumn<QVariant>("takeoff");
        QTest::addColumn<QVariant>("surface");
        QTest::addColumn<QString>("expected");

        QTest::newRow("real, hard") << QVariant(812.5) << QVariant("hard") << "LFPN 07 812.5 - hard";
        QTest::newRow("integer, grass") << QVariant(qint64(800)) << QVariant("grass") << "LFPN 07 800 - grass";
        QTest::newRow("NULL") << QVariant() << QVariant() << "LFPN 07 - - -";
        QTest::newRow("zero") << QVariant(0.0) << QVariant("Dur") << "LFPN 07 - - -";
        QTest::newRow("negative") << QVariant(qint64(-3)) << QVariant("HARD") << "LFPN 07 - - -";
        QTest::newRow("text") << QVariant("800 m") << QVariant(qint64(1)) << "LFPN 07 - - -";
        QTest::newRow("blob") << QVariant(QByteArray("800")) << QVariant(QByteArray("hard")) << "LFPN 07 - - -";
    }

    void storedCorrectionsAreReadWithCare() {
        QFETCH(QVariant, takeoff);
        QFETCH(QVariant, surface);
        QFETCH(QString, expected);
        const RunwayCorrection first{"LFPN", "09", 1.0, 1.0, std::nullopt};
        awaitTask(service.saveRunwayCorrection(first));  // makes the table
        const auto number = [](const QVariant& value) -> SqlValue {
            if (value.typeId() == QMetaType::Double) {
                return value.toDouble();
            }
            if (value.typeId() == QMetaType::LongLong) {
                return std::int64_t(value.toLongLong());
            }
            return toSql(value);
        };
        insertRaw("INSERT INTO runway_corrections (aerodrome, designator, takeoff_m, surface) VALUES ('LFPN', '07', ?, ?)",
                  {number(takeoff), number(surface)});
        QCOMPARE(describe(awaitTask(service.getRunwayCorrections(QStringLiteral("LFPN")))).value(0), expected);
    }

    void aNewerFileIsOnlyMarkedVersionOne() {
        createFile(databaseFile(), {"CREATE TABLE legacy (x)", "PRAGMA user_version = 5"});

        awaitTask(service.database());

        const FileContents contents = inspect(databaseFile());
        QCOMPARE(contents.userVersion, 1);
        QCOMPARE(contents.schema, QStringList{QStringLiteral("table legacy: CREATE TABLE legacy (x)")});
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(service.getAircrafts()));
    }

    void aFailedCreationLeavesTheFileAsItWas() {
        // Version 0 with a settings table already there: the second CREATE fails.
        createFile(databaseFile(), {createSettings.toStdString()});

        try {
            awaitTask(service.getThemeMode());
            QFAIL("the open succeeded");
        } catch (const std::exception& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("already exists")), error.what());
        }

        const FileContents contents = inspect(databaseFile());
        QCOMPARE(contents.userVersion, 0);
        QCOMPARE(contents.schema, sorted({QStringLiteral("table settings: ") + createSettings,
                                          QStringLiteral("index sqlite_autoindex_settings_1: ")}));
    }

    void aFailedStatementReachesItsCallerAlone() {
        awaitTask(service.setThemeMode(QStringLiteral("dark")));
        Database::setStatementHookForTesting([](std::string_view sql) {
            if (sql.starts_with("INSERT OR REPLACE INTO settings")) {
                throw std::runtime_error("disk I/O error");
            }
        });
        // Issued together: the failure lands on the write only, and the work queued behind it goes on.
        auto writing = service.setThemeMode(QStringLiteral("light"));
        auto reading = service.getThemeMode();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(std::move(writing)));
        QCOMPARE(awaitTask(std::move(reading)), QStringLiteral("dark"));

        Database::setStatementHookForTesting({});
        awaitTask(service.setThemeMode(QStringLiteral("light")));
        QCOMPARE(awaitTask(service.getThemeMode()), QStringLiteral("light"));
    }

    void overlappingOpensEndWithOneConnection() {
        const StorageService other;
        // Neither waits before the others start, so each finds no connection and opens the file.
        auto first = service.database();
        auto second = other.database();
        auto theme = other.getThemeMode();
        auto aircrafts = service.getAircrafts();

        const auto firstConnection = awaitTask(std::move(first));
        const auto secondConnection = awaitTask(std::move(second));
        QCOMPARE(awaitTask(std::move(theme)), QStringLiteral("light"));
        QCOMPARE(awaitTask(std::move(aircrafts)).size(), std::size_t(0));
        QVERIFY(firstConnection);
        QCOMPARE(secondConnection, firstConnection);
        QCOMPARE(awaitTask(service.database()), firstConnection);
        QCOMPARE(awaitTask(Database::openDatabase(databaseFile(), {})), firstConnection);
    }

    void operationsCompleteInTheOrderIssued_data() {
        QTest::addColumn<bool>("openFirst");
        QTest::newRow("while the file opens") << false;
        QTest::newRow("on the open connection") << true;
    }

    void operationsCompleteInTheOrderIssued() {
        QFETCH(bool, openFirst);
        if (openFirst) {
            awaitTask(service.database());
        }
        QStringList log;
        std::vector<QCoro::Task<>> running;
        const auto record = [&log](QString label, auto task) -> QCoro::Task<> {
            using Result = decltype(awaitTask(std::move(task)));
            if constexpr (std::is_void_v<Result>) {
                co_await task;
                log << label;
            } else {
                const auto result = co_await task;
                if constexpr (std::is_same_v<Result, bool>) {
                    log << label + QStringLiteral(" ") + (result ? QStringLiteral("true") : QStringLiteral("false"));
                } else if constexpr (std::is_same_v<Result, AircraftList>) {
                    log << label + QStringLiteral(" ") + namesOf(result).join(QStringLiteral(","));
                } else {
                    log << label + QStringLiteral(" ") + result;
                }
            }
        };
        const auto aircraft = aircraftFrom(coeffDocument("A"));
        running.push_back(record(QStringLiteral("set dark"), service.setThemeMode(QStringLiteral("dark"))));
        running.push_back(record(QStringLiteral("get"), service.getThemeMode()));
        running.push_back(record(QStringLiteral("save A"), service.saveAircraft(*aircraft)));
        running.push_back(record(QStringLiteral("list"), service.getAircrafts()));
        running.push_back(record(QStringLiteral("set light"), service.setThemeMode(QStringLiteral("light"))));
        running.push_back(record(QStringLiteral("get"), service.getThemeMode()));
        running.push_back(record(QStringLiteral("delete A"), service.deleteAircraft(QStringLiteral("A"))));
        running.push_back(record(QStringLiteral("list"), service.getAircrafts()));
        running.push_back(record(QStringLiteral("large"), service.setIsLargeText(true)));
        running.push_back(record(QStringLiteral("large?"), service.getIsLargeText()));
        for (auto& task : running) {
            awaitTask(std::move(task));
        }

        QCOMPARE(log, (QStringList{"set dark", "get dark", "save A", "list A", "set light", "get light",
                                   "delete A", "list ", "large", "large? true"}));
    }
};

}  // namespace avelko

QTEST_GUILESS_MAIN(avelko::StorageServiceTest)
#include "test_storage_service.moc"
