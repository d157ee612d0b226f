/*
 * Checks that ClassifyOs turns raw version facts into a TOS record for both the NT and 9x
 * families. Nt and WithR2 build the OsVersionFacts for each table row. The parameterized suites
 * pass every row through ClassifyOs and compare the enum, the service pack number and the
 * description. Standalone tests pin the order of edition suffixes, the dropping of Media Center on
 * Windows 7, and the release order of TOsEnum that callers compare against.
 */
#include "pcinfo/os_info.h"

#include <gtest/gtest.h>

namespace rigmeter {
namespace {

// One table row. label becomes the gtest case name through the lambda at instantiation. expected,
// spNo and description are the outputs ClassifyOs must give. The test also expects major, minor,
// build and x64 to be copied from facts unchanged.
struct OsCase {
    const char* label;
    OsVersionFacts facts;
    TOsEnum expected;
    int spNo;
    const char* description;
};

// The defaults are empty service pack text and spMajor 0, so a plain row expects spNo 0. Passing
// std::nullopt for spMajor means no number was reported, which makes ClassifyOs read the digits
// from the text instead.
OsVersionFacts Nt(std::uint32_t major,
                  std::uint32_t minor,
                  std::uint32_t build,
                  bool workstation,
                  bool x64,
                  const char* sp = "",
                  std::optional<int> spMajor = 0) {
    OsVersionFacts facts;
    facts.major = major;
    facts.minor = minor;
    facts.build = build;
    facts.workstation = workstation;
    facts.x64 = x64;
    facts.servicePackText = sp;
    facts.servicePackMajor = spMajor;
    return facts;
}

// Takes facts by value and returns the changed copy, so a row can wrap an Nt(...) call inline.
OsVersionFacts WithR2(OsVersionFacts facts) {
    facts.serverR2 = true;
    return facts;
}

class ClassifyOsTest : public testing::TestWithParam<OsCase> {};

TEST_P(ClassifyOsTest, GivesTheVersionAndItsDescription) {
    const OsCase& c = GetParam();
    const TOS os = ClassifyOs(c.facts);
    // An NT result must carry the same value in Enum and winNtEnum, and the 9x fields must stay
    // off.
    EXPECT_EQ(os.Enum, c.expected);
    EXPECT_EQ(os.winNtEnum, c.expected);
    EXPECT_TRUE(os.winNt);
    EXPECT_FALSE(os.win9x);
    EXPECT_EQ(os.win9xEnum, TOsEnum::osNone);
    EXPECT_EQ(os.spNo, c.spNo);
    EXPECT_EQ(os.description, c.description);
    EXPECT_EQ(os.major, c.facts.major);
    EXPECT_EQ(os.minor, c.facts.minor);
    EXPECT_EQ(os.build, c.facts.build);
    EXPECT_EQ(os.x64, c.facts.x64);
}

// The same major.minor splits on workstation: 5.2 is XP on a workstation and 2003 on a server, and
// 6.0 is Vista or 2008. Everything from 6.2 on collapses to osWinNtNew. The description is built
// as name, then R2, then x64, then the service pack text. "SP 6a" with no reported number yields
// spNo 0, but its text is still appended.
INSTANTIATE_TEST_SUITE_P(
    NtFamily,
    ClassifyOsTest,
    testing::Values(OsCase{"NT351", Nt(3, 51, 1057, true, false), TOsEnum::osWinNtOld, 0, "Windows NT 3"},
                    OsCase{"NT4", Nt(4, 0, 1381, true, false, "Service Pack 6", 6), TOsEnum::osWinNt4, 6,
                           "Windows NT 4 Service Pack 6"},
                    OsCase{"Win2000", Nt(5, 0, 2195, true, false), TOsEnum::osWin2k, 0, "Windows 2000"},
                    OsCase{"XP", Nt(5, 1, 2600, true, false, "Service Pack 3", 3), TOsEnum::osWinXP, 3,
                           "Windows XP Service Pack 3"},
                    OsCase{"XP64", Nt(5, 2, 3790, true, true, "Service Pack 2", 2), TOsEnum::osWinXP, 2,
                           "Windows XP x64 Service Pack 2"},
                    OsCase{"Server2003", Nt(5, 2, 3790, false, false), TOsEnum::osWin2003, 0, "Windows 2003"},
                    OsCase{"Server2003R2", WithR2(Nt(5, 2, 3790, false, true, "Service Pack 2", 2)), TOsEnum::osWin2003,
                           2, "Windows 2003 R2 x64 Service Pack 2"},
                    OsCase{"Vista", Nt(6, 0, 6002, true, false, "Service Pack 2", 2), TOsEnum::osWinVista, 2,
                           "Windows Vista Service Pack 2"},
                    OsCase{"Server2008", Nt(6, 0, 6001, false, true, "Service Pack 1", 1), TOsEnum::osWin2008, 1,
                           "Windows 2008 x64 Service Pack 1"},
                    OsCase{"Win7Sp1x64", Nt(6, 1, 7601, true, true, "Service Pack 1", 1), TOsEnum::osWin7, 1,
                           "Windows 7 x64 Service Pack 1"},
                    OsCase{"Server2008R2", Nt(6, 1, 7600, false, true), TOsEnum::osWin2008r2, 0, "Windows 2008 R2 x64"},
                    OsCase{"Win8", Nt(6, 2, 9200, true, true), TOsEnum::osWinNtNew, 0, "Windows NT New x64"},
                    OsCase{"Win81", Nt(6, 3, 9600, true, false), TOsEnum::osWinNtNew, 0, "Windows NT New"},
                    OsCase{"Win10", Nt(10, 0, 19045, true, true), TOsEnum::osWinNtNew, 0, "Windows NT New x64"},
                    OsCase{"Win11", Nt(10, 0, 22631, true, true), TOsEnum::osWinNtNew, 0, "Windows NT New x64"},
                    OsCase{"Server2022", Nt(10, 0, 20348, false, true), TOsEnum::osWinNtNew, 0, "Windows NT New x64"},
                    // Without a reported number the digits of "Service Pack N" are read.
                    OsCase{"SpFromText", Nt(5, 1, 2600, true, false, "Service Pack 2", std::nullopt), TOsEnum::osWinXP,
                           2, "Windows XP Service Pack 2"},
                    OsCase{"ShortSpText", Nt(4, 0, 1381, true, false, "SP 6a", std::nullopt), TOsEnum::osWinNt4, 0,
                           "Windows NT 4 SP 6a"}),
    [](const testing::TestParamInfo<OsCase>& info) { return std::string(info.param.label); });

// build holds only the 16-bit build number. The test packs major and minor above it to form the
// raw value.
struct Win9xCase {
    std::uint32_t major, minor, build;
    TOsEnum expected;
};

class Classify9xTest : public testing::TestWithParam<Win9xCase> {};

TEST_P(Classify9xTest, ReadsTheBuildFromItsLow16Bits) {
    const Win9xCase& c = GetParam();
    OsVersionFacts facts;
    facts.nt = false;
    facts.major = c.major;
    facts.minor = c.minor;
    // For {4, 10, 2222} this gives 0x04000000 | 0x000A0000 | 0x08AE, and ClassifyOs must report
    // build 2222 from it.
    facts.build = (c.major << 24) | (c.minor << 16) | c.build;
    facts.servicePackMajor = 1;  // ignored on the 9x family
    const TOS os = ClassifyOs(facts);
    EXPECT_TRUE(os.win9x);
    EXPECT_FALSE(os.winNt);
    EXPECT_EQ(os.win9xEnum, c.expected);
    EXPECT_EQ(os.winNtEnum, TOsEnum::osNone);
    EXPECT_EQ(os.Enum, c.expected);
    EXPECT_EQ(os.build, c.build);
    EXPECT_EQ(os.spNo, 0);
    // A 9x description is exactly the enum's name, with no edition or service pack suffix.
    EXPECT_EQ(os.description, OsVersionName(c.expected));
}

// The rows pin the boundaries. Major 3 gives osNone. Minor 10 is 98 up to build 2000, 98 SE from
// 2001 through 2700, and ME from 2701. Minors 11 and 90 are ME, while minor 91 and major 5 fall to
// osWin9xNew.
INSTANTIATE_TEST_SUITE_P(Win9xFamily,
                         Classify9xTest,
                         testing::Values(Win9xCase{3, 95, 0, TOsEnum::osNone},
                                         Win9xCase{4, 0, 950, TOsEnum::osWin95},
                                         Win9xCase{4, 0, 1000, TOsEnum::osWin95},
                                         Win9xCase{4, 3, 1214, TOsEnum::osWin95osr2},
                                         Win9xCase{4, 10, 1998, TOsEnum::osWin98},
                                         Win9xCase{4, 10, 2000, TOsEnum::osWin98},
                                         Win9xCase{4, 10, 2001, TOsEnum::osWin98se},
                                         Win9xCase{4, 10, 2222, TOsEnum::osWin98se},
                                         Win9xCase{4, 10, 2700, TOsEnum::osWin98se},
                                         Win9xCase{4, 10, 2701, TOsEnum::osWinME},
                                         Win9xCase{4, 11, 100, TOsEnum::osWinME},
                                         Win9xCase{4, 90, 3000, TOsEnum::osWinME},
                                         Win9xCase{4, 91, 0, TOsEnum::osWin9xNew},
                                         Win9xCase{5, 0, 0, TOsEnum::osWin9xNew}));

// The suffixes go Tablet PC, Starter, Media Center, then x64, then the service pack text.
TEST(ClassifyOs, AddsTheEditionSuffixesInOrder) {
    OsVersionFacts facts = Nt(5, 1, 2600, true, true, "Service Pack 2", 2);
    facts.tabletPc = facts.starter = facts.mediaCenter = true;
    EXPECT_EQ(ClassifyOs(facts).description, "Windows XP Tablet PC Starter Media Center x64 Service Pack 2");
}

// On 6.1 the Media Center flag adds nothing, while Starter is still named.
TEST(ClassifyOs, NamesMediaCenterOnlyBeforeVista) {
    OsVersionFacts facts = Nt(6, 1, 7601, true, false, "Service Pack 1", 1);
    facts.mediaCenter = true;
    facts.starter = true;
    EXPECT_EQ(ClassifyOs(facts).description, "Windows 7 Starter Service Pack 1");
}

// osWin2008 must rank after osWinVista even though both come from version 6.0.
TEST(TOsEnum, KeepsTheReleaseOrderThatCallersCompare) {
    EXPECT_LT(TOsEnum::osWin2003, TOsEnum::osWinVista);
    EXPECT_LT(TOsEnum::osWinVista, TOsEnum::osWin2008);
    EXPECT_LT(TOsEnum::osWin2008r2, TOsEnum::osWinNtNew);
    EXPECT_EQ(OsVersionName(TOsEnum::osWin95osr2), "Windows 95 OSR-2");
    EXPECT_EQ(OsVersionName(TOsEnum::osWinNtNew), "Windows NT New");
}

}  // namespace
}  // namespace rigmeter
