#include "speedtest/processor_check.h"

#include <exception>

#include "support/errors.h"
#include "support/localized.h"
#include "support/prj_const.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

// A worker ends within a row of being stopped; this is only a bound for a system that hangs.
constexpr int kEarlierWorkersWaitMs = 60000;

}  // namespace

Measurement CheckMultiThreadAndCPUPerformance(ProcessorTestContext& test) {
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
        // A worker that could not fill its table did less work: the time would flatter the PC.
        if (const int failed = run->failed.load(); failed > 0)
            throw Exception(Int64ToStr(failed) + " of " + Int64ToStr(kPerformanceWorkers) +
                            " processor test workers failed: " + run->FirstError());
        test.log("   value thread:" + Int64ToStr(measured));
        const std::int32_t score = test.score(measured);
        test.table.values.push_back(Int64ToStr(score));
        valueAdded = true;
        test.log("   PC speed in thread:" + Int64ToStr(score));
        return {static_cast<double>(measured), score, {}};
    } catch (const std::exception& e) {
        if (!valueAdded) test.table.values.push_back("0");
        test.log(std::string("   ") + e.what());
        return {std::nullopt, std::nullopt, e.what()};
    }
}

}  // namespace rigmeter
