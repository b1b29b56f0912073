#include "storage_service.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include <QDebug>
#include <QDir>
#include <QSet>

#include "database.h"
#include "storage_test_seam.h"

namespace avelko {

namespace {

// The process's one connection: empty until the first successful open, then kept.
std::shared_ptr<DatabaseConnection> sharedDatabase;

constexpr int schemaVersion = 1;
const char* const createAircraftsTable = "CREATE TABLE aircrafts (id TEXT PRIMARY KEY, name TEXT, data TEXT)";
const char* const createSettingsTable = "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT)";

// A pilot level as the settings store it: its name.
QString storedName(PilotLevel level)
{
    const std::string_view name = choiceName(level);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

const QString themeModeKey = QStringLiteral("theme_mode");
const QString pilotLevelKey = QStringLiteral("pilot_level");
const QString selectedAircraftKey = QStringLiteral("selected_aircraft");
const QString isLargeTextKey = QStringLiteral("is_large_text");
const QString lastAerodromeKey = QStringLiteral("last_aerodrome");

const QString databaseFileName = QStringLiteral("avelko.db");
const QString defaultThemeMode = QStringLiteral("light");
const QString defaultPilotLevel = storedName(PilotLevel::experienced);
const QString trueText = QStringLiteral("1");
const QString falseText = QStringLiteral("0");

const QString beginnerPilotLevel = storedName(PilotLevel::beginner);

// A stored value this version does not know never stops a start: it reads as the default and
// stays in the file, said once per setting on the console (the interface thread's only).
QSet<QString> reportedSettings;

void reportUnknownSetting(const QString& key, const QString& why) {
    QSet<QString>& reported = reportedSettings;
    if (reported.contains(key))
        return;
    reported.insert(key);
    qWarning().noquote()
        << QStringLiteral("Réglage « %1 » ignoré : la valeur enregistrée %2 ; valeur par défaut utilisée.").arg(key, why);
}

QString knownOrDefault(const QString& key, const std::optional<QString>& stored, std::initializer_list<QString> known,
                       const QString& fallback) {
    if (!stored)
        return fallback;
    if (std::find(known.begin(), known.end(), *stored) != known.end())
        return *stored;
    reportUnknownSetting(key, QStringLiteral("n'est pas une valeur connue"));
    return fallback;
}

// Not in the creation step: the file keeps the two tables of its first version until the pilot
// saves a correction, and a copy of the application that knows nothing of corrections still
// opens it unchanged.
const char* const createCorrectionsTable =
    "CREATE TABLE IF NOT EXISTS runway_corrections (aerodrome TEXT, designator TEXT, takeoff_m REAL, "
    "landing_m REAL, surface TEXT, PRIMARY KEY (aerodrome, designator))";
const char* const correctionsTableExists =
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'runway_corrections'";

// Codes and designators are stored in capitals: "lfpn" and "LFPN" are one aerodrome.
std::string storedKey(const QString& text) {
    return text.trimmed().toUpper().toStdString();
}

std::string storedKey(const std::string& text) {
    return storedKey(QString::fromStdString(text));
}

SqlValue storedLength(const std::optional<double>& metres) {
    if (metres && isDistance(*metres)) {
        return *metres;
    }
    return std::monostate();
}

SqlValue storedSurface(const std::optional<SurfaceClass>& surface) {
    if (surface == SurfaceClass::hard) {
        return std::string("hard");
    }
    if (surface == SurfaceClass::grass) {
        return std::string("grass");
    }
    return std::monostate();
}

std::optional<double> lengthRead(const SqlValue& value) {
    double metres = 0.0;
    if (const auto* real = std::get_if<double>(&value)) {
        metres = *real;
    } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        metres = static_cast<double>(*integer);
    } else {
        return std::nullopt;
    }
    if (!isDistance(metres)) {
        return std::nullopt;
    }
    return metres;
}

std::optional<SurfaceClass> surfaceRead(const SqlValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    if (text != nullptr && *text == "hard") {
        return SurfaceClass::hard;
    }
    if (text != nullptr && *text == "grass") {
        return SurfaceClass::grass;
    }
    return std::nullopt;
}

std::vector<RunwayCorrection> correctionsRead(const QueryResult& result) {
    const std::size_t aerodromeColumn = result.columnIndex("aerodrome");
    const std::size_t designatorColumn = result.columnIndex("designator");
    const std::size_t takeoffColumn = result.columnIndex("takeoff_m");
    const std::size_t landingColumn = result.columnIndex("landing_m");
    const std::size_t surfaceColumn = result.columnIndex("surface");
    std::vector<RunwayCorrection> corrections;
    for (const auto& row : result.rows) {
        const auto* aerodrome = std::get_if<std::string>(&row[aerodromeColumn]);
        const auto* designator = std::get_if<std::string>(&row[designatorColumn]);
        if (aerodrome == nullptr || designator == nullptr) {
            continue;
        }
        corrections.push_back(RunwayCorrection{*aerodrome, *designator, lengthRead(row[takeoffColumn]),
                                               lengthRead(row[landingColumn]), surfaceRead(row[surfaceColumn])});
    }
    return corrections;
}

// Built outside the coroutines: GCC 12 rejects a braced list in a coroutine that suspends.
OpenOptions openOptions() {
    return OpenOptions{schemaVersion, {createAircraftsTable, createSettingsTable}};
}

template <typename... Values>
std::vector<SqlValue> arguments(Values&&... values) {
    std::vector<SqlValue> result;
    result.reserve(sizeof...(values));
    (result.emplace_back(std::forward<Values>(values)), ...);
    return result;
}

// The finding count travels in the pointer's control block, so that the aircraft itself stays as read.
struct CheckedAircraftDeleter {
    std::size_t findings = 0;
    void operator()(const Aircraft* aircraft) const { delete aircraft; }
};

std::string describeRow(const std::vector<SqlValue>& row, std::size_t idColumn) {
    const auto* id = std::get_if<std::string>(&row[idColumn]);
    return id != nullptr ? "stored aircraft \"" + *id + "\"" : std::string("stored aircraft");
}

}  // namespace

// The checks on what the database handed back name the row; Aircraft::fromJson picks the kind.
std::shared_ptr<const Aircraft> decodeStoredAircraft(const std::vector<SqlValue>& row, std::size_t idColumn,
                                                     std::size_t dataColumn) {
    const auto* text = std::get_if<std::string>(&row[dataColumn]);
    if (text == nullptr) {
        throw DefinitionError(describeRow(row, idColumn) +
                              (std::holds_alternative<std::monostate>(row[dataColumn]) ? ": data is NULL"
                                                                                       : ": data is not text"));
    }
    // Read with the same limits as a downloaded document: the file may have been edited elsewhere.
    const Json json = parseJsonDocument(*text);
    if (!json.is_object()) {
        throw DefinitionError(describeRow(row, idColumn) + ": data is not a JSON object");
    }
    if (const auto type = json.find("type"); type != json.end() && !type->is_null() && !type->is_string()) {
        throw DefinitionError(describeRow(row, idColumn) + ": \"type\" is not text");
    }
    std::unique_ptr<const Aircraft> aircraft = Aircraft::fromJson(json);
    // Counted here, on the worker: a large faulty definition takes a while, and the settings
    // dialog then only reads the count.
    const std::size_t findings = countDefinitionFindings(*aircraft);
    return std::shared_ptr<const Aircraft>(aircraft.release(), CheckedAircraftDeleter{findings});
}

std::optional<std::size_t> storedFindingCount(const std::shared_ptr<const Aircraft>& aircraft) {
    if (const auto* deleter = std::get_deleter<CheckedAircraftDeleter>(aircraft)) {
        return deleter->findings;
    }
    return std::nullopt;
}

namespace {

// Worker thread: a thousand definitions would hold the interface thread for most of a second.
AircraftList decodeStoredAircrafts(const QueryResult& result) {
    const std::size_t idColumn = result.columnIndex("id");
    const std::size_t dataColumn = result.columnIndex("data");
    AircraftList aircrafts;
    aircrafts.reserve(result.rows.size());
    for (const auto& row : result.rows) {
        // Closing the window must not wait for hundreds of large definitions nobody will see.
        if (Database::isStopping()) {
            throw DatabaseError("reading the stored aircraft stopped: the application is closing");
        }
        aircrafts.push_back(decodeStoredAircraft(row, idColumn, dataColumn));
    }
    return aircrafts;
}

}  // namespace

namespace testing {

void resetStorage(const QString& workingRoot) {
    reportedSettings.clear();
    sharedDatabase.reset();
    Database::resetForTesting(workingRoot);
}

}  // namespace testing

// Every awaited task is a named local built in a statement of its own, and what it refers to is
// named before it: GCC 12 frees twice, or reads after its end, an aggregate or a capturing closure
// built in a co_await expression (tests/storage/test_coroutine_temporaries.cpp).

QCoro::Task<std::shared_ptr<DatabaseConnection>> StorageService::database() const {
    if (sharedDatabase) {
        // A copy: QCoro moves from whatever lvalue is co_returned, which would empty the slot.
        std::shared_ptr<DatabaseConnection> connection = sharedDatabase;
        co_return connection;
    }
    // No marker of an open in progress: overlapping opens end with the same connection anyway.
    auto opening = _initDB();
    auto connection = co_await opening;
    sharedDatabase = connection;
    co_return connection;
}

QCoro::Task<std::shared_ptr<DatabaseConnection>> StorageService::_initDB() {
    const QString path = Database::databasesPath() + QDir::separator() + databaseFileName;
    auto opening = Database::openDatabase(path, openOptions());
    co_return co_await opening;
}

QCoro::Task<AircraftList> StorageService::getAircrafts() const {
    auto opening = database();
    const auto connection = co_await opening;
    // Decoded on the worker; a bad row fails this call with the decoder's own exception.
    auto reading = connection->queryThen<AircraftList>("SELECT * FROM aircrafts", std::vector<SqlValue>(),
                                                       decodeStoredAircrafts);
    co_return co_await reading;
}

QCoro::Task<> StorageService::saveAircraft(const Aircraft& aircraft) const {
    // Before the first suspension: the caller's aircraft may be gone once this resumes.
    std::string data = aircraft.toJson().dump();
    std::string name = aircraft.name;
    auto opening = database();
    const auto connection = co_await opening;
    auto writing = connection->execute("INSERT OR REPLACE INTO aircrafts (id, name, data) VALUES (?, ?, ?)",
                                       arguments(name, name, std::move(data)));
    co_await writing;
}

QCoro::Task<> StorageService::deleteAircraft(QString id) const {
    auto opening = database();
    const auto connection = co_await opening;
    auto deleting = connection->execute("DELETE FROM aircrafts WHERE id = ?", arguments(id.toStdString()));
    co_await deleting;
}

QCoro::Task<QString> StorageService::getThemeMode() const {
    auto reading = _getSetting(themeModeKey);
    const std::optional<QString> stored = co_await reading;
    co_return knownOrDefault(themeModeKey, stored, {QStringLiteral("light"), QStringLiteral("dark")}, defaultThemeMode);
}

QCoro::Task<> StorageService::setThemeMode(QString mode) const {
    auto writing = _saveSetting(themeModeKey, std::move(mode));
    co_await writing;
}

QCoro::Task<QString> StorageService::getPilotLevel() const {
    auto reading = _getSetting(pilotLevelKey);
    const std::optional<QString> stored = co_await reading;
    co_return knownOrDefault(pilotLevelKey, stored, {defaultPilotLevel, beginnerPilotLevel}, defaultPilotLevel);
}

QCoro::Task<> StorageService::setPilotLevel(QString level) const {
    auto writing = _saveSetting(pilotLevelKey, std::move(level));
    co_await writing;
}

QCoro::Task<std::optional<QString>> StorageService::getSelectedAircraft() const {
    auto reading = _getSetting(selectedAircraftKey);
    co_return co_await reading;
}

QCoro::Task<> StorageService::setSelectedAircraft(QString name) const {
    auto writing = _saveSetting(selectedAircraftKey, std::move(name));
    co_await writing;
}

QCoro::Task<bool> StorageService::getIsLargeText() const {
    auto reading = _getSetting(isLargeTextKey);
    const std::optional<QString> stored = co_await reading;
    co_return knownOrDefault(isLargeTextKey, stored, {trueText, falseText}, falseText) == trueText;
}

QCoro::Task<> StorageService::setIsLargeText(bool isLargeText) const {
    auto writing = _saveSetting(isLargeTextKey, isLargeText ? trueText : falseText);
    co_await writing;
}

QCoro::Task<std::optional<QString>> StorageService::getLastAerodrome() const {
    auto reading = _getSetting(lastAerodromeKey);
    co_return co_await reading;
}

QCoro::Task<> StorageService::setLastAerodrome(QString ident) const {
    auto writing = _saveSetting(lastAerodromeKey, std::move(ident));
    co_await writing;
}

QCoro::Task<std::vector<RunwayCorrection>> StorageService::getRunwayCorrections(QString aerodrome) const {
    auto opening = database();
    const auto connection = co_await opening;
    // Read without making the table: looking changes nothing in the file.
    auto looking = connection->query(correctionsTableExists);
    const QueryResult tables = co_await looking;
    if (tables.rows.empty()) {
        co_return std::vector<RunwayCorrection>();
    }
    auto reading = connection->query("SELECT * FROM runway_corrections WHERE aerodrome = ? ORDER BY designator",
                                     arguments(storedKey(aerodrome)));
    const QueryResult result = co_await reading;
    co_return correctionsRead(result);
}

QCoro::Task<> StorageService::saveRunwayCorrection(RunwayCorrection correction) const {
    auto values = arguments(storedKey(correction.aerodrome), storedKey(correction.designator),
                            storedLength(correction.takeoffLengthM), storedLength(correction.landingLengthM),
                            storedSurface(correction.surface));
    auto opening = database();
    const auto connection = co_await opening;
    auto creating = connection->execute(createCorrectionsTable);
    co_await creating;
    auto writing = connection->execute("INSERT OR REPLACE INTO runway_corrections (aerodrome, designator, takeoff_m, "
                                       "landing_m, surface) VALUES (?, ?, ?, ?, ?)",
                                       std::move(values));
    co_await writing;
}

QCoro::Task<> StorageService::deleteRunwayCorrection(QString aerodrome, QString designator) const {
    auto opening = database();
    const auto connection = co_await opening;
    auto looking = connection->query(correctionsTableExists);
    const QueryResult tables = co_await looking;
    if (tables.rows.empty()) {
        co_return;
    }
    auto deleting = connection->execute("DELETE FROM runway_corrections WHERE aerodrome = ? AND designator = ?",
                                        arguments(storedKey(aerodrome), storedKey(designator)));
    co_await deleting;
}

QCoro::Task<std::optional<QString>> StorageService::_getSetting(QString key) const {
    auto opening = database();
    const auto connection = co_await opening;
    auto reading = connection->query("SELECT * FROM settings WHERE key = ?", arguments(key.toStdString()));
    const QueryResult result = co_await reading;
    if (result.rows.empty()) {
        co_return std::nullopt;
    }
    const SqlValue& value = result.rows.front()[result.columnIndex("value")];
    if (std::holds_alternative<std::monostate>(value)) {
        co_return std::nullopt;
    }
    const auto* text = std::get_if<std::string>(&value);
    if (text == nullptr) {
        // Written by another program or by hand: read as absent, and left as it is.
        reportUnknownSetting(key, QStringLiteral("n'est pas un texte"));
        co_return std::nullopt;
    }
    co_return QString::fromStdString(*text);
}

QCoro::Task<> StorageService::_saveSetting(QString key, QString value) const {
    auto opening = database();
    const auto connection = co_await opening;
    auto writing = connection->execute("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)",
                                       arguments(key.toStdString(), value.toStdString()));
    co_await writing;
}

}  // namespace avelko
