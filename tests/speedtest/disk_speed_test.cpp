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

// A clock that moves only when it is told to.
class ManualClock : public TestClock {
public:
    std::int64_t Milliseconds() override { return nowUs / 1000; }
    std::int64_t Microseconds() override { return nowUs; }
    void Sleep(int) override {}
    std::int64_t nowUs = 5000000;
};

// A file whose every write takes `writeUs` on the clock.
class TimedFile : public RecordingFile {
public:
    TimedFile(ManualClock& clock, std::int64_t writeUs) : clock_(clock), writeUs_(writeUs) {}
    void Write(const char* data, std::size_t size) override {
        RecordingFile::Write(data, size);
        clock_.nowUs += writeUs_;
    }

private:
    ManualClock& clock_;
    std::int64_t writeUs_;
};

// What happens between the lines (the progress, the window's messages, a window being dragged)
// takes time too, and none of it counts; the writing's time is cut to tenths and to seconds.
TEST(TimeDiskWrites, WritesEveryLineAndCountsOnlyTheWritingInTenths) {
    struct Case {
        std::int64_t writeUs;
        std::int64_t betweenLinesUs;
        MeasuredTime time;
    };
    for (const Case c : {Case{25000, 0, {9, 0}}, Case{25000, 60000000, {9, 0}}, Case{100000, 7, {39, 3}},
                         Case{1540000, 0, {600, 60}}, Case{2000, 0, {0, 0}}}) {
        ManualClock clock;
        TimedFile file(clock, c.writeUs);
        BufferedTextWriter writer(file);
        int updates = 0;
        // 1,000 lines of 5 bytes: 39 full buffers of 128 bytes reach the file while the time runs.
        const MeasuredTime time = TimeDiskWrites(
            writer, "abc\r\n", 1000,
            [&] {
                ++updates;
                clock.nowUs += c.betweenLinesUs;
            },
            clock);
        EXPECT_EQ(time, c.time) << c.writeUs << " " << c.betweenLinesUs;
        EXPECT_EQ(updates, 1000);
        EXPECT_EQ(file.stored.size(), 4992u) << "the last partial buffer waits for the close";
    }
}

TEST(TimeDiskWrites, AFullDiskStopsTheWritingWithTheSystemsError) {
    RecordingFile file(1000);
    BufferedTextWriter writer(file);
    ManualClock clock;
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
    const MeasuredTime time = TimeDiskWrites(
        writer, "abc\r\n", 1000,
        [&] {
            if (++lines == 500) SetTimeZone("XXX-1");  // one hour east of UTC from now on
        },
        SystemClock());
    SetTimeZone(restore);
    EXPECT_EQ(time, MeasuredTime{});
}

}  // namespace
}  // namespace rigmeter
