// Awaiting a QCoro::Task, in every shape the application writes, as the rule on awaited tasks has
// it (GCC 12 destroys some temporaries of a co_await expression twice or too early). Each awaited
// coroutine suspends on the storage worker or on the event loop, then reads what it was given;
// every argument object counts its copies, so that a second destruction, a use after destruction
// or a leak shows here, and as a sanitizer report in the sanitize build.

#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QTest>
#include <qcoro/qcorotimer.h>

#include "await_task.h"
#include "database.h"

using avelko::testing::awaitTask;

namespace avelko {
namespace {

// Every Payload alive, and what went wrong with them. Copies may die on the worker thread.
struct Ledger {
    std::mutex mutex;
    std::set<const void*> live;
    int destroyedTwice = 0;
    int readDead = 0;
};
Ledger ledger;

// An argument with heap memory of its own, like the strings, lists and shared pointers passed around.
class Payload {
public:
    explicit Payload(std::string text) : text(std::move(text)), extra(std::make_shared<std::vector<int>>(16, 7)) {
        enter();
    }
    Payload(const Payload& other) : text(other.read()), extra(other.extra) { enter(); }
    Payload(Payload&& other) noexcept : text(std::move(other.text)), extra(std::move(other.extra)) { enter(); }
    Payload& operator=(const Payload&) = delete;
    ~Payload() {
        const std::lock_guard lock(ledger.mutex);
        if (ledger.live.erase(this) == 0) {
            ++ledger.destroyedTwice;
        }
    }

    std::string read() const {
        {
            const std::lock_guard lock(ledger.mutex);
            if (ledger.live.count(this) == 0) {
                ++ledger.readDead;
                return {};
            }
        }
        return text;
    }

private:
    void enter() {
        const std::lock_guard lock(ledger.mutex);
        ledger.live.insert(this);
    }

    std::string text;
    std::shared_ptr<std::vector<int>> extra;
};

// Resumes on the calling thread after a trip through the storage worker.
QCoro::Task<std::string> throughWorker(std::string text) {
    detail::WorkerCall<std::string> call([text = std::move(text)]() { return text + "!"; });
    co_return co_await call;
}

// Resumes from the event loop.
QCoro::Task<> throughEventLoop() {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(std::chrono::milliseconds(1));
    co_await timer;
}

QCoro::Task<std::string> byValue(Payload payload) {
    auto trip = throughWorker(payload.read());
    std::string text = co_await trip;
    co_return text + payload.read();
}

QCoro::Task<std::vector<std::string>> byReference(const Payload& payload) {
    auto waiting = throughEventLoop();
    co_await waiting;
    auto trip = throughWorker(payload.read());
    std::string text = co_await trip;
    co_return std::vector<std::string>{text, payload.read()};
}

QCoro::Task<std::shared_ptr<const Payload>> shared(Payload payload) {
    auto trip = throughWorker(payload.read());
    co_await trip;
    co_return std::make_shared<const Payload>(std::move(payload));
}

QCoro::Task<std::optional<std::string>> maybe(Payload payload, bool present) {
    auto trip = throughWorker(payload.read());
    std::string text = co_await trip;
    if (!present) {
        co_return std::nullopt;
    }
    co_return text;
}

// The work runs on the worker, as the storage's own calls do.
template <typename Work>
QCoro::Task<std::string> runOnWorker(Work work) {
    detail::WorkerCall<std::string> call(std::move(work));
    co_return co_await call;
}

// An object whose member coroutine goes on using it after suspending.
class Reader {
public:
    explicit Reader(Payload payload) : payload(std::move(payload)) {}
    QCoro::Task<std::string> later() const {
        auto waiting = throughEventLoop();
        co_await waiting;
        co_return payload.read();
    }

private:
    Payload payload;
};

// An aggregate, built with braces.
struct Holder {
    Payload payload;
    int count = 0;
};

QCoro::Task<std::string> byHolder(Holder holder) {
    auto trip = throughWorker(holder.payload.read());
    std::string text = co_await trip;
    co_return text + std::to_string(holder.count);
}

QCoro::Task<std::string> joinLater(std::vector<std::string> parts) {
    auto waiting = throughEventLoop();
    co_await waiting;
    std::string joined;
    for (const auto& part : parts) {
        joined += part;
    }
    co_return joined;
}

// Longer than the small-string buffer, so that a string copied bit by bit frees what is not its own.
const std::string longText = "a text longer than a short string holds";

// Each shape as the rule writes it: the awaited task is a named local, built in a statement of its
// own, and what it refers to is named before it. Awaited straight from the expression, the task
// with an aggregate argument, with a capturing closure, or with a std::function made from one,
// frees memory that is not its own or reads it after its end under GCC 12.2 (AddressSanitizer);
// the others happen to work, which the rule does not rely on.
QCoro::Task<std::string> taskOfString() {
    auto running = throughWorker(longText + "?");
    co_return co_await running;
}

QCoro::Task<std::string> argumentByValue() {
    auto running = byValue(Payload(longText));
    co_return co_await running;
}

// Taken by reference: the argument must outlive the statement that starts the task.
QCoro::Task<std::string> argumentByReference() {
    const Payload payload(longText);
    auto running = byReference(payload);
    const auto both = co_await running;
    co_return both.at(0) + both.at(1);
}

QCoro::Task<std::string> sharedResult() {
    auto running = shared(Payload(longText));
    co_return (co_await running)->read();
}

QCoro::Task<std::string> optionalResult() {
    auto running = maybe(Payload(longText), false);
    co_return (co_await running).value_or("none");
}

// The object whose member coroutine runs, as qCoro(reply) for waitForFinished().
QCoro::Task<std::string> memberOfObject() {
    const auto reader = Reader(Payload(longText));
    auto running = reader.later();
    co_return co_await running;
}

QCoro::Task<std::string> aggregateArgument() {
    auto running = byHolder(Holder{Payload(longText), 3});
    co_return co_await running;
}

QCoro::Task<std::string> containerArgument() {
    auto running = joinLater(std::vector<std::string>(2, longText));
    co_return co_await running;
}

QCoro::Task<std::string> capturingClosure() {
    auto running = runOnWorker([payload = Payload(longText)]() { return payload.read(); });
    co_return co_await running;
}

QCoro::Task<std::string> functionFromClosure() {
    auto running = runOnWorker(std::function<std::string()>([payload = Payload(longText)]() {
        return payload.read();
    }));
    co_return co_await running;
}

struct Shape {
    const char* name;
    QCoro::Task<std::string> (*await)();
    std::string expected;
};

const Shape shapes[] = {
    {"task of a string", taskOfString, longText + "?!"},
    {"argument by value", argumentByValue, longText + "!" + longText},
    {"argument by reference", argumentByReference, longText + "!" + longText},
    {"shared pointer result", sharedResult, longText},
    {"optional result", optionalResult, "none"},
    {"member coroutine of an object", memberOfObject, longText},
    {"aggregate argument", aggregateArgument, longText + "!3"},
    {"container argument", containerArgument, longText + longText},
    {"capturing closure", capturingClosure, longText},
    {"std::function from a closure", functionFromClosure, longText},
};

}  // namespace

class TestCoroutineTemporaries : public QObject {
    Q_OBJECT

private slots:
    void init() {
        const std::lock_guard lock(ledger.mutex);
        ledger.live.clear();
        ledger.destroyedTwice = 0;
        ledger.readDead = 0;
    }

    // Each object is destroyed once, never read after its end, and nothing is left behind.
    void cleanup() {
        // The worker lets go of a finished job after resuming its caller: one more trip waits for that.
        awaitTask(throughWorker(std::string()));
        const std::lock_guard lock(ledger.mutex);
        QCOMPARE(ledger.destroyedTwice, 0);
        QCOMPARE(ledger.readDead, 0);
        QCOMPARE(ledger.live.size(), std::size_t(0));
    }

    void awaitedTasksKeepWhatTheyTake_data() {
        QTest::addColumn<int>("shape");
        for (std::size_t i = 0; i < std::size(shapes); ++i) {
            QTest::newRow(shapes[i].name) << static_cast<int>(i);
        }
    }

    void awaitedTasksKeepWhatTheyTake() {
        QFETCH(int, shape);
        QCOMPARE(awaitTask(shapes[shape].await()), shapes[shape].expected);
    }
};

}  // namespace avelko

QTEST_GUILESS_MAIN(avelko::TestCoroutineTemporaries)
#include "test_coroutine_temporaries.moc"
