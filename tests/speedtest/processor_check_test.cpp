#include "speedtest/processor_check.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace rigmeter {
namespace {

// A clock that moves only when the test sleeps; the workers of the run finish at a given time.
class SleepingClock : public TestClock {
public:
    std::int64_t Milliseconds() override { return elapsedMs; }
    void Sleep(int milliseconds) override {
        sleeps.push_back(milliseconds);
        elapsedMs += milliseconds;
        if (run && finishAtMs >= 0 && elapsedMs >= finishAtMs && run->finished < kPerformanceWorkers)
            for (int i = 0; i < kPerformanceWorkers; ++i) run->Finish(finishAtMs);
    }
    long long elapsedMs = 0;
    long long finishAtMs = -1;  // never
    std::shared_ptr<WorkerRun> run;
    std::vector<int> sleeps;
};

struct Lists {
    std::vector<std::string> names{"Total memory"}, values{"4096"}, pvsNames{"RAM"}, percentages{"50.00"};
};

struct ThreadCase {
    const char* name;
    long long finishAtMs;  // 0: the workers finish as they start
    std::int32_t measured;
    std::size_t sleeps;
};

class ProcessorTest : public ::testing::TestWithParam<ThreadCase> {};

TEST_P(ProcessorTest, WaitsForTheWorkersAndScoresTheTime) {
    SleepingClock clock;
    clock.finishAtMs = GetParam().finishAtMs;
    Lists lists;
    ParameterTable table{lists.names, lists.values, lists.pvsNames, lists.percentages};
    std::vector<std::string> log;
    std::vector<std::int32_t> scored;
    int started = 0;
    ProcessorTestContext test{table, clock,
                              [&](std::shared_ptr<WorkerRun> run) {
                                  ++started;
                                  clock.run = run;
                                  if (GetParam().finishAtMs == 0) run->Finish(0);
                              },
                              [&](std::int32_t measured) {
                                  scored.push_back(measured);
                                  return 60;
                              },
                              [&](const std::string& line) { log.push_back(line); }};
    CheckMultiThreadAndCPUPerformance(test);
    EXPECT_EQ(started, 10);
    EXPECT_EQ(scored, std::vector<std::int32_t>{GetParam().measured});
    EXPECT_EQ(clock.sleeps, std::vector<int>(GetParam().sleeps, 2000));
    EXPECT_EQ(lists.names, (std::vector<std::string>{"Total memory", "Multi-threading performance"}));
    EXPECT_EQ(lists.values, (std::vector<std::string>{"4096", "60"}));
    EXPECT_EQ(lists.pvsNames, (std::vector<std::string>{"RAM", "MULTITHREAD"}));
    EXPECT_EQ(lists.percentages, (std::vector<std::string>{"50.00", "0"}));
    EXPECT_EQ(log, (std::vector<std::string>{"CheckMultiThreadAndCPUPerformance",
                                             "   value thread:" + std::to_string(GetParam().measured),
                                             "   PC speed in thread:60"}));
}

INSTANTIATE_TEST_SUITE_P(Waits,
                         ProcessorTest,
                         ::testing::Values(ThreadCase{"DoneAtOnce", 0, 0, 0},
                                           ThreadCase{"DoneAfter7300ms", 7300, 8, 4},
                                           ThreadCase{"DoneAfter150s", 150000, 120, 75},
                                           ThreadCase{"NeverDone", -1, 300, 150}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessorTestRuns, EachRunCountsOnlyItsOwnWorkers) {
    SleepingClock clock;
    Lists lists;
    ParameterTable table{lists.names, lists.values, lists.pvsNames, lists.percentages};
    std::vector<std::shared_ptr<WorkerRun>> runs;
    std::shared_ptr<WorkerRun> firstRun;
    int late = 0;
    ProcessorTestContext test{table, clock,
                              [&](std::shared_ptr<WorkerRun> run) {
                                  runs.push_back(run);
                                  clock.run = run;
                                  // Nine workers of the first run end; one stays busy until the next run.
                                  if (runs.size() <= 9) run->finished.fetch_add(1);
                                  if (runs.size() == 11) {
                                      firstRun->finished.fetch_add(1);  // the late one of the first run
                                      ++late;
                                  }
                              },
                              [](std::int32_t measured) { return measured; }, [](const std::string&) {}};
    clock.finishAtMs = 4000;
    CheckMultiThreadAndCPUPerformance(test);
    firstRun = runs[0];
    clock.elapsedMs = 0;
    clock.finishAtMs = -1;
    clock.sleeps.clear();
    CheckMultiThreadAndCPUPerformance(test);
    ASSERT_EQ(runs.size(), 20u);
    EXPECT_EQ(late, 1);
    EXPECT_NE(runs[0], runs[10]);
    EXPECT_EQ(runs[10]->finished.load(), 0) << "the first run's late worker does not count in the second";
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
                               [](std::int32_t measured) { return measured; }, [](const std::string&) {}};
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
                                [](std::int32_t measured) { return measured; }, [](const std::string&) {}};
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
                              [](std::int32_t) -> std::int32_t { throw std::runtime_error("settings gone"); },
                              [&](const std::string& line) { log.push_back(line); }};
    CheckMultiThreadAndCPUPerformance(test);
    EXPECT_EQ(lists.names.back(), "Multi-threading performance");
    EXPECT_EQ(lists.values, (std::vector<std::string>{"4096", "0"}));
    EXPECT_EQ(lists.pvsNames.back(), "MULTITHREAD");
    EXPECT_EQ(log,
              (std::vector<std::string>{"CheckMultiThreadAndCPUPerformance", "   value thread:0", "   settings gone"}));
}

}  // namespace
}  // namespace rigmeter
