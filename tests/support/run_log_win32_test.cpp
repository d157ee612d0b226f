#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/folders.h"
#include "support/run_log_win32.h"
#include "support/win32_text.h"

namespace rigmeter {
namespace {

using Lines = std::vector<std::string>;

struct DecodeCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

class DecodeTextLinesTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextLinesTable, RecognisesTheByteOrderMark) {
    EXPECT_EQ(DecodeTextLines(GetParam().bytes), GetParam().lines) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Encodings,
                         DecodeTextLinesTable,
                         ::testing::Values(DecodeCase{"Utf8",
                                                      "\xEF\xBB\xBF"
                                                      "caf\xC3\xA9\r\nx\r\n",
                                                      {"caf\xC3\xA9", "x"}},
                                           DecodeCase{"Utf16LE",
                                                      std::string("\xFF\xFE"
                                                                  "a\0\r\0\n\0b\0",
                                                                  10),
                                                      {"a", "b"}},
                                           DecodeCase{"Utf16BE", std::string("\xFE\xFF\0a\0\n\0b", 8), {"a", "b"}},
                                           DecodeCase{"Ansi", "caf\xE9\nlast", {"caf\xC3\xA9", "last"}},
                                           DecodeCase{"BareCarriageReturns", "a\rb\r\rc", {"a", "b", "", "c"}},
                                           DecodeCase{"Empty", "", {}}),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

class WindowsLogFiles : public ::testing::Test {
protected:
    void SetUp() override { path = AddBackslash(GetWinTempDirLE()) + "rigmeter_log_test.log"; }
    void TearDown() override { DeleteFileW(Wide(path).c_str()); }
    std::string FileBytes() const {
        std::ifstream in(Wide(path).c_str(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::string path;
    WindowsRunLogSystem system;
};

TEST_F(WindowsLogFiles, SavesEveryLineWithCrLfInTheAnsiCodePage) {
    system.SaveLines(path, {"Rigmeter : 20240115", "caf\xC3\xA9"});
    EXPECT_EQ(FileBytes(), "Rigmeter : 20240115\r\ncaf\xE9\r\n");
    EXPECT_TRUE(system.FileExists(path));
    EXPECT_EQ(system.LoadLines(path), (Lines{"Rigmeter : 20240115", "caf\xC3\xA9"}));
}

TEST_F(WindowsLogFiles, LockedFileRaisesAndCatchesUpLater) {
    system.SaveLines(path, {"one"});
    HANDLE lock =
        CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_ANY_THROW(system.SaveLines(path, {"one", "two"}));
    CloseHandle(lock);
    system.SaveLines(path, {"one", "two"});
    EXPECT_EQ(FileBytes(), "one\r\ntwo\r\n");
}

TEST_F(WindowsLogFiles, RunLogOverALockedFileKeepsGoing) {
    RunLog log(system);
    std::string logPath = path;
    log.StartLog(logPath);
    HANDLE lock =
        CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    log.WriteLog(logPath, "while locked");
    CloseHandle(lock);
    EXPECT_EQ(FileBytes(), "");
    log.WriteLog(logPath, "after");
    const Lines lines = system.LoadLines(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[2].ends_with("  while locked"));
    EXPECT_TRUE(lines[3].ends_with("  after"));
}

TEST(WindowsRunLogSystem, ReadsTheClockAndTheSeparators) {
    WindowsRunLogSystem system;
    EXPECT_FALSE(system.DateSeparator().empty());
    EXPECT_FALSE(system.TimeSeparator().empty());
    EXPECT_GT(system.Now(), 45000.0);
}

}  // namespace
}  // namespace rigmeter
