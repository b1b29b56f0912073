#include "database.h"

#include <atomic>
#include <map>
#include <mutex>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

namespace avelko {

namespace detail {

struct ConnectionAccess {
    static void close(DatabaseConnection& connection) { connection.handle.reset(); }
};

}  // namespace detail

namespace {

// The worker thread and an object living on it, to which jobs are posted. Created on first use,
// stopped when the application object goes away.
struct Worker {
    QThread* thread = nullptr;
    QObject* context = nullptr;
};

std::mutex workerMutex;
Worker worker;
std::atomic<bool> workerStopping{false};

std::mutex hookMutex;
std::shared_ptr<const Database::StatementHook> statementHook;

void runStatementHook(std::string_view what) {
    std::shared_ptr<const Database::StatementHook> hook;
    {
        const std::lock_guard lock(hookMutex);
        hook = statementHook;
    }
    if (hook) {
        (*hook)(what);
    }
}

std::mutex folderMutex;
std::optional<QString> databasesFolder;
QString workingRootOverride;

// Every open connection by file; touched on the worker thread only. Never destroyed, so that
// no static destructor races the worker at exit.
std::map<QString, std::shared_ptr<DatabaseConnection>>& openConnections() {
    static auto* connections = new std::map<QString, std::shared_ptr<DatabaseConnection>>;
    return *connections;
}

void stopWorker();

QObject* workerContext() {
    const std::lock_guard lock(workerMutex);
    if (worker.context == nullptr) {
        worker.thread = new QThread;
        worker.thread->setObjectName(QStringLiteral("avelko-database"));
        worker.context = new QObject;
        worker.context->moveToThread(worker.thread);
        worker.thread->start();
        workerStopping = false;
        qAddPostRoutine(stopWorker);
    }
    return worker.context;
}

// Runs job on the worker behind everything already queued and waits for it; a no-op when the
// worker never started.
void runOnWorkerAndWait(const std::function<void()>& job) {
    QObject* context = nullptr;
    {
        const std::lock_guard lock(workerMutex);
        context = worker.context;
    }
    if (context != nullptr) {
        QMetaObject::invokeMethod(context, job, Qt::BlockingQueuedConnection);
    }
}

// Worker thread only.
void closeAllConnections() {
    for (auto& [path, connection] : openConnections()) {
        detail::ConnectionAccess::close(*connection);
    }
    openConnections().clear();
}

// The connections must be closed while SQLite and the thread still exist.
void stopWorker() {
    workerStopping = true;
    runOnWorkerAndWait(closeAllConnections);
    const std::lock_guard lock(workerMutex);
    if (worker.thread != nullptr) {
        worker.thread->quit();
        worker.thread->wait();
        delete worker.context;
        delete worker.thread;
        worker = {};
    }
}

// How long a statement waits for another process, such as a second copy of the application,
// to release the file before failing with "database is locked".
constexpr int busyTimeoutMilliseconds = 5000;

std::unique_ptr<SQLite::Database> openHandle(const QString& file) {
    auto handle = std::make_unique<SQLite::Database>(file.toUtf8().toStdString(),
                                                     SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    handle->setBusyTimeout(busyTimeoutMilliseconds);
    return handle;
}

// A file deleted, renamed or replaced under an open connection: SQLite goes on reading the old
// one and refuses every write, and the next run would find everything gone. A deleted file is
// written back from the connection first, so that nothing stored is lost; the connection then
// works on the file that now has the name, prepared as at a fresh open. Worker thread only.
void bringToVersion(SQLite::Database& database, const OpenOptions& options);

void followMovedFile(std::unique_ptr<SQLite::Database>& handle, const QString& file, const OpenOptions& options) {
    int moved = 0;
    if (sqlite3_file_control(handle->getHandle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || !moved) {
        return;
    }
    if (!QFileInfo::exists(file)) {
        const QString restored = file + QStringLiteral(".restore-") + QString::number(QCoreApplication::applicationPid());
        QFile::remove(restored);
        QDir().mkpath(QFileInfo(file).absolutePath());
        handle->backup(restored.toUtf8().constData(), SQLite::Database::Save);
        // Never over a file that another copy of the application has put back meanwhile.
        if (!QFile::rename(restored, file)) {
            QFile::remove(restored);
        }
    }
    // Another file put in its place gets the version and tables of a new one. Until that has
    // worked (garbage there fails it, and is never written to), the old handle stays and the
    // next statement tries again.
    auto fresh = openHandle(file);
    bringToVersion(*fresh, options);
    handle = std::move(fresh);
}

int userVersion(SQLite::Database& database) {
    return database.execAndGet("PRAGMA user_version").getInt();
}

void bringToVersion(SQLite::Database& database, const OpenOptions& options) {
    if (userVersion(database) == options.version) {
        return;
    }
    // Exclusive, so that two processes starting on a new file cannot both create the tables.
    SQLite::Transaction transaction(database, SQLite::TransactionBehavior::EXCLUSIVE);
    const int version = userVersion(database);
    if (version == 0) {
        for (const std::string& statement : options.onCreate) {
            database.exec(statement);
        }
    }
    if (version != options.version) {
        database.exec("PRAGMA user_version = " + std::to_string(options.version));
    }
    transaction.commit();
}

// Worker thread only: opens are serialised by the worker's queue.
std::shared_ptr<DatabaseConnection> openOnWorker(const QString& path, const OpenOptions& options) {
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    auto& connections = openConnections();
    if (const auto found = connections.find(file); found != connections.end()) {
        return found->second;
    }
    runStatementHook("open " + file.toStdString());
    if (!QFileInfo::exists(file)) {
        // A failure here shows as the open's own failure just below.
        QDir().mkpath(QFileInfo(file).absolutePath());
    }
    auto handle = openHandle(file);
    // On failure the handle goes out of scope here, which closes the file.
    bringToVersion(*handle, options);
    auto connection = std::make_shared<DatabaseConnection>(file, std::move(handle), options);
    connections.emplace(file, connection);
    return connection;
}

void bindArguments(SQLite::Statement& statement, const std::vector<SqlValue>& arguments) {
    if (static_cast<std::size_t>(statement.getBindParameterCount()) != arguments.size()) {
        throw DatabaseError("the statement takes " + std::to_string(statement.getBindParameterCount()) +
                            " arguments, " + std::to_string(arguments.size()) + " were given: " +
                            statement.getQuery());
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const SqlValue& argument = arguments[i];
        if (const auto* integer = std::get_if<std::int64_t>(&argument)) {
            statement.bind(index, *integer);
        } else if (const auto* real = std::get_if<double>(&argument)) {
            statement.bind(index, *real);
        } else if (const auto* text = std::get_if<std::string>(&argument)) {
            statement.bindNoCopy(index, *text);
        } else if (const auto* blob = std::get_if<SqlBlob>(&argument)) {
            statement.bindNoCopy(index, blob->bytes.data(), static_cast<int>(blob->bytes.size()));
        } else {
            statement.bind(index);
        }
    }
}

SqlValue readColumn(const SQLite::Column& column) {
    switch (column.getType()) {
    case SQLITE_INTEGER:
        return column.getInt64();
    case SQLITE_FLOAT:
        return column.getDouble();
    case SQLITE_TEXT:
        return std::string(column.getText(), static_cast<std::size_t>(column.getBytes()));
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const unsigned char*>(column.getBlob());
        return SqlBlob{{bytes, bytes + column.getBytes()}};
    }
    default:
        return std::monostate{};
    }
}

QueryResult runQuery(SQLite::Database& database, const std::string& sql, const std::vector<SqlValue>& arguments) {
    runStatementHook(sql);
    SQLite::Statement statement(database, sql);
    bindArguments(statement, arguments);
    QueryResult result;
    const int columnCount = statement.getColumnCount();
    result.columns.reserve(static_cast<std::size_t>(columnCount));
    for (int i = 0; i < columnCount; ++i) {
        result.columns.emplace_back(statement.getColumnName(i));
    }
    while (statement.executeStep()) {
        std::vector<SqlValue> row;
        row.reserve(static_cast<std::size_t>(columnCount));
        for (int i = 0; i < columnCount; ++i) {
            row.push_back(readColumn(statement.getColumn(i)));
        }
        result.rows.push_back(std::move(row));
    }
    return result;
}

}  // namespace

namespace detail {

void postToWorker(std::function<void()> job) {
    QMetaObject::invokeMethod(workerContext(), std::move(job), Qt::QueuedConnection);
}

void postBack(QObject* context, std::function<void()> resume) {
    QMetaObject::invokeMethod(context, std::move(resume), Qt::QueuedConnection);
}

}  // namespace detail

std::size_t QueryResult::columnIndex(std::string_view name) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] == name) {
            return i;
        }
    }
    throw DatabaseError("no column named " + std::string(name) + " in the result");
}

DatabaseConnection::DatabaseConnection(QString path, std::unique_ptr<SQLite::Database> handle, OpenOptions options)
    : filePath(std::move(path)), handle(std::move(handle)), options(std::move(options)) {}

DatabaseConnection::~DatabaseConnection() = default;

SQLite::Database& DatabaseConnection::sqlite() {
    if (!handle) {
        throw DatabaseError("the database connection is closed");
    }
    followMovedFile(handle, filePath, options);
    return *handle;
}

// Every awaited task is a named local built in a statement of its own, and what it refers to is
// named before it: GCC 12 frees twice, or reads after its end, an aggregate or a capturing closure
// built in a co_await expression (tests/storage/test_coroutine_temporaries.cpp).

QueryResult DatabaseConnection::runOnWorker(const std::string& sql, const std::vector<SqlValue>& arguments) {
    return runQuery(sqlite(), sql, arguments);
}

QCoro::Task<QueryResult> DatabaseConnection::query(std::string sql, std::vector<SqlValue> arguments) {
    detail::WorkerCall<QueryResult> call(
        [self = shared_from_this(), sql = std::move(sql), arguments = std::move(arguments)]() {
            return runQuery(self->sqlite(), sql, arguments);
        });
    co_return co_await call;
}

QCoro::Task<> DatabaseConnection::execute(std::string sql, std::vector<SqlValue> arguments) {
    detail::WorkerCall<void> call(
        [self = shared_from_this(), sql = std::move(sql), arguments = std::move(arguments)]() {
            runQuery(self->sqlite(), sql, arguments);
        });
    co_await call;
}

void loadSqlite() {
    SQLite::Database memory(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
}

bool Database::isStopping() { return workerStopping; }

void Database::setStoppingForTesting(bool stopping) { workerStopping = stopping; }

QString Database::databasesPath() {
    const std::lock_guard lock(folderMutex);
    if (!databasesFolder) {
        const QDir base(workingRootOverride.isEmpty() ? QDir::currentPath() : workingRootOverride);
        databasesFolder = QDir::toNativeSeparators(QDir::cleanPath(base.absoluteFilePath(QStringLiteral("databases"))));
    }
    return *databasesFolder;
}

QCoro::Task<std::shared_ptr<DatabaseConnection>> Database::openDatabase(QString path, OpenOptions options) {
    detail::WorkerCall<std::shared_ptr<DatabaseConnection>> call(
        [path = std::move(path), options = std::move(options)]() { return openOnWorker(path, options); });
    co_return co_await call;
}

void Database::setStatementHookForTesting(StatementHook hook) {
    const std::lock_guard lock(hookMutex);
    statementHook = hook ? std::make_shared<const StatementHook>(std::move(hook)) : nullptr;
}

void Database::resetForTesting(const QString& workingRoot) {
    runOnWorkerAndWait(closeAllConnections);
    setStatementHookForTesting({});
    workerStopping = false;
    const std::lock_guard lock(folderMutex);
    databasesFolder.reset();
    workingRootOverride = workingRoot;
}

}  // namespace avelko
