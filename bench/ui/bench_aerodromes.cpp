// The shipped aerodromes: one keystroke of completion over all of them, and reading the list from
// the application's resources, each against a floor measured in the same run.
//
//   BM_NaiveScan/N          the floor of a keystroke: the raw names searched for the raw text,
//                           no folding, no ordering
//   BM_Complete/N           complete() as the dialog calls it, for the N-th typed text below
//   BM_ReadResource         the floor of loading: the embedded list's bytes, decompressed
//   BM_LoadDirectory        loadShippedAerodromes(): the bytes, parsed, sorted and folded
// Each reports its median (median_us); the keystrokes also as a multiple of the naive scan of the
// same text (x_naive), the loading as a multiple of reading the bytes (x_read). The floors must
// run first.

#include <array>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include <QFile>

#include "state/aerodrome_directory_loader.h"
#include "stopwatch.h"

using namespace avelko;

namespace {

using Stopwatch = avelko::bench::Stopwatch<std::micro>;

// A code, a name's start, a town, a common syllable that matches hundreds, an accented word.
const std::array<std::string, 6> typedTexts = {"LFP", "tou", "saint", "e", "aé", "château"};
std::map<int, double> naiveMedianUs;
double readMedianUs = 0;

void BM_NaiveScan(benchmark::State& state)
{
    const AerodromeDirectory& directory = shippedAerodromes();
    const std::string& typed = typedTexts.at(static_cast<std::size_t>(state.range(0)));
    Stopwatch watch;
    for (auto _ : state) {
        watch.start();
        std::size_t found = 0;
        for (const Aerodrome& aerodrome : directory.all()) {
            if (aerodrome.ident.starts_with(typed) || aerodrome.name.find(typed) != std::string::npos
                || aerodrome.municipality.find(typed) != std::string::npos)
                ++found;
        }
        benchmark::DoNotOptimize(found);
        watch.stop();
    }
    naiveMedianUs[static_cast<int>(state.range(0))] = watch.median();
    state.counters["median_us"] = watch.median();
    state.SetLabel(typed);
}

void BM_Complete(benchmark::State& state)
{
    const AerodromeDirectory& directory = shippedAerodromes();
    const std::string& typed = typedTexts.at(static_cast<std::size_t>(state.range(0)));
    Stopwatch watch;
    std::size_t shown = 0;
    for (auto _ : state) {
        watch.start();
        const auto found = directory.complete(typed);
        shown = found.size();
        benchmark::DoNotOptimize(found.data());
        watch.stop();
    }
    const double median = watch.median();
    state.counters["median_us"] = median;
    state.counters["shown"] = static_cast<double>(shown);
    if (const double naive = naiveMedianUs[static_cast<int>(state.range(0))]; naive > 0)
        state.counters["x_naive"] = median / naive;
    state.SetLabel(typed);
}

void BM_ReadResource(benchmark::State& state)
{
    Stopwatch watch;
    for (auto _ : state) {
        watch.start();
        QFile file(QStringLiteral(":/data/aerodromes-fr.txt"));
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the embedded aerodrome list is missing");
            return;
        }
        const QByteArray text = file.readAll();
        benchmark::DoNotOptimize(text.constData());
        watch.stop();
    }
    readMedianUs = watch.median();
    state.counters["median_us"] = readMedianUs;
}

void BM_LoadDirectory(benchmark::State& state)
{
    Stopwatch watch;
    std::size_t count = 0;
    for (auto _ : state) {
        watch.start();
        const AerodromeDirectory directory = loadShippedAerodromes();
        count = directory.all().size();
        watch.stop();
    }
    state.counters["median_us"] = watch.median();
    state.counters["aerodromes"] = static_cast<double>(count);
    if (readMedianUs > 0)
        state.counters["x_read"] = watch.median() / readMedianUs;
}

}  // namespace

BENCHMARK(BM_NaiveScan)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Complete)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadResource)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadDirectory)->Unit(benchmark::kMicrosecond);
