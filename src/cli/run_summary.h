// A run's result as the management tools take it: one short line on stdout, and one file per
// computer in a shared folder.
#pragma once

#include <cstddef>
#include <string>

#include "cli/check_result.h"

namespace rigmeter {

// Remediation scripts of management tools keep only the start of their output.
inline constexpr std::size_t kSummaryLineLimit = 200;

// The result in one line of at most kSummaryLineLimit bytes (so at most as many characters):
//   ResultN|NoVerdict rating=N|none fit=yes|no exit=N errors=N drive=X|none[ | verdict text][ | first error]
// The fields up to the drive are always whole; the texts lose their control characters and
// line breaks, and a line too long is cut between characters and ends with "...".
std::string SummaryLine(const CheckResult& result);

// The name of a computer's result file in a folder: "<computer>.json", with every character
// that a file name cannot hold as "_", no dot or blank at the end, and no device name (CON, NUL,
// COM1 ...) that Windows would open instead.
std::string ResultFileName(const std::string& computer);

}  // namespace rigmeter
