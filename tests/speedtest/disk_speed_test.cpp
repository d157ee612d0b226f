#include "speedtest/disk_speed.h"

#include <gtest/gtest.h>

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
    explicit SteppingClock(double stepSeconds) : step_(stepSeconds / 86400) {}
    double Now() override { return now_ += step_; }
    void Sleep(int) override {}

private:
    double now_ = 46000;
    double step_;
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

TEST(DiskTestFolder, UsesTheTempFolderOnlyForDriveC) {
    EXPECT_EQ(NormalizeDrive(" d "), "D");
    EXPECT_EQ(NormalizeDrive("c"), "C");
    EXPECT_EQ(DiskTestFolder("D", "C:\\Users\\u\\AppData\\Local\\Temp\\"), "D:\\Temp");
    EXPECT_EQ(DiskTestFolder("C", "E:\\Temp\\"), "E:\\Temp\\");
    EXPECT_EQ(DiskTestFolder("C", ""), "C:\\Temp");
}

}  // namespace
}  // namespace rigmeter
