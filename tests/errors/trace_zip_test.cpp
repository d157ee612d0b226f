#include "errors/trace_zip.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "support/errors.h"

namespace rigmeter {
namespace {

namespace fs = std::filesystem;

TEST(TraceEntryName, DropsTheDriveAndUsesForwardSlashes) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\Users\\user1\\AppData\\Local\\Temp\\Rigmeter20261212.log",
         "Users/user1/AppData/Local/Temp/Rigmeter20261212.log"},
        {"d:\\Rigmeter.log", "Rigmeter.log"},
        {"\\\\server\\share\\logs\\Rigmeter.log", "logs/Rigmeter.log"},
        {"\\Temp\\Rigmeter.log", "Temp/Rigmeter.log"},
        {"/tmp/logs/Rigmeter.log", "tmp/logs/Rigmeter.log"},
    };
    for (const auto& c : cases) EXPECT_EQ(TraceEntryName(c.path), c.name) << c.path;
}

TEST(ProposedTraceName, IsComputerNameAndMinuteStamp) {
    EXPECT_EQ(ProposedTraceName("DESK-42", {2026, 12, 5, 9, 7}), "DESK-42_2612050907.qvz");
    EXPECT_EQ(ProposedTraceName("PC", {2009, 1, 31, 23, 59}), "PC_0901312359.qvz");
    EXPECT_EQ(ProposedTraceName("", {2026, 12, 5, 0, 0}), "_2612050000.qvz");
}

#ifndef _WIN32
// The zip tools run on the build machine, so these tests are native only.
constexpr const char* kPassword = "Qu4ilM0ssyHarb0rW@kesB3foreDawn";

// A package of three logs (compressible text, random bytes, empty) built in a fresh folder, and
// checked with the zip tools people will open it with.
class TracePackageTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("rigmeter-zip-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "logs");
        std::string text;
        for (int i = 0; i < 2000; ++i)
            text += "15:07:24 CheckHardDiskSpeed\r\n   Error : line " + std::to_string(i) + "\r\n";
        std::string noise(40000, '\0');
        std::mt19937 random(7);
        for (char& c : noise) c = static_cast<char>(random());
        files_ = {{"Rigmeter20261211.log", text}, {"Rigmeter20261212.bin", noise}, {"Rigmeter-empty.log", ""}};
        TraceZip zip((folder_ / "trace.qvz").string(), kPassword);
        for (const auto& [name, content] : files_) {
            const fs::path path = folder_ / "logs" / name;
            std::ofstream(path, std::ios::binary) << content;
            zip.AddFile(path.string());
        }
        zip.Close();
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string EntryName(const std::string& file) const { return TraceEntryName((folder_ / "logs" / file).string()); }

    // Runs a shell command; its output, and its exit status in `status`.
    static std::string Run(const std::string& command, int& status) {
        std::string output;
        FILE* pipe = popen((command + " 2>&1").c_str(), "r");
        char buffer[4096];
        std::size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
        status = pclose(pipe);
        return output;
    }

    std::string Archive() const { return (folder_ / "trace.qvz").string(); }

    fs::path folder_;
    std::vector<std::pair<std::string, std::string>> files_;
};

TEST_F(TracePackageTest, UnzipExtractsEveryLogUnchangedWithThePassword) {
    for (const auto& [name, content] : files_) {
        int status = 0;
        const std::string out =
            Run("unzip -p -P '" + std::string(kPassword) + "' " + Archive() + " '" + EntryName(name) + "'", status);
        EXPECT_EQ(status, 0) << name;
        EXPECT_EQ(out, content) << name;
    }
}

TEST_F(TracePackageTest, SevenZipAndPythonAgreeOnNamesMethodsAndPassword) {
    int status = 0;
    const std::string script =
        "import zipfile,sys\n"
        "z=zipfile.ZipFile(sys.argv[1])\n"
        "for i in z.infolist(): print(i.filename, i.compress_type, i.flag_bits & 1, len(z.read(i, "
        "pwd=sys.argv[2].encode())))\n";
    std::ofstream(folder_ / "check.py") << script;
    const std::string listing =
        Run("python3 " + (folder_ / "check.py").string() + " " + Archive() + " '" + kPassword + "'", status);
    ASSERT_EQ(status, 0) << listing;
    std::ostringstream expected;
    expected << EntryName(files_[0].first) << " 8 1 " << files_[0].second.size() << "\n"
             << EntryName(files_[1].first) << " 0 1 " << files_[1].second.size() << "\n"
             << EntryName(files_[2].first) << " 0 1 0\n";
    EXPECT_EQ(listing, expected.str()) << "text deflated, random bytes and the empty file stored, all encrypted";

    const fs::path out = folder_ / "7z-out";
    const std::string sevenZip =
        Run("7z x -y -p'" + std::string(kPassword) + "' -o" + out.string() + " " + Archive(), status);
    ASSERT_EQ(status, 0) << sevenZip;
    std::ifstream extracted(out / EntryName(files_[0].first), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(extracted), {}), files_[0].second);
}

// A wrong password passes the format's one-byte check of an entry 1 time in 256: the tools then
// decrypt garbage, which fails its checksum. Either way they fail, and no extracted file holds the
// original bytes, whatever its size.
TEST_F(TracePackageTest, NothingIsExtractedWithoutThePassword) {
    int status = 0;
    const fs::path unzipped = folder_ / "unzip-wrong";
    const fs::path sevenZipped = folder_ / "7z-wrong";
    const std::string unzip = Run("unzip -o -P wrong -d " + unzipped.string() + " " + Archive(), status);
    EXPECT_NE(status, 0) << unzip;
    const std::string sevenZip = Run("7z x -y -pwrong -o" + sevenZipped.string() + " " + Archive(), status);
    EXPECT_NE(status, 0) << sevenZip;
    for (const auto& [name, content] : files_) {
        if (content.empty()) continue;  // an empty entry has no data to protect
        for (const fs::path& out : {unzipped / EntryName(name), sevenZipped / EntryName(name)}) {
            std::ifstream extracted(out, std::ios::binary);
            EXPECT_FALSE(extracted && std::string(std::istreambuf_iterator<char>(extracted), {}) == content) << out;
        }
    }
}

// A drive that fills up: the error carries the system's reason.
TEST(TraceZip, AFullDriveIsReportedAsSuch) {
    ASSERT_TRUE(fs::exists("/dev/full"));
    const fs::path log = fs::temp_directory_path() / ("Rigmeter-full-" + std::to_string(::getpid()) + ".log");
    std::ofstream(log, std::ios::binary) << std::string(100000, 'x');
    try {
        TraceZip zip("/dev/full", kPassword);
        zip.AddFile(log.string());
        zip.Close();
        ADD_FAILURE() << "no error";
    } catch (const EqvInOutError& e) {
        EXPECT_NE(e.Message().find(std::strerror(ENOSPC)), std::string::npos) << e.Message();
    }
    fs::remove(log);
}

#endif

TEST(TraceZip, RaisesWhenTheArchiveOrAFileCannotBeOpened) {
    EXPECT_THROW(TraceZip((fs::temp_directory_path() / "no-such-folder" / "x.zip").string(), "pw"), EqvInOutError);
    const fs::path archive = fs::temp_directory_path() / "rigmeter-zip-missing.zip";
    TraceZip zip(archive.string(), "pw");
    EXPECT_THROW(zip.AddFile((fs::temp_directory_path() / "no-such-folder" / "Rigmeter.log").string()), EqvInOutError);
    zip.Close();
    fs::remove(archive);
}

// Sets a file's last-write time to `secondsSince1970` through the system itself: the C++ library
// of the 32-bit build sets and reads no time after 2038.
void SetLastWriteTime(const fs::path& file, std::int64_t secondsSince1970) {
#ifdef _WIN32
    const std::uint64_t ticks = static_cast<std::uint64_t>(secondsSince1970 + 11644473600LL) * 10000000ULL;
    const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    const HANDLE handle =
        CreateFileW(file.wstring().c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(handle, nullptr, nullptr, &time));
    CloseHandle(handle);
#else
    const timespec times[2] = {{static_cast<time_t>(secondsSince1970), 0}, {static_cast<time_t>(secondsSince1970), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
#endif
}

// The entry keeps its file's last-write time, also after 2038, which the 32-bit build's time_t
// cannot hold: read back from the first local header's DOS date (year - 1980, month, day). Noon
// UTC is the same day in every time zone.
TEST(TraceZip, AnEntryDatedAfter2038KeepsItsDate) {
    const fs::path folder = fs::temp_directory_path() / "rigmeter-zip-2040";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path log = folder / "Rigmeter20400615.log";
    std::ofstream(log, std::ios::binary) << "15:07:24 CheckHardDiskSpeed\r\n";
    SetLastWriteTime(log, 2223374400);  // 2040-06-15 12:00 UTC
    const fs::path archive = folder / "trace.qvz";
    {
        TraceZip zip(archive.string(), "pw");
        zip.AddFile(log.string());
        zip.Close();
    }
    std::string bytes;
    {
        std::ifstream in(archive, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::remove_all(folder);
    ASSERT_GE(bytes.size(), 14u);
    ASSERT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4));
    const unsigned date = static_cast<unsigned char>(bytes[12]) | (static_cast<unsigned char>(bytes[13]) << 8);
    EXPECT_EQ((date >> 9) + 1980, 2040u);
    EXPECT_EQ((date >> 5) & 0x0f, 6u);
    EXPECT_EQ(date & 0x1f, 15u);
}

}  // namespace
}  // namespace rigmeter
