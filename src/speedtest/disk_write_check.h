// The disk write-speed test as the test run performs it: the scratch file on the chosen drive,
// the timed workload, the score, and the row "Calculated speed of the hard disk".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "speedtest/clock.h"
#include "speedtest/disk_speed.h"
#include "speedtest/free_space.h"
#include "speedtest/measurement.h"
#include "speedtest/parameter_rows.h"

namespace rigmeter {

// What the disk test asks of the system; every call raises when the system refuses.
class DiskTestSystem {
public:
    virtual ~DiskTestSystem() = default;
    // The Windows temporary folder of the current user.
    virtual std::string TemporaryFolder() = 0;
    // Creates the folder and any missing parent.
    virtual void CreateFolder(const std::string& path) = 0;
    virtual bool FileExists(const std::string& path) = 0;
    virtual void RemoveFile(const std::string& path) = 0;
    // A new, empty file at the path, which nothing planted there can redirect.
    virtual std::unique_ptr<ScratchFile> CreateNewFile(const std::string& path) = 0;
};

struct DiskTestContext {
    ParameterTable& table;
    std::string& selectedDrive;  // normalised in place
    // One line of the workload as bytes: the filler text and CR LF in the ANSI code page.
    std::string lineBytes;
    int maximum;
    int& position;
    std::function<void(int minimum, int maximum, int position)> setProgress;
    DiskTestSystem& system;
    TestClock& clock;
    std::function<std::int32_t(const MeasuredTime& time)> score;
    LogLine log;
};

// Writes the workload, times it and appends the row. Never raises: on any failure the row is
// completed with the value "0", the scratch file is closed and deleted, and the error is logged
// and returned as the measurement's.
Measurement CheckHardDiskSpeed(DiskTestContext& test);

}  // namespace rigmeter
