#pragma once
/// @file The database layer: one worker thread owns every SQLite connection and runs the
/// statements one at a time, in the order they were issued; results come back on the thread
/// that awaits them.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

namespace SQLite {
class Database;
}

namespace avelko {

/// @brief A failure of the database layer itself (closed connection, unknown column, value of the wrong kind).
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// @brief Bytes of a BLOB value.
struct SqlBlob {
    std::vector<unsigned char> bytes;
    bool operator==(const SqlBlob&) const = default;
};

/// @brief One SQLite value: NULL, integer, real, UTF-8 text or blob.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string, SqlBlob>;

/// @brief All rows of a query, with the names of its result columns.
struct QueryResult {
    std::vector<std::string> columns;
    std::vector<std::vector<SqlValue>> rows;

    /// @brief Position of the named column; throws DatabaseError when the result has none.
    std::size_t columnIndex(std::string_view name) const;
};

/// @brief How a file is prepared when it is opened.
struct OpenOptions {
    /// @brief The schema version the file must carry once open.
    int version = 1;
    /// @brief Statements run in turn when the file's version is 0.
    std::vector<std::string> onCreate;
};

class DatabaseConnection;

namespace detail {

struct ConnectionAccess;

/// @brief Queues a job for the worker thread behind every job queued before it.
void postToWorker(std::function<void()> job);
/// @brief Queues a call of resume on the thread of context.
void postBack(QObject* context, std::function<void()> resume);

/// @brief Runs work on the worker, then resumes the awaiting coroutine on its own thread with
/// the result or the failure.
template <typename T>
class WorkerCall {
public:
    explicit WorkerCall(std::function<T()> work)
        : work(std::move(work)), outcome(std::make_shared<Outcome>()) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> caller) {
        // Lives on the awaiting thread, so that the caller resumes there.
        auto* context = new QObject;
        postToWorker([work = std::move(work), outcome = outcome, caller, context]() {
            try {
                if constexpr (std::is_void_v<T>) {
                    work();
                } else {
                    outcome->value.emplace(work());
                }
            } catch (...) {
                outcome->error = std::current_exception();
            }
            postBack(context, [caller, context]() {
                context->deleteLater();
                caller.resume();
            });
        });
    }

    T await_resume() {
        if (outcome->error) {
            std::rethrow_exception(outcome->error);
        }
        if constexpr (!std::is_void_v<T>) {
            return std::move(*outcome->value);
        }
    }

private:
    struct Outcome {
        std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
        std::exception_ptr error;
    };

    std::function<T()> work;
    std::shared_ptr<Outcome> outcome;
};

}  // namespace detail

/// @brief The process's one open connection to a database file; shared by everyone who opened it.
/// Every statement runs on the worker thread; the awaiting coroutine resumes on its own thread.
class DatabaseConnection : public std::enable_shared_from_this<DatabaseConnection> {
public:
    /// @param options how the file was prepared, and how a file put in its place will be
    DatabaseConnection(QString path, std::unique_ptr<SQLite::Database> handle, OpenOptions options = {});
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    /// @brief The absolute path of the file.
    const QString& path() const { return filePath; }

    /// @brief Runs a statement that returns rows, every argument bound to its placeholder in turn.
    QCoro::Task<QueryResult> query(std::string sql, std::vector<SqlValue> arguments = {});
    /// @brief Runs a statement, every argument bound to its placeholder in turn; rows are ignored.
    QCoro::Task<> execute(std::string sql, std::vector<SqlValue> arguments = {});

    /// @brief Runs a statement that returns rows, then convert on them, still on the worker thread
    /// (for costly reading that must not hold the awaiting thread). Completes with what convert
    /// returns, or fails with what the statement or convert throws, unchanged.
    template <typename T>
    QCoro::Task<T> queryThen(std::string sql, std::vector<SqlValue> arguments,
                             std::function<T(const QueryResult&)> convert);

private:
    friend struct detail::ConnectionAccess;

    /// @brief Runs a statement and collects its rows; worker thread only.
    QueryResult runOnWorker(const std::string& sql, const std::vector<SqlValue>& arguments);

    /// @brief The SQLite handle; worker thread only. Throws once the connection is closed.
    SQLite::Database& sqlite();

    QString filePath;
    std::unique_ptr<SQLite::Database> handle;
    OpenOptions options;
};

template <typename T>
QCoro::Task<T> DatabaseConnection::queryThen(std::string sql, std::vector<SqlValue> arguments,
                                             std::function<T(const QueryResult&)> convert) {
    // A named local, as every awaited task: see database.cpp.
    detail::WorkerCall<T> call([self = shared_from_this(), sql = std::move(sql), arguments = std::move(arguments),
                                convert = std::move(convert)]() { return convert(self->runOnWorker(sql, arguments)); });
    co_return co_await call;
}

/// @brief Loads SQLite by opening an in-memory database and closing it at once; throws on failure.
void loadSqlite();

/// @brief Process-wide entry point of the layer: the databases folder and the opening of files.
class Database {
public:
    /// @brief The folder "databases" below the working directory, made absolute on the first call
    /// and kept for the rest of the run; written with the platform's separators.
    static QString databasesPath();

    /// @brief Opens a file read-write, creating it and its folders when missing, and brings it to
    /// options.version. Opens run one after the other; opening a file that is already open, or
    /// whose open was issued earlier and succeeds, completes with that same connection.
    static QCoro::Task<std::shared_ptr<DatabaseConnection>> openDatabase(QString path, OpenOptions options);

    /// @brief True from the moment the application goes away until the worker has stopped: long
    /// work on the worker (decoding many stored definitions) gives up, so that closing the window
    /// ends the process at once.
    static bool isStopping();
    /// @brief Test seam: as the application's end does, without stopping the worker.
    static void setStoppingForTesting(bool stopping);

    /// @brief Test seam: closes every connection on the worker (after the work already queued),
    /// removes the statement hook, forgets the databases folder, and from then on resolves it below
    /// workingRoot, or below the working directory when workingRoot is empty.
    static void resetForTesting(const QString& workingRoot = {});

    /// @brief Called on the worker before each open (with "open " and the path) and each statement
    /// (with its SQL text); what it throws is that operation's failure.
    using StatementHook = std::function<void(std::string_view)>;
    /// @brief Test seam for fault injection: installs hook, or removes it when hook is empty.
    static void setStatementHookForTesting(StatementHook hook);
};

}  // namespace avelko
