/*
 * Tests RunLog through FakeLogSystem, which keeps files in a map and takes its clock and
 * separators from public fields that a test can set. Each test builds a RunLog over the fake,
 * calls StartLog on a path and then WriteLog for each line. It then checks the fake's files, its
 * saves count or RunLog's in-memory Lines. StartLog takes the path by reference and may blank it,
 * so each test passes a local string rather than kPath itself. Parameterised tables cover existing
 * first lines, two runs in several time zones, and the timestamp format.
 */
#include "support/run_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "support/date_time.h"

namespace rigmeter {
namespace {

const std::string kPath = "C:\\Temp\\Rigmeter20240115.log";

// Files in memory; a file can be made unreadable or locked against writing.
class FakeLogSystem : public RunLogSystem {
public:
    // The default clock gives every expected stamp below ending in 09:05:07, unless a test sets
    // now itself.
    double now = EncodeDateTime({2024, 1, 15, 9, 5, 7, 0});
    std::string dateSeparator = "/";
    std::string timeSeparator = ":";
    std::map<std::string, std::vector<std::string>> files;
    // When set, LoadLines throws, so a test can see how StartLog handles a file it cannot read.
    bool unreadable = false;
    // When set, AppendLines throws before touching the map, so a failed write leaves the file
    // exactly as it was.
    bool locked = false;
    // Counts only appends that succeeded, which lets a test show that nothing reached the file.
    int saves = 0;

    double Now() override { return now; }
    std::string DateSeparator() override { return dateSeparator; }
    std::string TimeSeparator() override { return timeSeparator; }
    bool FileExists(const std::string& path) override { return files.count(path) != 0; }
    std::vector<std::string> LoadLines(const std::string& path) override {
        if (unreadable) throw std::runtime_error("Cannot open file");
        return files.at(path);
    }
    void AppendLines(const std::string& path, const std::vector<std::string>& lines) override {
        if (locked) throw std::runtime_error("The process cannot access the file");
        // Appends rather than replaces, so lines written by another RunLog over the same fake stay
        // in place.
        files[path].insert(files[path].end(), lines.begin(), lines.end());
        ++saves;
    }
};

using Lines = std::vector<std::string>;

TEST(RunLog, FirstRunOfTheDayWritesHeaderSeparatorAndEntries) {
    FakeLogSystem system;
    RunLog log(system);
    std::string path = kPath;
    log.StartLog(path);
    // The header and separator wait in memory and reach the file together with the first WriteLog.
    EXPECT_EQ(system.saves, 0) << "StartLog does not write the file";
    log.WriteLog(path, "GetAndDisplayPCInfo");
    log.WriteLog(path, "   OS is :Windows 10 ");
    // Each entry is the timestamp, two spaces, then the message unchanged, so the message's own
    // leading and trailing spaces are kept.
    EXPECT_EQ(system.files[kPath],
              (Lines{"Rigmeter : 20240115", "------------------Started----------------------",
                     "2024/01/15 09:05:07  GetAndDisplayPCInfo", "2024/01/15 09:05:07     OS is :Windows 10 "}));
}

TEST(RunLog, SecondRunOfTheSameDayAppends) {
    FakeLogSystem system;
    system.files[kPath] = {"Rigmeter : 20240115", "------------------Started----------------------",
                           "2024/01/15 08:00:00  Form close"};
    RunLog log(system);
    std::string path = kPath;
    log.StartLog(path);
    log.WriteLog(path, "next");
    // The old lines stay first, and this run adds a fresh header and separator of its own before
    // its entry.
    EXPECT_EQ(system.files[kPath],
              (Lines{"Rigmeter : 20240115", "------------------Started----------------------",
                     "2024/01/15 08:00:00  Form close", "Rigmeter : 20240115",
                     "------------------Started----------------------", "2024/01/15 09:05:07  next"}));
}

// Whatever the day's file holds stays: its name already says which day it is, and its first
// line may carry another date (older versions wrote the UTC date there) or none.
struct KeptCase {
    const char* name;
    Lines existing;
};

class RunLogExistingFile : public ::testing::TestWithParam<KeptCase> {};

// Whatever the first line holds (another stamp, nothing, a blank, no colon), the file is never
// rewritten: the new header, separator and entry go after it.
TEST_P(RunLogExistingFile, IsAppendedTo) {
    FakeLogSystem system;
    system.files[kPath] = GetParam().existing;
    RunLog log(system);
    std::string path = kPath;
    log.StartLog(path);
    log.WriteLog(path, "FormShow");
    Lines expected = GetParam().existing;
    expected.insert(expected.end(), {"Rigmeter : 20240115", "------------------Started----------------------",
                                     "2024/01/15 09:05:07  FormShow"});
    EXPECT_EQ(system.files[kPath], expected);
}

INSTANTIATE_TEST_SUITE_P(FirstLines,
                         RunLogExistingFile,
                         ::testing::Values(KeptCase{"UtcDateOfAnOlderVersion", {"Rigmeter : 20240114", "old"}},
                                           KeptCase{"EmptyFile", {}},
                                           KeptCase{"EmptyFirstLine", {"", "old"}},
                                           KeptCase{"NoColon", {"Rigmeter 20240115", "old"}}),
                         [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

// A morning run and an evening run of one local day, in zones both sides of UTC, around the
// change of the UTC date: the evening run keeps the morning's lines, and both headers carry the
// local date of the file's name. `utcOffsetMinutes` is the zone's offset on that day.
struct ZoneCase {
    const char* name;
    int utcOffsetMinutes;
    CivilDateTime morning, evening;
    const char* stamp;
};

class RunLogTwoRunsOfADay : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(RunLogTwoRunsOfADay, KeepTheFirstRunsLines) {
    const ZoneCase& c = GetParam();
    // Converts the offset from minutes to days. For -300 this is -300 / 1440 days, so 19:30 local
    // becomes 00:30 UTC on the next day, while 09:00 becomes 14:00 UTC on the same day.
    const double offsetDays = c.utcOffsetMinutes / (24.0 * 60.0);
    // Guards the table itself: a case whose two runs share a UTC date would not test the date
    // change at all.
    ASSERT_NE(FormatCompactDate(EncodeDateTime(c.morning) - offsetDays),
              FormatCompactDate(EncodeDateTime(c.evening) - offsetDays))
        << "the UTC date changes between the two runs";
    FakeLogSystem system;
    std::string path = kPath;
    system.now = EncodeDateTime(c.morning);
    RunLog first(system);
    first.StartLog(path);
    first.WriteLog(path, "morning");
    system.now = EncodeDateTime(c.evening);
    RunLog second(system);
    second.StartLog(path);
    second.WriteLog(path, "evening");
    const Lines& file = system.files[kPath];
    // Six lines: two headers, two separators and the two entries, in that order.
    ASSERT_EQ(file.size(), 6u);
    EXPECT_EQ(file[0], std::string("Rigmeter : ") + c.stamp);
    EXPECT_NE(file[2].find("  morning"), std::string::npos);
    // The second header must repeat the local stamp, not the UTC date that the evening run falls
    // on.
    EXPECT_EQ(file[3], std::string("Rigmeter : ") + c.stamp);
    EXPECT_NE(file[5].find("  evening"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Zones,
    RunLogTwoRunsOfADay,
    ::testing::Values(
        ZoneCase{"NewYorkWinterAfter19", -300, {2024, 1, 15, 9, 0, 0, 0}, {2024, 1, 15, 19, 30, 0, 0}, "20240115"},
        ZoneCase{"NewYorkSummerAfter20", -240, {2024, 7, 15, 9, 0, 0, 0}, {2024, 7, 15, 20, 15, 0, 0}, "20240715"},
        ZoneCase{"TokyoJustAfterMidnight", 540, {2024, 1, 15, 0, 10, 0, 0}, {2024, 1, 15, 11, 0, 0, 0}, "20240115"},
        ZoneCase{"KolkataAtNewYear", 330, {2024, 1, 1, 0, 5, 0, 0}, {2024, 1, 1, 6, 0, 0, 0}, "20240101"},
        ZoneCase{"BerlinJustAfterMidnight", 60, {2024, 1, 15, 0, 30, 0, 0}, {2024, 1, 15, 23, 0, 0, 0}, "20240115"}),
    [](const ::testing::TestParamInfo<ZoneCase>& info) { return std::string(info.param.name); });

TEST(RunLog, HeaderCarriesTheLocalDateOfTheFilesName) {
    FakeLogSystem system;
    system.now = EncodeDateTime({2024, 1, 1, 0, 30, 0, 0});  // 31 December 23:30 in UTC
    RunLog log(system);
    std::string path = kPath;
    log.StartLog(path);
    // Lines() is RunLog's in-memory copy, which holds the header as soon as StartLog returns and
    // before anything is written.
    EXPECT_EQ(log.Lines().front(), "Rigmeter : 20240101");
}

TEST(RunLog, UnreadableFileSwitchesFileWritingOff) {
    FakeLogSystem system;
    system.files[kPath] = {"Rigmeter : 20240115"};
    system.unreadable = true;
    RunLog log(system);
    std::string path = kPath;
    log.StartLog(path);
    // A failed read blanks the caller's path, which switches file writing off for every later
    // WriteLog.
    EXPECT_EQ(path, "");
    EXPECT_TRUE(log.Lines().empty()) << "the header lines are missing after the failure";
    log.WriteLog(path, "kept in memory");
    EXPECT_EQ(system.saves, 0);
    // Later lines still collect in memory, stamped in the usual format.
    EXPECT_EQ(log.Lines(), (Lines{"2024/01/15 09:05:07  kept in memory"}));
}

TEST(RunLog, LockedFileIsCaughtUpAtTheNextLine) {
    FakeLogSystem system;
    RunLog log(system);
    std::string path = kPath;
    log.StartLog(path);
    system.locked = true;
    // The append throws inside RunLog, and WriteLog is expected to carry on without the exception
    // reaching the caller.
    log.WriteLog(path, "one");
    EXPECT_EQ(system.files.count(kPath), 0u);
    system.locked = false;
    log.WriteLog(path, "two");
    // The next successful write brings the file up to date: header, separator, "one" and "two"
    // make four lines.
    EXPECT_EQ(system.files[kPath].size(), 4u);
    EXPECT_EQ(system.files[kPath][2], "2024/01/15 09:05:07  one");
}

// Each line is added to the file once: a run at the same time, writing its own lines between
// ours, keeps them, and so do we.
TEST(RunLog, AddsOnlyItsNewLinesSoAnotherRunsLinesStay) {
    FakeLogSystem system;
    std::string path = kPath;
    RunLog first(system);
    first.StartLog(path);
    first.WriteLog(path, "first one");
    RunLog second(system);
    second.StartLog(path);
    second.WriteLog(path, "second one");
    // Each RunLog appends only the lines it has not yet saved, so the lines of the second run,
    // written between these two calls, are not written again.
    first.WriteLog(path, "first two");
    second.WriteLog(path, "second two");
    const Lines& file = system.files[kPath];
    // Eight lines: two runs, each writing a header, a separator and two entries.
    ASSERT_EQ(file.size(), 8u);
    EXPECT_EQ(std::count(file.begin(), file.end(), "Rigmeter : 20240115"), 2);
    for (const char* text : {"first one", "second one", "first two", "second two"})
        EXPECT_EQ(std::count(file.begin(), file.end(), std::string("2024/01/15 09:05:07  ") + text), 1) << text;
    // Because every write is an append, the last call made is the last line in the file.
    EXPECT_EQ(file.back(), "2024/01/15 09:05:07  second two");
}

TEST(RunLog, BlankPathKeepsLinesInMemory) {
    FakeLogSystem system;
    RunLog log(system);
    std::string path = "   ";
    // A path of spaces counts as blank, so StartLog builds the header in memory and never touches
    // the file.
    log.StartLog(path);
    log.WriteLog(path, "x");
    EXPECT_EQ(system.saves, 0);
    // Three lines: the header, the separator and "x".
    EXPECT_EQ(log.Lines().size(), 3u);
}

struct StampCase {
    // Date and time separators go straight to FormatLogTimestamp, one pair per case, to cover
    // non-default regional settings.
    const char* dateSeparator;
    const char* timeSeparator;
    CivilDateTime local;
    const char* expected;
};

class LogTimestampTable : public ::testing::TestWithParam<StampCase> {};

TEST_P(LogTimestampTable, UsesTheRegionalSeparators) {
    const StampCase& c = GetParam();
    // Fields are zero-padded to two digits: 7, 8 and 9 in the first case come out as 07:08:09.
    EXPECT_EQ(FormatLogTimestamp(EncodeDateTime(c.local), c.dateSeparator, c.timeSeparator), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Separators,
                         LogTimestampTable,
                         ::testing::Values(StampCase{"/", ":", {2024, 1, 5, 7, 8, 9, 0}, "2024/01/05 07:08:09"},
                                           StampCase{".", ":", {2024, 12, 31, 23, 59, 59, 0}, "2024.12.31 23:59:59"},
                                           StampCase{"-", ".", {2024, 6, 1, 0, 0, 0, 0}, "2024-06-01 00.00.00"}));

}  // namespace
}  // namespace rigmeter
