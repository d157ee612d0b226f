// What one timed test of a run found: its time and score, or why it could not be measured.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rigmeter {

struct Measurement {
    std::optional<double> seconds;      // the measured time as the bands read it
    std::optional<std::int32_t> score;  // the band's score for that time
    std::string error;                  // why the test failed; empty when it succeeded

    bool Failed() const { return !error.empty(); }
};

}  // namespace rigmeter
