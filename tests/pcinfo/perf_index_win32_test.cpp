/*
 * Runs the Windows assessment store against real files on disk. DataStoreFolder builds a
 * Performance\WinSAT\DataStore tree under the temporary folder and copies fixture XML files into
 * it with chosen last-write times and attributes. It removes the files and then the folders when
 * it goes out of scope. MakeWindowsAssessmentStore is pointed at that root, and
 * GetKeyValuesFromWindowsExperienceIndex runs with a Windows 7 classification and a sink that
 * collects the log lines. The tests then check which file was picked, what was logged and the
 * PerformanceIndex that comes back. The last test reads this machine's own store instead and skips
 * when formal assessments exist there.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "fake_assessment_store.h"
#include "pcinfo/perf_index.h"
#include "support/folders.h"
#include "support/win32_text.h"

namespace rigmeter {
namespace {

// A stand-in Windows folder in the temporary folder, with a WinSAT data store inside.
class DataStoreFolder {
public:
    // Each test builds its own tree, and the process id in the name keeps separate test processes
    // from sharing one.
    DataStoreFolder() {
        root_ = GetWinTempDirLE() + "rigmeter-winsat-" + std::to_string(GetCurrentProcessId());
        // The empty part creates the root itself, and each later part needs the parent made by the
        // step before. Return values are ignored, so a folder left by an earlier run is simply
        // reused.
        for (const char* part : {"", "\\Performance", "\\Performance\\WinSAT", "\\Performance\\WinSAT\\DataStore"})
            CreateDirectoryW(Wide(root_ + part).c_str(), nullptr);
    }
    // Resetting the attributes to normal clears any read-only flag a test set, which DeleteFileW
    // would otherwise refuse.
    ~DataStoreFolder() {
        for (const std::string& file : files_) {
            SetFileAttributesW(Wide(file).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(Wide(file).c_str());
        }
        // Deepest folder first: RemoveDirectoryW only removes empty folders, so this reverses the
        // creation order and runs after every file is gone.
        for (const char* part : {"\\Performance\\WinSAT\\DataStore", "\\Performance\\WinSAT", "\\Performance", ""})
            RemoveDirectoryW(Wide(root_ + part).c_str());
    }
    // A copy would delete the same files and folders a second time.
    DataStoreFolder(const DataStoreFolder&) = delete;
    DataStoreFolder& operator=(const DataStoreFolder&) = delete;

    const std::string& Root() const { return root_; }

    // Copies a fixture in and gives it a last-write time of `day` January 2024, noon UTC.
    void Add(const std::string& name, const std::string& fixture, WORD day, DWORD attributes = 0) {
        const std::string path = AssessmentFolder(root_) + name;
        // The path is recorded before the copy, so the destructor deletes it even when the copy's
        // assertion fails.
        files_.push_back(path);
        const std::wstring from = Wide(std::string(RIGMETER_FIXTURES "/") + fixture);
        // FALSE lets the copy overwrite a file of that name. On failure ASSERT_TRUE returns only
        // from Add, so neither the time nor the attributes get set.
        ASSERT_TRUE(CopyFileW(from.c_str(), Wide(path).c_str(), FALSE)) << fixture;
        SetTime(path, day);
        // Zero keeps the attributes the copy already has.
        if (attributes) SetFileAttributesW(Wide(path).c_str(), attributes);
    }

private:
    static void SetTime(const std::string& path, WORD day) {
        // The fields are year, month, day of week, day, hour, minute, second and millisecond.
        // SystemTimeToFileTime ignores the day of week, so zero is fine there.
        SYSTEMTIME time{2024, 1, 0, day, 12, 0, 0, 0};
        FILETIME stamp;
        ASSERT_TRUE(SystemTimeToFileTime(&time, &stamp));
        // Writing the time needs only FILE_WRITE_ATTRIBUTES access, and share mode 0 holds the
        // file exclusively while it is open.
        HANDLE file = CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        // Only the last-write time changes, because the nulls leave the creation and last-access
        // times as they are.
        EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &stamp));
        CloseHandle(file);
    }

    // The tree's root path, which every added file and every removed folder is built from.
    std::string root_;
    // Every file Add tried to place, including ones whose copy failed.
    std::vector<std::string> files_;
};

// Classifies from version 6.1 alone, so the index code runs as on Windows 7 whatever this machine
// is.
TOS Windows7() {
    OsVersionFacts facts;
    facts.major = 6;
    facts.minor = 1;
    return ClassifyOs(facts);
}

TEST(WindowsAssessmentStore, ReadsTheNewestFormalAssessmentEvenWhenHidden) {
    DataStoreFolder folder;
    folder.Add("2024-01-05 Formal.Assessment (Initial).WinSAT.xml", "partial_utf8.xml", 5);
    folder.Add("2024-01-20 Formal.Assessment (Recent).WinSAT.xml", "full_utf16.xml", 20,
               FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    // This file is the newest of the three, but its name lacks Formal.Assessment, so the choice
    // must pass it over for the day-20 file, which is hidden and system.
    folder.Add("2024-01-25 Query.Assessment.WinSAT.xml", "blank_scores.xml", 25);
    const auto store = MakeWindowsAssessmentStore(folder.Root());
    std::vector<std::string> log;
    const PerformanceIndex index = GetKeyValuesFromWindowsExperienceIndex(
        Windows7(), *store, [&](const std::string& line) { log.push_back(line); });
    // The third log line names the chosen file by its full path.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2], "   XML file name: " + AssessmentFolder(folder.Root()) +
                          "2024-01-20 Formal.Assessment (Recent).WinSAT.xml");
    EXPECT_TRUE(index.tabVisible);
    ASSERT_EQ(index.windowsIndex.size(), 4u);
    // The third index entry comes from the UTF-16 fixture, so reading it checks the wide-text
    // decoding.
    EXPECT_EQ(index.windowsIndex[2].value, "7.4");
}

TEST(WindowsAssessmentStore, ListsEntriesWithTheirLocalLastWriteTime) {
    DataStoreFolder folder;
    folder.Add("x Formal.Assessment.xml", "empty_root.xml", 10);
    const auto store = MakeWindowsAssessmentStore(folder.Root());
    // The name matches the pattern because the second wildcard also matches empty text.
    const auto entries = store->ListFiles(AssessmentFolder(folder.Root()), "*Formal.Assessment*.xml");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "x Formal.Assessment.xml");
    // 10 January 2024 is day 45301; the time zone moves noon by at most fourteen hours.
    EXPECT_NEAR(entries[0].lastWrite, 45301.5, 14.0 / 24);
    EXPECT_TRUE(store->FileExists(AssessmentFolder(folder.Root()) + "x Formal.Assessment.xml"));
    // The folder path exists but is not a file, so FileExists has to tell files from folders.
    EXPECT_FALSE(store->FileExists(AssessmentFolder(folder.Root())));
    EXPECT_TRUE(store->FolderExists(AssessmentFolder(folder.Root())));
}

TEST(WindowsAssessmentStore, AMalformedFileEndsWithTheErrorLine) {
    DataStoreFolder folder;
    folder.Add("Formal.Assessment.xml", "malformed.xml", 3);
    const auto store = MakeWindowsAssessmentStore(folder.Root());
    std::vector<std::string> log;
    const PerformanceIndex index = GetKeyValuesFromWindowsExperienceIndex(
        Windows7(), *store, [&](const std::string& line) { log.push_back(line); });
    // rfind from position 0 can only match at the very start, so this is a prefix check on the
    // last log line.
    EXPECT_EQ(log.back().rfind("   Error :Start-end tags mismatch", 0), 0u) << log.back();
    EXPECT_TRUE(index.parameterRows.empty());
}

// This machine's own data store: Wine keeps an empty one, so the tab stays hidden.
TEST(WindowsAssessmentStore, ThisWindowsWithoutAnAssessmentHasNoIndex) {
    // With no root given, the store reads this machine's Windows folder.
    const auto store = MakeWindowsAssessmentStore();
    const std::string folder = AssessmentFolder(GetWindowsDir(false));
    if (!store->ListFiles(folder, "*Formal.Assessment*.xml").empty())
        GTEST_SKIP() << "this Windows keeps formal WinSAT assessments";
    std::vector<std::string> log;
    const PerformanceIndex index = GetKeyValuesFromWindowsExperienceIndex(
        GetOsInfo(), *store, [&](const std::string& line) { log.push_back(line); });
    // at throws when fewer than two lines were logged, which fails the test instead of reading
    // past the end.
    EXPECT_EQ(log.at(1), "   OS is :" + GetOsInfo().description);
    if (store->FolderExists(folder)) {
        // With the folder present but holding no formal file, the logged file name stays empty.
        EXPECT_EQ(log.back(), "   XML file name: ");
    }
    EXPECT_FALSE(index.tabVisible);
    // Without an index, the only parameter row reports that none is available.
    ASSERT_EQ(index.parameterRows.size(), 1u);
    EXPECT_EQ(index.parameterRows[0].name, "Is Windows index available");
}

}  // namespace
}  // namespace rigmeter
