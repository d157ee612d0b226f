// The processor test: ten workers at once, each filling an in-memory table with 10,000 rows; the
// time until all have finished (at most five minutes) is the measurement.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "speedtest/clock.h"

namespace rigmeter {

inline constexpr int kPerformanceWorkers = 10;
inline constexpr int kRowsPerWorker = 10000;
inline constexpr int kWorkerPollMs = 2000;
// The processor test waits five minutes at most.
inline constexpr std::int64_t kWaitCapMs = 5 * 60 * 1000;

// One test run's counters of finished and failed workers and the time the last worker finished.
// Each run has its own, so a worker left over from an earlier run can never count in a later one.
struct WorkerRun {
    std::atomic<int> finished{0};
    std::atomic<int> failed{0};
    std::atomic<std::int64_t> lastFinishedMs{0};  // a reading of the monotonic clock
    // Set once the run no longer waits for its workers (at the five-minute cap): a worker still
    // busy ends after the row it is on.
    std::atomic<bool> stop{false};

    // Counts one worker finished at `atMs`; safe from any thread.
    void Finish(std::int64_t atMs);
    // Counts one worker that could not do its work; safe from any thread.
    void Fail(const std::string& error);
    // Workers that have ended, finished or failed.
    int Ended() const { return finished.load() + failed.load(); }
    // Why the first failed worker failed; "" when none has.
    std::string FirstError() const;

private:
    mutable std::mutex errorLock_;
    std::string firstError_;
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
// Ends early, after a whole row, once `stopped` says so.
void FillWorkTable(const std::vector<ColumnDefinition>& columns,
                   int rows,
                   const std::function<bool()>& stopped = nullptr);

// The worker: runs on a thread of its own that nobody joins, and counts itself in `run` as
// finished when its work succeeded and as failed when it did not. It ends after its current row
// once `run.stop` is set or StopPerformanceWorkers is called.
class TPCPerformanceThread {
public:
    static void Start(std::shared_ptr<WorkerRun> run,
                      std::vector<ColumnDefinition> columns = WorkTableColumns(),
                      int rows = kRowsPerWorker);

private:
    static void Execute(WorkerRun& run, const std::vector<ColumnDefinition>& columns, int rows) noexcept;
};

// Asks every worker still running, of any run, to end after its current row: when the program
// closes or the console tool is stopped.
void StopPerformanceWorkers();

// Waits until no worker of any run is running, at most `timeoutMs`, and then until their threads
// have ended; true when none is left. Workers start only after this, so that no new thread meets
// one that is still ending.
bool WaitForPerformanceWorkers(int timeoutMs);

// Waits until `workers` have ended (finished or failed): checks at once, then every 2,000 ms,
// until five minutes after `startMs`. Returns the span in milliseconds from the start to the last
// worker's finish; when the cap ends the wait, the span to that check.
std::int64_t WaitForWorkers(const WorkerRun& run, int workers, std::int64_t startMs, TestClock& clock);

}  // namespace rigmeter
