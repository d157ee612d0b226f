// The disk test's scratch file on Windows.
#pragma once

#include <memory>
#include <string>

#include "speedtest/disk_speed.h"

namespace rigmeter {

// Creates a new, empty file at `path`. Whatever lies there already (a leftover file, or a file or
// link planted in a shared folder such as D:\Temp) is deleted first, and the file is then created
// only if nothing exists at the path, so nothing planted can redirect the writes. The file lives
// as long as its handle: it is gone once closed, also when the program is stopped or killed.
// Raises EInOutError with the system's code when it cannot.
std::unique_ptr<ScratchFile> CreateScratchFile(const std::string& path);

}  // namespace rigmeter
