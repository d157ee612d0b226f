#include "speedtest/scratch_file_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/errors.h"

namespace rigmeter {
namespace {

namespace fs = std::filesystem;

std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ScratchFileTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("rigmeter-scratch-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        for (const auto& entry : fs::directory_iterator(folder_))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(ScratchFileTest, WritesThroughTheBufferedWriter) {
    const fs::path path = folder_ / "Speed.txt";
    auto file = CreateScratchFile(path.string());
    BufferedTextWriter writer(*file);
    writer.Write(std::string(200, 'a') + "\r\n");
    writer.Flush();
    file->Close();
    EXPECT_EQ(Content(path), std::string(200, 'a') + "\r\n");
}

TEST_F(ScratchFileTest, ReplacesWhateverLiesAtThePath) {
    const fs::path path = folder_ / "Speed.txt";
    std::ofstream(path) << "planted by someone else";
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    auto file = CreateScratchFile(path.string());
    file->Write("new", 3);
    file->Close();
    EXPECT_EQ(Content(path), "new");
    EXPECT_EQ(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(ScratchFileTest, RaisesWithTheSystemCodeWhenItCannotCreate) {
    try {
        CreateScratchFile((folder_ / "missing" / "Speed.txt").string());
        FAIL() << "nothing was raised";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, ERROR_PATH_NOT_FOUND);
        EXPECT_NE(e.Message().find("Speed.txt"), std::string::npos) << e.Message();
    }
}

}  // namespace
}  // namespace rigmeter
