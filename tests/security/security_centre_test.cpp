/*
 * Tests how the security centre's installed products become text and then a tab, all against
 * FakeSecurityCentre. GetSecurityProductsText writes three headed groups, AntiVirus, AntiSpyware
 * and Firewall, each followed by its products or "No information found". It picks the namespace by
 * Windows major version, lists a product on later versions only if its expanded reporting path is
 * a known file, and falls back to the built-in firewall state. A failing query or COM start yields
 * no lines. LayOutSecurityProducts turns that text into numbered label rows per group, and
 * GetAntiVirusInstallationInfo chains the two.
 */
#include "security/security_centre.h"

#include <gtest/gtest.h>

#include "fake_security_centre.h"

namespace rigmeter {
namespace {

// These strings key the fake's products map and failing set, so they must match what the code asks
// for exactly; otherwise the fake answers with an empty list.
const std::string kAntiVirus = "SELECT * FROM AntiVirusProduct";
const std::string kAntiSpyware = "SELECT * FROM AntiSpywareProduct";
const std::string kFirewall = "SELECT * FROM FirewallProduct";

// Starts from an empty string, and collects log lines only when a vector is passed.
std::string Text(FakeSecurityCentre& centre, std::vector<std::string>* log = nullptr) {
    std::string text;
    GetSecurityProductsText(text, centre, [&](const std::string& line) {
        if (log) log->push_back(line);
    });
    return text;
}

// The headings and products are joined with CRLF. The empty anti-spyware group gets the "No
// information found" line.
TEST(GetSecurityProductsText, ListsTwoProductsInTheCentresOrder) {
    FakeSecurityCentre centre;
    centre.files = {"C:\\Program Files\\Shield\\report.exe", "C:\\Program Files\\Wall\\wall.exe"};
    centre.products[kAntiVirus] = {{"Shield Antivirus", "C:\\Program Files\\Shield\\report.exe"},
                                   {"Second Opinion", "C:\\Program Files\\Shield\\report.exe"}};
    centre.products[kFirewall] = {{"Wall", "C:\\Program Files\\Wall\\wall.exe"}};
    EXPECT_EQ(Text(centre),
              "AntiVirus\r\nShield Antivirus\r\nSecond Opinion\r\n"
              "AntiSpyware\r\nNo information found\r\n"
              "Firewall\r\nWall\r\n");
    // Each query on SecurityCenter2 asks for the reporting path, hence the "|path" suffix.
    EXPECT_EQ(centre.queries, (std::vector<std::string>{"root\\SecurityCenter2|" + kAntiVirus + "|path",
                                                        "root\\SecurityCenter2|" + kAntiSpyware + "|path",
                                                        "root\\SecurityCenter2|" + kFirewall + "|path"}));
    // One session serves all three categories and is destroyed afterwards.
    EXPECT_EQ(centre.opened, 1);
    EXPECT_EQ(centre.closed, 1);
}

// The fake has no environment, so %ProgramFiles% stays unexpanded and the path is not among the
// files. "Gone" is dropped because its file is absent.
TEST(GetSecurityProductsText, SkipsAProductWhoseReportingPathHoldsAnEnvironmentVariable) {
    FakeSecurityCentre centre;
    centre.files = {"C:\\Program Files\\Guard\\guard.exe"};
    centre.products[kAntiVirus] = {{"Guard", "%ProgramFiles%\\Guard\\guard.exe"}};
    centre.products[kAntiSpyware] = {{"Guard", "C:\\Program Files\\Guard\\guard.exe"},
                                     {"Gone", "C:\\Program Files\\Gone\\gone.exe"}};
    EXPECT_EQ(Text(centre),
              "AntiVirus\r\nNo information found\r\n"
              "AntiSpyware\r\nGuard\r\n"
              "Firewall\r\nNo information found\r\n");
}

// On major version 5, no reporting path is asked for and none is checked, so "Old Guard" is
// listed. Anti-spyware is not queried at all, so its heading stands with no line under it, not
// even "No information found".
TEST(GetSecurityProductsText, OnWindowsXpAsksTheOldNamespaceWithoutAntiSpyware) {
    FakeSecurityCentre centre;
    centre.major = 5;
    centre.products[kAntiVirus] = {{"Old Guard", "%ProgramFiles%\\never\\checked.exe"}};
    EXPECT_EQ(Text(centre),
              "AntiVirus\r\nOld Guard\r\n"
              "AntiSpyware\r\n"
              "Firewall\r\nNo information found\r\n");
    EXPECT_EQ(centre.queries,
              (std::vector<std::string>{"root\\SecurityCenter|" + kAntiVirus, "root\\SecurityCenter|" + kFirewall}));
}

// The product list is written as it comes, so a product named "Firewall" is not treated as a
// heading here; contrast the layout test below, where such a line switches the group.
TEST(GetSecurityProductsText, ReturnsAProductNamedLikeAHeadingAsItIs) {
    FakeSecurityCentre centre;
    centre.files = {"C:\\f.exe"};
    centre.products[kAntiVirus] = {{"Firewall", "C:\\f.exe"}, {"After", "C:\\f.exe"}};
    EXPECT_EQ(Text(centre),
              "AntiVirus\r\nFirewall\r\nAfter\r\n"
              "AntiSpyware\r\nNo information found\r\n"
              "Firewall\r\nNo information found\r\n");
}

// The anti-virus query succeeds, then the firewall query throws. The text built so far is dropped,
// nothing is logged, and the session is still closed once.
TEST(GetSecurityProductsText, AFailureInAnyCategoryLosesEveryLine) {
    FakeSecurityCentre centre;
    centre.files = {"C:\\a.exe"};
    centre.products[kAntiVirus] = {{"A", "C:\\a.exe"}};
    centre.failing = {kFirewall};
    std::vector<std::string> log;
    std::string text = "";
    GetSecurityProductsText(text, centre, [&](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(text, "");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(centre.closed, 1);
}

// Open throws before any query is made, and the text passed in is kept whole.
TEST(GetSecurityProductsText, LeavesTheTextAsItWasWhenComCannotStart) {
    FakeSecurityCentre centre;
    centre.comFails = true;
    std::string text = "unchanged";
    GetSecurityProductsText(text, centre, {});
    EXPECT_EQ(text, "unchanged");
    EXPECT_TRUE(centre.queries.empty());
}

// The log line is compared exactly as the code writes it, three leading spaces included.
TEST(GetSecurityProductsText, OnAServerLogsWhyAndAsksNothing) {
    FakeSecurityCentre centre;
    centre.server = true;
    std::vector<std::string> log;
    EXPECT_EQ(Text(centre, &log), "");
    EXPECT_EQ(log, std::vector<std::string>{"   Windows server so unable to extarct this information"});
    EXPECT_EQ(centre.opened, 0);
}

// The reporting paths that Windows 10 and 11 give, seen from this 32-bit program: the built-in
// anti-virus writes %ProgramFiles%, which means the 64-bit folder; third-party products write
// plain paths or other variables; a product whose program is gone stays unlisted.
struct ReportingPathCase {
    // The name gives the instance its test name and is what PrintTo prints. The shown field is the
    // line expected under AntiVirus.
    const char* name;
    std::string reportingPath;
    bool sixtyFourBitWindows;
    std::string shown;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const ReportingPathCase& c, std::ostream* os) { *os << c.name; }

class ReportingPathTable : public ::testing::TestWithParam<ReportingPathCase> {};

TEST_P(ReportingPathTable, ListsTheProductWhenItsProgramIsThere) {
    const ReportingPathCase& c = GetParam();
    FakeSecurityCentre centre;
    // As a 32-bit process sees 64-bit Windows, ProgramFiles points at the x86 folder and
    // ProgramW6432 at the 64-bit one. "%ProgramFiles%\Windows Defender\MsMpeng.exe" plainly
    // expands to "C:\Program Files (x86)\...", which is not among the files, yet the case expects
    // "Product". So the case passes only if the code also tries the 64-bit folder.
    if (c.sixtyFourBitWindows) {
        centre.environment = {{"ProgramFiles", "C:\\Program Files (x86)"},
                              {"ProgramFiles(x86)", "C:\\Program Files (x86)"},
                              {"ProgramW6432", "C:\\Program Files"},
                              {"CommonProgramFiles", "C:\\Program Files (x86)\\Common Files"},
                              {"CommonProgramW6432", "C:\\Program Files\\Common Files"},
                              {"SystemRoot", "C:\\WINDOWS"}};
        centre.files = {"C:\\Program Files\\Windows Defender\\MsMpeng.exe",
                        "C:\\Program Files (x86)\\Guardwell\\gw.exe", "C:\\Program Files\\Common Files\\Shield\\s.exe",
                        "C:\\WINDOWS\\System32\\shield.exe"};
    } else {
        // On 32-bit Windows there is one program folder and no x86 or W6432 variables.
        centre.environment = {{"ProgramFiles", "C:\\Program Files"}, {"SystemRoot", "C:\\WINDOWS"}};
        centre.files = {"C:\\Program Files\\Windows Defender\\MsMpeng.exe"};
    }
    centre.products[kAntiVirus] = {{"Product", c.reportingPath}};
    EXPECT_EQ(Text(centre), "AntiVirus\r\n" + c.shown + "\r\nAntiSpyware\r\nNo information found\r\n" +
                                "Firewall\r\nNo information found\r\n");
}

// The last argument names each instance after its case, such as
// ReportingPathTable.ListsTheProductWhenItsProgramIsThere/NameInOtherCase.
INSTANTIATE_TEST_SUITE_P(
    Windows10And11,
    ReportingPathTable,
    ::testing::Values(
        ReportingPathCase{"BuiltInAntiVirus", "%ProgramFiles%\\Windows Defender\\MsMpeng.exe", true, "Product"},
        ReportingPathCase{"BuiltInAntiVirusOn32BitWindows", "%ProgramFiles%\\Windows Defender\\MsMpeng.exe", false,
                          "Product"},
        ReportingPathCase{"ThirdPartyPlainPath", "C:\\Program Files (x86)\\Guardwell\\gw.exe", true, "Product"},
        ReportingPathCase{"ThirdParty32BitFolder", "%ProgramFiles(x86)%\\Guardwell\\gw.exe", true, "Product"},
        ReportingPathCase{"CommonFiles", "%CommonProgramFiles%\\Shield\\s.exe", true, "Product"},
        ReportingPathCase{"NameInOtherCase", "%systemroot%\\System32\\shield.exe", true, "Product"},
        ReportingPathCase{"ProgramReallyMissing", "%ProgramFiles%\\Gone\\gone.exe", true, "No information found"},
        ReportingPathCase{"UnknownVariable", "%NoSuchFolder%\\Guardwell\\gw.exe", true, "No information found"}),
    [](const ::testing::TestParamInfo<ReportingPathCase>& info) { return std::string(info.param.name); });

// In "50%\%A%" the first % opens the name "\", which is unset. That % is given back and scanning
// resumes at the next %, which reads %A% as "x". Likewise "%%A%" yields an empty unset name,
// giving "%" followed by "x". An unclosed "%A" stays as written.
TEST(ExpandReportingPath, LeavesWhatIsNoSetVariableAsWritten) {
    const auto variable = [](const std::string& name) -> std::optional<std::string> {
        if (name == "A") return "x";
        return std::nullopt;
    };
    EXPECT_EQ(ExpandReportingPath("%A%\\%A%", variable), "x\\x");
    EXPECT_EQ(ExpandReportingPath("50%\\%A%", variable), "50%\\x") << "an unset name gives its % back";
    EXPECT_EQ(ExpandReportingPath("%%A%", variable), "%x");
    EXPECT_EQ(ExpandReportingPath("%A", variable), "%A");
    EXPECT_EQ(ExpandReportingPath("", variable), "");
}

// The security centre lists third-party firewalls only; without one, the firewall API says
// whether Windows' own firewall is on for the profiles in force.
struct FirewallCase {
    // An empty builtIn means the firewall API gives no answer.
    const char* name;
    std::optional<BuiltInFirewall> builtIn;
    std::string shown;
};

void PrintTo(const FirewallCase& c, std::ostream* os) { *os << c.name; }

class BuiltInFirewallTable : public ::testing::TestWithParam<FirewallCase> {};

// Nothing is listed at all, so the built-in state alone decides the firewall line, and it is asked
// for exactly once.
TEST_P(BuiltInFirewallTable, StandsInWhenTheCentreListsNoFirewall) {
    FakeSecurityCentre centre;
    centre.builtInFirewall = GetParam().builtIn;
    EXPECT_EQ(Text(centre), "AntiVirus\r\nNo information found\r\nAntiSpyware\r\nNo information found\r\nFirewall\r\n" +
                                GetParam().shown + "\r\n");
    EXPECT_EQ(centre.firewallAsked, 1);
}

// The line reads "on" when the two numbers are equal, "off" when the second is zero, and "partly
// on" when the second lies between, as in {3, 1}.
INSTANTIATE_TEST_SUITE_P(
    States,
    BuiltInFirewallTable,
    ::testing::Values(FirewallCase{"OnForTheOneProfile", BuiltInFirewall{1, 1}, "Windows Firewall: on"},
                      FirewallCase{"OnForBothProfiles", BuiltInFirewall{2, 2}, "Windows Firewall: on"},
                      FirewallCase{"Off", BuiltInFirewall{2, 0}, "Windows Firewall: off"},
                      FirewallCase{"PartlyOn", BuiltInFirewall{3, 1},
                                   "Windows Firewall: on for some of the current network profiles"},
                      FirewallCase{"NoFirewallApi", std::nullopt, "No information found"}),
    [](const ::testing::TestParamInfo<FirewallCase>& info) { return std::string(info.param.name); });

// The built-in state is set in both centres, so a zero count shows it was skipped rather than
// absent.
TEST(BuiltInFirewall, IsNotAskedWhenTheCentreListsAFirewallOrOnWindowsXp) {
    FakeSecurityCentre centre;
    centre.builtInFirewall = BuiltInFirewall{1, 1};
    centre.files = {"C:\\Wall\\wall.exe"};
    centre.products[kFirewall] = {{"Wall", "C:\\Wall\\wall.exe"}};
    // Text runs twice here, querying the centre twice, and the firewall API is still not asked in
    // either run.
    EXPECT_EQ(Text(centre).substr(Text(centre).find("Firewall")), "Firewall\r\nWall\r\n");
    EXPECT_EQ(centre.firewallAsked, 0);
    FakeSecurityCentre xp;
    xp.major = 5;
    xp.builtInFirewall = BuiltInFirewall{1, 1};
    EXPECT_EQ(Text(xp), "AntiVirus\r\nNo information found\r\nAntiSpyware\r\nFirewall\r\nNo information found\r\n");
    EXPECT_EQ(xp.firewallAsked, 0);
}

// Major version 6 and every later version shown use SecurityCenter2.
TEST(SecurityCentreNamespace, DependsOnTheMajorVersion) {
    EXPECT_EQ(SecurityCentreNamespace(5), "root\\SecurityCenter");
    EXPECT_EQ(SecurityCentreNamespace(6), "root\\SecurityCenter2");
    EXPECT_EQ(SecurityCentreNamespace(10), "root\\SecurityCenter2");
}

// A CRLF, a lone LF or a lone CR each end a line. An empty line between two breaks is kept, and an
// empty string gives no lines.
TEST(SplitLines, DropsOnlyTheFinalLineBreak) {
    EXPECT_EQ(SplitLines(""), std::vector<std::string>{});
    EXPECT_EQ(SplitLines("a\r\n"), std::vector<std::string>{"a"});
    EXPECT_EQ(SplitLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitLines("a\nb\rc"), (std::vector<std::string>{"a", "b", "c"}));
}

// Flattens a row to group|label|left,top,height|weight|text. The array reads the group's enum
// values 0, 1 and 2 as antivirus, antispyware and firewall.
std::vector<std::string> Describe(const SecurityProductsTab& tab) {
    std::vector<std::string> rows;
    const char* groups[] = {"antivirus", "antispyware", "firewall"};
    for (const SecurityRow& row : tab.rows) {
        rows.push_back(std::string(groups[static_cast<int>(row.group)]) + "|" + row.labelName + "|" +
                       std::to_string(row.left) + "," + std::to_string(row.top) + "," + std::to_string(row.height) +
                       "|" + (row.bold ? "bold" : "plain") + "|" + row.text);
    }
    return rows;
}

// Label numbers run on from 500 across all groups, so the firewall row is Label503. Top restarts
// at 7 in each group and steps by 29. "No information found" also becomes a row.
TEST(LayOutSecurityProducts, NumbersRowsAcrossTheGroupsAndRestartsTheTopInEach) {
    SecurityProductsTab tab;
    LayOutSecurityProducts(
        "AntiVirus\r\nShield\r\nSecond Opinion\r\nAntiSpyware\r\nNo information found\r\nFirewall\r\nWall\r\n", tab);
    EXPECT_TRUE(tab.tabVisible);
    EXPECT_EQ(Describe(tab), (std::vector<std::string>{
                                 "antivirus|Label500|17,7,14|bold|Shield",
                                 "antivirus|Label501|17,36,14|bold|Second Opinion",
                                 "antispyware|Label502|17,7,14|bold|No information found",
                                 "firewall|Label503|17,7,14|bold|Wall",
                             }));
    // The row number is the number in the label's name.
    EXPECT_EQ(tab.rows[1].rowNumber, 501);
}

// An AntiSpyware heading with no lines adds no row, so numbering goes straight on to Label501 for
// the firewall.
TEST(LayOutSecurityProducts, LeavesTheAntiSpywareGroupEmptyOnWindowsXp) {
    SecurityProductsTab tab;
    LayOutSecurityProducts("AntiVirus\r\nOld Guard\r\nAntiSpyware\r\nFirewall\r\nNo information found\r\n", tab);
    EXPECT_EQ(Describe(tab), (std::vector<std::string>{
                                 "antivirus|Label500|17,7,14|bold|Old Guard",
                                 "firewall|Label501|17,7,14|bold|No information found",
                             }));
}

// A line equal to "Firewall" in any case is taken as a heading and switches the group without a
// row. Groups follow the text's order, so anti-spyware can come after the firewall.
TEST(LayOutSecurityProducts, AProductNamedFirewallSwitchesTheGroupAndIsNotShown) {
    SecurityProductsTab tab;
    LayOutSecurityProducts("AntiVirus\r\nFirst\r\nfireWALL\r\nAfter\r\nAntiSpyware\r\nSpy\r\n", tab);
    EXPECT_EQ(Describe(tab), (std::vector<std::string>{
                                 "antivirus|Label500|17,7,14|bold|First",
                                 "firewall|Label501|17,7,14|bold|After",
                                 "antispyware|Label502|17,7,14|bold|Spy",
                             }));
}

// Rows are not capped: the fifth sits at 7 + 4 × 29 = 123.
TEST(LayOutSecurityProducts, PlacesTheFifthProductBelowTheVisiblePanel) {
    SecurityProductsTab tab;
    LayOutSecurityProducts("AntiVirus\r\nA\r\nB\r\nC\r\nD\r\nE\r\n", tab);
    ASSERT_EQ(tab.rows.size(), 5u);
    const int tops[] = {7, 36, 65, 94, 123};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(tab.rows[i].top, tops[i]);
}

TEST(LayOutSecurityProducts, AnEmptyTextHidesTheTab) {
    SecurityProductsTab tab;
    LayOutSecurityProducts("", tab);
    EXPECT_FALSE(tab.tabVisible);
    EXPECT_TRUE(tab.rows.empty());
}

TEST(GetAntiVirusInstallationInfo, BuildsTheTabFromTheCentresAnswer) {
    FakeSecurityCentre centre;
    centre.files = {"C:\\a.exe"};
    centre.products[kAntiVirus] = {{"A", "C:\\a.exe"}, {"B", "C:\\a.exe"}};
    centre.products[kFirewall] = {{"C", "C:\\a.exe"}};
    const SecurityProductsTab tab = GetAntiVirusInstallationInfo(centre, {});
    EXPECT_TRUE(tab.tabVisible);
    EXPECT_EQ(Describe(tab), (std::vector<std::string>{
                                 "antivirus|Label500|17,7,14|bold|A",
                                 "antivirus|Label501|17,36,14|bold|B",
                                 "antispyware|Label502|17,7,14|bold|No information found",
                                 "firewall|Label503|17,7,14|bold|C",
                             }));
}

// A failing query leaves the text empty, so the tab is hidden just as on a server.
TEST(GetAntiVirusInstallationInfo, HidesTheTabWhenTheQueryFailsOrOnAServer) {
    FakeSecurityCentre failing;
    failing.failing = {kAntiVirus};
    EXPECT_FALSE(GetAntiVirusInstallationInfo(failing, {}).tabVisible);
    FakeSecurityCentre server;
    server.server = true;
    const SecurityProductsTab tab = GetAntiVirusInstallationInfo(server, {});
    EXPECT_FALSE(tab.tabVisible);
    EXPECT_TRUE(tab.rows.empty());
}

// The stray line comes first, so the throw happens before any row exists and "A" is never laid
// out. The tab is already marked visible when it throws.
TEST(LayOutSecurityProducts, AProductBeforeAnyHeadingRaisesAndKeepsNothingAfterIt) {
    SecurityProductsTab tab;
    EXPECT_THROW(LayOutSecurityProducts("Stray\r\nAntiVirus\r\nA\r\n", tab), Exception);
    EXPECT_TRUE(tab.tabVisible);
    EXPECT_TRUE(tab.rows.empty());
}

}  // namespace
}  // namespace rigmeter
