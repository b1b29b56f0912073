// Writing the performance card to a file, against opening the about dialog over a shown window in
// the same run. The about dialog must run first.
//
//   BM_OpenAboutDialog   the floor: one block of text and a button, shown and painted
//   BM_WriteCard         the card of a case with both runway lengths: its limits, the short table
//                        of temperatures, the page laid out and written as a PDF
// Each reports the median (median_ms); the card also as a multiple of the about dialog (x_about).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "bench_aircraft.h"
#include "dialogs/about_dialog.h"
#include "dialogs/performance_card.h"
#include "performance_logic.h"
#include "stopwatch.h"

using namespace avelko;
using avelko::bench::benchAircraft;

namespace {

using Stopwatch = avelko::bench::Stopwatch<std::milli>;
double aboutMedianMs = 0;

void BM_OpenAboutDialog(benchmark::State& state)
{
    QWidget window;
    window.resize(450, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was never exposed");
    const ApplicationInfo info{QStringLiteral("Avelko"), QStringLiteral("1.0.0")};
    Stopwatch watch;
    for (auto _ : state) {
        watch.start();
        QPointer<AppDialog> dialog = new AboutDialog(&window, info);
        dialog->show();
        QCoreApplication::processEvents();
        watch.stop();
        state.PauseTiming();
        delete dialog.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    aboutMedianMs = watch.median();
    state.counters["median_ms"] = aboutMedianMs;
}

void BM_WriteCard(benchmark::State& state)
{
    PerformanceCalculatorState calculator;
    calculator.setSelectedAircraft(Aircraft::fromJson(benchAircraft()));
    const std::pair<InputField, QString> texts[] = {
        {InputField::altitude, QStringLiteral("1500")},     {InputField::temperature, QStringLiteral("25")},
        {InputField::mass, QStringLiteral("880")},          {InputField::wind, QStringLiteral("5")},
        {InputField::takeoffRunway, QStringLiteral("700")}, {InputField::landingRunway, QStringLiteral("450")}};
    for (const auto& [id, text] : texts)
        calculator.setText(id, text);
    calculator.setRunwaySurface(RunwaySurface::grass);
    calculator.setRunwayCondition(RunwayCondition::wet);
    const PerformanceCardContext context{
        QDateTime(QDate(2026, 12, 17), QTime(10, 30)),
        {calculator.value(InputField::takeoffRunway), calculator.value(InputField::landingRunway)}};
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("carte.pdf"));
    Stopwatch watch;
    for (auto _ : state) {
        watch.start();
        const std::optional<QString> failure = writePerformanceCard(path, calculator.result(), context);
        watch.stop();
        if (failure)
            state.SkipWithError(qPrintable(*failure));
    }
    const double median = watch.median();
    state.counters["median_ms"] = median;
    if (aboutMedianMs > 0)
        state.counters["x_about"] = median / aboutMedianMs;
}

}  // namespace

BENCHMARK(BM_OpenAboutDialog)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WriteCard)->Unit(benchmark::kMillisecond)->MinTime(1.0);
