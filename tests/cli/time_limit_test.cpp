// A query with a time limit: its answer, its error, and a query that never answers in time.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "cli/time_limit.h"

namespace rigmeter {
namespace {

using namespace std::chrono_literals;

TEST(TimeLimitTest, AnswerInTime) {
    const TimedAnswer<int> answer = RunWithTimeLimit<int>([] { return 42; }, 60s);
    EXPECT_FALSE(answer.timedOut);
    EXPECT_EQ(answer.value, 42);
}

TEST(TimeLimitTest, ErrorIsHandedOver) {
    const TimedAnswer<int> answer = RunWithTimeLimit<int>([]() -> int { throw std::runtime_error("no WMI"); }, 60s);
    EXPECT_FALSE(answer.timedOut);
    EXPECT_FALSE(answer.value);
    ASSERT_TRUE(answer.error);
    EXPECT_THROW(std::rethrow_exception(answer.error), std::runtime_error);
}

// The query waits until it is released, which happens only after the caller has given up.
TEST(TimeLimitTest, QueryThatDoesNotAnswerTimesOut) {
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    const TimedAnswer<int> answer = RunWithTimeLimit<int>(
        [release, finished] {
            while (!*release) std::this_thread::sleep_for(1ms);
            *finished = true;
            return 1;
        },
        50ms);
    EXPECT_TRUE(answer.timedOut);
    EXPECT_FALSE(answer.value);
    *release = true;
    while (!*finished) std::this_thread::sleep_for(1ms);  // the late query ends on its own
}

}  // namespace
}  // namespace rigmeter
