// The processor test: ten workers at once, each filling an in-memory table with 10,000 rows; the
// time until all have finished (at most five minutes) is the measurement.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "speedtest/clock.h"

namespace rigmeter {

inline constexpr int kPerformanceWorkers = 10;
inline constexpr int kRowsPerWorker = 10000;
inline constexpr int kWorkerPollMs = 2000;

// One test run's finished-worker counter. Each run has its own, so a worker left over from an
// earlier run can never count in a later one.
struct WorkerRun {
    std::atomic<int> finished{0};
};

enum class ColumnKind { Integer, Float, WideString };

struct ColumnDefinition {
    std::string name;
    ColumnKind kind;
    int size;  // characters, for wide strings
};

// The type word, trimmed and in any case: "INT", "FLOAT", anything else a wide string of `size`.
ColumnDefinition DefineColumn(const std::string& name, const std::string& typeWord, int size);

// The work table's columns: "TestText" nvarchar 5000, "TestInt" int, "TestFloat" float.
std::vector<ColumnDefinition> WorkTableColumns();

// One worker's work: an in-memory table of its own filled with `rows` rows; raises on failure.
void FillWorkTable(const std::vector<ColumnDefinition>& columns, int rows);

// The worker: runs on a thread of its own that nobody joins, and counts itself finished in
// `run` whether its work succeeded or failed.
class TPCPerformanceThread {
public:
    static void Start(std::shared_ptr<WorkerRun> run,
                      std::vector<ColumnDefinition> columns = WorkTableColumns(),
                      int rows = kRowsPerWorker);

private:
    static void Execute(WorkerRun& run, const std::vector<ColumnDefinition>& columns, int rows) noexcept;
};

// Waits until `workers` have finished: checks at once, then every 2,000 ms, until five minutes
// after `start`. Returns the measured value: whole minutes times 60 from one minute on,
// otherwise whole seconds.
int WaitForWorkers(const WorkerRun& run, int workers, double start, TestClock& clock);

// The measured value for a span from `start` to `end` (date-time values).
int MeasuredThreadValue(double start, double end);

}  // namespace rigmeter
