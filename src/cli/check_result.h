// The console tool's result: what it gathered and rated, and its JSON form ("rigmeter/2",
// described by docs/result.schema.json).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pcinfo/os_info.h"
#include "security/product_state.h"
#include "speedtest/advice.h"

namespace rigmeter {

struct NamedValue {
    std::string name;
    std::string value;
};

// One requirement of the free-space check on its drive.
struct FreeSpaceRequirementResult {
    std::string drive;
    double neededGB = 0;
    double availableGB = 0;
    bool database = false;  // the database's need is part of it (the Windows drive)
};

struct FreeSpaceResult {
    bool upgrade = false;
    double neededGB = 0;  // on the chosen drive
    double availableGB = 0;
    std::vector<FreeSpaceRequirementResult> requirements;  // every drive the check compared
    bool enough = false;
    std::string answer;  // "OK" or the reason
};

struct ParameterResult {
    std::string name;
    std::string key;
    std::string value;
    double percentage = 0;
};

struct VerdictResult {
    int index = 0;
    std::string text;
};

// The test's part of the result; absent for `info`.
struct TestResult {
    std::string drive;
    std::optional<FreeSpaceResult> freeSpace;
    std::vector<ParameterResult> parameters;
    // The timed tests' seconds, to the tenth; none for a test that did not run or failed.
    std::optional<double> diskSeconds;
    std::optional<double> processorSeconds;
    std::optional<std::int32_t> rating;
    std::optional<VerdictResult> verdict;
    // What held the rating back and what would reach the next verdict; only beside a verdict.
    std::optional<Advice> advice;
};

struct CheckOutcome;

// The test's part of the result as a run's outcome gives it: a rating and a verdict only where
// they stand, the advice with the verdict.
TestResult CollectTestResult(const CheckOutcome& outcome);

struct CheckResult {
    // What leads the JSON, for people who read a line cut short. A run's result carries its
    // verdict, rating and fit even when the run ended before its test; info's carries none.
    bool run = false;
    std::optional<bool> fit;                    // the verdict at or above the fit line; none when undetermined
    int exitCode = 0;                           // the code the process exits with
    std::optional<std::string> settingsSha256;  // of the settings file's bytes; none for info
    std::string toolName = "rigmeter-cli";
    std::string toolVersion;
    std::string computer;
    std::string startedUtc;  // ISO 8601, "2026-12-12T19:24:05Z"
    std::string finishedUtc;
    TOS os;
    std::string osName;  // the name people use, "Windows 11 Pro 23H2"
    std::vector<NamedValue> system;
    std::vector<NamedValue> performanceIndex;
    std::vector<SecurityProductGroup> security;
    std::optional<TestResult> test;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
};

// The result as one JSON object; every character outside ASCII is written as \uXXXX, invalid
// UTF-8 as U+FFFD. `compact` gives one line without blanks, otherwise indented lines.
std::string ResultJson(const CheckResult& result, bool compact);

// "2026-12-12T19:24:05Z" for the given seconds since 1970 (UTC).
std::string IsoUtcText(std::int64_t secondsSince1970);

}  // namespace rigmeter
