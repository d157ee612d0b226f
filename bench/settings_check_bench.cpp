// The settings check and the band look-up of the rating with thousands of disk bands. Both read a
// numbered list in one pass, so the time grows with the number of bands, not with its square.
#include <benchmark/benchmark.h>

#include <string>

#include "speedtest/settings_check.h"
#include "speedtest/settings_lookup.h"
#include "support/strings.h"

#include "shipped_settings.h"

namespace {

using namespace rigmeter;

// Band n ends at n whole seconds.
std::string WholeSecondsBound(int n) { return std::to_string(n); }

void CheckSettingsWithBands(benchmark::State& state) {
    const auto settings = bench::ShippedSettings(static_cast<int>(state.range(0)), WholeSecondsBound);
    for (auto _ : state) benchmark::DoNotOptimize(CheckSettings(*settings));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(CheckSettingsWithBands)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

// A time beyond every band: the look-up walks the whole list.
void BandLookupBeyondEveryBand(benchmark::State& state) {
    const auto settings = bench::ShippedSettings(static_cast<int>(state.range(0)), WholeSecondsBound);
    const LogLine quiet = [](const std::string&) {};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            GetResultValueFromPVS(*settings, "HardDiskSpeedValues", MeasuredTime{1 << 30, 1 << 30}, quiet));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BandLookupBeyondEveryBand)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
