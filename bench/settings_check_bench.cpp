// The settings check and the band look-up of the rating with thousands of disk bands. Both read a
// numbered list in one pass, so the time grows with the number of bands, not with its square.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "speedtest/settings_check.h"
#include "speedtest/settings_lookup.h"
#include "support/qvxml.h"
#include "support/strings.h"

namespace {

using namespace rigmeter;

// The shipped settings file with `count` disk bands in place of its own.
std::unique_ptr<TQvXMLBrowser> SettingsWithBands(int count) {
    std::ifstream file(RIGMETER_SETTINGS_FILE, std::ios::binary);
    std::stringstream shipped;
    shipped << file.rdbuf();
    std::string text = shipped.str();
    const std::size_t begin = text.find("<HardDiskSpeedValues>");
    const std::size_t end = text.find("</HardDiskSpeedValues>");
    std::string bands;
    for (int n = 1; n <= count; ++n) {
        const std::string name = "Value" + std::to_string(n);
        bands += "<" + name + " Value=\"" + std::to_string(100 - n * 100 / count) + "\">" + std::to_string(n) + "</" +
                 name + ">";
    }
    text.replace(begin + 21, end - begin - 21, bands);
    auto settings = std::make_unique<TQvXMLBrowser>();
    settings->FIgnoreCase = true;
    std::istringstream stream(text);
    settings->XMLLoadFromStream(stream, -1);
    return settings;
}

void CheckSettingsWithBands(benchmark::State& state) {
    const auto settings = SettingsWithBands(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(CheckSettings(*settings));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(CheckSettingsWithBands)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

// A time beyond every band: the look-up walks the whole list.
void BandLookupBeyondEveryBand(benchmark::State& state) {
    const auto settings = SettingsWithBands(static_cast<int>(state.range(0)));
    const LogLine quiet = [](const std::string&) {};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            GetResultValueFromPVS(*settings, "HardDiskSpeedValues", MeasuredTime{1 << 30, 1 << 30}, quiet));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BandLookupBeyondEveryBand)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
