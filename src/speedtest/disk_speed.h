// The disk write-speed test's workload: 40,000 lines of the filler text written through a 128-byte
// buffer, so the operating system sees about four million small writes, and timed in whole seconds.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "speedtest/clock.h"

namespace rigmeter {

inline constexpr int kDiskTestLines = 40000;
inline constexpr std::size_t kDiskWriteBufferSize = 128;
inline constexpr const char* kDiskTestFileName = "Speed.txt";

// The scratch file the test writes; Write raises when the system refuses (a full disk).
class ScratchFile {
public:
    virtual ~ScratchFile() = default;
    virtual void Write(const char* data, std::size_t size) = 0;
    virtual void Close() = 0;
};

// A text writer with a buffer of 128 bytes: every full buffer is one write; only Flush writes
// the last partial buffer. Line breaks force nothing.
class BufferedTextWriter {
public:
    explicit BufferedTextWriter(ScratchFile& file) : file_(file) {}
    void Write(std::string_view text);
    void Flush();

private:
    ScratchFile& file_;
    char buffer_[kDiskWriteBufferSize];
    std::size_t used_ = 0;
};

// Writes `line` `lines` times, calling `afterLine` after each, and returns the whole seconds the
// writing took. The writer is not flushed: the time ends before the file is closed.
long long TimeDiskWrites(BufferedTextWriter& writer,
                         std::string_view line,
                         int lines,
                         const std::function<void()>& afterLine,
                         TestClock& clock);

// The drive as the test uses it: upper case, blanks trimmed.
std::string NormalizeDrive(const std::string& drive);

// Where the scratch file goes: the user's temporary folder for drive C (unless that is unknown),
// otherwise the drive's Temp folder. `tempFolder` is the Windows temporary folder.
std::string DiskTestFolder(const std::string& drive, const std::string& tempFolder);

}  // namespace rigmeter
