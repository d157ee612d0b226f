// The Excel report: everything the main window shows, written cell by cell.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/exporter.h"
#include "speedtest/advice.h"

namespace rigmeter {

struct LabelPair {
    std::string caption;
    std::string value;
};

struct FixedDriveSpace {
    char letter;
    std::uint64_t freeBytes;  // available to the current user
};

// What the report copies from the main window at the moment it is made.
struct ReportSource {
    std::string computerName;
    std::string dateText;  // today in the user's short date format
    std::string resultCaption;
    std::int64_t finalPercentage = 0;
    std::vector<std::string> parameters, parameterValues, percentages;
    // The unit column of each parameter row; the timed tests' rows give the seconds behind the score.
    std::vector<std::string> parameterUnits;
    // Operating system, OS language, processor, cores, total memory, available memory,
    // allocated memory, display mode, user rights: caption and value labels.
    std::array<LabelPair, 9> systemInformation;
    std::string freeHardDiskSpaceCaption;
    std::vector<FixedDriveSpace> fixedDrives;
    bool performanceIndexPanelVisible = true;
    std::vector<std::string> performanceIndexLabels;  // name, value, name, value...
    std::vector<std::string> antiVirus, antiSpyware, firewall;
    // What held the rating back and what would lift it: the second sheet, "Advice". None before a
    // run, or after a run that gave no verdict.
    std::optional<Advice> advice;
};

// Writes the workbook: the report's sheet, then the "Advice" sheet. The document is ended whatever happens, so a
// failure half-way still leaves what was written; the error is raised afterwards.
void CreateXLSXReport(const std::string& fileName, const ReportSource& source, ReportExporter& exporter);

}  // namespace rigmeter
