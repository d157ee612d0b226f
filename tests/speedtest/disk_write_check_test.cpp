/*
 * CheckHardDiskSpeed is run against an in-memory disk and a clock that moves only when told, and
 * the tests check the file it writes, the progress it reports, the time it scores and the row it
 * appends. FakeDisk keeps each file's state in a map and a running total of stored bytes; each
 * FakeFile write checks that total against the free space, updates both and advances the shared
 * CountingClock by writeUs. The fixture's progress callback records each position and the bytes
 * stored at that moment, then advances the clock by progressUs, so time spent outside the writes
 * is on the clock but must not be scored. Faults come from the disk's flags, the free space, the
 * line's length or a score that raises, and each must end in a row with the value 0 and no file
 * left behind.
 */
#include "speedtest/disk_write_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>

namespace rigmeter {
namespace {

// A clock that moves by a fixed step every time it is read, and counts its readings.
// A clock that moves only when the test says: every write to the disk takes `writeUs`, and every
// progress update (with the window's message check) `progressUs`.
class CountingClock : public TestClock {
public:
    // Goes through Microseconds, so every reading, in either unit, is counted in reads.
    std::int64_t Milliseconds() override { return Microseconds() / 1000; }
    // Reading never moves the time; only Advance does.
    std::int64_t Microseconds() override {
        ++reads;
        return nowUs_;
    }
    void Sleep(int) override {}
    void Advance(std::int64_t us) { nowUs_ += us; }
    int reads = 0;
    std::int64_t writeUs = 1;
    std::int64_t progressUs = 0;

private:
    std::int64_t nowUs_ = 123456789000;
};

// Declared ahead because FakeFile holds a reference to it, and FakeFile's methods, defined after
// FakeDisk, reach into the disk's map.
struct FakeDisk;

// Counts what reaches the disk instead of keeping it; refuses writes beyond the free space.
class FakeFile : public ScratchFile {
public:
    // The path is the key of this file's entry in the disk's map.
    FakeFile(FakeDisk& disk, std::string path) : disk_(disk), path_(std::move(path)) {}
    void Write(const char* data, std::size_t size) override;
    void Close() override;

private:
    FakeDisk& disk_;
    std::string path_;
};

struct FileState {
    std::size_t bytes = 0;
    std::size_t writes = 0;
    std::string head;  // the first bytes, to check the content
    bool closed = false;
    // Stays -1 until the file is closed; then holds the clock's reading count at that moment, to
    // show the time was read before the close.
    int clockReadsAtClose = -1;
};

// An in-memory system: folders, files and faults to inject.
struct FakeDisk : DiskTestSystem {
    std::string temp = "C:\\Users\\me\\Temp\\";
    // The limit applies to the bytes of all files together; SIZE_MAX means no limit.
    std::size_t freeBytes = SIZE_MAX;
    bool refuseCreate = false;
    bool refuseTemp = false;
    bool refuseClose = false;
    CountingClock* clock = nullptr;
    std::vector<std::string> createdFolders;
    std::vector<std::string> deleted;
    std::map<std::string, FileState> files;
    std::vector<FileState> deletedFiles;  // what each deleted file held

    std::string TemporaryFolder() override {
        if (refuseTemp) throw std::runtime_error("No temporary folder");
        return temp;
    }
    void CreateFolder(const std::string& path) override { createdFolders.push_back(path); }
    bool FileExists(const std::string& path) override { return files.count(path) != 0; }
    // Records the path and what the file held, takes its bytes off the total, then drops the
    // entry; at throws std::out_of_range for a path the map does not hold.
    void RemoveFile(const std::string& path) override {
        deleted.push_back(path);
        deletedFiles.push_back(files.at(path));
        stored -= files.at(path).bytes;
        files.erase(path);
    }
    std::unique_ptr<ScratchFile> CreateNewFile(const std::string& path) override {
        if (refuseCreate) throw std::runtime_error("Access is denied.");
        // Any earlier entry under the same path is replaced by an empty one.
        files[path] = {};
        return std::make_unique<FakeFile>(*this, path);
    }
    std::size_t StoredBytes() const { return stored; }
    std::size_t stored = 0;  // the bytes of all files, kept up to date by every write and removal
};

// A refused write changes nothing: neither the file, nor the total, nor the clock. Each accepted
// write counts once and advances the clock by writeUs.
void FakeFile::Write(const char* data, std::size_t size) {
    if (disk_.StoredBytes() + size > disk_.freeBytes)
        throw std::runtime_error("There is not enough space on the disk.");
    FileState& file = disk_.files.at(path_);
    // The head grows only while it is shorter than two lines of 12,901 bytes, a whole write at a
    // time, so it may run a little past that.
    if (file.head.size() < 2 * 12901) file.head.append(data, size);
    file.bytes += size;
    disk_.stored += size;
    ++file.writes;
    disk_.clock->Advance(disk_.clock->writeUs);
}

void FakeFile::Close() {
    // A failing close leaves the file marked open and records no reading.
    if (disk_.refuseClose) throw std::runtime_error("The device is not ready.");
    FileState& file = disk_.files.at(path_);
    file.closed = true;
    file.clockReadsAtClose = disk_.clock->reads;
}

class DiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        disk.clock = &clock;
        // One existing row, so the row the test appends is expected at index 1.
        lists.names = {"Operating system"};
        lists.values = {"Windows 7"};
        lists.pvsNames = {"OperatingSys"};
        lists.percentages = {"0"};
    }

    void Run() {
        // The test later reads the new row from lists, so the table writes into these four
        // vectors.
        ParameterTable table{lists.names, lists.values, lists.pvsNames, lists.percentages};
        DiskTestContext test{table,
                             drive,
                             line,
                             40005,
                             position,
                             [&](int minimum, int maximum, int at) {
                                 // The progress runs from 1 to 40,005, the maximum the context is
                                 // given.
                                 EXPECT_EQ(minimum, 1);
                                 EXPECT_EQ(maximum, 40005);
                                 positions.push_back(at);
                                 storedAtProgress.push_back(disk.StoredBytes());
                                 // Progress time goes on the clock after the stored bytes are
                                 // recorded, so it falls between lines, outside any line's
                                 // writing.
                                 clock.Advance(clock.progressUs);
                             },
                             disk,
                             clock,
                             score,
                             [&](const std::string& text) { log.push_back(text); }};
        CheckHardDiskSpeed(test);
    }

    // The row the test adds, as the four lists hold it.
    std::vector<std::string> LastRow() const {
        return {lists.names.back(), lists.values.back(), lists.pvsNames.back(), lists.percentages.back()};
    }

    struct {
        std::vector<std::string> names, values, pvsNames, percentages;
    } lists;
    std::string line = std::string(12899, 'a') + "\r\n";  // the filler's size in a single-byte code page
    // Padded and in lower case; the first test expects the run to leave it as "D".
    std::string drive = " d ";
    // The progress position before the test; the first report is 3.
    int position = 2;
    CountingClock clock;
    FakeDisk disk;
    std::vector<int> positions;
    std::vector<std::size_t> storedAtProgress;
    std::vector<MeasuredTime> scoredTimes;
    std::vector<std::string> log;
    // Records the time it is given and returns 85, so the row's value shows whether the score was
    // used.
    std::function<std::int32_t(const MeasuredTime&)> score = [this](const MeasuredTime& time) {
        scoredTimes.push_back(time);
        return 85;
    };
};

// A failed test's row: both the value and the percentage are "0".
const std::vector<std::string> kFailedRow = {"Calculated speed of the hard disk", "0", "HARDDISKSPEED", "0"};

TEST_F(DiskTest, WritesTheWholeWorkloadInSmallWritesAndAppendsTheRow) {
    // A 5-byte leftover, also added to the total so the free-space check and the removal stay
    // consistent.
    disk.files["D:\\Temp\\Speed.txt"].bytes = 5;  // left over from an earlier run
    disk.stored = 5;
    Run();
    EXPECT_EQ(drive, "D");
    EXPECT_EQ(disk.createdFolders, std::vector<std::string>{"D:\\Temp"});
    EXPECT_EQ(disk.deleted, (std::vector<std::string>{"D:\\Temp\\Speed.txt", "D:\\Temp\\Speed.txt"}))
        << "the leftover before the test, the test's own file after it";
    EXPECT_TRUE(disk.files.empty());
    ASSERT_EQ(disk.deletedFiles.size(), 2u);
    const FileState& written = disk.deletedFiles[1];
    // 40,000 lines of 12,901 bytes: 516,040,000 bytes.
    EXPECT_EQ(written.bytes, 516040000u);
    EXPECT_EQ(written.writes, 4031563u) << "4,031,562 full buffers of 128 bytes and the last 64 bytes";
    EXPECT_TRUE(written.head.substr(0, 2 * line.size()) == line + line) << "the lines follow each other";
    EXPECT_TRUE(written.closed);
    EXPECT_EQ(lists.names, (std::vector<std::string>{"Operating system", "Calculated speed of the hard disk"}));
    EXPECT_EQ(lists.values, (std::vector<std::string>{"Windows 7", "85"}));
    EXPECT_EQ(lists.pvsNames, (std::vector<std::string>{"OperatingSys", "HARDDISKSPEED"}));
    EXPECT_EQ(lists.percentages, (std::vector<std::string>{"0", "0"}));
    // 4,031,562 µs is 4.03 s, logged cut to one decimal.
    EXPECT_EQ(log, (std::vector<std::string>{"CheckHardDiskSpeed", "   value disk:4.0"}))
        << "4,031,562 timed writes of 1 us";
}

TEST_F(DiskTest, AdvancesTheProgressOnceBeforeAndAfterTheCreateAndAfterEveryLine) {
    Run();
    // One report before the file is created, one after it, and one for each of the 40,000 lines:
    // 40,002; the position ends at 2 + 40,002 = 40,004.
    ASSERT_EQ(positions.size(), 40002u);
    EXPECT_EQ(position, 40004);
    for (std::size_t i = 0; i < positions.size(); ++i) ASSERT_EQ(positions[i], static_cast<int>(i) + 3);
    // After line k, the whole buffers of k lines have reached the disk, no more.
    for (std::size_t k = 1; k <= 40000; ++k) ASSERT_EQ(storedAtProgress[k + 1], k * 12901 / 128 * 128) << k;
}

TEST_F(DiskTest, TakesTheTimeBeforeTheFileIsClosed) {
    Run();
    ASSERT_EQ(disk.deletedFiles.size(), 1u);
    // Two clock readings per line: 80,000.
    EXPECT_EQ(clock.reads, 2 * 40000) << "each line's writing is timed";
    EXPECT_EQ(disk.deletedFiles[0].clockReadsAtClose, clock.reads) << "closed after the end of the time was read";
}

// The timed writes are those of the 40,000 lines: 4,031,562 full buffers; the last 64 bytes go at
// the close, after the time. The score sees the time cut to the tenth and to the second.
struct SecondsCase {
    std::int64_t writeUs;
    std::int64_t progressUs;  // the progress and message check after each line: never counted
    std::int32_t scored;
    double seconds;
};

class DiskSeconds : public DiskTest, public ::testing::WithParamInterface<SecondsCase> {};

// Builds its own context whose progress only advances the clock, so neither positions nor stored
// bytes are recorded here.
TEST_P(DiskSeconds, CountOnlyTheWritingInTenths) {
    clock.writeUs = GetParam().writeUs;
    clock.progressUs = GetParam().progressUs;
    const Measurement measured = [&] {
        ParameterTable table{lists.names, lists.values, lists.pvsNames, lists.percentages};
        DiskTestContext test{table,    drive,
                             line,     40005,
                             position, [&](int, int, int) {
                                 clock.Advance(clock.progressUs); },
                             disk,     clock,
                             score,    [&](const std::string& text) { log.push_back(text); }};
        return CheckHardDiskSpeed(test);
    }();
    ASSERT_EQ(scoredTimes.size(), 1u);
    EXPECT_EQ(scoredTimes[0].wholeSeconds, GetParam().scored);
    // Tenths are compared as a whole count, seconds × 10 rounded to the nearest integer, so 60.4
    // gives 604.
    EXPECT_EQ(scoredTimes[0].tenths, static_cast<std::int32_t>(GetParam().seconds * 10 + 0.5));
    ASSERT_TRUE(measured.seconds);
    EXPECT_DOUBLE_EQ(*measured.seconds, GetParam().seconds);
    EXPECT_EQ(measured.score, 85);
}

// Tenths are cut, not rounded: 4,031,562 writes of 15 µs take 60.47 s and are scored as 60 whole
// seconds and 60.4.
INSTANTIATE_TEST_SUITE_P(Spans,
                         DiskSeconds,
                         ::testing::Values(SecondsCase{1, 0, 4, 4.0},          // 4.03 s
                                           SecondsCase{1, 250, 4, 4.0},        // a window dragged for 10 s
                                           SecondsCase{2, 0, 8, 8.0},          // 8.06 s
                                           SecondsCase{15, 0, 60, 60.4},       // 60.47 s
                                           SecondsCase{14, 100000, 56, 56.4},  // 56.44 s, 4,000 s of messages
                                           SecondsCase{0, 0, 0, 0.0}));

struct FolderCase {
    const char* name;
    std::string drive;
    std::string temp;
    std::vector<std::string> created;
    // The path deleted after the test, which also shows the folder that was used.
    std::string file;
};

class DiskFolders : public DiskTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(DiskFolders, ChoosesTheFolderByTheDrive) {
    drive = GetParam().drive;
    disk.temp = GetParam().temp;
    Run();
    EXPECT_EQ(disk.createdFolders, GetParam().created);
    // No leftover exists here, so only the test's own file is deleted.
    ASSERT_EQ(disk.deleted.size(), 1u);
    EXPECT_EQ(disk.deleted[0], GetParam().file);
    EXPECT_EQ(lists.values.back(), "85");
}

// On C, the temporary folder is used when it lies on C, in either letter case, and a missing
// separator is added, as "c:\Temp\x" shows. In every other case, and on any other drive, the test
// creates and uses that drive's Temp folder.
INSTANTIATE_TEST_SUITE_P(
    Drives,
    DiskFolders,
    ::testing::Values(
        FolderCase{"CUsesTheTemporaryFolderOnC", "C", "C:\\Users\\me\\Temp\\", {}, "C:\\Users\\me\\Temp\\Speed.txt"},
        FolderCase{"LowerCaseC", " c", "c:\\Temp\\x", {}, "c:\\Temp\\x\\Speed.txt"},
        FolderCase{"CWithTheTemporaryFolderOnAnotherDrive",
                   "C",
                   "E:\\Users\\me\\Temp\\",
                   {"C:\\Temp"},
                   "C:\\Temp\\Speed.txt"},
        FolderCase{"CWithTheTemporaryFolderOnAShare", "C", "\\\\server\\temp\\", {"C:\\Temp"}, "C:\\Temp\\Speed.txt"},
        FolderCase{"CWithoutTemporaryFolder", "C", "", {"C:\\Temp"}, "C:\\Temp\\Speed.txt"},
        FolderCase{"OtherDrive", "e", "C:\\Users\\me\\Temp\\", {"E:\\Temp"}, "E:\\Temp\\Speed.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiskTest, ADiskThatFillsUpHalfWayGivesZeroAndLeavesNoFile) {
    // Only half the workload fits, so a write in the middle of the lines is refused.
    disk.freeBytes = 516040000 / 2;
    Run();
    EXPECT_EQ(LastRow(), kFailedRow);
    EXPECT_EQ(lists.names.size(), lists.values.size());
    EXPECT_EQ(lists.names.size(), lists.pvsNames.size());
    EXPECT_TRUE(disk.files.empty()) << "the partial file is deleted";
    ASSERT_EQ(disk.deletedFiles.size(), 1u);
    EXPECT_GT(disk.deletedFiles[0].bytes, 0u);
    // The time is never scored.
    EXPECT_TRUE(scoredTimes.empty());
    EXPECT_EQ(log, (std::vector<std::string>{"CheckHardDiskSpeed", "   There is not enough space on the disk."}));
    EXPECT_LT(positions.size(), 40002u) << "the writing stopped";
}

struct FailureCase {
    const char* name;
    void (*inject)(FakeDisk&);
    std::string logged;
};

class DiskFailures : public DiskTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DiskFailures, CompleteTheRowWithZero) {
    // On drive C the temporary folder is consulted, as the folder cases show, so refusing it takes
    // effect.
    drive = "C";
    GetParam().inject(disk);
    Run();
    EXPECT_EQ(LastRow(), kFailedRow);
    // The failed row is appended after the existing one, not in its place.
    EXPECT_EQ(lists.values.size(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"CheckHardDiskSpeed", "   " + GetParam().logged}));
    EXPECT_TRUE(disk.files.empty());
}

// FullAtTheLastBuffer leaves 516,039,990 bytes: all 4,031,562 full buffers, 516,039,936 bytes,
// fit, but the last 64 bytes at the close would make 516,040,000. The disk fills after the time is
// taken, and the row must still be 0.
INSTANTIATE_TEST_SUITE_P(
    Faults,
    DiskFailures,
    ::testing::Values(FailureCase{"NoTemporaryFolder", [](FakeDisk& d) { d.refuseTemp = true; }, "No temporary folder"},
                      FailureCase{"CreateRefused", [](FakeDisk& d) { d.refuseCreate = true; }, "Access is denied."},
                      FailureCase{"CloseFails", [](FakeDisk& d) { d.refuseClose = true; }, "The device is not ready."},
                      FailureCase{"FullAtTheLastBuffer", [](FakeDisk& d) { d.freeBytes = 516040000 - 10; },
                                  "There is not enough space on the disk."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiskTest, AScoreThatFailsStillCompletesTheRow) {
    // A score that raises is handled like a failed write: the row gets 0, the file is removed and
    // the error is logged.
    score = [](const MeasuredTime&) -> std::int32_t { throw std::runtime_error("no score"); };
    Run();
    EXPECT_EQ(LastRow(), kFailedRow);
    EXPECT_TRUE(disk.files.empty());
    EXPECT_EQ(log.back(), "   no score");
}

struct WorkloadCase {
    const char* name;
    std::size_t lineBytes;
};

class DiskWorkloads : public DiskTest, public ::testing::WithParamInterface<WorkloadCase> {};

// Without the filler text nothing would be written and the disk would score as if it took no time.
TEST_P(DiskWorkloads, AMissingOrCutTextIsRefusedBeforeAnythingIsWritten) {
    // A line of the given length, all filler with no line break; 12,900 is one byte short of
    // 12,901.
    line.assign(GetParam().lineBytes, 'a');
    Run();
    EXPECT_EQ(LastRow(), kFailedRow);
    EXPECT_TRUE(disk.files.empty());
    EXPECT_TRUE(disk.createdFolders.empty());
    EXPECT_TRUE(scoredTimes.empty());
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "   The disk test's text is missing or incomplete: " + std::to_string(GetParam().lineBytes) +
                          " of 12901 bytes a line");
}

INSTANTIATE_TEST_SUITE_P(Texts,
                         DiskWorkloads,
                         ::testing::Values(WorkloadCase{"Empty", 0},
                                           WorkloadCase{"OnlyALineBreak", 2},
                                           WorkloadCase{"OneByteShort", 12900}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rigmeter
