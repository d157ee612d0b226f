// Replacing a file only with a complete one, so that a failure never costs the user the file
// already there. Windows only.
#pragma once

#include <functional>
#include <string>

namespace rigmeter {

// Writes a file to `writePath`, a path the C runtime's narrow calls can open; a library that
// needs a folder of its own for temporary files gets `scratchFolder`, which they can open too.
using FileWriter = std::function<void(const std::string& writePath, const std::string& scratchFolder)>;

// Saves a file made by `write` as `target`: written beside the target under a temporary name and
// put in its place only once complete. On any failure the temporary file is removed, the old
// target is left as it was, and an EqvInOutError carries the system's own reason.
void SaveFileReplacing(const std::string& target, const FileWriter& write);

}  // namespace rigmeter
