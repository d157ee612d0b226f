// The processor test as the test run does it: rounds of ten workers at once on the program's work
// table, each timed from its start to the last worker's finish, and the median of three rounds
// that the bands read; then the process's peak memory. Usage: bench_processor [tests]
#include <windows.h>
// after windows.h, which it needs
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "speedtest/clock.h"
#include "speedtest/measurement.h"
#include "speedtest/multithread_performance.h"
#include "speedtest/processor_check.h"

namespace rigmeter {
namespace {

// One round: the span in milliseconds from the start to the last worker's finish.
std::int64_t RunRound() {
    WaitForPerformanceWorkers(60000);  // as the test does: the last round's threads have ended
    const std::int64_t start = SystemClock().Milliseconds();
    const auto run = std::make_shared<WorkerRun>();
    for (int i = 0; i < kPerformanceWorkers; ++i) TPCPerformanceThread::Start(run);
    return WaitForWorkers(*run, kPerformanceWorkers, start, SystemClock());
}

// One test: its rounds in tenths of a second (rounded up, as the test reads them) and their median.
void RunTest(int test) {
    std::vector<std::int64_t> spans;
    std::printf("test %d:", test);
    for (int round = 0; round < kProcessorRounds; ++round) {
        spans.push_back(RunRound());
        std::printf(" %.1f", ProcessorTime(spans.back()).Seconds());
        std::fflush(stdout);
    }
    const MeasuredTime median = ProcessorTime(CountedSpan(spans));
    std::printf(" s; median %.1f s (whole seconds %d)\n", median.Seconds(), median.wholeSeconds);
}

void PrintPeakMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return;
    std::printf("peak working set %.1f MB, peak private bytes %.1f MB\n", counters.PeakWorkingSetSize / 1048576.0,
                counters.PeakPagefileUsage / 1048576.0);
}

}  // namespace
}  // namespace rigmeter

int main(int argc, char** argv) {
    const int tests = argc > 1 ? std::atoi(argv[1]) : 3;
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    DWORD_PTR processMask = 0, systemMask = 0;
    GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask);
    int usable = 0;
    for (DWORD_PTR bits = processMask; bits; bits &= bits - 1) ++usable;
    std::printf("%d processors, %d usable by this process\n", static_cast<int>(system.dwNumberOfProcessors), usable);
    for (int test = 1; test <= tests; ++test) rigmeter::RunTest(test);
    rigmeter::PrintPeakMemory();
    return 0;
}
