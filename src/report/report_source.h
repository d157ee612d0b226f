// What both front ends hand the workbook: start-up's findings and the last run's outcome, never
// a text read back from a window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/report.h"
#include "speedtest/check_run.h"

namespace rigmeter {

struct ReportHeading {
    std::string computerName;
    std::string dateText;  // today in the user's short date format
};

// The report's cells for this PC: `rows` is the parameter table as it stands, `outcome` the last
// run's (none before a run, or after the result was cleared).
ReportSource MakeReportSource(const ReportHeading& heading,
                              const StartupFindings& findings,
                              const std::vector<ParameterRow>& rows,
                              const std::optional<CheckOutcome>& outcome);

}  // namespace rigmeter
