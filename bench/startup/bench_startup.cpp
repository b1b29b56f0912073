// Start-up to the first fully drawn calculator screen, with 50 aircraft stored, against a minimal
// Qt Widgets program that shows one 450 x 800 window with a label. Both run as separate processes
// in the same run, alternately; each prints a marker once its first frame is drawn.
// Counters: app_ms, baseline_ms, time_ratio (wall time to the marker) and app_rss_kb,
// baseline_rss_kb, rss_ratio (peak resident memory of the whole process).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <SQLiteCpp/SQLiteCpp.h>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr int storedAircraft = 50;

struct Measure {
    double milliseconds = 0;
    long peakRssKb = 0;
};

Json fallbackAircraft()
{
    const Json table = Json::parse(R"({"0": {"0": {"500": {"roll": 200, "distance": 400},
                                                     "700": {"roll": 260, "distance": 520}}}})");
    return Json{{"name", "Banc"}, {"type", "coeff"}, {"defaultMass", 600.0}, {"minMass", 500.0},
                {"maxMass", 700.0}, {"takeoffTable", table}, {"landing", table}};
}

/// A working directory as the application leaves it: databases/avelko.db with 50 aircraft.
fs::path seedWorkingDirectory()
{
    char pattern[] = "/tmp/avelko-startup-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("cannot make a temporary folder");
    const fs::path dir(pattern);
    fs::create_directories(dir / "databases");

    std::vector<Json> documents;
    if (fs::is_directory(CATALOGUE_DIR)) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(CATALOGUE_DIR))
            if (entry.path().extension() == ".json")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
            documents.push_back(Json::parse(std::ifstream(file)));
    }
    if (documents.empty())
        documents.push_back(fallbackAircraft());

    SQLite::Database db((dir / "databases" / "avelko.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE aircrafts (id TEXT PRIMARY KEY, name TEXT, data TEXT)");
    db.exec("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT)");
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db, "INSERT OR REPLACE INTO aircrafts (id, name, data) VALUES (?, ?, ?)");
    for (int i = 0; i < storedAircraft; ++i) {
        Json document = documents[size_t(i) % documents.size()];
        const std::string name = document["name"].get<std::string>() + " #" + std::to_string(i + 1);
        document["name"] = name;
        insert.bind(1, name);
        insert.bind(2, name);
        insert.bind(3, document.dump());
        insert.exec();
        insert.reset();
    }
    transaction.commit();
    db.exec("PRAGMA user_version = 1");
    return dir;
}

/// Runs a program in dir until it prints the first-frame marker; then waits for its end.
Measure runOnce(const char* program, const fs::path& dir)
{
    int output[2];
    if (pipe(output) != 0)
        throw std::runtime_error("pipe failed");
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0)
            dup2(devNull, STDERR_FILENO);
        setenv("AVELKO_BENCH_EXIT_AFTER_FIRST_FRAME", "1", 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);

    Measure measure;
    std::string seen;
    char buffer[256];
    bool marked = false;
    ssize_t n;
    while (!marked && (n = read(output[0], buffer, sizeof buffer)) > 0) {
        seen.append(buffer, size_t(n));
        if (seen.find("AVELKO_FIRST_FRAME") != std::string::npos) {
            measure.milliseconds =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            marked = true;
        }
    }
    close(output[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!marked || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(std::string(program) + " did not draw its first frame");
    measure.peakRssKb = usage.ru_maxrss;
    return measure;
}

void BM_StartupAgainstMinimalWindow(benchmark::State& state)
{
    const fs::path appDir = seedWorkingDirectory();
    char pattern[] = "/tmp/avelko-baseline-XXXXXX";
    const fs::path baselineDir = mkdtemp(pattern);
    // One start of each beforehand, so that both find the libraries in the page cache.
    runOnce(AVELKO_APP_PATH, appDir);
    runOnce(BASELINE_APP_PATH, baselineDir);

    double appMs = 0, baselineMs = 0;
    double appRss = 0, baselineRss = 0;
    for (auto _ : state) {
        const Measure baseline = runOnce(BASELINE_APP_PATH, baselineDir);
        const Measure app = runOnce(AVELKO_APP_PATH, appDir);
        state.SetIterationTime(app.milliseconds / 1000.0);
        appMs += app.milliseconds;
        baselineMs += baseline.milliseconds;
        appRss += double(app.peakRssKb);
        baselineRss += double(baseline.peakRssKb);
    }
    const double runs = double(state.iterations());
    state.counters["app_ms"] = appMs / runs;
    state.counters["baseline_ms"] = baselineMs / runs;
    state.counters["time_ratio"] = appMs / baselineMs;
    state.counters["app_rss_kb"] = appRss / runs;
    state.counters["baseline_rss_kb"] = baselineRss / runs;
    state.counters["rss_ratio"] = appRss / baselineRss;
    fs::remove_all(appDir);
    fs::remove_all(baselineDir);
}
BENCHMARK(BM_StartupAgainstMinimalWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
