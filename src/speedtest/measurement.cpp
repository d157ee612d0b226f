/*
 * Turns raw timings into a MeasuredTime of tenths and whole seconds, each clamped to 0..INT32_MAX;
 * the disk truncates, the processor rounds up.
 */
#include "speedtest/measurement.h"

#include <limits>

namespace rigmeter {

namespace {

std::int32_t Clamped(std::int64_t value) {
    if (value < 0) return 0;
    return value > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                            : static_cast<std::int32_t>(value);
}

// Ceiling division for a positive value: 2010 ms with unit 100 gives 21 tenths, with unit 1000
// gives 3 seconds.
std::int64_t RoundedUp(std::int64_t value, std::int64_t unit) { return (value + unit - 1) / unit; }

}  // namespace

MeasuredTime DiskTime(std::int64_t microseconds) {
    if (microseconds <= 0) return {};
    // For example, 2,599,999 µs gives 25 tenths and 2 whole seconds.
    return {Clamped(microseconds / 100000), Clamped(microseconds / 1000000)};
}

MeasuredTime ProcessorTime(std::int64_t milliseconds) {
    if (milliseconds <= 0) return {};
    // From one minute on the time counts whole minutes: 150 s reads as 120.
    if (const std::int64_t minutes = milliseconds / 60000; minutes != 0)
        return {Clamped(minutes * 600), Clamped(minutes * 60)};
    return {Clamped(RoundedUp(milliseconds, 100)), Clamped(RoundedUp(milliseconds, 1000))};
}

}  // namespace rigmeter
