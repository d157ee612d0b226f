/*
 * Provides the monotonic clock that the measurements read, built on std::chrono::steady_clock.
 * SystemClock hands out one shared MonotonicClock, and the free helpers read the same counter or
 * turn a span of milliseconds into whole units.
 */
#include "speedtest/clock.h"

#include <chrono>
#include <thread>

namespace rigmeter {

namespace {

using Steady = std::chrono::steady_clock;
static_assert(Steady::is_steady, "the measurements need a clock that never goes back");

class MonotonicClock final : public TestClock {
public:
    std::int64_t Milliseconds() override { return SteadyMilliseconds(); }
    std::int64_t Microseconds() override {
        return std::chrono::duration_cast<std::chrono::microseconds>(Steady::now().time_since_epoch()).count();
    }
    void Sleep(int milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
};

}  // namespace

std::int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now().time_since_epoch()).count();
}

// Integer division cuts toward zero: a span of 2999 ms gives 1 and of 60999 ms gives 1 minute; a
// negative span of -1500 ms gives -1, not -2.
std::int64_t WholeSeconds(std::int64_t startMs, std::int64_t endMs) { return (endMs - startMs) / 1000; }

std::int64_t WholeMinutes(std::int64_t startMs, std::int64_t endMs) { return (endMs - startMs) / 60000; }

TestClock& SystemClock() {
    // A function-local static is built once, on first use, and C++ makes that initialisation
    // thread-safe; every caller gets the same object.
    static MonotonicClock clock;
    return clock;
}

}  // namespace rigmeter
