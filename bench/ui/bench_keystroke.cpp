// Cost of one keystroke in the altitude field until the window shows the new figures, against a
// floor measured in the same run: a bare window that sets as many label texts and repaints.
//
// Each benchmark runs in two modes:
//   /0 "changed": the posted events are handled as the event loop would (layout, then paint of
//      what changed);
//   /1 "full":    the same, then the whole window is repainted.
// Every benchmark reports the median of its keystrokes (median_us); the others also report that
// median as a multiple of the floor of the same mode (x_floor). The floor must run first. The
// keystrokes in the application also report how many times the chain ran for each (chains_per_key),
// and of those how many the search of the runway limits made (limit_chains_per_key, with a runway
// length entered, for one search per keystroke: limit_searches_per_key).

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "app/avelko_app.h"
#include "bench_aircraft.h"
#include "runway_limits.h"
#include "screen/performance_calculator.h"
#include "screen/plane_result_view.h"
#include "stopwatch.h"
#include "stored_aircraft.h"
#include "temporary_working_directory.h"
#include "widgets/theme.h"

using namespace avelko;
using avelko::bench::benchAircraft;

namespace {

constexpr int windowWidth = 450;
constexpr int windowHeight = 800;
// Texts one keystroke sets: six figures, the margin and wind lines, the atmosphere line.
constexpr int labelTexts = 9;

enum Mode { changed = 0, full = 1 };
std::array<double, 2> floorMedianUs = {0, 0};

using Stopwatch = avelko::bench::Stopwatch<std::micro>;

void showChanges(QWidget& window, Mode mode)
{
    QCoreApplication::sendPostedEvents();
    if (mode == full)
        window.repaint();
}

// Nothing is painted before the platform reports the window on screen.
void show(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was never exposed");
    showChanges(window, full);
}

void report(benchmark::State& state, Stopwatch& watch, bool isFloor)
{
    const auto mode = static_cast<Mode>(state.range(0));
    const double median = watch.median();
    state.counters["median_us"] = median;
    if (isFloor)
        floorMedianUs[mode] = median;
    else if (floorMedianUs[mode] > 0)
        state.counters["x_floor"] = median / floorMedianUs[mode];
    state.SetLabel(mode == full ? "full window" : "changed parts");
}

// The application over the store, shown, once its screen has loaded or ten seconds have passed.
std::unique_ptr<AvelkoApp> startApp()
{
    auto app = std::make_unique<AvelkoApp>();
    app->resize(windowWidth, windowHeight);
    show(*app);
    const QDeadlineTimer deadline(10000);
    while (app->calculator()->state()->isLoading() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return app;
}

void BM_FloorLabelWindow(benchmark::State& state)
{
    const auto mode = static_cast<Mode>(state.range(0));
    QWidget window;
    window.resize(windowWidth, windowHeight);
    auto* layout = new QVBoxLayout(&window);
    std::vector<QLabel*> labels;
    for (int i = 0; i < labelTexts; ++i) {
        labels.push_back(new QLabel(QStringLiteral("0 m")));
        layout->addWidget(labels.back());
    }
    layout->addStretch();
    show(window);

    Stopwatch watch;
    int keystroke = 0;
    for (auto _ : state) {
        watch.start();
        const QString text = QString::number(400 + keystroke % 2) + QStringLiteral(" m");
        for (QLabel* label : labels)
            label->setText(text);
        showChanges(window, mode);
        watch.stop();
        ++keystroke;
    }
    report(state, watch, true);
}

// The result view alone, in a window of its own: update and paint of results a state computed
// beforehand, outside the timing.
void BM_ResultViewDrawOnly(benchmark::State& state)
{
    const auto mode = static_cast<Mode>(state.range(0));
    PerformanceCalculatorState calculator;
    calculator.setSelectedAircraft(Aircraft::fromJson(benchAircraft()));
    calculator.setText(InputField::mass, QStringLiteral("900"));
    std::array<CalculationResult, 2> results;  // at 1500 ft, then at 150 ft
    for (int i = 0; i < 2; ++i) {
        calculator.setText(InputField::altitude, i ? QStringLiteral("150") : QStringLiteral("1500"));
        results[i] = calculator.result();
    }
    PlaneResultView view;
    view.resize(windowWidth, windowHeight);
    show(view);
    view.setResult(results[1]);
    showChanges(view, full);

    Stopwatch watch;
    int keystroke = 0;
    for (auto _ : state) {
        watch.start();
        view.setResult(results[keystroke % 2]);
        showChanges(view, mode);
        watch.stop();
        ++keystroke;
    }
    report(state, watch, false);
}

// The whole application: a key typed in the altitude field of the calculator screen, with the
// runway lengths entered or not (a runway line under each section that has one).
void altitudeKeystrokes(benchmark::State& state, const QString& takeoffLength, const QString& landingLength)
{
    const auto mode = static_cast<Mode>(state.range(0));
    testing::TemporaryWorkingDirectory directory;
    testing::storeAircraft(benchAircraft());

    const auto app = startApp();
    auto* altitude = app->findChild<QLineEdit*>(QStringLiteral("altitudeField"));
    auto* takeoffRunway = app->findChild<QLineEdit*>(QStringLiteral("takeoffRunwayField"));
    auto* landingRunway = app->findChild<QLineEdit*>(QStringLiteral("landingRunwayField"));
    if (app->calculator()->state()->isLoading() || !altitude || !takeoffRunway || !landingRunway
        || !app->findChild<PlaneResultView*>()) {
        state.SkipWithError("the calculator screen did not load");
        return;
    }
    takeoffRunway->setText(takeoffLength);
    landingRunway->setText(landingLength);
    altitude->setFocus();
    altitude->setText(QStringLiteral("150"));
    altitude->end(false);
    showChanges(*app, full);

    const unsigned long long chainsBefore = correctionChainRuns();
    const LimitSearchRuns limitsBefore = runwayLimitsRuns();
    Stopwatch watch;
    int keystroke = 0;
    for (auto _ : state) {
        watch.start();
        // 150 -> 1500 -> 150 …: every keystroke changes the figures (and the runway lines).
        if (keystroke % 2 == 0)
            QTest::keyClick(altitude, '0');
        else
            QTest::keyClick(altitude, Qt::Key_Backspace);
        showChanges(*app, mode);
        watch.stop();
        ++keystroke;
    }
    report(state, watch, false);
    // The figures are computed once per keystroke, whatever the runway; with a runway length the
    // limits are searched once more, at some thirty runs of the chain.
    if (keystroke > 0) {
        const LimitSearchRuns limits = runwayLimitsRuns();
        state.counters["chains_per_key"] = double(correctionChainRuns() - chainsBefore) / keystroke;
        state.counters["limit_chains_per_key"] = double(limits.chains - limitsBefore.chains) / keystroke;
        state.counters["limit_searches_per_key"] = double(limits.searches - limitsBefore.searches) / keystroke;
    }
}

void BM_AltitudeKeystroke(benchmark::State& state) { altitudeKeystrokes(state, QString(), QString()); }

// Two lengths: 520 m for take-off says what is left at 150 ft (488 m*) and what is missing at
// 1500 ft (557 m*); 430 m for landing likewise (422 m*, then 434 m*). Every keystroke switches the
// style of both lines, and searches the limits of both sections again.
void BM_AltitudeKeystrokeWithRunway(benchmark::State& state)
{
    altitudeKeystrokes(state, QStringLiteral("520"), QStringLiteral("430"));
}

// For reference: the same window repainted whole with nothing changed, to tell the painting of
// the rest of the window from the work of a keystroke.
void BM_WindowRepaintOnly(benchmark::State& state)
{
    testing::TemporaryWorkingDirectory directory;
    testing::storeAircraft(benchAircraft());
    const auto app = startApp();
    showChanges(*app, full);

    Stopwatch watch;
    for (auto _ : state) {
        watch.start();
        showChanges(*app, full);
        watch.stop();
    }
    report(state, watch, false);
}

}  // namespace

BENCHMARK(BM_FloorLabelWindow)->Unit(benchmark::kMicrosecond)->Arg(changed)->Arg(full);
BENCHMARK(BM_ResultViewDrawOnly)->Unit(benchmark::kMicrosecond)->Arg(changed)->Arg(full);
BENCHMARK(BM_AltitudeKeystroke)->Unit(benchmark::kMicrosecond)->Arg(changed)->Arg(full);
BENCHMARK(BM_AltitudeKeystrokeWithRunway)->Unit(benchmark::kMicrosecond)->Arg(changed)->Arg(full);
BENCHMARK(BM_WindowRepaintOnly)->Unit(benchmark::kMicrosecond)->Arg(full);
