// The PC classes of docs/rating.md with the figures its model gives them, and their rating under a
// settings document: what the default settings are checked against, and what `settings check
// --explain` shows for a file of one's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pcinfo/os_info.h"
#include "speedtest/advice.h"
#include "speedtest/measurement.h"

namespace rigmeter {

class TQvXMLBrowser;

// The four scores of a Windows performance index, as the assessment file writes them.
struct WindowsIndexScores {
    std::string base, memory, processor, disk;
};

struct SamplePc {
    std::string name;
    std::string windows;  // as people name it
    TOsEnum os;
    int servicePack;
    int memoryMb;
    int freeMb;
    double diskSeconds;  // the model's times, which the tests read as they read a measurement
    double processorSeconds;
    WindowsIndexScores index;
};

// The model's times as the two tests would read them.
MeasuredTime SampleDiskTime(const SamplePc& pc);
MeasuredTime SampleProcessorTime(const SamplePc& pc);

// The five classes, the newest first.
const std::vector<SamplePc>& SamplePcs();

// Whether the PC has a performance index, and whether Windows left its processor score blank.
enum class SampleIndex { None, Full, WithoutProcessorScore };

struct SampleRating {
    std::int32_t rating = 0;
    std::optional<int> verdict;  // the Result number
    std::string verdictText;
    bool formulaFailed = false;  // the rating is the plain average, after the warning
    std::vector<std::string> log;
};

// Rates the PC with `settings` as a test run would: the rows start-up and the two tests make,
// then the program's own evaluation.
SampleRating RateSamplePc(TQvXMLBrowser& settings, const SamplePc& pc, SampleIndex index);

// What would lift the PC's verdict under `settings`, from the same rows and the tests' times.
Advice AdviseSamplePc(TQvXMLBrowser& settings, const SamplePc& pc, SampleIndex index);

}  // namespace rigmeter
