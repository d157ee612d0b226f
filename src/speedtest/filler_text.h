// The filler text that the disk test writes, kept in the program's resources.
#pragma once

#include <string>
#include <vector>

namespace rigmeter {

// The lines of the filler text; empty when the program carries none.
std::vector<std::string> FillerTextLines();

}  // namespace rigmeter
