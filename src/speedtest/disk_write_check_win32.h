// The disk test's system calls on Windows.
#pragma once

#include "speedtest/disk_write_check.h"

namespace rigmeter {

class Win32DiskTestSystem : public DiskTestSystem {
public:
    std::string TemporaryFolder() override;
    void CreateFolder(const std::string& path) override;
    bool FileExists(const std::string& path) override;
    void RemoveFile(const std::string& path) override;
    std::unique_ptr<ScratchFile> CreateNewFile(const std::string& path) override;
};

// One line of the disk test's workload: the filler lines joined by CR LF, a CR LF after the last,
// in the ANSI code page.
std::string DiskTestLineBytes(const std::vector<std::string>& fillerLines);

}  // namespace rigmeter
