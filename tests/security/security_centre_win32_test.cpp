#include <objbase.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "security/security_centre.h"
#include "support/errors.h"

namespace rigmeter {
namespace {

bool RunningUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// A server edition is one whose product type is "server"; the product type read here on its own
// says which this machine is, so the check holds on workstations and servers alike.
TEST(WindowsSecurityCentre, KnowsWhetherThisWindowsIsAServer) {
    OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version)));
#pragma GCC diagnostic pop
    EXPECT_EQ(MakeWindowsSecurityCentre()->IsWindowsServer(), version.wProductType == VER_NT_SERVER);
}

// WMI itself answers: services have display names.
TEST(WindowsSecurityCentre, ReadsDisplayNamesThroughWmi) {
    const auto centre = MakeWindowsSecurityCentre();
    const auto session = centre->Open();
    const std::vector<SecurityProduct> services =
        session->Products("root\\cimv2", "SELECT * FROM Win32_Service", false);
    ASSERT_FALSE(services.empty());
    EXPECT_FALSE(services.front().displayName.empty());
    EXPECT_EQ(services.front().reportingPath, "");
}

TEST(WindowsSecurityCentre, RaisesForAPropertyTheObjectsLack) {
    const auto centre = MakeWindowsSecurityCentre();
    const auto session = centre->Open();
    try {
        session->Products("root\\cimv2", "SELECT * FROM Win32_OperatingSystem", false);
        ADD_FAILURE() << "an operating system has no displayName";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Could not read the property displayName (0x80041002)");
    }
}

// Wine has no security centre: the namespace is missing, so the text stays empty and the tab
// hidden, and nothing is logged.
TEST(WindowsSecurityCentre, UnderWineTheQueryFailsCleanly) {
    if (!RunningUnderWine()) GTEST_SKIP() << "this Windows has a security centre";
    const auto centre = MakeWindowsSecurityCentre();
    {
        const auto session = centre->Open();
        try {
            session->Products("root\\SecurityCenter2", "SELECT * FROM AntiVirusProduct", true);
            ADD_FAILURE() << "Wine answered from a security centre";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Could not connect to root\\SecurityCenter2 (0x8004100E)");
        }
    }
    std::string text;
    std::vector<std::string> log;
    const LogSink sink = [&](const std::string& line) { log.push_back(line); };
    GetSecurityProductsText(text, *centre, sink);
    EXPECT_EQ(text, "");
    const SecurityProductsTab tab = GetAntiVirusInstallationInfo(*centre, sink);
    EXPECT_FALSE(tab.tabVisible);
    EXPECT_TRUE(tab.rows.empty());
    EXPECT_TRUE(log.empty());
}

TEST(WindowsSecurityCentre, GivesEveryHeadingWhereTheCentreAnswers) {
    if (RunningUnderWine()) GTEST_SKIP() << "Wine has no security centre";
    std::string text;
    GetSecurityProductsText(text, *MakeWindowsSecurityCentre(), {});
    EXPECT_EQ(text.rfind("AntiVirus\r\n", 0), 0u);
    EXPECT_NE(text.find("\r\nAntiSpyware\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nFirewall\r\n"), std::string::npos);
}

// The reporting path expanded as the security centre means it: %ProgramFiles% is the 64-bit
// folder when this 32-bit program runs on 64-bit Windows, and System32 is not redirected.
TEST(WindowsSecurityCentre, FindsReportingProgramsWrittenWithVariables) {
    const auto centre = MakeWindowsSecurityCentre();
    const auto variable = [&](const std::string& name) { return centre->EnvironmentVariable(name); };
    ASSERT_TRUE(centre->EnvironmentVariable("systemroot").has_value());
    EXPECT_TRUE(centre->FileExists(ExpandReportingPath("%SystemRoot%\\System32\\kernel32.dll", variable)));
    EXPECT_FALSE(centre->FileExists(ExpandReportingPath("%SystemRoot%\\System32\\no-such.exe", variable)));
    const std::optional<std::string> wide = centre->EnvironmentVariable("ProgramW6432");
    EXPECT_EQ(ExpandReportingPath("%ProgramFiles%\\x", variable),
              (wide ? *wide : *centre->EnvironmentVariable("ProgramFiles")) + "\\x");
    // The real System32 of a 64-bit Windows holds 64-bit programs that SysWOW64 lacks.
    if (wide) {
        std::string folder(MAX_PATH, '\0');
        folder.resize(GetSystemWindowsDirectoryA(folder.data(), MAX_PATH));
        EXPECT_TRUE(centre->FileExists(folder + "\\System32\\drivers\\etc\\hosts") ||
                    centre->FileExists(folder + "\\System32\\smss.exe"));
    }
}

// The firewall API of this Windows, or of Wine: either it answers with a state for the profiles
// in force, or it is missing and the tab keeps "No information found".
TEST(WindowsSecurityCentre, AsksTheFirewallApiForTheBuiltInFirewall) {
    const auto centre = MakeWindowsSecurityCentre();
    const auto session = centre->Open();
    const std::optional<BuiltInFirewall> firewall = session->BuiltInFirewallState();
    if (!RunningUnderWine()) {
        ASSERT_TRUE(firewall.has_value()) << "Windows has a firewall API";
    }
    if (firewall) {
        EXPECT_GE(firewall->currentProfiles, 1);
        EXPECT_LE(firewall->currentProfiles, 3);
        EXPECT_LE(firewall->enabledProfiles, firewall->currentProfiles);
        std::printf("built-in firewall: %d of %d current profiles on\n", firewall->enabledProfiles,
                    firewall->currentProfiles);
    } else {
        std::printf("no firewall API answered\n");
    }
}

// The query leaves COM on this thread as it found it.
TEST(WindowsSecurityCentre, EndsComWhereItStartedIt) {
    std::string text;
    GetSecurityProductsText(text, *MakeWindowsSecurityCentre(), {});
    const HRESULT again = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EXPECT_EQ(again, S_OK);
    if (SUCCEEDED(again)) CoUninitialize();
}

}  // namespace
}  // namespace rigmeter
