// The interface thread's longest stall while a 15 MB definition is downloaded, read and stored:
// a sound definition followed by ten objects of 100 000 keys each, keys chosen so that their
// std::hash values crowd into one window of an index of 2^19 slots. Against, in the same run, the
// same download with ordinary keys and an event loop left idle as long.
//
// A 1 ms timer on the interface thread records the longest gap between two of its ticks while the
// download runs. The server answers from a thread of its own, so only the client's work counts.
// Each benchmark reports the median over its runs of that longest gap (stall_ms) and of the
// download's length (download_ms); the crafted download also reports its stall against the
// ordinary one's (x_ordinary) and against 50 ms (x_budget).

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "await_task.h"
#include "catalogue_client.h"
#include "colliding_keys.h"
#include "loopback_http_server.h"
#include "temporary_working_directory.h"

using namespace avelko;

namespace {

constexpr std::size_t keysPerObject = 100'000;
constexpr int craftedObjects = 10;
constexpr double budgetMs = 50;
constexpr int runs = 3;
double ordinaryStallMs = 0;

QByteArray definitionWithObjects(const std::vector<std::string>& keys)
{
    // Read and stored as any definition; the extra members are left aside.
    std::string text = R"({"name":"Banc","takeoffTable":{"0":{"0":{"900":{"roll":230,"distance":400}}}},)"
                       R"("landing":{"0":{"0":{"900":{"roll":170,"distance":395}}}})";
    const std::string object = fixtures::objectOfKeys(keys);
    for (int i = 0; i < craftedObjects; ++i)
        text += ",\"extra" + std::to_string(i) + "\":" + object;
    return QByteArray::fromStdString(text + "}");
}

double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

/// The longest time the interface thread went without serving a 1 ms timer.
class StallMeter {
public:
    StallMeter()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        longestNs = 0;
        clock.start();
        lastNs = 0;
        timer.start();
    }
    double stopMs()
    {
        tick();
        timer.stop();
        return static_cast<double>(longestNs) / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = clock.nsecsElapsed();
        longestNs = std::max(longestNs, now - lastNs);
        lastNs = now;
    }

    QTimer timer;
    QElapsedTimer clock;
    qint64 lastNs = 0;
    qint64 longestNs = 0;
};

/// A loopback server serving one definition, living on a thread of its own.
class ServerThread {
public:
    explicit ServerThread(const QByteArray& body)
    {
        thread.start();
        anchor.moveToThread(&thread);
        QMetaObject::invokeMethod(
            &anchor,
            [this, body] {
                server = new testing::LoopbackHttpServer;
                server->setJson(QStringLiteral("/files/plane.json"), body);
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServerThread()
    {
        QMetaObject::invokeMethod(
            &anchor, [this] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    QString url(const QString& path) const { return server->url(path); }

private:
    QThread thread;
    QObject anchor;
    testing::LoopbackHttpServer* server = nullptr;
};

struct Measured {
    double stallMs;
    double downloadMs;
};

/// Downloads the body served, runs times, and gives the medians.
std::optional<Measured> measureDownloads(benchmark::State& state, const QByteArray& body)
{
    testing::TemporaryWorkingDirectory directory;
    ServerThread server(body);
    QString shown;
    CatalogueClient client(StorageService(),
                           {server.url(QStringLiteral("/listing")), server.url(QStringLiteral("/files/"))});
    StallMeter meter;
    std::vector<double> stalls;
    std::vector<double> lengths;
    for (auto _ : state) {
        shown.clear();
        QElapsedTimer length;
        length.start();
        meter.start();
        shown = testing::awaitTask(client._downloadAircraft(QStringLiteral("plane.json"))).message;
        stalls.push_back(meter.stopMs());
        lengths.push_back(static_cast<double>(length.nsecsElapsed()) / 1e6);
        if (shown != QStringLiteral("Avion Banc ajouté !")) {
            state.SkipWithError(("the download ended with: " + shown.toStdString()).c_str());
            return std::nullopt;
        }
    }
    const Measured measured{median(stalls), median(lengths)};
    state.counters["stall_ms"] = measured.stallMs;
    state.counters["download_ms"] = measured.downloadMs;
    return measured;
}

void BM_IdleEventLoop(benchmark::State& state)
{
    StallMeter meter;
    std::vector<double> stalls;
    for (auto _ : state) {
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        meter.start();
        loop.exec();
        stalls.push_back(meter.stopMs());
    }
    state.counters["stall_ms"] = median(stalls);
}

void BM_OrdinaryKeysDownload(benchmark::State& state)
{
    const QByteArray body = definitionWithObjects(fixtures::ordinaryKeys(keysPerObject));
    state.counters["body_mb"] = static_cast<double>(body.size()) / (1024 * 1024);
    if (const auto measured = measureDownloads(state, body))
        ordinaryStallMs = measured->stallMs;
}

void BM_CollidingKeysDownload(benchmark::State& state)
{
    const QByteArray body = definitionWithObjects(fixtures::collidingKeys(keysPerObject));
    state.counters["body_mb"] = static_cast<double>(body.size()) / (1024 * 1024);
    const auto measured = measureDownloads(state, body);
    if (!measured)
        return;
    state.counters["x_budget"] = measured->stallMs / budgetMs;
    if (ordinaryStallMs > 0)
        state.counters["x_ordinary"] = measured->stallMs / ordinaryStallMs;
}

}  // namespace

BENCHMARK(BM_IdleEventLoop)->Unit(benchmark::kMillisecond)->Iterations(runs)->UseRealTime();
BENCHMARK(BM_OrdinaryKeysDownload)->Unit(benchmark::kMillisecond)->Iterations(runs)->UseRealTime();
BENCHMARK(BM_CollidingKeysDownload)->Unit(benchmark::kMillisecond)->Iterations(runs)->UseRealTime();
