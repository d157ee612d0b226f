#include "speedtest/disk_speed.h"

#include <cstring>

#include "support/folders.h"
#include "support/strings.h"

namespace rigmeter {

void BufferedTextWriter::Write(std::string_view text) {
    while (!text.empty()) {
        const std::size_t room = kDiskWriteBufferSize - used_;
        const std::size_t take = text.size() < room ? text.size() : room;
        std::memcpy(buffer_ + used_, text.data(), take);
        used_ += take;
        text.remove_prefix(take);
        if (used_ == kDiskWriteBufferSize) Flush();
    }
}

void BufferedTextWriter::Flush() {
    if (used_ == 0) return;
    const std::size_t size = used_;
    used_ = 0;  // a failed write is not retried by a later flush
    file_.Write(buffer_, size);
}

// Each line's writes are timed on their own and added up, in microseconds: a line takes well under
// a millisecond on a fast disk.
MeasuredTime TimeDiskWrites(BufferedTextWriter& writer,
                            std::string_view line,
                            int lines,
                            const std::function<void()>& afterLine,
                            TestClock& clock) {
    std::int64_t writingUs = 0;
    for (int i = 0; i < lines; ++i) {
        const std::int64_t start = clock.Microseconds();
        writer.Write(line);
        writingUs += clock.Microseconds() - start;
        afterLine();
    }
    return DiskTime(writingUs);
}

std::string NormalizeDrive(const std::string& drive) { return UpperCase(Trim(drive)); }

bool FolderIsOnDrive(const std::string& folder, const std::string& drive) {
    std::string_view path = folder;
    if (path.substr(0, 4) == "\\\\?\\") path.remove_prefix(4);
    return drive.size() == 1 && path.size() >= 2 && path[1] == ':' && NormalizeDrive(std::string(1, path[0])) == drive;
}

std::string DiskTestFolder(const std::string& drive, const std::string& tempFolder) {
    if (drive == "C" && FolderIsOnDrive(tempFolder, drive)) return tempFolder;
    return AddBackslash(drive + ":") + "Temp";
}

}  // namespace rigmeter
