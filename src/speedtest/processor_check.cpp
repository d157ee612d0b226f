#include "speedtest/processor_check.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "support/errors.h"
#include "support/localized.h"
#include "support/prj_const.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

// A worker ends within a row of being stopped; this is only a bound for a system that hangs.
constexpr int kEarlierWorkersWaitMs = 60000;

// One round: ten workers started at once; the span until the last has finished, in milliseconds.
std::int64_t RunOneRound(ProcessorTestContext& test) {
    // Workers that an earlier round's or run's cap stopped end after their row: this round neither
    // competes with them nor times their end, and a counter of its own keeps them out of its count.
    if (!WaitForPerformanceWorkers(kEarlierWorkersWaitMs)) test.log("   Workers of an earlier test still run");
    const std::int64_t start = test.clock.Milliseconds();
    const auto run = std::make_shared<WorkerRun>();
    for (int i = 0; i < kPerformanceWorkers; ++i) test.startWorker(run);
    const std::int64_t span = WaitForWorkers(*run, kPerformanceWorkers, start, test.clock);
    run->stop = true;  // at the cap, the workers still busy end after their current row
    // A worker that could not fill its table did less work: the time would flatter the PC.
    if (const int failed = run->failed.load(); failed > 0)
        throw Exception(Int64ToStr(failed) + " of " + Int64ToStr(kPerformanceWorkers) +
                        " processor test workers failed: " + run->FirstError());
    return span;
}

}  // namespace

std::int64_t CountedSpan(std::vector<std::int64_t> rounds) {
    if (static_cast<int>(rounds.size()) < kProcessorRounds) return rounds.back();
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

Measurement CheckMultiThreadAndCPUPerformance(ProcessorTestContext& test) {
    test.log("CheckMultiThreadAndCPUPerformance");
    bool valueAdded = false;
    try {
        test.table.names.push_back(LoadLocalizedText(sMultiThreadingPerformance));
        test.table.pvsNames.push_back(LoadLocalizedText(sKeyMultiThread));
        test.table.percentages.push_back("0");
        std::vector<std::int64_t> spans;
        while (static_cast<int>(spans.size()) < kProcessorRounds) {
            spans.push_back(RunOneRound(test));
            test.log("   round thread:" + FloatToFixedStr(1, 1, ProcessorTime(spans.back()).Seconds()));
            if (spans.back() >= kWaitCapMs) break;
        }
        const MeasuredTime time = ProcessorTime(CountedSpan(spans));
        test.log("   value thread:" + FloatToFixedStr(1, 1, time.Seconds()));
        const std::int32_t score = test.score(time);
        test.table.values.push_back(Int64ToStr(score));
        valueAdded = true;
        test.log("   PC speed in thread:" + Int64ToStr(score));
        return {time.Seconds(), score, {}};
    } catch (const std::exception& e) {
        if (!valueAdded) test.table.values.push_back("0");
        test.log(std::string("   ") + e.what());
        return {std::nullopt, std::nullopt, e.what()};
    }
}

}  // namespace rigmeter
