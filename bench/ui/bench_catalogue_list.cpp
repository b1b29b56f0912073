// A catalogue of 10 000 files shown in the download dialog, from the list of names received to
// the dialog laid out and painted once, against a floor measured in the same run: the same
// strings set into a plain QStringListModel under a plain QListView, laid out and painted.
//
// The dialog is given the names directly: the network and the reading of the listing are left
// out, only the dialog's own work is timed. Each benchmark reports the median of its runs
// (median_ms); the dialog also reports it as a multiple of the floor (x_floor) and of one
// 60 Hz frame (x_frame). The floor must run first.

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>

#include "dialogs/download_dialog.h"
#include "stopwatch.h"
#include "widgets/theme.h"

using namespace avelko;

namespace {

constexpr int windowWidth = 450;
constexpr int windowHeight = 800;
constexpr int files = 10'000;
constexpr double frameMs = 1000.0 / 60.0;
constexpr int runs = 25;
double floorMedianMs = 0;

using Stopwatch = avelko::bench::Stopwatch<std::milli>;

QStringList fileNames()
{
    QStringList names;
    names.reserve(files);
    for (int i = 0; i < files; ++i)
        names << QStringLiteral("plane_%1.json").arg(i);
    return names;
}

// What the event loop does before the window shows the change: posted events (layouts, deferred
// deletions), the views' zero-time layout timers, then one paint of the whole window.
void settle(QWidget& window)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    window.repaint();
}

void show(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was never exposed");
    settle(window);
}

void BM_FloorPlainListView(benchmark::State& state)
{
    const QStringList names = fileNames();
    QWidget window;
    window.resize(windowWidth, windowHeight);
    auto* view = new QListView;
    QStringListModel model;
    view->setModel(&model);
    (new QVBoxLayout(&window))->addWidget(view);
    show(window);

    Stopwatch watch;
    for (auto _ : state) {
        model.setStringList({});
        settle(window);
        watch.start();
        model.setStringList(names);
        settle(window);
        watch.stop();
    }
    if (view->model()->rowCount() != files)
        state.SkipWithError("the list view does not hold every name");
    floorMedianMs = watch.median();
    state.counters["median_ms"] = floorMedianMs;
}

void BM_DownloadDialogList(benchmark::State& state)
{
    const QStringList names = fileNames();
    QWidget window;
    window.resize(windowWidth, windowHeight);
    show(window);

    Stopwatch watch;
    for (auto _ : state) {
        // Without a screen the dialog never reads the catalogue: it waits in its reading state.
        auto* dialog = new DownloadDialog(&window, nullptr, {});
        show(*dialog);
        watch.start();
        dialog->_showCatalogue(names);
        settle(*dialog);
        watch.stop();
        if (!dialog->findChild<QWidget*>(QStringLiteral("catalogueList")))
            state.SkipWithError("the dialog shows no list");
        delete dialog;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const double median = watch.median();
    state.counters["median_ms"] = median;
    state.counters["x_frame"] = median / frameMs;
    if (floorMedianMs > 0)
        state.counters["x_floor"] = median / floorMedianMs;
}

}  // namespace

BENCHMARK(BM_FloorPlainListView)->Unit(benchmark::kMillisecond)->Iterations(runs);
BENCHMARK(BM_DownloadDialogList)->Unit(benchmark::kMillisecond)->Iterations(runs);
