#include "errors/trace_package.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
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

// The files in the output folder: after any failure, only what was there before.
std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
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
        const bool ascii = std::all_of(name, name + std::strlen(name), [](char c) { return c >= 0; });
        EXPECT_EQ((info.flag & 0x800) != 0, !ascii) << name << ": the UTF-8 flag marks non-ASCII names";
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

    std::vector<std::string> Collected() { return CollectedFrom(logs_); }
    static std::vector<std::string> CollectedFrom(const fs::path& folder) {
        std::vector<std::string> files;
        CollectTraceFiles(files, Utf8(folder.wstring()), "Rigmeter*.*");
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

    EXPECT_EQ(NamesIn(root_ / "out"), std::vector<std::string>{"PC_2612121600.qvz"});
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

// A package that cannot be completed or cannot take the target's place raises with the system's
// reason, leaves the old package as it was and removes what it wrote.
TEST_F(TracePackageTest, AnOldPackageHeldOpenElsewhereIsKept) {
    WriteLog("Rigmeter20261212.log", "x");
    const fs::path target = root_ / "out" / "PC_2612121601.qvz";
    std::ofstream(target) << "old";
    HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        BuildTracePackage(target.string(), Collected());
        ADD_FAILURE() << "nothing was raised";
    } catch (const EqvInOutError& e) {
        // A file held open without leave to delete it cannot be replaced: in use, or access denied.
        EXPECT_TRUE(e.ErrorCode == ERROR_SHARING_VIOLATION || e.ErrorCode == ERROR_ACCESS_DENIED) << e.Message();
        EXPECT_EQ(e.Message().rfind("Cannot replace " + target.string() + ": ", 0), 0u) << e.Message();
    }
    CloseHandle(held);
    EXPECT_EQ(Content(target), "old");
    EXPECT_EQ(NamesIn(root_ / "out"), std::vector<std::string>{"PC_2612121601.qvz"});
}

TEST_F(TracePackageTest, ALockedLogKeepsTheOldPackage) {
    const fs::path first = WriteLog("Rigmeter1.log", "first");
    const fs::path locked = WriteLog("Rigmeter2.log", "locked");
    HANDLE held = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const fs::path target = root_ / "out" / "PC_2612121602.qvz";
    std::ofstream(target) << "the package of a minute ago";
    try {
        BuildTracePackage(target.string(), {first.string(), locked.string()});
        ADD_FAILURE() << "no error";
    } catch (const EqvInOutError& e) {
        EXPECT_EQ(e.Message(), std::string("Cannot read file: ") + std::strerror(EACCES));
        EXPECT_EQ(e.sData, locked.string());
    }
    CloseHandle(held);
    EXPECT_EQ(Content(target), "the package of a minute ago");
    EXPECT_EQ(NamesIn(root_ / "out"), std::vector<std::string>{"PC_2612121602.qvz"}) << "nothing half-made is left";
}

TEST_F(TracePackageTest, AMissingFolderLeavesNothingBehind) {
    WriteLog("Rigmeter1.log", "kept");
    const fs::path target = root_ / "out" / "no such folder" / "PC_2612121604.qvz";
    try {
        BuildTracePackage(target.string(), Collected());
        ADD_FAILURE() << "no error";
    } catch (const EqvInOutError& e) {
        EXPECT_EQ(e.ErrorCode, ERROR_PATH_NOT_FOUND) << e.Message();
    }
    EXPECT_TRUE(fs::is_empty(root_ / "out"));
}

// The old way deleted the old package first and swallowed a failed rename; now a target that
// cannot be replaced is an error and nothing is left under another name.
TEST_F(TracePackageTest, AFolderInTheWayIsAnError) {
    WriteLog("Rigmeter1.log", "kept");
    const fs::path target = root_ / "out" / "PC_2612121603.qvz";
    fs::create_directory(target);
    EXPECT_THROW(BuildTracePackage(target.string(), Collected()), EqvInOutError);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(NamesIn(root_ / "out"), std::vector<std::string>{"PC_2612121603.qvz"});
}

// Leaves a package and its logs for the check with unzip and 7-Zip that runs after this test.
// The logs lie in a temporary folder under a user whose name the DOS code page lacks; the check
// reads the names back with each tool.
TEST_F(TracePackageTest, WritesAPackageForTheZipToolsToCheck) {
    WriteLog("Rigmeter20261211.log", "15:07:24 FormShow\r\n");
    std::string big;
    for (int i = 0; i < 3000; ++i) big += "   Error : Cannot delete file (32) " + std::to_string(i) + "\r\n";
    WriteLog("Rigmeter20261212.log", big);
    const fs::path temp = root_ / L"J\u00f6rg \u0436\u4e2d" / "Temp";
    fs::create_directories(temp);
    for (const auto& log : fs::directory_iterator(logs_)) fs::copy_file(log.path(), temp / log.path().filename());
    BuildTracePackage((root_ / "checked.qvz").string(), CollectedFrom(temp));
    std::ofstream(root_ / "entry-prefix.txt") << TraceEntryName(Utf8(temp.wstring()) + "\\");
    const auto entries = ReadPackage(root_ / "checked.qvz");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[0].name.find("J\xC3\xB6rg \xD0\xB6\xE4\xB8\xAD/Temp/Rigmeter2026121"), std::string::npos)
        << entries[0].name;
}

}  // namespace
}  // namespace rigmeter
