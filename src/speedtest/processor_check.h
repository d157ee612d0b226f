// The multi-threaded processor test as the test run performs it: ten workers, the wait, the score
// and the row "Multi-threading performance".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "speedtest/clock.h"
#include "speedtest/free_space.h"
#include "speedtest/measurement.h"
#include "speedtest/multithread_performance.h"
#include "speedtest/parameter_rows.h"

namespace rigmeter {

struct ProcessorTestContext {
    ParameterTable& table;
    TestClock& clock;
    // Starts one worker that counts itself finished, or failed, in the run it is given.
    std::function<void(std::shared_ptr<WorkerRun> run)> startWorker;
    std::function<std::int32_t(std::int32_t measured)> score;
    LogLine log;
};

// Starts the workers, waits for them, scores the time and appends the row. Never raises: on
// failure (one worker that could not do its work is enough) the row's value is "0", and the error
// is logged and returned as the measurement's.
Measurement CheckMultiThreadAndCPUPerformance(ProcessorTestContext& test);

}  // namespace rigmeter
