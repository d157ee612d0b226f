#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "pcinfo/os_info.h"
#include "pcinfo/pc_system.h"
#include "pcinfo/system_info.h"

namespace rigmeter {
namespace {

TEST(WindowsPcSystem, ReportsThisMachinesFigures) {
    const auto system = MakeWindowsPcSystem();
    std::vector<std::string> log;
    const SystemInformation info = GetPCInfo(*system, [&](const std::string& line) { log.push_back(line); });
    for (const CaptionValue* row :
         {&info.operatingSystem, &info.osLanguage, &info.processor, &info.numberOfCores, &info.totalMemory,
          &info.availableMemory, &info.allocatedMemory, &info.displayMode, &info.userRights, &info.freeHardDiskSpace})
        std::printf("%-22s %s\n", row->caption.c_str(), row->value.c_str());

    EXPECT_EQ(log, std::vector<std::string>{"GetAndDisplayPCInfo"});
    EXPECT_NE(info.operatingSystem.value.find(" build "), std::string::npos);
    EXPECT_FALSE(info.osLanguage.value.empty());
    EXPECT_FALSE(info.processor.value.empty());
    EXPECT_GE(std::stoi(info.numberOfCores.value), 1);
    EXPECT_GT(std::stoll(info.parameterRows.at(1).value), 0);
    EXPECT_LE(std::stoll(info.parameterRows.at(2).value), std::stoll(info.parameterRows.at(1).value));
    EXPECT_TRUE(info.allocatedMemory.value.ends_with(" KB") || info.allocatedMemory.value.ends_with(" MB"))
        << info.allocatedMemory.value;
    EXPECT_NE(info.displayMode.value.find(" bit"), std::string::npos);
    EXPECT_TRUE(info.userRights.value == "User has administrator rights" ||
                info.userRights.value == "User has no administrator rights");
}

TEST(WindowsPcSystem, FindsTheFixedDriveC) {
    const auto system = MakeWindowsPcSystem();
    const std::vector<FixedDrive> drives = QueryFixedDrives(*system);
    const auto c = std::find_if(drives.begin(), drives.end(), [](const FixedDrive& d) { return d.letter == 'C'; });
    ASSERT_NE(c, drives.end());
    EXPECT_GT(c->totalBytes, 0u);
    EXPECT_LE(c->freeBytesForUser, c->totalBytes);
    const DriveSummary summary = DescribeFixedDrives(drives);
    EXPECT_NE(summary.freeSpaceText.find(" GB on C drive"), std::string::npos);
}

// The registry lists every logical processor of every processor group. The system's own count
// for comparison is that of all groups: the one in SYSTEM_INFO stops at 32 for a 32-bit program
// and at the program's own group, so it is short on larger machines.
TEST(WindowsPcSystem, CountsTheLogicalProcessorsTheSystemReports) {
    const auto system = MakeWindowsPcSystem();
    const DWORD processors = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    ASSERT_GE(processors, 1u);
    EXPECT_EQ(NumberOfProcessors(system->ProcessorKeys()), static_cast<int>(processors));
}

TEST(WindowsPcSystem, ScreenModeMatchesTheSystemMetrics) {
    const ScreenMode screen = MakeWindowsPcSystem()->Screen();
    EXPECT_EQ(screen.width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(screen.height, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GT(screen.bitsPerPixel * screen.colourPlanes, 0);
}

TEST(GetOsInfo, ReadsTheTrueVersionOnce) {
    const TOS first = GetOsInfo();
    const TOS second = GetOsInfo();
    EXPECT_EQ(first.description, second.description);
    EXPECT_TRUE(first.winNt);
    EXPECT_GE(first.major, 5u);
    EXPECT_GT(first.build, 0u);
    // Without a manifest GetVersionEx stops at 6.2; the true version is at least that.
    OSVERSIONINFOW shimmed{};
    shimmed.dwOSVersionInfoSize = sizeof shimmed;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ASSERT_TRUE(GetVersionExW(&shimmed));
#pragma GCC diagnostic pop
    EXPECT_GE(first.major * 100 + first.minor, shimmed.dwMajorVersion * 100 + shimmed.dwMinorVersion);
    if (first.major >= 10) {
        EXPECT_EQ(first.Enum, TOsEnum::osWinNtNew);
    }
}

// The Windows suite runs once more on a Wine that reports another Windows version (see
// scripts/lib.sh); the program must see the version that run stands for.
TEST(GetOsInfo, SeesTheWindowsVersionTheTestRunAskedFor) {
    const char* asked = std::getenv("RIGMETER_WINDOWS_VERSION");
    if (!asked) GTEST_SKIP() << "no Windows version asked for";
    const std::map<std::string, std::pair<unsigned, unsigned>> versions = {{"win7", {6, 1}}, {"win10", {10, 0}}};
    const auto wanted = versions.find(asked);
    ASSERT_NE(wanted, versions.end()) << asked;
    const TOS os = GetOsInfo();
    EXPECT_EQ(std::make_pair(os.major, os.minor), wanted->second) << os.description;
}

}  // namespace
}  // namespace rigmeter
