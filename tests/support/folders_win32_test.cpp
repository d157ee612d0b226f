/*
 * Runs the same helpers against the real Windows API. Each result is compared with a direct call
 * to the matching Win32 function or environment variable, and folders are checked to exist with
 * GetFileAttributesW. It also checks the UTF-8, UTF-16 and ANSI conversions of win32_text.h.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "support/folders.h"
#include "support/win32_text.h"

namespace rigmeter {
namespace {

// GetTempPathW returns the length without the terminator, so the wstring_view covers exactly the
// folder text, which already ends in a backslash.
TEST(GetWinTempDirLE, GivesTheSystemsTemporaryFolder) {
    wchar_t expected[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, expected);
    ASSERT_GT(length, 0u);
    const std::string folder = GetWinTempDirLE();
    EXPECT_EQ(folder, Utf8(std::wstring_view(expected, length)));
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_NE(GetFileAttributesW(Wide(folder).c_str()), INVALID_FILE_ATTRIBUTES);
}

// The system32 subfolder exists only under the real Windows folder, which confirms the plain path,
// not just its form.
TEST(GetWindowsDir, AddsTheBackslashOnlyWhenAsked) {
    const std::string plain = GetWindowsDir(false);
    ASSERT_FALSE(plain.empty());
    EXPECT_NE(plain.back(), '\\');
    EXPECT_EQ(GetWindowsDir(true), plain + "\\");
    EXPECT_NE(GetFileAttributesW(Wide(plain + "\\system32").c_str()), INVALID_FILE_ATTRIBUTES);
}

// This overload takes no system object and queries the running system; a path under the temporary
// folder is not under Program Files and stays as it is.
TEST(MapToSharedDataPath, MovesAProgramFilesPathUnderProgramData) {
    const std::string temp = GetWinTempDirLE();
    EXPECT_EQ(MapToSharedDataPath(temp + "x.log", false), temp + "x.log");

    wchar_t programFiles[MAX_PATH];
    wchar_t programData[MAX_PATH];
    ASSERT_TRUE(GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH));
    ASSERT_TRUE(GetEnvironmentVariableW(L"ProgramData", programData, MAX_PATH));
    EXPECT_EQ(MapToSharedDataPath(Utf8(programFiles) + "\\A\\b.log", false),
              Utf8(programData) + "\\Ostravel\\A\\b.log");
}

// 15 is MAX_COMPUTERNAME_LENGTH, the most GetComputerNameW gives.
TEST(LocalComputerName, IsTheSystemsNameOfAtMostFifteenCharacters) {
    const std::string name = LocalComputerName();
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 15u);
    wchar_t expected[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(expected, &size));
    EXPECT_EQ(name, Utf8(expected));
}

// The ANSI checks run only under code page 1252, because other code pages map these characters to
// other bytes or to none.
TEST(Win32Text, RoundTripsThroughUtf16AndTheAnsiCodePage) {
    const std::string text = "Caf\xC3\xA9 \xE2\x82\xAC";
    EXPECT_EQ(Utf8(Wide(text)), text);
    EXPECT_EQ(Wide(text), L"Caf\u00e9 \u20ac");
    if (GetACP() == 1252) {
        EXPECT_EQ(ToAnsi(text), "Caf\xE9 \x80");
        EXPECT_EQ(FromAnsi("Caf\xE9 \x80"), text);
    }
}

}  // namespace
}  // namespace rigmeter
