/*
 * Checks GetPCInfo on a FakePcSystem set up as a Windows 7 desk PC: the caption and value of each
 * label, the parameter rows and the drive list. It then checks the helpers those texts come from,
 * one number or edge case at a time. Covered are blank collapsing, processor counting and naming,
 * physical and allocated memory texts, display mode and the fixed-drive summary. FakePcSystem also
 * records which drive roots were asked for space and how many drive kinds were queried, so the
 * tests can check what GetPCInfo asked of the system.
 */
#include "pcinfo/system_info.h"

#include <gtest/gtest.h>

#include "fake_pc_system.h"

namespace rigmeter {
namespace {

// Binary units, so 8589934592 bytes is 8192 MB and every GB figure below is 1024 MB.
constexpr std::uint64_t kMB = 1024ull * 1024;
constexpr std::uint64_t kGB = kMB * 1024;

// A Windows 7 desk PC with two fixed drives, a DVD and a network share.
FakePcSystem Windows7Pc() {
    FakePcSystem pc;
    pc.os.major = 6;
    pc.os.minor = 1;
    pc.os.build = 7601;
    pc.os.servicePackText = "Service Pack 1";
    pc.os.servicePackMajor = 1;
    pc.os.x64 = true;
    pc.language = "German";
    // Key "0" carries the name, with blank runs and edge blanks that the Processor label has to
    // collapse. Four named keys make four cores.
    pc.processors = {
        {"0", "  Intel(R) Core(TM)   i5-2400  CPU @ 3.10GHz "}, {"1", "Intel"}, {"2", "Intel"}, {"3", "Intel"}};
    // Total first, then available: 3 GB plus 700 MB is 3772 MB.
    pc.memory = {8589934592ull, 3 * kGB + 700 * kMB};
    // 10318848 bytes divided by 1048576 is 9.8408, which shows as 9.84 MB with this machine's
    // decimal comma.
    pc.allocated = 10318848;
    pc.decimalSeparator = ",";
    // Width, height, bits per plane and planes.
    pc.screen = {1920, 1080, 32, 1};
    pc.administrator = true;
    // C shows 114/465 GB because 123456789012 and 500107862016 bytes are 114.98 and 465.76 GB,
    // truncated. D and Z are not fixed drives, so they appear neither in the label nor in the
    // list.
    pc.drives = {{'C', {DriveKind::fixed, {123456789012ull, 500107862016ull}}},
                 {'D', {DriveKind::cdrom, {}}},
                 {'E', {DriveKind::fixed, {2 * kGB, 1000 * kGB}}},
                 {'Z', {DriveKind::remote, {kGB, kGB}}}};
    return pc;
}

TEST(GetPCInfo, GivesEveryLabelInTheTabsOrder) {
    FakePcSystem pc = Windows7Pc();
    std::vector<std::string> log;
    const SystemInformation info = GetPCInfo(pc, [&](const std::string& line) { log.push_back(line); });

    // A whole gathering logs exactly one line.
    EXPECT_EQ(log, std::vector<std::string>{"GetAndDisplayPCInfo"});
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Operating system", "Windows 7 x64 Service Pack 1 build 7601"},
        {"OS language", "German"},
        {"Processor", "Intel(R) Core(TM) i5-2400 CPU @ 3.10GHz"},
        {"Number of cores", "4"},
        {"Total memory", "8192 MB"},
        {"Available memory", "3772 MB"},
        {"Allocated memory", "9,84 MB"},
        {"Display mode", "1920x1080, 32 bit"},
        {"Windows user rights", "User has administrator rights"},
        {"Free hard disk space", "114/465 GB on C drive\r\n2/1000 GB on E drive"},
    };
    // Same order as the expected list, so entry i is compared with row i.
    const CaptionValue* rows[] = {
        &info.operatingSystem, &info.osLanguage,      &info.processor,   &info.numberOfCores, &info.totalMemory,
        &info.availableMemory, &info.allocatedMemory, &info.displayMode, &info.userRights,    &info.freeHardDiskSpace};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rows[i]->caption, expected[i].first);
        EXPECT_EQ(rows[i]->value, expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(info.os.Enum, TOsEnum::osWin7);
}

TEST(GetPCInfo, AddsThreeParameterRows) {
    FakePcSystem pc = Windows7Pc();
    // An empty sink is passed, which GetPCInfo has to tolerate.
    const SystemInformation info = GetPCInfo(pc, {});
    ASSERT_EQ(info.parameterRows.size(), 3u);
    const auto row = [&](std::size_t i) {
        const ParameterRow& r = info.parameterRows[i];
        return r.name + "|" + r.value + "|" + r.settingsKey + "|" + r.percentage;
    };
    // Parameter values drop the units the labels show, and every percentage is "0".
    EXPECT_EQ(row(0), "Operating system|Windows 7 x64 Service Pack 1 build 7601|OperatingSys|0");
    EXPECT_EQ(row(1), "Total memory|8192|RAM|0");
    EXPECT_EQ(row(2), "Available memory|3772|AvailableRAM|0");
}

TEST(GetPCInfo, OffersTheFixedDrivesInTheDriveList) {
    FakePcSystem pc = Windows7Pc();
    const SystemInformation info = GetPCInfo(pc, {});
    ASSERT_EQ(info.drives.items.size(), 2u);
    EXPECT_EQ(info.drives.items[0].shown, "C");
    // The stored text has three decimals and a point, even though this PC's decimal separator is a
    // comma.
    EXPECT_EQ(info.drives.items[0].stored, "114.978 GB");
    EXPECT_EQ(info.drives.items[1].shown, "E");
    EXPECT_EQ(info.drives.items[1].stored, "2.000 GB");
    EXPECT_EQ(info.drives.selectedItem, 0);
    // Two entries enable the list, and the first is selected.
    EXPECT_TRUE(info.drives.listEnabled);
    // Space is asked only of fixed drives.
    EXPECT_EQ(pc.spaceRoots, (std::vector<std::string>{"C:\\", "E:\\"}));
    ASSERT_EQ(info.fixedDrives.size(), 2u);
    EXPECT_EQ(info.fixedDrives[1].letter, 'E');
    EXPECT_EQ(info.fixedDrives[1].freeBytesForUser, 2 * kGB);
}

TEST(GetPCInfo, OnWindows10ShowsTheRealBuildAfterTheNewName) {
    FakePcSystem pc = Windows7Pc();
    // Resetting the facts drops the service pack, so nothing stands between x64 and the build.
    pc.os = {};
    pc.os.major = 10;
    pc.os.build = 19045;
    pc.os.x64 = true;
    pc.administrator = false;
    const SystemInformation info = GetPCInfo(pc, {});
    EXPECT_EQ(info.operatingSystem.value, "Windows NT New x64 build 19045");
    EXPECT_EQ(info.operatingSystem.value.rfind("Windows NT New", 0), 0u);
    EXPECT_EQ(info.userRights.value, "User has no administrator rights");
}

TEST(GetPCInfo, KeepsTextsOutsideAscii) {
    FakePcSystem pc = Windows7Pc();
    pc.language =
        "Fran\xC3\xA7"
        "ais";
    // Runs of blanks still collapse around bytes outside ASCII, and those bytes are kept
    // unchanged.
    pc.processors = {{"0", "Proz\xC3\xA9ssor  \xE2\x84\xA2"}};
    const SystemInformation info = GetPCInfo(pc, {});
    EXPECT_EQ(info.osLanguage.value,
              "Fran\xC3\xA7"
              "ais");
    EXPECT_EQ(info.processor.value, "Proz\xC3\xA9ssor \xE2\x84\xA2");
    // One named key counts one core.
    EXPECT_EQ(info.numberOfCores.value, "1");
}

TEST(GetPCInfo, LeavesEmptyTextsWhereTheSystemDoesNotAnswer) {
    // A default FakePcSystem answers nothing: no processors, zero memory, no drives.
    FakePcSystem pc;
    pc.language = "";
    const SystemInformation info = GetPCInfo(pc, {});
    EXPECT_EQ(info.osLanguage.value, "");
    EXPECT_EQ(info.processor.value, "");
    // The count never drops below one, even with no processor keys at all.
    EXPECT_EQ(info.numberOfCores.value, "1");
    EXPECT_EQ(info.totalMemory.value, "0 MB");
    EXPECT_EQ(info.allocatedMemory.value, "0 Bytes");
    EXPECT_EQ(info.freeHardDiskSpace.value, "");
    EXPECT_TRUE(info.drives.items.empty());
    // With no drives there is nothing to select, so the selection is -1.
    EXPECT_EQ(info.drives.selectedItem, -1);
    EXPECT_FALSE(info.drives.listEnabled);
}

TEST(CollapseBlanks, ReducesRunsAndTrimsBothEnds) {
    EXPECT_EQ(CollapseBlanks("   AMD  Ryzen 7   5800X    8-Core "), "AMD Ryzen 7 5800X 8-Core");
    EXPECT_EQ(CollapseBlanks(""), "");
    EXPECT_EQ(CollapseBlanks("     "), "");
    // Only spaces count as blanks, so a tab and the space beside it stay.
    EXPECT_EQ(CollapseBlanks("a\t b"), "a\t b");
}

TEST(NumberOfProcessors, CountsEveryNamedKeyBeyondSixteen) {
    std::vector<ProcessorKey> keys;
    for (int i = 0; i < 48; ++i) keys.push_back({std::to_string(i), "AMD EPYC"});
    // The count has no cap at sixteen.
    EXPECT_EQ(NumberOfProcessors(keys), 48);
}

TEST(NumberOfProcessors, CountsProcessorZeroEvenWithoutAName) {
    // Processor zero always counts, named or not, so an empty list still gives one.
    EXPECT_EQ(NumberOfProcessors({}), 1);
    EXPECT_EQ(NumberOfProcessors({{"0", ""}}), 1);
    EXPECT_EQ(NumberOfProcessors({{"0", ""}, {"1", "x"}}), 2);
    // Keys without a name do not count; the ones after them still do.
    EXPECT_EQ(NumberOfProcessors({{"0", "x"}, {"1", ""}, {"2", "x"}, {"3", "x"}}), 3);
}

TEST(ProcessorName, IsTheNameOfProcessorZero) {
    // Key "0" is found wherever it stands in the list, and its name is collapsed like the
    // Processor label.
    EXPECT_EQ(ProcessorName({{"1", "Other"}, {"0", " Main  CPU "}}), "Main CPU");
    EXPECT_EQ(ProcessorName({{"1", "Other"}}), "");
}

// Available comes before total here, while PhysicalMemoryText takes total first, as the braces in
// the test show.
struct MemoryCase {
    std::uint64_t availableBytes, totalBytes;
    const char* text;
    const char* free;
    const char* total;
};

class PhysicalMemoryTest : public testing::TestWithParam<MemoryCase> {};

// Each figure rounds to whole megabytes, halves up: half a megabyte minus one byte gives 0, and
// exactly half gives 1.
TEST_P(PhysicalMemoryTest, RoundsToWholeMegabytesHalvesUp) {
    const MemoryCase& c = GetParam();
    // Total first, then available: the reverse of MemoryCase's field order.
    const std::string text = PhysicalMemoryText({c.totalBytes, c.availableBytes});
    EXPECT_EQ(text, c.text);
    const FreeAndTotal parts = SplitPhysicalMemoryText(text);
    EXPECT_EQ(parts.free, c.free);
    EXPECT_EQ(parts.total, c.total);
}

// The third case has more free than total memory, and the text shows it without complaint.
INSTANTIATE_TEST_SUITE_P(
    Figures,
    PhysicalMemoryTest,
    testing::Values(MemoryCase{4 * kGB, 8589934592ull, "4096/8192 MB (free/total)", "4096", "8192"},
                    MemoryCase{kMB / 2 - 1, kMB / 2, "0/1 MB (free/total)", "0", "1"},
                    MemoryCase{3 * kMB + kMB / 2, 3 * kMB + kMB / 2 - 1, "4/3 MB (free/total)", "4", "3"},
                    MemoryCase{0, 0, "0/0 MB (free/total)", "0", "0"},
                    MemoryCase{64 * kGB + 1, 128 * kGB, "65536/131072 MB (free/total)", "65536", "131072"}));

TEST(SplitPhysicalMemoryText, TrimsEachPartAndFallsBackToEmptyFields) {
    // The total part loses its unit text.
    EXPECT_EQ(SplitPhysicalMemoryText("12/34 MB").free, "12");
    EXPECT_EQ(SplitPhysicalMemoryText("12/34 MB").total, "34");
    EXPECT_EQ(SplitPhysicalMemoryText("1234").free, "1234");
    // Without a slash the whole text is the free part and the total stays empty.
    EXPECT_EQ(SplitPhysicalMemoryText("1234").total, "");
}

struct AllocatedCase {
    std::uint64_t bytes;
    const char* separator;
    const char* text;
};

class AllocatedMemoryTest : public testing::TestWithParam<AllocatedCase> {};

// Below 1024 bytes the figure stays whole. Each further 1024 climbs to KB, MB and GB, with GB as
// the top unit. Decimals are cut, not rounded: 1535/1024 is 1.499 and gives 1.49, and 1034/1024 is
// 1.0097 and gives 1.00.
TEST_P(AllocatedMemoryTest, ClimbsTheUnitLadderWithTwoTruncatedDecimals) {
    EXPECT_EQ(AllocatedMemoryText(GetParam().bytes, GetParam().separator), GetParam().text);
}

// An empty separator falls back to a comma, and a separator of several bytes is used as given.
INSTANTIATE_TEST_SUITE_P(Sizes,
                         AllocatedMemoryTest,
                         testing::Values(AllocatedCase{0, ".", "0 Bytes"},
                                         AllocatedCase{1023, ".", "1023 Bytes"},
                                         AllocatedCase{1024, ".", "1.00 KB"},
                                         AllocatedCase{1535, ".", "1.49 KB"},
                                         AllocatedCase{1029, ".", "1.00 KB"},
                                         AllocatedCase{1034, ".", "1.00 KB"},
                                         AllocatedCase{1035, ".", "1.01 KB"},
                                         AllocatedCase{kMB - 1, ".", "1023.99 KB"},
                                         AllocatedCase{kMB, ".", "1.00 MB"},
                                         AllocatedCase{10318848, ".", "9.84 MB"},
                                         AllocatedCase{10318848, ",", "9,84 MB"},
                                         AllocatedCase{10318848, "", "9,84 MB"},
                                         AllocatedCase{10318848, "\xC2\xB7",
                                                       "9\xC2\xB7"
                                                       "84 MB"},
                                         AllocatedCase{kGB - 1, ".", "1023.99 MB"},
                                         AllocatedCase{kGB, ".", "1.00 GB"},
                                         AllocatedCase{3 * kGB + kGB / 2 + kGB / 100, ".", "3.50 GB"},
                                         AllocatedCase{5000 * kGB, ".", "5000.00 GB"}));

TEST(DisplayModeText, MultipliesBitsByPlanes) {
    // Bits times planes: 4 bits over 4 planes shows as 16 bit.
    EXPECT_EQ(DisplayModeText({1920, 1080, 32, 1}), "1920x1080, 32 bit");
    EXPECT_EQ(DisplayModeText({800, 600, 4, 4}), "800x600, 16 bit");
}

TEST(DescribeFixedDrives, ASingleDriveIsSelectedAndTheListDisabled) {
    // 50.5 GB free over 237 GB plus one byte short of another GB. The label truncates both
    // figures, and the list keeps three decimals.
    const DriveSummary summary = DescribeFixedDrives({{'C', 50 * kGB + kGB / 2, 237 * kGB + kGB - 1}});
    ASSERT_EQ(summary.items.size(), 1u);
    EXPECT_EQ(summary.items[0].shown, "C");
    EXPECT_EQ(summary.items[0].stored, "50.500 GB");
    EXPECT_EQ(summary.selectedItem, 0);
    // One drive leaves nothing to choose, so the list is disabled even though its entry is
    // selected.
    EXPECT_FALSE(summary.listEnabled);
    EXPECT_EQ(summary.freeSpaceText, "50/237 GB on C drive");
}

TEST(DescribeFixedDrives, ADriveWithNoFreeBytesIsInTheLabelButNotInTheList) {
    // C has no free bytes and so no list entry. D's single byte lists as 0.000, and being the only
    // entry keeps the list disabled.
    const DriveSummary summary = DescribeFixedDrives({{'C', 0, 100 * kGB}, {'D', 1, 10 * kGB}});
    ASSERT_EQ(summary.items.size(), 1u);
    EXPECT_EQ(summary.items[0].shown, "D");
    EXPECT_EQ(summary.items[0].stored, "0.000 GB");
    EXPECT_FALSE(summary.listEnabled);
    EXPECT_EQ(summary.freeSpaceText, "0/100 GB on C drive\r\n0/10 GB on D drive");
}

TEST(DescribeFixedDrives, WritesThreeDecimalsRoundedWithAPoint) {
    const DriveSummary summary = DescribeFixedDrives({{'F', 1234567890123ull, 2000000000000ull}});
    // 1234567890123 bytes is 1149.7809 GB: three decimals round it up in the list, while the label
    // truncates it to 1149. The total of 1862.65 GB truncates to 1862.
    EXPECT_EQ(summary.items.at(0).stored, "1149.781 GB");
    EXPECT_EQ(summary.freeSpaceText, "1149/1862 GB on F drive");
}

TEST(QueryFixedDrives, SkipsEveryDriveThatIsNotFixed) {
    FakePcSystem pc;
    pc.drives = {{'A', {DriveKind::removable, {}}}, {'C', {DriveKind::fixed, {kGB, 2 * kGB}}},
                 {'D', {DriveKind::cdrom, {}}},     {'R', {DriveKind::ramDisk, {kGB, kGB}}},
                 {'X', {DriveKind::remote, {}}},    {'Y', {DriveKind::fixed, {0, kGB}}}};
    const std::vector<FixedDrive> drives = QueryFixedDrives(pc);
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0].letter, 'C');
    EXPECT_EQ(drives[1].letter, 'Y');
    // Each of the six letters has its kind asked exactly once.
    EXPECT_EQ(pc.kindQueries, 6);
}

}  // namespace
}  // namespace rigmeter
