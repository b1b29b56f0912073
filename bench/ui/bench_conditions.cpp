// Opening "Conditions du jour" over a shown window until it and the dimmed window behind it are
// painted, then the first keystroke of aerodrome completion until its list is painted, against
// opening the about dialog the same way in the same run. The about dialog must run first.
//
//   BM_OpenAboutDialog            the floor: one block of text and a button
//   BM_OpenConditionsFirstTime    the very first opening of the run, the aerodrome list read then (one sample)
//   BM_OpenConditions             every later opening, with "L" typed in the aerodrome field
// Each reports the median of its openings (median_ms), the conditions also as a multiple of the
// about dialog (x_about).

#include <cstdio>
#include <memory>

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "dialogs/about_dialog.h"
#include "dialogs/conditions_dialog.h"
#include "state/performance_calculator_state.h"
#include "stopwatch.h"
#include "temporary_working_directory.h"

using namespace avelko;

namespace {

using Stopwatch = avelko::bench::Stopwatch<std::milli>;
double aboutMedianMs = 0;

/// The offscreen platform warns on every window and pop-up it shows (no keyboard grab, no raise):
/// lines a real desktop never writes, left out of both sides so that the console is not measured.
QtMessageHandler consoleHandler = nullptr;

void quietOffscreenWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (consoleHandler)
        consoleHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

void quietConsole()
{
    static const bool installed = [] {
        consoleHandler = qInstallMessageHandler(quietOffscreenWarnings);
        return true;
    }();
    (void)installed;
}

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

// Shown, laid out and painted once (with the completion typed, when asked), then closed and
// deleted before the next opening.
template <typename MakeDialog, typename Then>
void timeOpenings(benchmark::State& state, Stopwatch& watch, MakeDialog make, Then then)
{
    for (auto _ : state) {
        watch.start();
        QPointer<AppDialog> dialog = make();
        dialog->show();
        // The platform's expose event brings the dialog's first paint; the window behind is dimmed
        // in the pass after, as its repaint is asked for while the first is handled. Both sides
        // are timed until both are painted: the completion's keystroke would otherwise bring the
        // dimming into the conditions' time alone.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        then(dialog.data());
        watch.stop();
        state.PauseTiming();
        delete dialog.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void typeFirstLetter(AppDialog* dialog)
{
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("aerodromeField"));
    QTest::keyClick(field, Qt::Key_L);
    QCoreApplication::processEvents();
    if (!field->completer()->popup()->isVisible())
        qFatal("no completion shown");
}

void BM_OpenAboutDialog(benchmark::State& state)
{
    quietConsole();
    Window window;
    const ApplicationInfo info{QStringLiteral("Avelko"), QStringLiteral("1.0.0")};
    Stopwatch watch;
    timeOpenings(
        state, watch, [&] { return new AboutDialog(&window.widget, info); }, [](AppDialog*) {});
    aboutMedianMs = watch.median();
    state.counters["median_ms"] = aboutMedianMs;
}

void runConditions(benchmark::State& state)
{
    quietConsole();
    // The store the dialog reads the last aerodrome from, in a folder of its own.
    const avelko::testing::TemporaryWorkingDirectory folder;
    Window window;
    PerformanceCalculatorState calculator;
    Stopwatch watch;
    timeOpenings(
        state, watch, [&] { return new ConditionsDialog(&window.widget, &calculator); }, typeFirstLetter);
    const double median = watch.median();
    state.counters["median_ms"] = median;
    if (aboutMedianMs > 0)
        state.counters["x_about"] = median / aboutMedianMs;
}

void BM_OpenConditionsFirstTime(benchmark::State& state) { runConditions(state); }
void BM_OpenConditions(benchmark::State& state) { runConditions(state); }
}  // namespace

BENCHMARK(BM_OpenAboutDialog)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OpenConditionsFirstTime)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenConditions)->Unit(benchmark::kMillisecond)->MinTime(1.0);
