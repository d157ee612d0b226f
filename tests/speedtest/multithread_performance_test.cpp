#include "speedtest/multithread_performance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/errors.h"

namespace rigmeter {
namespace {

// A clock in whole milliseconds that only moves when slept on; the workers of `run` count as
// finished once `finishAfterMs` have passed.
class FakeClock : public TestClock {
public:
    FakeClock(WorkerRun& run, long long finishAfterMs) : run_(run), finishAfterMs_(finishAfterMs) { Settle(); }
    double Now() override { return kStart + static_cast<double>(elapsedMs_) / 86400000.0; }
    void Sleep(int milliseconds) override {
        elapsedMs_ += milliseconds;
        ++sleeps;
        Settle();
    }
    static constexpr double kStart = 46000.5;
    int sleeps = 0;

private:
    void Settle() {
        if (elapsedMs_ >= finishAfterMs_) run_.finished = kPerformanceWorkers;
    }

    WorkerRun& run_;
    long long finishAfterMs_;
    long long elapsedMs_ = 0;
};

struct WaitCase {
    long long finishAfterMs;
    int measured;
    int sleeps;
};

class WaitForWorkersTest : public testing::TestWithParam<WaitCase> {};

TEST_P(WaitForWorkersTest, ChecksEveryTwoSecondsForAtMostFiveMinutes) {
    WorkerRun run;
    FakeClock clock(run, GetParam().finishAfterMs);
    EXPECT_EQ(WaitForWorkers(run, kPerformanceWorkers, FakeClock::kStart, clock), GetParam().measured);
    EXPECT_EQ(clock.sleeps, GetParam().sleeps);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         WaitForWorkersTest,
                         testing::Values(WaitCase{0, 0, 0},              // done before the first check
                                         WaitCase{7300, 8, 4},           // seen at the check after 8 s
                                         WaitCase{59000, 60, 30},        // seen at 60 s: one whole minute
                                         WaitCase{150000, 120, 75},      // two whole minutes, not 150 s
                                         WaitCase{1000000000, 300, 150}  // never: the cap at five minutes
                                         ));

TEST(MeasuredThreadValue, CutsTowardZeroOnTheMillisecondClock) {
    const double start = 46000.25;
    const double second = 1.0 / 86400;
    EXPECT_EQ(MeasuredThreadValue(start, start + 59.9 * second), 59);
    EXPECT_EQ(MeasuredThreadValue(start, start + 0.4 * second), 0);
    EXPECT_EQ(MeasuredThreadValue(start, start + 119.9 * second), 60);
}

TEST(DefineColumn, ReadsTheTypeWordInAnyCase) {
    const struct {
        const char* word;
        ColumnKind kind;
        int size;
    } cases[] = {{"int", ColumnKind::Integer, 0},
                 {"INT", ColumnKind::Integer, 0},
                 {" float ", ColumnKind::Float, 0},
                 {"FLOAT", ColumnKind::Float, 0},
                 {"nvarchar", ColumnKind::WideString, 5000},
                 {"integer", ColumnKind::WideString, 5000}};
    for (const auto& c : cases) {
        const ColumnDefinition column = DefineColumn("C", c.word, 5000);
        EXPECT_EQ(column.kind, c.kind) << c.word;
        EXPECT_EQ(column.size, c.size) << c.word;
        EXPECT_EQ(column.name, "C");
    }
    const auto columns = WorkTableColumns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].name, "TestText");
    EXPECT_EQ(columns[0].size, 5000);
    EXPECT_EQ(columns[1].kind, ColumnKind::Integer);
    EXPECT_EQ(columns[2].kind, ColumnKind::Float);
}

TEST(FillWorkTable, FillsTheRowsOrRaises) {
    EXPECT_NO_THROW(FillWorkTable(WorkTableColumns(), kRowsPerWorker));
    const std::vector<ColumnDefinition> clash = {DefineColumn("A", "int", 0), DefineColumn("A", "int", 0)};
    EXPECT_THROW(FillWorkTable(clash, 1), Exception);
}

// Polls the counter with a deadline; real threads, so no fixed sleep decides the outcome.
bool AllFinished(const WorkerRun& run, int workers) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (run.finished.load() < workers && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return run.finished.load() == workers;
}

TEST(TPCPerformanceThread, TenWorkersEachCountOnceEvenWhenTheirWorkFails) {
    auto run = std::make_shared<WorkerRun>();
    for (int i = 0; i < kPerformanceWorkers - 1; ++i) TPCPerformanceThread::Start(run);
    TPCPerformanceThread::Start(run, {DefineColumn("A", "int", 0), DefineColumn("A", "int", 0)});
    EXPECT_TRUE(AllFinished(*run, kPerformanceWorkers));
    auto later = std::make_shared<WorkerRun>();
    EXPECT_EQ(later->finished.load(), 0) << "a new run starts from its own zero";
    EXPECT_EQ(run->finished.load(), kPerformanceWorkers);
}

}  // namespace
}  // namespace rigmeter
