// Collecting the run logs and writing them into the password-protected trace package. Windows only.
#pragma once

#include <string>
#include <vector>

namespace rigmeter {

// The fixed password of every trace package.
inline constexpr const char* kTracePassword = "Qu4ilM0ssyHarb0rW@kesB3foreDawn";

// Appends the full path of every file in `folder` matching `mask` (hidden ones included;
// folders and system files left out), in the order the file system lists them.
void CollectTraceFiles(std::vector<std::string>& files, const std::string& folder, const std::string& mask);

// Writes the package at `target` through the safe file replacement: under a temporary name in the
// target's folder, put in the target's place only once complete. A package that cannot be
// completed (a log that cannot be read, a full drive) or cannot replace the target (an old package
// held open, a folder in the way) raises the error with the system's reason; the temporary file is
// removed and an old package stays as it was.
void BuildTracePackage(const std::string& target, const std::vector<std::string>& files);

}  // namespace rigmeter
