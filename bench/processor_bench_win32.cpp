// The processor test's workload as the test run starts it: ten workers at once on the program's
// work table, timed from the start to the last worker's finish, with the process's peak memory.
// Usage: bench_processor [rounds]
#include <windows.h>
// after windows.h, which it needs
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "speedtest/clock.h"
#include "speedtest/multithread_performance.h"

namespace rigmeter {
namespace {

// One run: the span in milliseconds and the value the bands read.
void RunOnce(int round) {
    const std::int64_t start = SystemClock().Milliseconds();
    const auto run = std::make_shared<WorkerRun>();
    for (int i = 0; i < kPerformanceWorkers; ++i) TPCPerformanceThread::Start(run);
    const int measured = WaitForWorkers(*run, kPerformanceWorkers, start, SystemClock());
    const std::int64_t spanMs = run->lastFinishedMs.load() - start;
    std::printf("round %d: %.2f s to the last finish, measured value %d\n", round, spanMs / 1000.0, measured);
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
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    DWORD_PTR processMask = 0, systemMask = 0;
    GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask);
    int usable = 0;
    for (DWORD_PTR bits = processMask; bits; bits &= bits - 1) ++usable;
    std::printf("%d processors, %d usable by this process\n", static_cast<int>(system.dwNumberOfProcessors), usable);
    for (int round = 1; round <= rounds; ++round) rigmeter::RunOnce(round);
    rigmeter::PrintPeakMemory();
    return 0;
}
