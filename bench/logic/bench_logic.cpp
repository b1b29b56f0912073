// Cost of one result computation against a 60 Hz frame and against reading the definition once,
// the limits of a runway for both sections against one computation of the figures,
// the cost per member of reading large objects (flat when reading is linear), and reading an
// object of keys chosen to collide in std::hash against one of ordinary keys.
//   bench_logic --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// After the usual table, one line per computation gives both ratios, one line per kind the limits'
// time against the figures', one line per object size
// its time per member against the smallest size's, from the medians when repetitions are asked for,
// and the colliding keys' time against the ordinary keys'.

#include "colliding_keys.h"
#include "definition_builder.h"
#include "json_document.h"
#include "performance_logic.h"
#include "runway_limits.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using avelko::Aircraft;
using avelko::Json;
namespace fixtures = avelko::fixtures;

// 10 altitudes x 7 deviations x 4 masses, figures rising with each of them, keys written as
// integers the way definition files usually write them.
Json realisticTable(double base)
{
    return fixtures::gridTable({0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000},
                               {-30, -20, -10, 0, 10, 20, 30}, {600, 700, 800, 900},
                               [base](int altitude, int deviation, int mass) {
                                   const double roll =
                                       std::round(base + altitude * 0.025 + deviation * 1.6 + (mass - 600) * 0.45);
                                   return fixtures::entryJson(roll, std::round(roll * 1.85));
                               });
}

std::string definitionText(bool multi)
{
    fixtures::DefinitionBuilder document(multi ? "Pipistrel Virus SW" : "Robin DR400");
    document.type(multi ? "multi" : "coeff")
        .with("defaultMass", 800)
        .with("minMass", 600)
        .with("maxMass", 900)
        .with("isMassLocked", false);
    if (multi)
        document.multiTables(realisticTable(210), realisticTable(250), realisticTable(180), realisticTable(205));
    else
        document.with("grassFactor", 1.18).coeffTables(realisticTable(210), realisticTable(180));
    return document.text(2);
}

struct Inputs {
    double altitude;
    double temperature;
    double mass;
    double wind;
};

// Between grid points on every level, and beyond the grid on every level.
constexpr Inputs inGrid{2500, 18, 750, 7};
constexpr Inputs extrapolated{11500, 40, 1000, 35};

void computeCorrected(benchmark::State& state, bool multi, Inputs in)
{
    const auto aircraft = Aircraft::fromJson(Json::parse(definitionText(multi)));
    // Every correction applies: grass, wet runway, beginner's margin.
    const avelko::PerformanceCase inputs{in.altitude,
                                         in.temperature,
                                         in.mass,
                                         in.wind,
                                         avelko::RunwaySurface::grass,
                                         avelko::RunwayCondition::wet,
                                         avelko::PilotLevel::beginner};
    for (auto _ : state) {
        auto result = avelko::computeCorrectedPerformance(*aircraft, inputs);
        benchmark::DoNotOptimize(result);
    }
}

// Both sections' limits against runways that end a little past today's distances with margin
// (about 10 degrees and 60 kg warmer or heavier), and the short temperature table.
void computeLimits(benchmark::State& state, bool multi, Inputs in)
{
    const auto aircraft = Aircraft::fromJson(Json::parse(definitionText(multi)));
    const avelko::PerformanceCase inputs{in.altitude,
                                         in.temperature,
                                         in.mass,
                                         in.wind,
                                         avelko::RunwaySurface::grass,
                                         avelko::RunwayCondition::wet,
                                         avelko::PilotLevel::beginner};
    const avelko::CorrectedPerformance today = avelko::computeCorrectedPerformance(*aircraft, inputs);
    const avelko::RunwayLengths runways{std::ceil(today.takeoffDistanceWithMargin * 1.06),
                                        std::ceil(today.landingDistanceWithMargin * 1.04)};
    const unsigned long long runsBefore = avelko::correctionChainRuns();
    for (auto _ : state) {
        auto limits = avelko::runwayLimits(*aircraft, inputs, runways);
        if (limits.takeoff.temperature.kind != avelko::LimitKind::limit
            || limits.landing.mass.kind != avelko::LimitKind::limit)
            state.SkipWithError("no limit inside the tables");
        benchmark::DoNotOptimize(limits);
    }
    state.counters["chainRuns"] = benchmark::Counter(
        static_cast<double>(avelko::correctionChainRuns() - runsBefore), benchmark::Counter::kAvgIterations);
}

void readAndWrite(benchmark::State& state, bool multi)
{
    const std::string text = definitionText(multi);
    for (auto _ : state) {
        const auto aircraft = Aircraft::fromJson(avelko::parseJsonDocument(text));
        std::string written = aircraft->toJson().dump();
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

const char* kindName(bool multi) { return multi ? "multi" : "coeff"; }

// An object of `members` members "0", "1"… each holding `value`.
std::string objectText(std::int64_t members, const std::string& value)
{
    std::string text = "{";
    for (std::int64_t i = 0; i < members; ++i)
        text += (i ? ",\"" : "\"") + std::to_string(i) + "\":" + value;
    return text + "}";
}

const std::int64_t objectSizes[] = {1'000, 10'000, 100'000};

// A listing or a definition level of many members, read as the application reads documents.
void readObject(benchmark::State& state)
{
    const std::string text = objectText(state.range(0), "0");
    for (auto _ : state) {
        Json read = avelko::parseJsonDocument(text);
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The baseline of the same run: the same text only scanned by the JSON reader, nothing built.
struct ScanOnly : nlohmann::json_sax<Json> {
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

void scanObject(benchmark::State& state)
{
    const std::string text = objectText(state.range(0), "0");
    for (auto _ : state) {
        ScanOnly scan;
        benchmark::DoNotOptimize(Json::sax_parse(text, &scan));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A definition whose two tables each hold one level of that many masses: read, built, written.
void readDefinitionLevel(benchmark::State& state)
{
    const std::string masses = objectText(state.range(0) / 2, R"({"roll":100,"distance":200})");
    const std::string text = R"({"name":"Grand","takeoffTable":{"0":{"0":)" + masses + R"(}},"landing":{"0":{"0":)"
                             + masses + "}}}";
    for (auto _ : state) {
        const auto aircraft = Aircraft::fromJson(avelko::parseJsonDocument(text));
        std::string written = aircraft->toJson().dump();
        benchmark::DoNotOptimize(written);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

constexpr std::size_t keyedMembers = 100'000;

// One object of 100 000 keys: ordinary ones, or ones a hostile author picked so that their
// std::hash values crowd into one window of an index's slots.
void readKeys(benchmark::State& state, bool colliding)
{
    namespace keys = avelko::fixtures;
    const std::string text =
        keys::objectOfKeys(colliding ? keys::collidingKeys(keyedMembers) : keys::ordinaryKeys(keyedMembers));
    for (auto _ : state) {
        Json read = avelko::parseJsonDocument(text);
        if (read.size() != keyedMembers)
            state.SkipWithError("members lost");
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keyedMembers));
}

// Keeps the table output and adds the ratios once every benchmark has run. The ratios use CPU
// time: the machines that run this are often shared, which inflates real time alone.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if ((median || single) && !run.error_occurred)
                seconds_[run.run_name.str()] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        std::ostream& out = GetOutputStream();
        out << "\nratios (median CPU time):\n";
        for (const bool multi : {false, true}) {
            const auto reading = seconds_.find(std::string("readAndWrite/") + kindName(multi));
            for (const char* inputs : {"inGrid", "extrapolated"}) {
                const auto computing =
                    seconds_.find(std::string("computeCorrectedPerformance/") + kindName(multi) + "/" + inputs);
                if (computing == seconds_.end())
                    continue;
                out << "  " << computing->first << ": " << computing->second * 1e9 << " ns = "
                    << computing->second * 60.0 * 100.0 << " % of a 60 Hz frame";
                if (reading != seconds_.end())
                    out << ", " << computing->second / reading->second << " of one " << reading->first << " ("
                        << reading->second * 1e6 << " us)";
                out << "\n";
            }
        }
        out << "\nlimits of both sections against one computation of the figures (median CPU time):\n";
        for (const bool multi : {false, true}) {
            const auto computing = seconds_.find(std::string("computeCorrectedPerformance/") + kindName(multi) + "/inGrid");
            const auto limits = seconds_.find(std::string("runwayLimits/") + kindName(multi) + "/inGrid");
            if (computing == seconds_.end() || limits == seconds_.end())
                continue;
            out << "  " << limits->first << ": " << limits->second * 1e6 << " us = " << limits->second / computing->second
                << " x " << computing->first << " (" << computing->second * 1e9 << " ns)\n";
        }
        out << "\ntime per member (median CPU time), against the smallest size:\n";
        for (const char* name : {"scanObject", "readObject", "readDefinitionLevel"}) {
            double smallest = 0.0;
            for (const std::int64_t members : objectSizes) {
                const auto found = seconds_.find(std::string(name) + "/" + std::to_string(members));
                if (found == seconds_.end())
                    continue;
                const double perMember = found->second / static_cast<double>(members);
                if (smallest == 0.0)
                    smallest = perMember;
                out << "  " << found->first << ": " << perMember * 1e9 << " ns per member = " << perMember / smallest
                    << " x";
                if (const auto scan = seconds_.find("scanObject/" + std::to_string(members));
                    scan != seconds_.end() && std::string(name) == "readObject")
                    out << ", " << found->second / scan->second << " x the scan alone";
                out << "\n";
            }
        }
        const auto ordinary = seconds_.find("readKeys/ordinary");
        const auto colliding = seconds_.find("readKeys/colliding");
        if (ordinary != seconds_.end() && colliding != seconds_.end())
            out << "\n100 000 colliding keys against 100 000 ordinary keys (median CPU time): "
                << colliding->second * 1e3 << " ms against " << ordinary->second * 1e3
                << " ms = " << colliding->second / ordinary->second << " x\n";
        out.flush();
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv)
{
    for (const bool multi : {false, true}) {
        const std::string kind = kindName(multi);
        benchmark::RegisterBenchmark(("computeCorrectedPerformance/" + kind + "/inGrid").c_str(),
                                     [multi](benchmark::State& state) { computeCorrected(state, multi, inGrid); });
        benchmark::RegisterBenchmark(("computeCorrectedPerformance/" + kind + "/extrapolated").c_str(),
                                     [multi](benchmark::State& state) { computeCorrected(state, multi, extrapolated); });
        benchmark::RegisterBenchmark(("runwayLimits/" + kind + "/inGrid").c_str(),
                                     [multi](benchmark::State& state) { computeLimits(state, multi, inGrid); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("readAndWrite/" + kind).c_str(),
                                     [multi](benchmark::State& state) { readAndWrite(state, multi); })
            ->Unit(benchmark::kMicrosecond);
    }
    for (const std::int64_t members : objectSizes) {
        benchmark::RegisterBenchmark("scanObject", scanObject)->Arg(members)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("readObject", readObject)->Arg(members)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("readDefinitionLevel", readDefinitionLevel)
            ->Arg(members)
            ->Unit(benchmark::kMillisecond);
    }
    for (const bool colliding : {false, true})
        benchmark::RegisterBenchmark(colliding ? "readKeys/colliding" : "readKeys/ordinary",
                                     [colliding](benchmark::State& state) { readKeys(state, colliding); })
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
