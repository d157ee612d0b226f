#include "speedtest/processor_check.h"

#include <exception>

#include "support/localized.h"
#include "support/prj_const.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

// A worker ends within a row of being stopped; this is only a bound for a system that hangs.
constexpr int kEarlierWorkersWaitMs = 60000;

}  // namespace

void CheckMultiThreadAndCPUPerformance(ProcessorTestContext& test) {
    test.log("CheckMultiThreadAndCPUPerformance");
    bool valueAdded = false;
    try {
        test.table.names.push_back(LoadLocalizedText(sMultiThreadingPerformance));
        test.table.pvsNames.push_back(LoadLocalizedText(sKeyMultiThread));
        test.table.percentages.push_back("0");
        // Workers that an earlier run's cap stopped end after their row: this run neither competes
        // with them nor times their end, and a counter of its own keeps them out of its count.
        if (!WaitForPerformanceWorkers(kEarlierWorkersWaitMs)) test.log("   Workers of an earlier test still run");
        const std::int64_t start = test.clock.Milliseconds();
        const auto run = std::make_shared<WorkerRun>();
        for (int i = 0; i < kPerformanceWorkers; ++i) test.startWorker(run);
        const int measured = WaitForWorkers(*run, kPerformanceWorkers, start, test.clock);
        run->stop = true;  // at the cap, the workers still busy end after their current row
        test.log("   value thread:" + Int64ToStr(measured));
        const std::int32_t score = test.score(measured);
        test.table.values.push_back(Int64ToStr(score));
        valueAdded = true;
        test.log("   PC speed in thread:" + Int64ToStr(score));
    } catch (const std::exception& e) {
        if (!valueAdded) test.table.values.push_back("0");
        test.log(std::string("   ") + e.what());
    }
}

}  // namespace rigmeter
