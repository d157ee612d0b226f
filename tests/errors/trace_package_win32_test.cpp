#include "errors/trace_package.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <unzip.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "errors/trace_zip.h"
#include "support/errors.h"
#include "support/win32_text.h"

namespace rigmeter {
namespace {

namespace fs = std::filesystem;

std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct PackageEntry {
    std::string name;
    std::uint32_t crc;
    std::uint64_t size;
};

// The entries of an archive as its directory lists them. Decrypting them is left to the zip
// tools of the check that runs after these tests; here the names, the encryption flag and the
// checksum of the original content are compared.
std::vector<PackageEntry> ReadPackage(const fs::path& path) {
    std::vector<PackageEntry> entries;
    unzFile zip = unzOpen64(path.string().c_str());
    if (!zip) {
        ADD_FAILURE() << "cannot open " << path;
        return entries;
    }
    for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info64 info;
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        EXPECT_TRUE(info.flag & 1) << name << " is encrypted";
        entries.push_back({name, static_cast<std::uint32_t>(info.crc), info.uncompressed_size});
    }
    unzClose(zip);
    return entries;
}

// Checks that an entry holds exactly `content` (same size and checksum).
void ExpectHolds(const PackageEntry& entry, const std::string& content) {
    EXPECT_EQ(entry.size, content.size()) << entry.name;
    EXPECT_EQ(entry.crc, crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())))
        << entry.name;
}

// A folder of logs in the test's working folder (which the native check reads afterwards).
class TracePackageTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::absolute("trace-out");
        logs_ = root_ / "logs";
        fs::remove_all(root_);
        fs::create_directories(logs_);
        fs::create_directories(root_ / "out");
    }

    fs::path WriteLog(const std::string& name, const std::string& content, DWORD attributes = 0) {
        const fs::path path = logs_ / name;
        std::ofstream(path, std::ios::binary) << content;
        if (attributes) SetFileAttributesW(path.c_str(), attributes);
        return path;
    }

    std::vector<std::string> Collected() {
        std::vector<std::string> files;
        CollectTraceFiles(files, logs_.string(), "Rigmeter*.*");
        return files;
    }

    fs::path root_, logs_;
};

TEST_F(TracePackageTest, CollectsTheToolsLogsOnly) {
    WriteLog("Rigmeter20261211.log", "a");
    WriteLog("RIGMETER20261212.log", "b");
    WriteLog("Rigmeter-hidden.log", "c", FILE_ATTRIBUTE_HIDDEN);
    WriteLog("Rigmeter-readonly.log", "d", FILE_ATTRIBUTE_READONLY);
    WriteLog("Rigmeter-system.log", "e", FILE_ATTRIBUTE_SYSTEM);
    WriteLog("Other.log", "f");
    fs::create_directory(logs_ / "RigmeterFolder");

    std::vector<std::string> files = {"kept"};
    CollectTraceFiles(files, logs_.string(), "Rigmeter*.*");
    std::sort(files.begin() + 1, files.end());
    const std::string base = logs_.string() + "\\";
    EXPECT_EQ(files, (std::vector<std::string>{"kept", base + "RIGMETER20261212.log", base + "Rigmeter-hidden.log",
                                               base + "Rigmeter-readonly.log", base + "Rigmeter20261211.log"}));
    for (const char* name : {"Rigmeter-hidden.log", "Rigmeter-readonly.log", "Rigmeter-system.log"})
        SetFileAttributesW((logs_ / name).c_str(), FILE_ATTRIBUTE_NORMAL);

    std::vector<std::string> none = {"kept"};
    CollectTraceFiles(none, logs_.string(), "Nothing*.*");
    EXPECT_EQ(none, std::vector<std::string>{"kept"});
}

TEST_F(TracePackageTest, WritesTheLogsEncryptedUnderTheirPathsAndReplacesAnOldPackage) {
    const std::string day1 = "15:07:24 FormShow\r\n   OS is : Windows 10\r\n";
    std::string day2;
    for (int i = 0; i < 500; ++i) day2 += "16:00:0" + std::to_string(i % 10) + " CheckHardDiskSpeed\r\n";
    WriteLog("Rigmeter20261211.log", day1);
    WriteLog("Rigmeter20261212.log", day2);
    const fs::path target = root_ / "out" / "PC_2612121600.qvz";
    std::ofstream(target) << "an older package of the same minute";

    BuildTracePackage(target.string(), Collected());

    EXPECT_FALSE(fs::exists(target.string() + ".zip"));
    const auto entries = ReadPackage(target);
    ASSERT_EQ(entries.size(), 2u);
    const std::string prefix = TraceEntryName(logs_.string() + "\\");
    EXPECT_EQ(prefix.find(':'), std::string::npos);
    EXPECT_EQ(prefix.find('\\'), std::string::npos);
    std::map<std::string, PackageEntry> byName;
    for (const PackageEntry& entry : entries) byName.emplace(entry.name, entry);
    ASSERT_EQ(byName.count(prefix + "Rigmeter20261211.log"), 1u);
    ASSERT_EQ(byName.count(prefix + "Rigmeter20261212.log"), 1u);
    ExpectHolds(byName.at(prefix + "Rigmeter20261211.log"), day1);
    ExpectHolds(byName.at(prefix + "Rigmeter20261212.log"), day2);
}

TEST_F(TracePackageTest, ALockedOldPackageStopsBeforeAnythingIsWritten) {
    WriteLog("Rigmeter20261212.log", "x");
    const fs::path target = root_ / "out" / "PC_2612121601.qvz";
    std::ofstream(target) << "old";
    HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        BuildTracePackage(target.string(), Collected());
        ADD_FAILURE() << "nothing was raised";
    } catch (const EDeleteFileL& e) {
        EXPECT_EQ(e.Message(), "Cannot delete file (32)");
    }
    CloseHandle(held);
    EXPECT_FALSE(fs::exists(target.string() + ".zip"));
    EXPECT_EQ(Content(target), "old");
}

TEST_F(TracePackageTest, AnUnreadableLogStillLeavesThePackageWithTheEntriesBeforeIt) {
    const fs::path first = WriteLog("Rigmeter1.log", "first");
    const fs::path locked = WriteLog("Rigmeter2.log", "locked");
    HANDLE held = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const fs::path target = root_ / "out" / "PC_2612121602.qvz";
    EXPECT_THROW(BuildTracePackage(target.string(), {first.string(), locked.string()}), EqvInOutError);
    CloseHandle(held);
    const auto entries = ReadPackage(target);
    ASSERT_EQ(entries.size(), 1u);
    ExpectHolds(entries[0], "first");
}

TEST_F(TracePackageTest, AFailedFinalRenameKeepsTheZipAndIsNoError) {
    WriteLog("Rigmeter1.log", "kept");
    const fs::path target = root_ / "out" / "PC_2612121603.qvz";
    fs::create_directory(target);  // a folder in the way cannot be replaced
    EXPECT_NO_THROW(BuildTracePackage(target.string(), Collected()));
    const auto entries = ReadPackage(target.string() + ".zip");
    ASSERT_EQ(entries.size(), 1u);
    ExpectHolds(entries[0], "kept");
}

// Leaves a package and its logs for the check with unzip and 7-Zip that runs after this test.
TEST_F(TracePackageTest, WritesAPackageForTheZipToolsToCheck) {
    WriteLog("Rigmeter20261211.log", "15:07:24 FormShow\r\n");
    std::string big;
    for (int i = 0; i < 3000; ++i) big += "   Error : Cannot delete file (32) " + std::to_string(i) + "\r\n";
    WriteLog("Rigmeter20261212.log", big);
    BuildTracePackage((root_ / "checked.qvz").string(), Collected());
    std::ofstream(root_ / "entry-prefix.txt") << TraceEntryName(logs_.string() + "\\");
    ASSERT_TRUE(fs::exists(root_ / "checked.qvz"));
}

}  // namespace
}  // namespace rigmeter
