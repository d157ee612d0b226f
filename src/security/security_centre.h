// The anti-virus, anti-spyware and firewall products that the Windows security centre knows,
// as text lines, and the rows of the security products tab made from them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/log_sink.h"

namespace rigmeter {

// One product as the security centre reports it.
struct SecurityProduct {
    std::string displayName;
    std::string reportingPath;  // pathToSignedReportingExe; asked only from Windows Vista on
    std::optional<std::uint32_t> productState = std::nullopt;  // asked with the reporting path
};

// The firewall built into Windows, for the network profiles in force now.
struct BuiltInFirewall {
    int currentProfiles = 0;  // how many profiles are in force
    int enabledProfiles = 0;  // of those, how many have the firewall on
};

// Queries made while COM is initialised on this thread; destroying the session ends COM there.
class SecurityCentreSession {
public:
    virtual ~SecurityCentreSession() = default;
    // Every object that the WQL `query` returns in `wmiNamespace`, in the centre's order. Raises
    // Exception when the namespace, the query or a property cannot be read.
    virtual std::vector<SecurityProduct> Products(const std::string& wmiNamespace,
                                                  const std::string& query,
                                                  bool withReportingPath) = 0;
    // The built-in firewall as the firewall API reports it; none when that API is missing or
    // does not answer.
    virtual std::optional<BuiltInFirewall> BuiltInFirewallState() = 0;
};

// The system seam of the security products.
class SecurityCentre {
public:
    virtual ~SecurityCentre() = default;
    // A server edition of Windows 2000 or later (a domain controller does not count).
    virtual bool IsWindowsServer() = 0;
    virtual std::uint32_t MajorVersion() = 0;
    // A file exists at exactly this path; nothing in it is expanded. System32 means the
    // system's own folder, also in a 32-bit process on 64-bit Windows.
    virtual bool FileExists(const std::string& path) = 0;
    // The value of an environment variable (names in any case); none when it is not set.
    virtual std::optional<std::string> EnvironmentVariable(const std::string& name) = 0;
    // Initialises COM for this thread (single-threaded apartment); raises Exception on failure.
    virtual std::unique_ptr<SecurityCentreSession> Open() = 0;
};

inline constexpr const char* kNoInformationFound = "No information found";
inline constexpr const char* kWindowsServerLine = "Windows server so unable to extarct this information";

// The reporting program's path with every %NAME% of a set variable replaced, as Windows expands
// it for a 64-bit program: the security centre writes %ProgramFiles% meaning the 64-bit folder,
// which a 32-bit process finds in ProgramW6432 (CommonProgramW6432 for %CommonProgramFiles%).
// A name that is not set stays as written.
std::string ExpandReportingPath(const std::string& path,
                                const std::function<std::optional<std::string>(const std::string&)>& variable);

// The row that stands for the built-in firewall.
std::string BuiltInFirewallLine(const BuiltInFirewall& firewall);

// "root\SecurityCenter" before Windows Vista, "root\SecurityCenter2" from it on.
std::string SecurityCentreNamespace(std::uint32_t majorVersion);

// Appends the product names of one category (0 anti-virus, 1 anti-spyware, 2 firewall) to
// `lines`, or "No information found" when there is none.
void QuerySecurityProducts(int category,
                           std::vector<std::string>& lines,
                           SecurityCentre& centre,
                           SecurityCentreSession& session);

// Sets `text` to the heading of each category followed by its products, every line ending in
// CR LF. On a server edition it logs that it cannot ask and leaves `text` as it was; on any
// failure of the query `text` stays as it was too.
void GetSecurityProductsText(std::string& text, SecurityCentre& centre, const LogSink& log);

// The group box a product row belongs to.
enum class SecurityGroup { antiVirus, antiSpyware, firewall };

// A bold name cell on the panel of its group.
struct SecurityRow {
    SecurityGroup group;
    std::string text;
    std::string labelName;  // "Label500", "Label501", ... across all groups
    int rowNumber;
    int left;
    int top;
    int height;
    bool bold;
};

// What the security products tab shows.
struct SecurityProductsTab {
    bool tabVisible = false;
    std::vector<SecurityRow> rows;
};

// The text's lines; a final line break makes no empty line.
std::vector<std::string> SplitLines(const std::string& text);

// Fills the tab from the result text: a heading (in any case) switches the group and starts its
// rows at the top again; every other line is a product row. Raises Exception at a product row
// that comes before any heading; the rows made until then stay in `tab`.
void LayOutSecurityProducts(const std::string& text, SecurityProductsTab& tab);

// Everything DisplayAntiVirusInstallationInfo shows. Never raises: an error is logged and the
// rows made so far stay.
SecurityProductsTab GetAntiVirusInstallationInfo(SecurityCentre& centre, const LogSink& log);

#ifdef _WIN32
// The security centre of this Windows, asked through WMI.
std::unique_ptr<SecurityCentre> MakeWindowsSecurityCentre();
#endif

}  // namespace rigmeter
