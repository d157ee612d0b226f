// The advice a run works out after its rating: for the sample PCs under the shipped settings, and
// for the slowest PC the search allows (an hour for each test) under the shipped bands and under
// up to the settings' most disk bands. The time search tries every tenth of a second up to the
// measured time, walking the bands once as the time rises: its cost grows with the time plus the
// bands.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "speedtest/advice.h"
#include "speedtest/sample_pcs.h"
#include "support/qvxml.h"

namespace {

using namespace rigmeter;

std::string ShippedText() {
    std::ifstream file(RIGMETER_SETTINGS_FILE, std::ios::binary);
    std::stringstream shipped;
    shipped << file.rdbuf();
    return shipped.str();
}

// The shipped settings file, with `count` disk bands in place of its own when `count` is not 0.
std::unique_ptr<TQvXMLBrowser> Settings(int count) {
    std::string text = ShippedText();
    if (count > 0) {
        const std::size_t begin = text.find("<HardDiskSpeedValues>") + 21;
        const std::size_t end = text.find("</HardDiskSpeedValues>");
        std::string bands;
        for (int n = 1; n <= count; ++n) {
            const std::string name = "Value" + std::to_string(n);
            // Band n ends at n tenths of a second, a bound with the one decimal the program reads.
            bands += "<" + name + " Value=\"" + std::to_string(100 - n * 100 / count) + "\">" + std::to_string(n / 10) +
                     "." + std::to_string(n % 10) + "</" + name + ">";
        }
        text.replace(begin, end - begin, bands);
    }
    auto settings = std::make_unique<TQvXMLBrowser>();
    settings->FIgnoreCase = true;
    std::istringstream stream(text);
    settings->XMLLoadFromStream(stream, -1);
    return settings;
}

void AdviceForTheSamplePcs(benchmark::State& state) {
    const auto settings = Settings(0);
    for (auto _ : state)
        for (const SamplePc& pc : SamplePcs())
            benchmark::DoNotOptimize(AdviseSamplePc(*settings, pc, SampleIndex::None));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(SamplePcs().size()));
}
BENCHMARK(AdviceForTheSamplePcs)->Unit(benchmark::kMillisecond);

// The oldest sample PC with an hour for each test: the search tries 36,000 tenths for each.
void AdviceForAnHourLongTest(benchmark::State& state) {
    const auto settings = Settings(static_cast<int>(state.range(0)));
    SamplePc pc = SamplePcs().back();
    pc.diskSeconds = 3600;
    pc.processorSeconds = 3600;
    for (auto _ : state) benchmark::DoNotOptimize(AdviseSamplePc(*settings, pc, SampleIndex::None));
}
BENCHMARK(AdviceForAnHourLongTest)->Arg(0)->Arg(1000)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
