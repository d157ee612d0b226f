/*
 * Tests the Win32 file helpers against real files in a temporary folder made for each process,
 * with the retry pause replaced by one that counts. SetUp creates the folder and installs the
 * counting pause; TearDown restores the old pause and empties and removes the folder. The counts
 * show how many retries each helper made before it gave up. Raised catches the expected error
 * class, so each test can check its message, code, data, function and description.
 */
#include "support/fileops.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "support/errors.h"
#include "support/folders.h"
#include "support/win32_text.h"

namespace rigmeter {
namespace {

// Counts the retry pauses while still sleeping them, so the real timing is kept.
int gPauses = 0;
void CountingPause(DWORD milliseconds) {
    ++gPauses;
    Sleep(milliseconds);
}

class FileOpsTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps concurrent test processes out of each other's
        // files.
        folder_ = GetWinTempDirLE() + "rigmeter-fileops-" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryW(Wide(folder_).c_str(), nullptr);
        gPauses = 0;
        // The old pause is kept so that TearDown can put it back; otherwise later tests would keep
        // counting into gPauses.
        previousPause_ = SetRetryPause(CountingPause);
    }
    void TearDown() override {
        SetRetryPause(previousPause_);
        WIN32_FIND_DATAW data;
        HANDLE search = FindFirstFileW(Wide(folder_ + "*").c_str(), &data);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring path = Wide(folder_) + data.cFileName;
                // Clearing the attributes first lets the read-only file from the force-rename test
                // be deleted.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            } while (FindNextFileW(search, &data));
            FindClose(search);
        }
        RemoveDirectoryW(Wide(folder_).c_str());
    }

    // An attributes value of 0 leaves the file as the stream created it.
    std::string MakeFile(const std::string& name, const std::string& content, DWORD attributes = 0) {
        const std::string path = folder_ + name;
        std::ofstream(std::filesystem::path(Wide(path)), std::ios::binary) << content;
        if (attributes) SetFileAttributesW(Wide(path).c_str(), attributes);
        return path;
    }

    static std::string Content(const std::string& path) {
        std::ifstream in(std::filesystem::path(Wide(path)), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static DWORD Attributes(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()); }

    std::string folder_;
    RetryPauseFunction previousPause_ = nullptr;
};

// Runs `action`, which must raise an error of class E; returns it for inspection.
template <class E, class Action>
E Raised(Action action) {
    try {
        action();
    } catch (const E& e) {
        return e;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "raised another class: " << e.what();
        return E{};
    }
    ADD_FAILURE() << "nothing was raised";
    return E{};
}

TEST_F(FileOpsTest, DeleteFileLEDeletesAndIgnoresAMissingFile) {
    const std::string path = MakeFile("a.log", "x");
    DeleteFileLE(path);
    EXPECT_EQ(Attributes(path), INVALID_FILE_ATTRIBUTES);
    DeleteFileLE(path);
    // The trailing backslash is cut off so that the folder itself is named.
    DeleteFileLE(folder_.substr(0, folder_.size() - 1));  // a folder counts as missing
    EXPECT_EQ(gPauses, 0);
}

TEST_F(FileOpsTest, DeleteFileLERetriesAFileHeldOpenThreeTimes) {
    const std::string path = MakeFile("held.log", "x");
    // The handle shares reading and writing but not deletion, so each delete attempt fails with
    // error 32 until the handle is closed.
    HANDLE held = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto start = std::chrono::steady_clock::now();
    const EDeleteFileL e = Raised<EDeleteFileL>([&] { DeleteFileLE(path); });
    const auto elapsed = std::chrono::steady_clock::now() - start;
    CloseHandle(held);

    EXPECT_EQ(e.Message(), "Cannot delete file (32)");
    EXPECT_EQ(e.ErrorCode, 32);
    EXPECT_EQ(e.sData, path);
    EXPECT_EQ(e.sFunction, "DeleteFileLE()");
    EXPECT_EQ(e.sFuncDescript, "Deleting file");
    EXPECT_EQ(gPauses, 3) << "three attempts, each followed by a pause";
    // Three pauses must add up to at least 700 ms, so the test would fail if the pauses were
    // skipped.
    EXPECT_GE(elapsed, std::chrono::milliseconds(700)) << "the pauses are real sleeps";
    DeleteFileLE(path);
    EXPECT_EQ(Attributes(path), INVALID_FILE_ATTRIBUTES) << "deleted once released";
}

TEST_F(FileOpsTest, FileExistETriesTenTimesBeforeItGivesUp) {
    const std::string missing = folder_ + "missing.log";
    const EFileNotExistL e = Raised<EFileNotExistL>([&] { FileExistE(missing); });
    EXPECT_EQ(e.Message(), "File does not exist! (2)");
    EXPECT_EQ(e.ErrorCode, 2);
    EXPECT_EQ(e.sData, missing);
    EXPECT_EQ(e.sFunction, "FileExistE()");
    EXPECT_EQ(e.sFuncDescript, "Checking if file exists");
    // Ten attempts with a pause between each pair make nine pauses, unlike DeleteFileLE, which
    // pauses after each attempt.
    EXPECT_EQ(gPauses, 9);
}

TEST_F(FileOpsTest, FileExistERejectsBadNamesAtOnce) {
    const struct {
        std::string name;
        std::string message;
        std::int32_t code;
    } cases[] = {
        {"", "File name passed on to parameter, is empty!", 8502},
        {" \t", "File name passed on to parameter, is empty!", 8502},
        {"C:\\*.log", "Wildcards are not allowed in file name C:\\*.log!", 303},
        {"\\\\?\\C:\\a?.log", "Wildcards are not allowed in file name \\\\?\\C:\\a?.log!", 303},
    };
    for (const auto& c : cases) {
        const EFileNotExistL e = Raised<EFileNotExistL>([&] { FileExistE(c.name); });
        EXPECT_EQ(e.Message(), c.message) << "'" << c.name << "'";
        EXPECT_EQ(e.ErrorCode, c.code) << "'" << c.name << "'";
        EXPECT_EQ(e.sFunction, "FileExistE()");
    }
    EXPECT_EQ(gPauses, 0);
}

TEST_F(FileOpsTest, FileExistEReportsAMissingPath) {
    const EFileNotExistL e = Raised<EFileNotExistL>([&] { FileExistE(folder_ + "no\\such\\file.log"); });
    // A missing folder is reported apart from a missing file, with code 3 instead of 2.
    EXPECT_EQ(e.Message(), "Path of file does not exist!");
    EXPECT_EQ(e.ErrorCode, 3);
}

TEST_F(FileOpsTest, FileAgeLEGivesTheLocalDosStampOrMinusOneForAFolder) {
    const std::string path = MakeFile("age.log", "x");
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data));
    FILETIME local;
    WORD date = 0, time = 0;
    FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
    FileTimeToDosDateTime(&local, &date, &time);
    // The expected stamp takes the local last-write time and puts the DOS date in the high 16 bits
    // and the time in the low 16 bits.
    EXPECT_EQ(FileAgeLE(path), static_cast<std::int32_t>((static_cast<std::uint32_t>(date) << 16) | time));
    // A folder yields -1 and raises no error, whereas a missing path raises EqvInOutError.
    EXPECT_EQ(FileAgeLE(folder_.substr(0, folder_.size() - 1)), -1);
    const EqvInOutError e = Raised<EqvInOutError>([&] { FileAgeLE(folder_ + "none.log"); });
    EXPECT_EQ(e.Message(), "File information can not be read!");
    EXPECT_EQ(e.sFunction, "FileAgeLE()");
    EXPECT_EQ(e.sFuncDescript, "Determining file age");
}

TEST_F(FileOpsTest, AttributesAreReadAndSet) {
    const std::string path = MakeFile("attr.log", "x");
    SetFileAttributesLE(path, FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(GetFileAttributesLE(path) & FILE_ATTRIBUTE_HIDDEN, DWORD{FILE_ATTRIBUTE_HIDDEN});
    const EqvInOutError e = Raised<EqvInOutError>([&] { SetFileAttributesLE(folder_ + "none.log", 0); });
    EXPECT_EQ(e.Message(), "File not found");
    EXPECT_EQ(e.ErrorCode, 2);
    EXPECT_EQ(e.sFunction, "SetFileAttributesLE()");
    EXPECT_EQ(e.sFuncDescript, "Setting file attribute");
}

TEST_F(FileOpsTest, CopyAndMoveReportBothNames) {
    const std::string source = MakeFile("src.log", "content");
    const std::string copy = folder_ + "copy.log";
    CopyFileLE(source, copy, true);
    EXPECT_EQ(Content(copy), "content");
    // Copying with fail-if-exists set onto an existing file fails with code 80; sData names the
    // source and the destination joined by " to ".
    const ECopyFileL copyError = Raised<ECopyFileL>([&] { CopyFileLE(source, copy, true); });
    EXPECT_EQ(copyError.Message(), "Cannot copy file (80)");
    EXPECT_EQ(copyError.sData, source + " to " + copy);
    CopyFileLE(source, copy, false);  // replaces

    const std::string moved = folder_ + "moved.log";
    // Moving onto an existing target fails with 183, even though the copy with fail-if-exists
    // cleared had replaced its target.
    EXPECT_EQ(MoveFileLE(copy, moved, false), 0);
    EXPECT_EQ(Content(moved), "content");
    const EMoveFileL moveError = Raised<EMoveFileL>([&] { MoveFileLE(source, moved, false); });
    EXPECT_EQ(moveError.Message(), "Cannot move file (183)");
    EXPECT_EQ(moveError.sFunction, "MoveFileLE()");
    EXPECT_EQ(moveError.sData, source + " to " + moved);
    const ECopyFileL emptyName = Raised<ECopyFileL>([&] { CopyFileLE(source, " ", true); });
    // A blank destination is rejected with its own message before any copy is tried.
    EXPECT_EQ(emptyName.Message(), "Destination file is empty");
}

TEST_F(FileOpsTest, ForceRenameFileLEOverwritesAReadOnlyFileAndKeepsTheSourceAttributes) {
    const std::string source = MakeFile("trace.zip", "new", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    const std::string target = MakeFile("trace.qvz", "old", FILE_ATTRIBUTE_READONLY);
    ForceRenameFileLE(source, target, true);
    EXPECT_EQ(Attributes(source), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Content(target), "new");
    // The read-only target is replaced, and the result has the source's attributes: hidden set and
    // read-only gone.
    EXPECT_EQ(Attributes(target) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), DWORD{FILE_ATTRIBUTE_HIDDEN});
}

TEST_F(FileOpsTest, ForceRenameFileLEOfAMissingSourceCarriesTheExistenceMessage) {
    // The existence check's message and code come through, wrapped in the rename class with the
    // rename's function name and description.
    const ERenameFileL e = Raised<ERenameFileL>([&] { ForceRenameFileLE(folder_ + "none.zip", folder_ + "x", true); });
    EXPECT_EQ(e.Message(), "File does not exist! (2)");
    EXPECT_EQ(e.ErrorCode, 2);
    EXPECT_EQ(e.sFunction, "ForceRenameFileLE()");
    EXPECT_EQ(e.sFuncDescript, "Renaming file");
}

}  // namespace
}  // namespace rigmeter
