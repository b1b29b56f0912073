// Opening "Détail du calcul" over a shown window until it is painted, against opening the about
// dialog the same way in the same run. The about dialog must run first.
//
//   BM_OpenAboutDialog         the floor: one block of text and a button
//   BM_OpenDetail/0            the detail on its take-off page (a click on a take-off figure)
//   BM_OpenDetail/1            the detail on its chart page: the temperature sweep and the chart
// Each reports the median of its openings (median_ms); the detail also as a multiple of the
// about dialog (x_about).

#include <memory>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "bench_aircraft.h"
#include "dialogs/about_dialog.h"
#include "dialogs/calculation_detail_dialog.h"
#include "performance_logic.h"
#include "stopwatch.h"

using namespace avelko;
using avelko::bench::benchAircraft;

namespace {

using Stopwatch = avelko::bench::Stopwatch<std::milli>;
double aboutMedianMs = 0;

struct Window {
    QWidget widget;
    Window()
    {
        widget.resize(450, 800);
        widget.show();
        if (!QTest::qWaitForWindowExposed(&widget))
            qFatal("the window was never exposed");
    }
};

// Shown, laid out and painted once, then closed and deleted before the next opening.
template <typename MakeDialog>
void timeOpenings(benchmark::State& state, Stopwatch& watch, MakeDialog make)
{
    for (auto _ : state) {
        watch.start();
        QPointer<AppDialog> dialog = make();
        dialog->show();
        // The platform's expose event brings the first paint.
        QCoreApplication::processEvents();
        watch.stop();
        state.PauseTiming();
        delete dialog.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_OpenAboutDialog(benchmark::State& state)
{
    Window window;
    const ApplicationInfo info{QStringLiteral("Avelko"), QStringLiteral("1.0.0")};
    Stopwatch watch;
    timeOpenings(state, watch, [&] { return new AboutDialog(&window.widget, info); });
    aboutMedianMs = watch.median();
    state.counters["median_ms"] = aboutMedianMs;
}

void BM_OpenDetail(benchmark::State& state)
{
    Window window;
    PerformanceCalculatorState calculator;
    calculator.setSelectedAircraft(Aircraft::fromJson(benchAircraft()));
    const std::pair<InputField, QString> texts[] = {{InputField::altitude, QStringLiteral("1500")},
                                                    {InputField::temperature, QStringLiteral("25")},
                                                    {InputField::mass, QStringLiteral("880")},
                                                    {InputField::wind, QStringLiteral("5")}};
    for (const auto& [id, text] : texts)
        calculator.setText(id, text);
    calculator.setRunwaySurface(RunwaySurface::grass);
    calculator.setRunwayCondition(RunwayCondition::wet);
    const CalculationResult result = calculator.result();
    const bool onChart = state.range(0) == 1;
    Stopwatch watch;
    timeOpenings(state, watch, [&] {
        auto* dialog = new CalculationDetailDialog(&window.widget, result, ResultSection::takeoff, 1.0);
        if (onChart)
            dialog->showPage(CalculationDetailDialog::Page::chart);
        return dialog;
    });
    const double median = watch.median();
    state.counters["median_ms"] = median;
    if (aboutMedianMs > 0)
        state.counters["x_about"] = median / aboutMedianMs;
    state.SetLabel(onChart ? "chart page" : "take-off page");
}

}  // namespace

BENCHMARK(BM_OpenAboutDialog)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OpenDetail)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
