// The clock the measurements read: local date-time values (days since 30 December 1899, the time
// of day as the fraction) and a sleep, so tests can run the waiting rules on a clock of their own.
#pragma once

namespace rigmeter {

class TestClock {
public:
    virtual ~TestClock() = default;
    virtual double Now() = 0;
    virtual void Sleep(int milliseconds) = 0;
};

// The local time of this machine, in milliseconds.
TestClock& SystemClock();

// The span between two readings in whole milliseconds, the clock's resolution. Spans are
// measured on this figure, so that 8 s read as date-time values never come out as 7.9999999 s.
long long ElapsedMilliseconds(double start, double end);

// Whole seconds and whole minutes of a span, cut toward zero.
long long WholeSeconds(double start, double end);
long long WholeMinutes(double start, double end);

}  // namespace rigmeter
