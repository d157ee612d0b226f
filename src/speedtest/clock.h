// The clock the measurements read: a monotonic millisecond counter that no change of the wall
// clock (a daylight-saving switch, a time synchronisation, a user setting the time) can move, and
// a sleep, so tests can run the waiting rules on a clock of their own. Local time is for log
// lines only.
#pragma once

#include <cstdint>

namespace rigmeter {

class TestClock {
public:
    virtual ~TestClock() = default;
    // Milliseconds since an arbitrary moment; never goes back.
    virtual std::int64_t Milliseconds() = 0;
    // The same clock in microseconds, for spans too short for milliseconds.
    virtual std::int64_t Microseconds() { return Milliseconds() * 1000; }
    virtual void Sleep(int milliseconds) = 0;
};

// This machine's monotonic clock (the performance counter on Windows).
TestClock& SystemClock();

// A reading of the system's monotonic clock, safe from any thread; the same counter as
// SystemClock().Milliseconds().
std::int64_t SteadyMilliseconds();

// Whole seconds and whole minutes of a span in milliseconds, cut toward zero.
std::int64_t WholeSeconds(std::int64_t startMs, std::int64_t endMs);
std::int64_t WholeMinutes(std::int64_t startMs, std::int64_t endMs);

}  // namespace rigmeter
