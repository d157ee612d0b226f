// The disk write-speed test's workload: 40,000 lines of the filler text written through a 128-byte
// buffer, so the operating system sees about four million small writes, and timed in tenths of a
// second.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "speedtest/clock.h"
#include "speedtest/measurement.h"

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

// Writes `line` `lines` times, calling `afterLine` after each, and returns the time the writing
// took (cut to the tenth and to the second). Only the writing counts: whatever `afterLine` does (the progress
// and the window's message check) is left out, so a window dragged meanwhile, or a front end that
// checks no messages at all, measures the same disk. The writer is not flushed: the time ends
// before the file is closed.
MeasuredTime TimeDiskWrites(BufferedTextWriter& writer,
                            std::string_view line,
                            int lines,
                            const std::function<void()>& afterLine,
                            TestClock& clock);

// The drive as the test uses it: upper case, blanks trimmed.
std::string NormalizeDrive(const std::string& drive);

// Where the scratch file goes: for drive C the user's temporary folder when that folder lies on C,
// otherwise (and for every other drive) the drive's Temp folder. `tempFolder` is the Windows
// temporary folder, its variables already expanded.
std::string DiskTestFolder(const std::string& drive, const std::string& tempFolder);

// Whether `folder` is a path on `drive` (a letter): "C:\...", also behind the "\\?\" prefix.
bool FolderIsOnDrive(const std::string& folder, const std::string& drive);

// One line of the workload is the filler text and CR LF: 12,901 bytes in a single-byte code page.
// A shorter line means the filler text is missing or cut, and the seconds would measure nothing.
inline constexpr std::size_t kDiskTestLineBytes = 12901;

}  // namespace rigmeter
