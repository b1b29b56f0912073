// Reading the stored aircraft list against decoding the same JSON texts alone, in one run.
// The ratio of the two, printed at the end, is the cost of the database round trip; a second
// figure is the share of that call spent on the calling (interface) thread.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "await_task.h"
#include "database.h"
#include "definition_builder.h"
#include "performance_logic.h"
#include "storage_service.h"
#include "storage_test_seam.h"

namespace {

using avelko::Aircraft;
using avelko::AircraftList;
using avelko::Json;
using avelko::testing::awaitTask;
namespace fixtures = avelko::fixtures;

// 10 altitudes x 7 deviations x 4 masses, with figures that are not round numbers.
Json performanceTable(int seed, double scale) {
    return fixtures::gridTable({0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000},
                               {-30, -20, -10, 0, 10, 20, 30}, {600, 700, 800, 900},
                               [seed, scale](int altitude, int deviation, int mass) {
                                   const double roll =
                                       scale * (180.0 + altitude * 0.031 + deviation * 1.7 + (mass - 600) * 0.37)
                                       + seed * 0.01;
                                   return fixtures::entryJson(roll, roll * 1.85 + 0.25);
                               });
}

// Both kinds, as the catalogue offers them.
Json aircraftDocument(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "Avion %04d", index);
    fixtures::DefinitionBuilder document(name);
    document.with("defaultMass", 850.0).with("minMass", 600.0).with("maxMass", 900.0).with("isMassLocked", false);
    if (index % 2 == 0) {
        document.type("coeff").with("grassFactor", 1.15).coeffTables(performanceTable(index, 1.0),
                                                                      performanceTable(index, 0.8));
    } else {
        document.type("multi").multiTables(performanceTable(index, 1.0), performanceTable(index, 1.2),
                                           performanceTable(index, 0.8));
    }
    return document;
}

// The texts as saveAircraft writes them.
const std::vector<std::string>& storedTexts(int count) {
    static std::map<int, std::vector<std::string>> cache;
    auto& texts = cache[count];
    if (texts.empty()) {
        for (int i = 0; i < count; ++i) {
            texts.push_back(Aircraft::fromJson(aircraftDocument(i))->toJson().dump());
        }
    }
    return texts;
}

AircraftList decodeAll(const std::vector<std::string>& texts) {
    AircraftList aircrafts;
    aircrafts.reserve(texts.size());
    for (const auto& text : texts) {
        aircrafts.push_back(Aircraft::fromJson(Json::parse(text)));
    }
    return aircrafts;
}

// One working directory per list size, filled once and reopened by each benchmark run.
void useDatabaseWith(int count) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> directories;
    auto& directory = directories[count];
    const bool fill = !directory;
    if (fill) {
        directory = std::make_unique<QTemporaryDir>();
    }
    avelko::testing::resetStorage(directory->path());
    if (fill) {
        const avelko::StorageService service;
        auto connection = awaitTask(service.database());
        awaitTask(connection->execute("BEGIN"));
        for (const auto& text : storedTexts(count)) {
            awaitTask(service.saveAircraft(*Aircraft::fromJson(Json::parse(text))));
        }
        awaitTask(connection->execute("COMMIT"));
    }
}

void decodeOnly(benchmark::State& state) {
    const auto& texts = storedTexts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        AircraftList aircrafts = decodeAll(texts);
        benchmark::DoNotOptimize(aircrafts.data());
    }
}

// A database of state.range(0) aircraft that getAircrafts reads back whole; false (and the run
// marked skipped) when it does not.
bool prepareAircraft(benchmark::State& state, const avelko::StorageService& service) {
    const int count = static_cast<int>(state.range(0));
    useDatabaseWith(count);
    if (awaitTask(service.getAircrafts()).size() != static_cast<std::size_t>(count)) {
        state.SkipWithError("the database does not hold the expected aircraft");
        return false;
    }
    return true;
}

void getAircrafts(benchmark::State& state) {
    const avelko::StorageService service;
    if (!prepareAircraft(state, service)) {
        return;
    }
    for (auto _ : state) {
        AircraftList aircrafts = awaitTask(service.getAircrafts());
        benchmark::DoNotOptimize(aircrafts.data());
    }
}

// The database round trip alone, without decoding: where the difference between the two goes.
void readRows(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    useDatabaseWith(count);
    const auto connection = awaitTask(avelko::StorageService().database());
    for (auto _ : state) {
        avelko::QueryResult rows = awaitTask(connection->query("SELECT * FROM aircrafts"));
        benchmark::DoNotOptimize(rows.rows.data());
    }
}

double cpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The time the calling thread spends inside getAircrafts against the wall time of the same calls:
// what the interface thread loses at start. It is the CPU time of the calling thread, which the
// nested event loop of awaitTask keeps busy exactly as the interface thread's loop would be:
// waiting in poll costs none, decoding there would. On a busy machine the wall time stretches
// with the wait for a core, so the share of the process's CPU time (both threads) is given too.
// The list is destroyed outside the measured span.
void interfaceThreadShare(benchmark::State& state) {
    const avelko::StorageService service;
    if (!prepareAircraft(state, service)) {
        return;
    }
    double threadSeconds = 0;
    double processSeconds = 0;
    double wallSeconds = 0;
    for (auto _ : state) {
        const auto wallStart = std::chrono::steady_clock::now();
        const double processStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double threadStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        AircraftList aircrafts = awaitTask(service.getAircrafts());
        threadSeconds += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
        processSeconds += cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        benchmark::DoNotOptimize(aircrafts.data());
    }
    const auto calls = static_cast<double>(state.iterations());
    state.counters["interface_ms"] = benchmark::Counter(threadSeconds * 1e3 / calls);
    state.counters["interface_share_pct"] =
        benchmark::Counter(wallSeconds > 0 ? 100.0 * threadSeconds / wallSeconds : 0);
    state.counters["interface_cpu_share_pct"] =
        benchmark::Counter(processSeconds > 0 ? 100.0 * threadSeconds / processSeconds : 0);
}

// The worker thread does the SQLite part: wall-clock time and the CPU time of the whole process
// both count it (the second is steadier on a busy machine).
BENCHMARK(decodeOnly)->Arg(1)->Arg(100)->Arg(1000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(getAircrafts)->Arg(1)->Arg(100)->Arg(1000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(readRows)->Arg(1)->Arg(100)->Arg(1000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(interfaceThreadShare)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

// Prints as usual and keeps each figure (the median when repeated) for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median)) {
                continue;
            }
            auto& figure = figures[{run.run_name.function_name, run.run_name.args}];
            if (median || !figure.fromMedian) {
                const auto counter = [&run](const char* name) {
                    const auto found = run.counters.find(name);
                    return found != run.counters.end() ? found->second.value : -1.0;
                };
                figure = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime(), median,
                          counter("interface_share_pct"), counter("interface_cpu_share_pct")};
            }
        }
        ConsoleReporter::ReportRuns(reports);
    }

    void printRatios() const {
        for (const auto& [key, figure] : figures) {
            if (key.first == "interfaceThreadShare" && figure.interfaceShare >= 0) {
                std::printf("interface thread inside getAircrafts at %s aircraft: %.2f %% of the call's wall time, "
                            "%.2f %% of its CPU time\n",
                            key.second.c_str(), figure.interfaceShare, figure.interfaceCpuShare);
            }
            if (key.first != "getAircrafts") {
                continue;
            }
            const auto baseline = figures.find({"decodeOnly", key.second});
            if (baseline != figures.end() && baseline->second.realTime > 0 && baseline->second.cpuTime > 0) {
                const double realRatio = figure.realTime / baseline->second.realTime;
                const double cpuRatio = figure.cpuTime / baseline->second.cpuTime;
                std::printf("getAircrafts / decodeOnly at %s aircraft: real time %.3f (%+.1f %%), "
                            "process CPU time %.3f (%+.1f %%)\n",
                            key.second.c_str(), realRatio, (realRatio - 1.0) * 100.0, cpuRatio,
                            (cpuRatio - 1.0) * 100.0);
            }
        }
    }

private:
    struct Figure {
        double realTime = 0;
        double cpuTime = 0;
        bool fromMedian = false;
        double interfaceShare = -1;
        double interfaceCpuShare = -1;
    };
    std::map<std::pair<std::string, std::string>, Figure> figures;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // A shared machine drifts: by default repeat, interleave the runs and compare medians.
    // Flags given on the command line come later and win.
    std::vector<char*> arguments{argv[0]};
    std::string defaults[] = {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                              "--benchmark_report_aggregates_only=true"};
    for (auto& flag : defaults) {
        arguments.push_back(flag.data());
    }
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    argc = count;
    argv = arguments.data();
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    avelko::testing::resetStorage();
    return 0;
}
