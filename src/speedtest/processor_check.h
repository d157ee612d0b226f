// The multi-threaded processor test as the test run performs it: three rounds of ten workers, the
// median of their times, the score and the row "Multi-threading performance".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "speedtest/clock.h"
#include "speedtest/free_space.h"
#include "speedtest/measurement.h"
#include "speedtest/multithread_performance.h"
#include "speedtest/parameter_rows.h"

namespace rigmeter {

// One round's time varies with what else the PC does at that moment; the median of three rounds
// lets a PC near a band's edge get the same score run after run.
inline constexpr int kProcessorRounds = 3;

// The span a test's rounds count as, in milliseconds: the median of a full set of rounds, or the
// last round when the cap ended them early.
std::int64_t CountedSpan(std::vector<std::int64_t> rounds);

struct ProcessorTestContext {
    ParameterTable& table;
    TestClock& clock;
    // Starts one worker that counts itself finished, or failed, in the run it is given.
    std::function<void(std::shared_ptr<WorkerRun> run)> startWorker;
    std::function<std::int32_t(const MeasuredTime& time)> score;
    LogLine log;
};

// Runs the rounds (each starts the workers and waits for them), scores the median time and appends
// the row. A round that reaches the five-minute cap is the last: that PC is beyond every band
// anyway. Never raises: on failure (one worker of any round that could not do its work is enough)
// the row's value is "0", and the error is logged and returned as the measurement's.
Measurement CheckMultiThreadAndCPUPerformance(ProcessorTestContext& test);

}  // namespace rigmeter
