#include "security/security_centre.h"

#include <gtest/gtest.h>

#include "fake_security_centre.h"

namespace rigmeter {
namespace {

const std::string kAntiVirus = "SELECT * FROM AntiVirusProduct";
const std::string kAntiSpyware = "SELECT * FROM AntiSpywareProduct";
const std::string kFirewall = "SELECT * FROM FirewallProduct";

std::string Text(FakeSecurityCentre& centre, std::vector<std::string>* log = nullptr) {
    std::string text;
    GetSecurityProductsText(text, centre, [&](const std::string& line) {
        if (log) log->push_back(line);
    });
    return text;
}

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
    EXPECT_EQ(centre.queries, (std::vector<std::string>{"root\\SecurityCenter2|" + kAntiVirus + "|path",
                                                        "root\\SecurityCenter2|" + kAntiSpyware + "|path",
                                                        "root\\SecurityCenter2|" + kFirewall + "|path"}));
    EXPECT_EQ(centre.opened, 1);
    EXPECT_EQ(centre.closed, 1);
}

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

TEST(GetSecurityProductsText, ReturnsAProductNamedLikeAHeadingAsItIs) {
    FakeSecurityCentre centre;
    centre.files = {"C:\\f.exe"};
    centre.products[kAntiVirus] = {{"Firewall", "C:\\f.exe"}, {"After", "C:\\f.exe"}};
    EXPECT_EQ(Text(centre),
              "AntiVirus\r\nFirewall\r\nAfter\r\n"
              "AntiSpyware\r\nNo information found\r\n"
              "Firewall\r\nNo information found\r\n");
}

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

TEST(GetSecurityProductsText, LeavesTheTextAsItWasWhenComCannotStart) {
    FakeSecurityCentre centre;
    centre.comFails = true;
    std::string text = "unchanged";
    GetSecurityProductsText(text, centre, {});
    EXPECT_EQ(text, "unchanged");
    EXPECT_TRUE(centre.queries.empty());
}

TEST(GetSecurityProductsText, OnAServerLogsWhyAndAsksNothing) {
    FakeSecurityCentre centre;
    centre.server = true;
    std::vector<std::string> log;
    EXPECT_EQ(Text(centre, &log), "");
    EXPECT_EQ(log, std::vector<std::string>{"   Windows server so unable to extarct this information"});
    EXPECT_EQ(centre.opened, 0);
}

TEST(SecurityCentreNamespace, DependsOnTheMajorVersion) {
    EXPECT_EQ(SecurityCentreNamespace(5), "root\\SecurityCenter");
    EXPECT_EQ(SecurityCentreNamespace(6), "root\\SecurityCenter2");
    EXPECT_EQ(SecurityCentreNamespace(10), "root\\SecurityCenter2");
}

TEST(SplitLines, DropsOnlyTheFinalLineBreak) {
    EXPECT_EQ(SplitLines(""), std::vector<std::string>{});
    EXPECT_EQ(SplitLines("a\r\n"), std::vector<std::string>{"a"});
    EXPECT_EQ(SplitLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitLines("a\nb\rc"), (std::vector<std::string>{"a", "b", "c"}));
}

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
    EXPECT_EQ(tab.rows[1].rowNumber, 501);
}

TEST(LayOutSecurityProducts, LeavesTheAntiSpywareGroupEmptyOnWindowsXp) {
    SecurityProductsTab tab;
    LayOutSecurityProducts("AntiVirus\r\nOld Guard\r\nAntiSpyware\r\nFirewall\r\nNo information found\r\n", tab);
    EXPECT_EQ(Describe(tab), (std::vector<std::string>{
                                 "antivirus|Label500|17,7,14|bold|Old Guard",
                                 "firewall|Label501|17,7,14|bold|No information found",
                             }));
}

TEST(LayOutSecurityProducts, AProductNamedFirewallSwitchesTheGroupAndIsNotShown) {
    SecurityProductsTab tab;
    LayOutSecurityProducts("AntiVirus\r\nFirst\r\nfireWALL\r\nAfter\r\nAntiSpyware\r\nSpy\r\n", tab);
    EXPECT_EQ(Describe(tab), (std::vector<std::string>{
                                 "antivirus|Label500|17,7,14|bold|First",
                                 "firewall|Label501|17,7,14|bold|After",
                                 "antispyware|Label502|17,7,14|bold|Spy",
                             }));
}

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

TEST(LayOutSecurityProducts, AProductBeforeAnyHeadingRaisesAndKeepsNothingAfterIt) {
    SecurityProductsTab tab;
    EXPECT_THROW(LayOutSecurityProducts("Stray\r\nAntiVirus\r\nA\r\n", tab), Exception);
    EXPECT_TRUE(tab.tabVisible);
    EXPECT_TRUE(tab.rows.empty());
}

}  // namespace
}  // namespace rigmeter
