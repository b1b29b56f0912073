// Opening the settings dialog over a store of large definitions, against opening it over a store
// of one, in the same run; then the list of anomalies of a definition that holds hundreds of
// thousands. Each definition holds 99 000 entries, near maxDefinitionEntries.
//
//   BM_OpenSettings/1          the floor: one definition stored
//   BM_OpenSettings/100        a hundred
//   BM_OpenFindingsList        the list of an aircraft with about 850 000 findings, from the click on its mark
// Each reports the median of its openings (median_ms); the others also as a multiple of the
// floor (x_one). The floor must run first. Storing and loading the definitions is not timed.

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include "app/avelko_app.h"
#include "await_task.h"
#include "definition_builder.h"
#include "dialogs/settings_dialog.h"
#include "performance_logic.h"
#include "screen/performance_calculator.h"
#include "stopwatch.h"
#include "storage_service.h"
#include "temporary_working_directory.h"

using namespace avelko;

namespace {

using Stopwatch = avelko::bench::Stopwatch<std::milli>;
double oneMedianMs = 0;

// 10 altitudes x 10 ISA deviations x 495 masses, in each of the two tables.
const std::vector<int> altitudes{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000};
const std::vector<int> deviations{-20, -15, -10, -5, 0, 5, 10, 15, 20, 25};

std::vector<int> masses()
{
    std::vector<int> all;
    for (int mass = 500; mass < 995; ++mass)
        all.push_back(mass);
    return all;
}

/// Figures that rise with every key (faulty = false), or that are negative, the roll beyond the
/// distance, and fall with every key: nine findings an entry, fewer at the edges.
Json definition(bool faulty)
{
    const auto figures = [faulty](int altitude, int deviation, int mass) {
        const double rise = altitude / 10.0 + deviation + (mass - 500) / 10.0;
        return faulty ? fixtures::entryJson(-1 - rise, -2 - rise) : fixtures::entryJson(200 + rise, 400 + rise);
    };
    const Json table = fixtures::gridTable(altitudes, deviations, masses(), figures);
    return fixtures::DefinitionBuilder("Grand").with("defaultMass", 700).coeffTables(table, table);
}

/// Stores the definition under count names, written straight into the table as a download leaves it.
void storeCopies(Json definition, int count)
{
    const auto connection = testing::awaitTask(StorageService().database());
    for (int i = 0; i < count; ++i) {
        const std::string name = "Grand " + std::to_string(i + 1);
        definition["name"] = name;
        std::vector<SqlValue> arguments{name, name, definition.dump()};
        testing::awaitTask(
            connection->execute("INSERT INTO aircrafts (id, name, data) VALUES (?, ?, ?)", std::move(arguments)));
    }
}

/// The application over the store, shown, once its screen has loaded (a hundred large
/// definitions take a while to read).
std::unique_ptr<AvelkoApp> startApp()
{
    auto app = std::make_unique<AvelkoApp>();
    app->resize(450, 800);
    app->show();
    if (!QTest::qWaitForWindowExposed(app.get()))
        qFatal("the window was never exposed");
    const QDeadlineTimer deadline(300'000);
    while (app->calculator()->state()->isLoading() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return app;
}

/// Opens the settings dialog as the menu does, until it is painted.
SettingsDialog* openSettings(AvelkoApp& app)
{
    app.calculator()->_showSettingsDialog();
    // The platform's expose event brings the first paint.
    QCoreApplication::processEvents();
    return app.calculator()->findChild<SettingsDialog*>(QStringLiteral("settingsDialog"));
}

void closeAndDelete(QDialog* dialog)
{
    delete dialog;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void report(benchmark::State& state, Stopwatch& watch, bool isFloor)
{
    const double median = watch.median();
    state.counters["median_ms"] = median;
    if (isFloor)
        oneMedianMs = median;
    else if (oneMedianMs > 0)
        state.counters["x_one"] = median / oneMedianMs;
}

void BM_OpenSettings(benchmark::State& state)
{
    const int stored = int(state.range(0));
    testing::TemporaryWorkingDirectory directory;
    storeCopies(definition(false), stored);
    const auto app = startApp();
    if (app->calculator()->state()->aircraftList().size() != std::size_t(stored)) {
        state.SkipWithError("the definitions were not loaded");
        return;
    }
    Stopwatch watch;
    for (auto _ : state) {
        watch.start();
        SettingsDialog* dialog = openSettings(*app);
        watch.stop();
        state.PauseTiming();
        if (!dialog) {
            state.SkipWithError("the settings dialog did not open");
            break;
        }
        closeAndDelete(dialog);
        state.ResumeTiming();
    }
    report(state, watch, stored == 1);
    state.SetLabel(std::to_string(stored) + " stored");
}

void BM_OpenFindingsList(benchmark::State& state)
{
    testing::TemporaryWorkingDirectory directory;
    storeCopies(definition(true), 1);
    const auto app = startApp();
    const QPointer<SettingsDialog> settings = openSettings(*app);
    auto* mark = settings ? settings->findChild<QToolButton*>(QStringLiteral("findingsButton")) : nullptr;
    if (!mark || !mark->isVisible()) {
        state.SkipWithError("no mark of anomalies");
        return;
    }
    Stopwatch watch;
    for (auto _ : state) {
        watch.start();
        mark->click();
        QCoreApplication::processEvents();
        watch.stop();
        state.PauseTiming();
        auto* list = settings->findChild<QDialog*>(QStringLiteral("findingsDialog"));
        if (!list || !list->isVisible()) {
            state.SkipWithError("the list did not open");
            break;
        }
        closeAndDelete(list);
        state.ResumeTiming();
    }
    report(state, watch, false);
    state.SetLabel(mark->toolTip().toStdString());
}

}  // namespace

BENCHMARK(BM_OpenSettings)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OpenFindingsList)->Unit(benchmark::kMillisecond)->MinTime(1.0);
