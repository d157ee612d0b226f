#include "speedtest/multithread_performance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "speedtest/measurement.h"
#include "support/errors.h"

namespace rigmeter {
namespace {

// A clock in whole milliseconds that only moves when slept on; the workers of `run` count as
// finished once `finishAfterMs` have passed.
class FakeClock : public TestClock {
public:
    FakeClock(WorkerRun& run, long long finishAfterMs) : run_(run), finishAfterMs_(finishAfterMs) { Settle(); }
    std::int64_t Milliseconds() override { return kStart + elapsedMs_; }
    void Sleep(int milliseconds) override {
        elapsedMs_ += milliseconds;
        ++sleeps;
        Settle();
    }
    static constexpr std::int64_t kStart = 987654;
    int sleeps = 0;

private:
    void Settle() {
        if (elapsedMs_ < finishAfterMs_ || run_.finished == kPerformanceWorkers) return;
        for (int i = 0; i < kPerformanceWorkers; ++i) run_.Finish(kStart + std::min(finishAfterMs_, elapsedMs_));
    }

    WorkerRun& run_;
    long long finishAfterMs_;
    long long elapsedMs_ = 0;
};

struct WaitCase {
    long long finishAfterMs;
    std::int64_t spanMs;
    int sleeps;
};

class WaitForWorkersTest : public testing::TestWithParam<WaitCase> {};

TEST_P(WaitForWorkersTest, ChecksEveryTwoSecondsForAtMostFiveMinutes) {
    WorkerRun run;
    FakeClock clock(run, GetParam().finishAfterMs);
    EXPECT_EQ(WaitForWorkers(run, kPerformanceWorkers, FakeClock::kStart, clock), GetParam().spanMs);
    EXPECT_EQ(clock.sleeps, GetParam().sleeps);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         WaitForWorkersTest,
                         testing::Values(WaitCase{0, 0, 0},                 // done before the first check
                                         WaitCase{7300, 7300, 4},           // seen at the check after 8 s
                                         WaitCase{59000, 59000, 30},        // seen at 60 s, done at 59 s
                                         WaitCase{1000000000, 300000, 150}  // never: the cap at five minutes
                                         ));

// The processor rounds both precisions up, so "up to 3 s" still holds 2.01 s, and counts whole
// minutes from one minute on; the disk cuts both.
TEST(MeasuredTime, EachTestRoundsTenthsAndSecondsItsOwnWay) {
    const struct {
        std::int64_t milliseconds;
        MeasuredTime time;
    } processor[] = {{0, {0, 0}},           {-5, {0, 0}},         {1, {1, 1}},        {100, {1, 1}},
                     {101, {2, 1}},         {999, {10, 1}},       {1001, {11, 2}},    {2999, {30, 3}},
                     {3001, {31, 4}},       {59901, {600, 60}},   {60000, {600, 60}}, {119999, {600, 60}},
                     {150000, {1200, 120}}, {300000, {3000, 300}}};
    for (const auto& c : processor) EXPECT_EQ(ProcessorTime(c.milliseconds), c.time) << c.milliseconds << " ms";
    const struct {
        std::int64_t microseconds;
        MeasuredTime time;
    } disk[] = {{0, {0, 0}},           {-5, {0, 0}},
                {99999, {0, 0}},       {100000, {1, 0}},
                {999999, {9, 0}},      {1000000, {10, 1}},
                {3099999, {30, 3}},    {59999999, {599, 59}},
                {61000000, {610, 61}}, {214748364700000, {2147483647, 214748364}}};
    for (const auto& c : disk) EXPECT_EQ(DiskTime(c.microseconds), c.time) << c.microseconds << " us";
}

// Workers finish in any order; the run keeps the latest time and counts each one once.
TEST(WorkerRun, KeepsTheLatestFinishFromAnyThread) {
    WorkerRun run;
    std::vector<std::thread> workers;
    for (int i = 0; i < kPerformanceWorkers; ++i) workers.emplace_back([&run, i] { run.Finish(1000 + (i * 7) % 10); });
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(run.finished.load(), kPerformanceWorkers);
    EXPECT_EQ(run.lastFinishedMs.load(), 1009);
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
    EXPECT_NO_THROW(FillWorkTable(WorkTableColumns(), 200));
    const std::vector<ColumnDefinition> clash = {DefineColumn("A", "int", 0), DefineColumn("A", "int", 0)};
    EXPECT_THROW(FillWorkTable(clash, 1), Exception);
}

// Polls the counters with a deadline; real threads, so no fixed sleep decides the outcome.
bool AllEnded(const WorkerRun& run, int workers) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (run.Ended() < workers && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return run.Ended() == workers;
}

// A worker whose work fails counts as failed, not finished: it did less work than the others.
TEST(TPCPerformanceThread, TenWorkersEachCountOnceAndAFailedOneAsFailed) {
    auto run = std::make_shared<WorkerRun>();
    for (int i = 0; i < kPerformanceWorkers - 1; ++i) TPCPerformanceThread::Start(run, WorkTableColumns(), 200);
    TPCPerformanceThread::Start(run, {DefineColumn("A", "int", 0), DefineColumn("A", "int", 0)});
    EXPECT_TRUE(AllEnded(*run, kPerformanceWorkers));
    auto later = std::make_shared<WorkerRun>();
    EXPECT_EQ(later->Ended(), 0) << "a new run starts from its own zero";
    EXPECT_EQ(run->finished.load(), kPerformanceWorkers - 1);
    EXPECT_EQ(run->failed.load(), 1);
    EXPECT_NE(run->FirstError().find("Work table:"), std::string::npos) << run->FirstError();
}

// What the program does when it closes or the console tool is stopped: every worker still running
// ends after its row, and the program can wait for that.
TEST(TPCPerformanceThread, StopEndsEveryRunningWorkerAfterItsRow) {
    auto run = std::make_shared<WorkerRun>();
    for (int i = 0; i < 3; ++i) TPCPerformanceThread::Start(run, WorkTableColumns(), 1000000000);
    EXPECT_FALSE(WaitForPerformanceWorkers(50)) << "the workers run";
    StopPerformanceWorkers();
    EXPECT_TRUE(WaitForPerformanceWorkers(60000));
    EXPECT_EQ(run->finished.load(), 3);
    EXPECT_TRUE(run->stop.load());
}

TEST(FillWorkTable, EndsAfterTheRowItIsOnWhenStopped) {
    int asked = 0;
    EXPECT_NO_THROW(FillWorkTable(WorkTableColumns(), 1000000000, [&] { return ++asked > 5; }));
    EXPECT_EQ(asked, 6) << "asked once before each row";
}

}  // namespace
}  // namespace rigmeter
