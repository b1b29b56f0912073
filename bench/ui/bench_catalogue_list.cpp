// A catalogue of 10 000 files shown in the download dialog, opened as the pilot opens it from the
// empty screen, from the opening to the list laid out and painted once. Against a floor measured
// in the same run: the same listing read through the same catalogue client, its names set into a
// plain QStringListModel under a plain QListView, laid out and painted.
//
// Both read the listing from a server on 127.0.0.1: what the dialog costs beyond the floor is its
// own work. Each benchmark reports the median of its runs (median_ms); the dialog also reports it
// as a multiple of the floor (x_floor) and of one 60 Hz frame (x_frame). The floor must run first.

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QListView>
#include <QPointer>
#include <QStringListModel>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "app/avelko_app.h"
#include "await_task.h"
#include "catalogue_paths.h"
#include "loopback_http_server.h"
#include "screen/performance_calculator.h"
#include "stopwatch.h"
#include "temporary_working_directory.h"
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

QByteArray listing()
{
    QByteArray body = "[";
    for (int i = 0; i < files; ++i)
        body += (i ? "," : "") + QByteArray(R"({"type":"file","name":"plane_)") + QByteArray::number(i) + R"(.json"})";
    return body + "]";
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

/// Serves events until done() holds; false once ten seconds have gone without it.
template <typename Done>
bool serveEventsUntil(Done done)
{
    QElapsedTimer waited;
    waited.start();
    QTimer wake;  // ends the wait for events below should none come
    wake.start(100);
    while (!done()) {
        if (waited.hasExpired(10000))
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

/// The application over an empty store, shown, its catalogue served on 127.0.0.1.
struct ServedCatalogue {
    ServedCatalogue()
    {
        server.setJson(testing::listingPath, listing());
        app.resize(windowWidth, windowHeight);
        show(app);
        if (!serveEventsUntil([this] { return !app.calculator()->state()->isLoading(); }))
            qFatal("the screen never loaded");
        app.calculator()->state()->setCatalogueAddresses(
            {server.url(testing::listingPath), server.url(testing::filesPath)});
    }

    testing::TemporaryWorkingDirectory directory;
    testing::LoopbackHttpServer server;
    AvelkoApp app;
};

void BM_FloorPlainListView(benchmark::State& state)
{
    ServedCatalogue catalogue;
    CatalogueClient& client = catalogue.app.calculator()->state()->catalogueClient();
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
        model.setStringList(testing::awaitTask(client._getOnlineCatalog()));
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
    ServedCatalogue catalogue;
    PerformanceCalculator* screen = catalogue.app.calculator();

    Stopwatch watch;
    for (auto _ : state) {
        // What the empty screen's download button does.
        watch.start();
        screen->_showDownloadDialog();
        const QPointer<QDialog> dialog = screen->findChild<QDialog*>(QStringLiteral("downloadDialog"));
        const bool listed = serveEventsUntil(
            [&dialog] { return !dialog || dialog->findChild<QWidget*>(QStringLiteral("catalogueList")); });
        if (listed && dialog)
            settle(*dialog);
        watch.stop();
        if (!listed || !dialog) {
            state.SkipWithError("the dialog shows no list");
            break;
        }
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
