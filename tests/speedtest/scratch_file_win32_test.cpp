/*
 * Tests CreateScratchFile on Windows, each test in its own temporary folder named by process id
 * and removed afterwards. While the scratch file is open, another handle can read it but no other
 * handle may write it. It vanishes on Close or when its owner is destroyed unclosed. It replaces a
 * read-only, hidden file already at the path. A failed creation raises EInOutError carrying the
 * system code and the file name.
 */
#include "speedtest/scratch_file_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/errors.h"

namespace rigmeter {
namespace {

namespace fs = std::filesystem;

class ScratchFileTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("rigmeter-scratch-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // Attributes are reset first so that a read-only file left by a test does not stop
        // remove_all.
        for (const auto& entry : fs::directory_iterator(folder_))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

// What the file holds while it is open: it may be read, as the system lists it.
std::string ContentWhileOpen(const fs::path& path) {
    // Asking for every share mode keeps this open from being refused over the access the scratch
    // file's own handle holds.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed open returns readable text, so the mismatch shows up in the caller's EXPECT_EQ
    // message.
    if (file == INVALID_HANDLE_VALUE) return "cannot open: error " + std::to_string(GetLastError());
    std::string content(4096, '\0');
    DWORD read = 0;
    ReadFile(file, content.data(), static_cast<DWORD>(content.size()), &read, nullptr);
    CloseHandle(file);
    // Only the bytes actually read are kept; anything past 4096 bytes is cut off.
    content.resize(read);
    return content;
}

TEST_F(ScratchFileTest, WritesThroughTheBufferedWriterAndIsGoneOnceClosed) {
    const fs::path path = folder_ / "Speed.txt";
    auto file = CreateScratchFile(path.string());
    BufferedTextWriter writer(*file);
    writer.Write(std::string(200, 'a') + "\r\n");
    // Flush is needed before reading, since the writer may still hold the 202 bytes, 200 'a' plus
    // CR LF.
    writer.Flush();
    EXPECT_EQ(ContentWhileOpen(path), std::string(200, 'a') + "\r\n");
    file->Close();
    EXPECT_FALSE(fs::exists(path));
}

// A test that ends without its close (an error, a stop) leaves nothing either; the disk test's
// own deletion afterwards finds nothing to do.
TEST_F(ScratchFileTest, IsGoneWhenItsOwnerEndsWithoutClosing) {
    const fs::path path = folder_ / "Speed.txt";
    auto file = CreateScratchFile(path.string());
    file->Write("partial", 7);
    EXPECT_TRUE(fs::exists(path));
    // Even with every share mode requested, a second writer must be refused while the scratch file
    // is open.
    HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE) << "nobody else may write it";
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    // Destroys the file object without calling Close, as an error or stop would.
    file.reset();
    EXPECT_FALSE(fs::exists(path));
    // DeleteFileW failing with ERROR_FILE_NOT_FOUND shows nothing was left for the disk test's own
    // deletion.
    EXPECT_FALSE(DeleteFileW(path.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ScratchFileTest, ReplacesWhateverLiesAtThePath) {
    const fs::path path = folder_ / "Speed.txt";
    std::ofstream(path) << "planted by someone else";
    // A read-only, hidden file must not keep CreateScratchFile from taking over the path.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    auto file = CreateScratchFile(path.string());
    file->Write("new", 3);
    EXPECT_EQ(ContentWhileOpen(path), "new");
    EXPECT_EQ(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    file->Close();
}

TEST_F(ScratchFileTest, RaisesWithTheSystemCodeWhenItCannotCreate) {
    try {
        // The "missing" subfolder is never created, so creation fails with ERROR_PATH_NOT_FOUND;
        // FAIL is reached only if nothing was raised.
        CreateScratchFile((folder_ / "missing" / "Speed.txt").string());
        FAIL() << "nothing was raised";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, ERROR_PATH_NOT_FOUND);
        EXPECT_NE(e.Message().find("Speed.txt"), std::string::npos) << e.Message();
    }
}

}  // namespace
}  // namespace rigmeter
