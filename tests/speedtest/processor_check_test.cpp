#include "speedtest/processor_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

namespace rigmeter {
namespace {

// A clock that moves only when the test sleeps. Each round's workers finish a given span after the
// round started (-1: never), at the first sleep that reaches it.
class SleepingClock : public TestClock {
public:
    explicit SleepingClock(std::vector<long long> roundSpansMs = {}) : roundSpansMs_(std::move(roundSpansMs)) {}
    std::int64_t Milliseconds() override { return elapsedMs; }
    void Sleep(int milliseconds) override {
        sleeps.push_back(milliseconds);
        elapsedMs += milliseconds;
        Settle();
    }
    // Called for each worker started: the first of a new run starts a round.
    void Started(const std::shared_ptr<WorkerRun>& started) {
        if (started == run) return;
        run = started;
        const long long span = rounds < roundSpansMs_.size() ? roundSpansMs_[rounds] : -1;
        ++rounds;
        finishAtMs = span < 0 ? -1 : elapsedMs + span;
    }
    // Workers that finish as they start are counted when the round's last worker has started.
    void Settle() {
        if (run && finishAtMs >= 0 && elapsedMs >= finishAtMs && run->finished < kPerformanceWorkers)
            for (int i = 0; i < kPerformanceWorkers; ++i) run->Finish(finishAtMs);
    }
    long long elapsedMs = 0;
    std::shared_ptr<WorkerRun> run;
    std::vector<int> sleeps;
    std::size_t rounds = 0;

private:
    std::vector<long long> roundSpansMs_;
    long long finishAtMs = -1;
};

struct Lists {
    std::vector<std::string> names{"Total memory"}, values{"4096"}, pvsNames{"RAM"}, percentages{"50.00"};
};

struct ThreadCase {
    const char* name;
    std::vector<long long> roundSpansMs;
    std::vector<std::string> roundLines;  // the seconds each round logs
    MeasuredTime scored;                  // the median, as the bands read it
    std::size_t sleeps;
};

void PrintTo(const ThreadCase& c, std::ostream* out) { *out << c.name; }

class ProcessorTest : public ::testing::TestWithParam<ThreadCase> {};

TEST_P(ProcessorTest, TakesTheMedianOfThreeRoundsAndScoresIt) {
    SleepingClock clock(GetParam().roundSpansMs);
    Lists lists;
    ParameterTable table{lists.names, lists.values, lists.pvsNames, lists.percentages};
    std::vector<std::string> log;
    std::vector<MeasuredTime> scored;
    int started = 0;
    ProcessorTestContext test{table, clock,
                              [&](std::shared_ptr<WorkerRun> run) {
                                  ++started;
                                  clock.Started(run);
                                  if (started % kPerformanceWorkers == 0) clock.Settle();
                              },
                              [&](const MeasuredTime& time) {
                                  scored.push_back(time);
                                  return 60;
                              },
                              [&](const std::string& line) { log.push_back(line); }};
    const Measurement measured = CheckMultiThreadAndCPUPerformance(test);
    EXPECT_EQ(started, static_cast<int>(GetParam().roundLines.size()) * kPerformanceWorkers);
    EXPECT_EQ(scored, std::vector<MeasuredTime>{GetParam().scored});
    ASSERT_TRUE(measured.seconds.has_value());
    EXPECT_DOUBLE_EQ(*measured.seconds, GetParam().scored.Seconds());
    EXPECT_EQ(clock.sleeps, std::vector<int>(GetParam().sleeps, 2000));
    EXPECT_EQ(lists.names, (std::vector<std::string>{"Total memory", "Multi-threading performance"}));
    EXPECT_EQ(lists.values, (std::vector<std::string>{"4096", "60"}));
    EXPECT_EQ(lists.pvsNames, (std::vector<std::string>{"RAM", "MULTITHREAD"}));
    EXPECT_EQ(lists.percentages, (std::vector<std::string>{"50.00", "0"}));
    std::vector<std::string> expectedLog{"CheckMultiThreadAndCPUPerformance"};
    for (const std::string& seconds : GetParam().roundLines) expectedLog.push_back("   round thread:" + seconds);
    char value[32];
    std::snprintf(value, sizeof value, "   value thread:%.1f", GetParam().scored.Seconds());
    expectedLog.push_back(value);
    expectedLog.push_back("   PC speed in thread:60");
    EXPECT_EQ(log, expectedLog);
}

INSTANTIATE_TEST_SUITE_P(
    Rounds,
    ProcessorTest,
    ::testing::Values(ThreadCase{"DoneAtOnce", {0, 0, 0}, {"0.0", "0.0", "0.0"}, {0, 0}, 0},
                      // 3.1, 4.05 and 7.3 s: the median is 4.05 s, 4.1 in tenths and 5 in whole seconds
                      ThreadCase{"Median", {7300, 3100, 4050}, {"7.3", "3.1", "4.1"}, {41, 5}, 4 + 2 + 3},
                      ThreadCase{"FromOneMinuteOnWholeMinutes",
                                 {150000, 110000, 170000},
                                 {"120.0", "60.0", "120.0"},
                                 {1200, 120},
                                 75 + 55 + 85},
                      // A round at the cap is the last: a PC that slow is beyond every band.
                      ThreadCase{"NeverDone", {-1}, {"300.0"}, {3000, 300}, 150}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessorTestRuns, EachRoundAndRunCountsOnlyItsOwnWorkers) {
    SleepingClock clock({4000, 4000, 4000});
    Lists lists;
    ParameterTable table{lists.names, lists.values, lists.pvsNames, lists.percentages};
    std::vector<std::shared_ptr<WorkerRun>> runs;
    int late = 0;
    ProcessorTestContext test{table, clock,
                              [&](std::shared_ptr<WorkerRun> run) {
                                  runs.push_back(run);
                                  clock.Started(run);
                                  // A late worker of the first round and of the first test ends while
                                  // the next round and the next test start their own.
                                  if (runs.size() == 11 || runs.size() == 31) {
                                      runs[0]->finished.fetch_add(1);
                                      ++late;
                                  }
                              },
                              [](const MeasuredTime& time) { return time.wholeSeconds; }, [](const std::string&) {}};
    CheckMultiThreadAndCPUPerformance(test);
    ASSERT_EQ(runs.size(), 30u);
    EXPECT_EQ(lists.values.back(), "4");
    CheckMultiThreadAndCPUPerformance(test);  // no round of this test ever finishes
    ASSERT_EQ(runs.size(), 40u);
    EXPECT_EQ(late, 2);
    EXPECT_NE(runs[0], runs[10]);
    EXPECT_EQ(runs[10]->finished.load(), kPerformanceWorkers) << "the late worker does not count in round 2";
    EXPECT_EQ(runs[30]->finished.load(), 0) << "the late worker does not count in the next test";
    EXPECT_EQ(lists.values.back(), "300");
}

// A clock on which the five minutes of the cap pass at the first wait.
class CapAtFirstWait : public TestClock {
public:
    std::int64_t Milliseconds() override { return elapsedMs; }
    void Sleep(int) override { elapsedMs += 5 * 60 * 1000; }
    std::int64_t elapsedMs = 0;
};

// Real workers with more rows than they could fill in hours: the cap ends the wait and stops them,
// and the next run starts its workers only once they have all ended.
TEST(ProcessorTestRuns, ACappedTestStopsItsWorkersAndTheNextWaitsForThem) {
    CapAtFirstWait clock;
    Lists lists;
    ParameterTable table{lists.names, lists.values, lists.pvsNames, lists.percentages};
    std::shared_ptr<WorkerRun> capped;
    ProcessorTestContext first{table, clock,
                               [&](std::shared_ptr<WorkerRun> run) {
                                   capped = run;
                                   TPCPerformanceThread::Start(std::move(run), WorkTableColumns(), 1000000000);
                               },
                               [](const MeasuredTime& time) { return time.wholeSeconds; }, [](const std::string&) {}};
    CheckMultiThreadAndCPUPerformance(first);
    EXPECT_EQ(lists.values.back(), "300");
    ASSERT_TRUE(capped);
    EXPECT_TRUE(capped->stop.load());

    bool noneRunningAtStart = false;
    ProcessorTestContext second{table, clock,
                                [&](std::shared_ptr<WorkerRun> run) {
                                    noneRunningAtStart = WaitForPerformanceWorkers(0);
                                    run->Finish(clock.Milliseconds());
                                },
                                [](const MeasuredTime& time) { return time.wholeSeconds; }, [](const std::string&) {}};
    clock.elapsedMs = 0;
    CheckMultiThreadAndCPUPerformance(second);
    EXPECT_TRUE(noneRunningAtStart) << "the capped workers still ran when the next run started its own";
    EXPECT_EQ(capped->finished.load(), kPerformanceWorkers) << "each capped worker ended";
    EXPECT_EQ(lists.values.back(), "0");
}

TEST(ProcessorTestRuns, AnErrorGivesZeroAndIsLogged) {
    SleepingClock clock;
    Lists lists;
    ParameterTable table{lists.names, lists.values, lists.pvsNames, lists.percentages};
    std::vector<std::string> log;
    ProcessorTestContext test{table, clock, [](std::shared_ptr<WorkerRun> run) { run->finished.fetch_add(1); },
                              [](const MeasuredTime&) -> std::int32_t { throw std::runtime_error("settings gone"); },
                              [&](const std::string& line) { log.push_back(line); }};
    CheckMultiThreadAndCPUPerformance(test);
    EXPECT_EQ(lists.names.back(), "Multi-threading performance");
    EXPECT_EQ(lists.values, (std::vector<std::string>{"4096", "0"}));
    EXPECT_EQ(lists.pvsNames.back(), "MULTITHREAD");
    EXPECT_EQ(log, (std::vector<std::string>{"CheckMultiThreadAndCPUPerformance", "   round thread:0.0",
                                             "   round thread:0.0", "   round thread:0.0", "   value thread:0.0",
                                             "   settings gone"}));
}

}  // namespace
}  // namespace rigmeter
