// The advice a run works out after its rating: for the sample PCs under the shipped settings, and
// for the slowest PC the search allows (an hour for each test) under the shipped bands and under
// up to the settings' most disk bands. The time search tries every tenth of a second up to the
// measured time, walking the bands once as the time rises: its cost grows with the time plus the
// bands.
#include <benchmark/benchmark.h>

#include <string>

#include "shipped_settings.h"
#include "speedtest/advice.h"
#include "speedtest/sample_pcs.h"

namespace {

using namespace rigmeter;

// Band n ends at n tenths of a second, a bound with the one decimal the program reads.
std::string TenthsBound(int n) { return std::to_string(n / 10) + "." + std::to_string(n % 10); }

void AdviceForTheSamplePcs(benchmark::State& state) {
    const auto settings = bench::ShippedSettings();
    for (auto _ : state)
        for (const SamplePc& pc : SamplePcs())
            benchmark::DoNotOptimize(AdviseSamplePc(*settings, pc, SampleIndex::None));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(SamplePcs().size()));
}
BENCHMARK(AdviceForTheSamplePcs)->Unit(benchmark::kMillisecond);

// The oldest sample PC with an hour for each test: the search tries 36,000 tenths for each.
void AdviceForAnHourLongTest(benchmark::State& state) {
    const auto settings = bench::ShippedSettings(static_cast<int>(state.range(0)), TenthsBound);
    SamplePc pc = SamplePcs().back();
    pc.diskSeconds = 3600;
    pc.processorSeconds = 3600;
    for (auto _ : state) benchmark::DoNotOptimize(AdviseSamplePc(*settings, pc, SampleIndex::None));
}
BENCHMARK(AdviceForAnHourLongTest)->Arg(0)->Arg(1000)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
