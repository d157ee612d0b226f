// What one timed test of a run found: its time and score, or why it could not be measured.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rigmeter {

// A test's time as the bands read it, in the two precisions a band's bound may be written in:
// tenths of a second for a bound with one decimal ("2.5"), whole seconds for a whole bound ("3").
// Each test rounds both its own way (the disk cuts, the processor rounds up), so that a settings
// file of whole bounds scores exactly as it did when the tests were timed in whole seconds.
struct MeasuredTime {
    std::int32_t tenths = 0;
    std::int32_t wholeSeconds = 0;

    double Seconds() const { return static_cast<double>(tenths) / 10; }
    bool operator==(const MeasuredTime&) const = default;
};

// The disk's writing time, both precisions cut toward zero.
MeasuredTime DiskTime(std::int64_t microseconds);

// The processor's span, both precisions rounded up ("up to 3 s" holds 2.01 s as 3); from one
// minute on, whole minutes times 60 in both.
MeasuredTime ProcessorTime(std::int64_t milliseconds);

struct Measurement {
    std::optional<double> seconds;      // the measured time in tenths, as the log and results show it
    std::optional<std::int32_t> score;  // the band's score for that time
    std::string error;                  // why the test failed; empty when it succeeded

    bool Failed() const { return !error.empty(); }
};

}  // namespace rigmeter
