/*
 * Exercises the Windows side of the log: DecodeTextLines on raw file bytes, and
 * WindowsRunLogSystem reading and appending a real file in the temp folder. The WindowsLogFiles
 * fixture gives each test a fresh file path and deletes the file afterwards. Its tests check line
 * breaks, code-page conversion, exclusive locks held by another handle, and RunLog running over
 * that system. The concurrency test starts three copies of a probe program and holds them on a
 * named semaphore and event until all are ready. It then checks that every line of every run
 * appears exactly once.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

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

// Each case gives raw file bytes and the UTF-8 lines they should decode to; a marker at the start,
// where present, picks the encoding, and the Ansi case comes back re-encoded as UTF-8.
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
    // The file lives in the Windows temp folder under a fixed name, so a file left behind by an
    // earlier run is removed by TearDown on the next pass.
    void SetUp() override { path = AddBackslash(GetWinTempDirLE()) + "rigmeter_log_test.log"; }
    // Deletes the file after every test so the next one starts without it; the result is not
    // checked, since some tests never create the file.
    void TearDown() override { DeleteFileW(Wide(path).c_str()); }
    std::string FileBytes() const {
        // Binary mode returns the bytes as they are on disk, so the checks can see each CR LF and
        // the code-page byte.
        std::ifstream in(Wide(path).c_str(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::string path;
    WindowsRunLogSystem system;
};

TEST_F(WindowsLogFiles, AppendsEveryLineWithCrLfInTheAnsiCodePage) {
    system.AppendLines(path, {"Rigmeter : 20240115", "caf\xC3\xA9"});
    system.AppendLines(path, {"next"});
    // Every line ends in CR LF, the UTF-8 text is stored in the ANSI code page, and LoadLines
    // turns it back into the same UTF-8.
    EXPECT_EQ(FileBytes(), "Rigmeter : 20240115\r\ncaf\xE9\r\nnext\r\n");
    EXPECT_TRUE(system.FileExists(path));
    EXPECT_EQ(system.LoadLines(path), (Lines{"Rigmeter : 20240115", "caf\xC3\xA9", "next"}));
}

// A run that stopped in the middle of a write leaves a line without its break; the next line
// starts on a line of its own.
TEST_F(WindowsLogFiles, ALineCutShortGetsItsBreakFirst) {
    // Writes a last line with no break at its end.
    std::ofstream(Wide(path).c_str(), std::ios::binary) << "2024/01/15 09:05:07  Check";
    system.AppendLines(path, {"next"});
    // The missing CR LF goes in first, so "next" does not run on into the cut-short line.
    EXPECT_EQ(FileBytes(), "2024/01/15 09:05:07  Check\r\nnext\r\n");
}

TEST_F(WindowsLogFiles, LockedFileRaisesAndCatchesUpLater) {
    system.AppendLines(path, {"one"});
    // A share mode of 0 gives this handle exclusive access, so the append that follows cannot open
    // the file.
    HANDLE lock =
        CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_ANY_THROW(system.AppendLines(path, {"two"}));
    CloseHandle(lock);
    system.AppendLines(path, {"two"});
    // "two" appears once: the failed append left nothing behind, and the retry wrote it.
    EXPECT_EQ(FileBytes(), "one\r\ntwo\r\n");
}

TEST_F(WindowsLogFiles, RunLogOverALockedFileKeepsGoing) {
    RunLog log(system);
    std::string logPath = path;
    log.StartLog(logPath);
    // CREATE_ALWAYS empties the file, and a share mode of 0 keeps RunLog out until the handle is
    // closed.
    HANDLE lock =
        CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    log.WriteLog(logPath, "while locked");
    CloseHandle(lock);
    // The locked write reached nothing, and the file was already empty because StartLog writes
    // nothing by itself.
    EXPECT_EQ(FileBytes(), "");
    log.WriteLog(logPath, "after");
    const Lines lines = system.LoadLines(path);
    // The header, the separator, the line written during the lock and "after" all arrive in the
    // one catch-up write.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[2].ends_with("  while locked"));
    EXPECT_TRUE(lines[3].ends_with("  after"));
}

// The probe program beside this test program.
std::wstring ProbeProgram() {
    wchar_t self[MAX_PATH];
    // GetModuleFileNameW returns the number of characters it copied, which is used here as the
    // string's length.
    const std::wstring program(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    // Keeps everything up to and including the last backslash. With no backslash, npos + 1 wraps
    // to 0, which leaves only the probe's file name.
    return program.substr(0, program.find_last_of(L'\\') + 1) + L"support_log_writer_probe.exe";
}

// Three runs that write the same day's log at the same moment keep every line of each: every run
// adds its own lines at the end of the file, none rewrites what the others wrote.
TEST_F(WindowsLogFiles, ThreeRunsAtOnceKeepEveryLine) {
    constexpr int kRuns = 3;
    constexpr int kLines = 150;
    // Adding the process id keeps the names of the semaphore and event apart from those of any
    // other copy of this test running at the same time.
    const std::wstring suffix = std::to_wstring(GetCurrentProcessId());
    const std::wstring readyName = L"RigmeterLogProbeReady" + suffix, startName = L"RigmeterLogProbeStart" + suffix;
    const HANDLE ready = CreateSemaphoreW(nullptr, 0, kRuns, readyName.c_str());
    // A manual-reset event that starts unsignalled: once set, it stays set and releases every
    // waiting run at once.
    const HANDLE start = CreateEventW(nullptr, TRUE, FALSE, startName.c_str());
    ASSERT_TRUE(ready && start);
    std::vector<HANDLE> runs;
    for (int run = 0; run < kRuns; ++run) {
        // Passes the quoted probe and log paths, the run's name, the line count and the two object
        // names, in that order.
        std::wstring command = L"\"" + ProbeProgram() + L"\" \"" + Wide(path) + L"\" run" + std::to_wstring(run) +
                               L" " + std::to_wstring(kLines) + L" " + readyName + L" " + startName;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(
            CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            << "error " << GetLastError();
        CloseHandle(process.hThread);
        runs.push_back(process.hProcess);
    }
    for (int run = 0; run < kRuns; ++run)
        ASSERT_EQ(WaitForSingleObject(ready, 60000), WAIT_OBJECT_0) << "the runs did not start in time";
    SetEvent(start);
    // TRUE waits for all three processes, not just the first one to exit, with a limit of 60
    // seconds.
    ASSERT_EQ(WaitForMultipleObjects(kRuns, runs.data(), TRUE, 60000), WAIT_OBJECT_0) << "the runs did not end in time";
    for (HANDLE run : runs) {
        // Starts from a non-zero value so that a failed GetExitCodeProcess is not read as success.
        DWORD code = 99;
        GetExitCodeProcess(run, &code);
        EXPECT_EQ(code, 0u) << "a run switched file writing off";
        CloseHandle(run);
    }
    CloseHandle(ready);
    CloseHandle(start);

    const Lines lines = system.LoadLines(path);
    // Each run adds its header and separator to its own lines: 3 × (150 + 2) = 456.
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(kRuns * (kLines + 2)));
    std::map<std::string, int> seen;
    // With one-character separators, the timestamp and its two spaces take 21 characters (10 + 1 +
    // 8 + 2), so the counts are keyed on the text alone.
    for (const std::string& line : lines) ++seen[line.size() > 21 ? line.substr(21) : line];
    for (int run = 0; run < kRuns; ++run)
        for (int i = 1; i <= kLines; ++i) {
            const std::string text = "run" + std::to_string(run) + " " + std::to_string(i);
            // Exactly once: a missing line means one run overwrote another's, and a second copy
            // means a line was written twice.
            EXPECT_EQ(seen[text], 1) << text;
        }
    // One separator per run shows that each run wrote its header once.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(kLogSeparatorLine)), kRuns);
}

TEST(WindowsRunLogSystem, ReadsTheClockAndTheSeparators) {
    WindowsRunLogSystem system;
    // The exact values depend on the machine, so the test only checks that something came back.
    EXPECT_FALSE(system.DateSeparator().empty());
    EXPECT_FALSE(system.TimeSeparator().empty());
    EXPECT_GT(system.Now(), 45000.0);
}

}  // namespace
}  // namespace rigmeter
