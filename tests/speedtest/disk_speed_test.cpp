#include "speedtest/disk_speed.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace rigmeter {
namespace {

// Records the size of every write; refuses writes once `capacity` bytes are stored.
class RecordingFile : public ScratchFile {
public:
    explicit RecordingFile(std::size_t capacity = SIZE_MAX) : capacity_(capacity) {}
    void Write(const char* data, std::size_t size) override {
        if (stored.size() + size > capacity_) throw std::runtime_error("There is not enough space on the disk.");
        writes.push_back(size);
        stored.append(data, size);
    }
    void Close() override { closed = true; }
    std::vector<std::size_t> writes;
    std::string stored;
    bool closed = false;

private:
    std::size_t capacity_;
};

TEST(BufferedTextWriter, SendsFullBuffersAndTheRestOnFlush) {
    RecordingFile file;
    BufferedTextWriter writer(file);
    const std::string line = std::string(300, 'x') + "\r\n";
    writer.Write(line);
    EXPECT_EQ(file.writes, (std::vector<std::size_t>{128, 128})) << "a line break forces no write";
    writer.Write(line);
    writer.Flush();
    EXPECT_EQ(file.stored, line + line);
    EXPECT_EQ(file.writes.back(), (2 * line.size()) % 128);
    writer.Flush();
    EXPECT_EQ(file.stored.size(), 2 * line.size()) << "an empty buffer writes nothing";
}

// A clock that moves by a fixed step every time it is read.
class SteppingClock : public TestClock {
public:
    explicit SteppingClock(double stepSeconds) : step_(static_cast<std::int64_t>(stepSeconds * 1000)) {}
    std::int64_t Milliseconds() override { return now_ += step_; }
    void Sleep(int) override {}

private:
    std::int64_t now_ = 5000;
    std::int64_t step_;
};

TEST(TimeDiskWrites, WritesEveryLineAndCountsWholeSeconds) {
    RecordingFile file;
    BufferedTextWriter writer(file);
    int updates = 0;
    SteppingClock clock(59.9);
    const long long seconds = TimeDiskWrites(
        writer, "abc\r\n", 1000, [&] { ++updates; }, clock);
    EXPECT_EQ(seconds, 59);
    EXPECT_EQ(updates, 1000);
    EXPECT_EQ(file.stored.size(), 4992u) << "the last partial buffer waits for the close";
    SteppingClock quick(0.4);
    EXPECT_EQ(TimeDiskWrites(
                  writer, "x", 1, [] {}, quick),
              0);
}

TEST(TimeDiskWrites, AFullDiskStopsTheWritingWithTheSystemsError) {
    RecordingFile file(1000);
    BufferedTextWriter writer(file);
    SteppingClock clock(1);
    EXPECT_THROW(TimeDiskWrites(
                     writer, std::string(100, 'y'), 100, [] {}, clock),
                 std::runtime_error);
    EXPECT_LE(file.stored.size(), 1000u);
}

TEST(DiskTestFolder, UsesTheTempFolderOnlyForDriveCAndOnlyWhenItLiesOnC) {
    EXPECT_EQ(NormalizeDrive(" d "), "D");
    EXPECT_EQ(NormalizeDrive("c"), "C");
    const struct {
        const char* drive;
        const char* temp;
        const char* folder;
    } cases[] = {
        {"D", "C:\\Users\\u\\AppData\\Local\\Temp\\", "D:\\Temp"},
        {"D", "D:\\Temp\\", "D:\\Temp"},
        {"C", "C:\\Users\\u\\AppData\\Local\\Temp\\", "C:\\Users\\u\\AppData\\Local\\Temp\\"},
        {"C", "c:\\temp\\", "c:\\temp\\"},
        {"C", "\\\\?\\C:\\Temp\\", "\\\\?\\C:\\Temp\\"},
        {"C", "E:\\Temp\\", "C:\\Temp"},
        {"C", "\\\\?\\E:\\Temp\\", "C:\\Temp"},
        {"C", "\\\\server\\share\\Temp\\", "C:\\Temp"},
        {"C", "Temp", "C:\\Temp"},
        {"C", "", "C:\\Temp"},
    };
    for (const auto& c : cases) EXPECT_EQ(DiskTestFolder(c.drive, c.temp), c.folder) << c.drive << " " << c.temp;
}

// Sets the time zone of this process's C runtime; an empty zone removes the setting.
void SetTimeZone(const std::string& zone) {
#ifdef _WIN32
    _putenv_s("TZ", zone.c_str());
    _tzset();
#else
    if (zone.empty())
        unsetenv("TZ");
    else
        setenv("TZ", zone.c_str(), 1);
    tzset();
#endif
}

// The local time jumps an hour forward half-way through the writing, as at a daylight-saving
// switch: the measurement reads the system's monotonic clock and does not notice.
TEST(TimeDiskWrites, AJumpOfTheLocalTimeChangesNothing) {
    const char* const oldZone = std::getenv("TZ");
    const std::string restore = oldZone ? oldZone : "";
    SetTimeZone("UTC0");
    RecordingFile file;
    BufferedTextWriter writer(file);
    int lines = 0;
    const long long seconds = TimeDiskWrites(
        writer, "abc\r\n", 1000,
        [&] {
            if (++lines == 500) SetTimeZone("XXX-1");  // one hour east of UTC from now on
        },
        SystemClock());
    SetTimeZone(restore);
    EXPECT_EQ(seconds, 0);
}

}  // namespace
}  // namespace rigmeter
