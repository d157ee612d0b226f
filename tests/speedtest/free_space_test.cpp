/*
 * Checks the free disk space test and the detection of an earlier Tintarel installation.
 * CheckFreeSpace is driven by a lambda that reports free gigabytes per drive letter, together with
 * a log callback. The table compares its answer, upgrade flag and the needs it weighed, turned
 * into text by NeedText. IsTintarelAlreadyInstalled is driven by FakeMarker, whose three answers
 * are set per case.
 */
#include "speedtest/free_space.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

namespace rigmeter {
namespace {

// The three answers CheckFreeSpace gives on success; a failed check answers with an empty text
// instead.
constexpr const char* kOk = "OK";
constexpr const char* kWindowsDir = "There is not enough hard disk space in Windows directory";
constexpr const char* kTintarel = "There is not enough hard disk space to install Tintarel";

// A requirement as "drive:needed/available", the database's need marked with "+db".
std::string NeedText(const FreeSpaceNeed& need) {
    char available[32];
    // %g prints the available figure without trailing zeros, so 8.001 and 100 appear just as the
    // table writes them.
    std::snprintf(available, sizeof available, "%g", need.availableGB);
    return need.drive + ":" + std::to_string(need.neededGB) + "/" + available + (need.databaseIncluded ? "+db" : "");
}

struct SpaceCase {
    const char* name;
    const char* selected;
    std::map<std::string, double> free;
    bool installed;
    const char* answer;
    std::vector<std::string> needs;  // the figures the check compared, chosen drive first
};

class CheckFreeSpaceTest : public testing::TestWithParam<SpaceCase> {};

TEST_P(CheckFreeSpaceTest, ComparesStrictlyWithTheRightNeeds) {
    const SpaceCase& c = GetParam();
    // A drive missing from the map reports 0 GB, which the last case uses for C.
    auto freeOf = [&](const std::string& drive) { return c.free.count(drive) ? c.free.at(drive) : 0.0; };
    // By default, a drive shared by both needs 8 GB, or 3 on an upgrade. On separate drives the
    // chosen one needs 1 and C, the Windows drive, needs 7 or 2 including the database. Available
    // space must exceed the need, so 8 of 8 fails while 8.001 passes, and the chosen letter
    // matches in any case.
    const FreeSpaceCheck check = CheckFreeSpace(c.selected, "C:\\Windows", freeOf, c.installed, FreeSpaceRequirements{},
                                                [](const std::string&) {});
    EXPECT_EQ(check.answer, c.answer) << c.name;
    EXPECT_EQ(check.Enough(), std::string(c.answer) == kOk) << c.name;
    EXPECT_EQ(check.upgrade, c.installed) << c.name;
    std::vector<std::string> needs;
    for (const FreeSpaceNeed& need : check.needs) needs.push_back(NeedText(need));
    EXPECT_EQ(needs, c.needs) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    CheckFreeSpaceTest,
    testing::Values(
        SpaceCase{"shared drive, exactly the need", "C", {{"C", 8.0}}, false, kWindowsDir, {"C:8/8+db"}},
        SpaceCase{"shared drive, a little more", "c", {{"C", 8.001}}, false, kOk, {"C:8/8.001+db"}},
        SpaceCase{"shared drive, upgrade needs 3", "C", {{"C", 3.5}}, true, kOk, {"C:3/3.5+db"}},
        SpaceCase{"database does not fit on C",
                  "D",
                  {{"C", 7.0}, {"D", 100}},
                  false,
                  kWindowsDir,
                  {"D:1/100", "C:7/7+db"}},
        SpaceCase{"Tintarel does not fit on D", "D", {{"C", 50}, {"D", 1.0}}, false, kTintarel, {"D:1/1", "C:7/50+db"}},
        SpaceCase{"both fit", "D", {{"C", 50}, {"D", 1.5}}, false, kOk, {"D:1/1.5", "C:7/50+db"}},
        SpaceCase{"upgrade needs 2 on C", "D", {{"C", 2.5}, {"D", 1.5}}, true, kOk, {"D:1/1.5", "C:2/2.5+db"}},
        SpaceCase{"Windows drive not listed", "D", {{"D", 500}}, false, kWindowsDir, {"D:1/500", "C:7/0+db"}}),
    [](const testing::TestParamInfo<SpaceCase>& info) { return "Case" + std::to_string(info.index); });

TEST(CheckFreeSpace, LogsTheSharedDriveFigures) {
    std::vector<std::string> log;
    CheckFreeSpace(
        "C", "C:\\Windows", [](const std::string&) { return 123.4567; }, false, FreeSpaceRequirements{},
        [&](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(log, (std::vector<std::string>{"   not Upgrade", "   Windows drive :8",
                                             "   Available space :            123.457"}));
}

// An exception from the space lookup is caught, leaving no answer and no needs, and its message is
// logged indented.
TEST(CheckFreeSpace, AFailedCheckAnswersEmptyAndIsNotEnough) {
    std::vector<std::string> log;
    const FreeSpaceCheck check = CheckFreeSpace(
        "D", "C:\\Windows", [](const std::string&) -> double { throw std::runtime_error("drive list gone"); }, false,
        FreeSpaceRequirements{}, [&](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(check.answer, "");
    EXPECT_FALSE(check.Enough());
    EXPECT_TRUE(check.needs.empty());
    EXPECT_EQ(log.back(), "   drive list gone");
}

class FakeMarker : public InstallationMarker {
public:
    // The defaults describe an installation that is found; each case overrides all three.
    bool exists = true;
    std::optional<std::string> path = std::string("C:\\Program Files\\Tintarel");
    bool directoryThere = true;
    bool KeyExists() override { return exists; }
    std::optional<std::string> InstallPath() override { return path; }
    bool DirectoryExists(const std::string&) override { return directoryThere; }
};

// Installed only when the key exists, a non-empty path is recorded and that folder exists. A
// missing key logs no path, and a missing path logs Could not open.
TEST(IsTintarelAlreadyInstalled, NeedsARecordedFolderThatExists) {
    const struct {
        bool exists;
        std::optional<std::string> path;
        bool directoryThere;
        bool installed;
        std::vector<std::string> log;
    } cases[] = {
        {true, "C:\\T", true, true, {"IsTintarelAlreadyInstalled", "Key exists", "sValueC:\\T"}},
        {true, "C:\\T", false, false, {"IsTintarelAlreadyInstalled", "Key exists", "sValueC:\\T"}},
        {true, "", true, false, {"IsTintarelAlreadyInstalled", "Key exists", "sValue"}},
        {true, std::nullopt, true, false, {"IsTintarelAlreadyInstalled", "Key exists", "Could not open"}},
        {false, "C:\\T", true, false, {"IsTintarelAlreadyInstalled", "Key exists: Software\\Tintarel"}},
    };
    for (const auto& c : cases) {
        FakeMarker marker;
        marker.exists = c.exists;
        marker.path = c.path;
        marker.directoryThere = c.directoryThere;
        std::vector<std::string> log;
        EXPECT_EQ(IsTintarelAlreadyInstalled(marker, [&](const std::string& line) { log.push_back(line); }),
                  c.installed);
        EXPECT_EQ(log, c.log);
    }
}

}  // namespace
}  // namespace rigmeter
