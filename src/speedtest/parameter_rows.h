// The parameter table: four parallel lists of texts (display name, measured value, settings
// name, percentage); row i is entry i of each list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "speedtest/free_space.h"
#include "support/strings.h"

namespace rigmeter {

struct ParameterTable {
    std::vector<std::string>& names;
    std::vector<std::string>& values;
    std::vector<std::string>& pvsNames;
    std::vector<std::string>& percentages;
};

// The index of the first entry equal to `text` without regard to case.
std::optional<std::size_t> IndexOfText(const std::vector<std::string>& list, const std::string& text);

// Removes the first row whose display name is `name` from all four lists; none is fine.
void RemoveParameterRow(ParameterTable& table, const std::string& name);

// Takes the rows of an earlier test run out of the table: the primary-disk rating when there
// is no Windows index, then the processor, free-space and disk rows. An error is logged and
// ends the removals.
void ClearMTAndHDFromList(ParameterTable& table, bool windowsIndexEmpty, const LogLine& log);

}  // namespace rigmeter
