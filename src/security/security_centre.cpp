/*
 * Builds the security products tab from the Windows security centre in two stages.
 * GetSecurityProductsText opens one session and, for each category in kCategories order, appends a
 * heading line followed by the product names QuerySecurityProducts finds; from Windows Vista on,
 * the built-in firewall's line stands in when no firewall product is listed.
 * LayOutSecurityProducts then splits that text back into lines and uses the headings to place each
 * product row in its group box. GetAntiVirusInstallationInfo runs both and logs any exception. The
 * system is asked through the SecurityCentre and SecurityCentreSession passed in.
 */
#include "security/security_centre.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "support/errors.h"
#include "support/localized.h"
#include "support/prj_const.h"

namespace rigmeter {

namespace {

struct SecurityCategory {
    const char* heading;
    const char* className;
};

// Indexed by category number, so 1 and 2 here match kAntiSpyware and kFirewall.
constexpr std::array<SecurityCategory, 3> kCategories = {{
    {"AntiVirus", "AntiVirusProduct"},
    {"AntiSpyware", "AntiSpywareProduct"},
    {"Firewall", "FirewallProduct"},
}};

constexpr int kAntiSpyware = 1;
constexpr int kFirewall = 2;
constexpr std::uint32_t kVista = 6;

// Where the rows of the tab go.
constexpr int kFirstRowNumber = 500;
constexpr int kRowLeft = 17;
constexpr int kFirstRowTop = 7;
// Within a group, rows step by kRowHeight + kRowGap = 29: tops 7, 36, 65.
constexpr int kRowHeight = 14;
constexpr int kRowGap = 15;

std::string AsciiUpper(std::string text) {
    // Only a to z change; other bytes, including those of UTF-8 characters, stay as they are, so
    // headings compare case-insensitively in ASCII only.
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The group a heading line opens, compared in upper case; none for a product line.
std::optional<SecurityGroup> HeadingGroup(const std::string& line) {
    static constexpr std::pair<const char*, SecurityGroup> kHeadings[] = {
        {"ANTIVIRUS", SecurityGroup::antiVirus},
        {"ANTISPYWARE", SecurityGroup::antiSpyware},
        {"FIREWALL", SecurityGroup::firewall},
    };
    const std::string upper = AsciiUpper(line);
    for (const auto& [heading, group] : kHeadings) {
        if (upper == heading) return group;
    }
    return std::nullopt;
}

// The variable a 32-bit process reads for what a 64-bit program means by `name`.
std::string SixtyFourBitName(const std::string& name) {
    const std::string upper = AsciiUpper(name);
    if (upper == "PROGRAMFILES") return "ProgramW6432";
    if (upper == "COMMONPROGRAMFILES") return "CommonProgramW6432";
    return {};
}

std::optional<std::string> VariableFor64BitView(
    const std::string& name,
    const std::function<std::optional<std::string>(const std::string&)>& variable) {
    // The 64-bit variable wins when it is set; when it is not, the name as written is asked.
    if (const std::string wide = SixtyFourBitName(name); !wide.empty())
        if (std::optional<std::string> value = variable(wide)) return value;
    return variable(name);
}

// When the security centre lists no firewall, Windows' own firewall is asked: most PCs run only
// that one, and the centre lists third-party firewalls only.
void AddBuiltInFirewall(std::vector<std::string>& lines, SecurityCentreSession& session) {
    // lines is never empty here, because QuerySecurityProducts has already appended either a
    // product or the no-information line.
    if (lines.back() != kNoInformationFound) return;
    if (const std::optional<BuiltInFirewall> firewall = session.BuiltInFirewallState())
        lines.back() = BuiltInFirewallLine(*firewall);
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace

std::string ExpandReportingPath(const std::string& path,
                                const std::function<std::optional<std::string>(const std::string&)>& variable) {
    std::string out;
    std::size_t position = 0;
    // Trace: "%ProgramFiles%\a.exe" gives open 0 and close 13; the value of ProgramW6432 is
    // appended and position moves to 14; no further % ends the loop, and "\a.exe" is added at the
    // end.
    while (position < path.size()) {
        const std::size_t open = path.find('%', position);
        const std::size_t close = open == std::string::npos ? open : path.find('%', open + 1);
        if (close == std::string::npos) break;
        const std::string name = path.substr(open + 1, close - open - 1);
        const std::optional<std::string> value = name.empty() ? std::nullopt : VariableFor64BitView(name, variable);
        out += path.substr(position, open - position);
        if (value) {
            out += *value;
            position = close + 1;
        } else {
            out += '%';  // not a variable: the closing % may open the next one
            // E.g. "a%b%c" with b unset: "a%" is emitted, scanning resumes at b, finds no closing
            // pair, and the result is "a%b%c" unchanged.
            position = open + 1;
        }
    }
    return out + path.substr(std::min(position, path.size()));
}

std::string BuiltInFirewallLine(const BuiltInFirewall& firewall) {
    // Both counts 0 also give off.
    if (firewall.enabledProfiles == 0) return LoadLocalizedText(sBuiltInFirewallOff);
    if (firewall.enabledProfiles < firewall.currentProfiles) return LoadLocalizedText(sBuiltInFirewallPartlyOn);
    return LoadLocalizedText(sBuiltInFirewallOn);
}

std::string SecurityCentreNamespace(std::uint32_t majorVersion) {
    return majorVersion < kVista ? "root\\SecurityCenter" : "root\\SecurityCenter2";
}

namespace {

bool ReportingProgramExists(const std::string& path, SecurityCentre& centre) {
    return centre.FileExists(
        ExpandReportingPath(path, [&](const std::string& name) { return centre.EnvironmentVariable(name); }));
}

}  // namespace

// From Windows Vista on a product counts only when its reporting program is on disk (its path
// expanded as Windows would); before it the centre knows no anti-spyware class, so that category
// stays without lines.
void QuerySecurityProducts(int category,
                           std::vector<std::string>& lines,
                           SecurityCentre& centre,
                           SecurityCentreSession& session) {
    const std::size_t before = lines.size();
    const std::uint32_t major = centre.MajorVersion();
    // The heading then gets no line under it, not even the no-information line.
    if (category == kAntiSpyware && major < kVista) return;
    const std::string query = std::string("SELECT * FROM ") + kCategories.at(category).className;
    const bool checkReportingProgram = major >= kVista;
    for (const SecurityProduct& product :
         session.Products(SecurityCentreNamespace(major), query, checkReportingProgram)) {
        // Before Vista the reporting path is neither asked nor checked, so every returned product
        // is listed.
        if (!checkReportingProgram || ReportingProgramExists(product.reportingPath, centre))
            lines.push_back(product.displayName);
    }
    // before makes this count only this call's lines, since lines already holds the earlier
    // categories.
    if (lines.size() == before) lines.push_back(kNoInformationFound);
    if (category == kFirewall && major >= kVista) AddBuiltInFirewall(lines, session);
}

// A failure in any category loses the lines of all of them: the text is set only at the end.
void GetSecurityProductsText(std::string& text, SecurityCentre& centre, const LogSink& log) {
    if (centre.IsWindowsServer()) {
        Log(log, std::string("   ") + kWindowsServerLine);
        return;
    }
    try {
        const std::unique_ptr<SecurityCentreSession> session = centre.Open();
        std::vector<std::string> lines;
        for (int category = 0; category < static_cast<int>(kCategories.size()); ++category) {
            lines.push_back(kCategories[category].heading);
            QuerySecurityProducts(category, lines, centre, *session);
        }
        text = JoinLines(lines);
    } catch (const std::exception&) {
        // The tab is hidden when no text comes back; nothing else depends on the reason.
    }
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // CR LF counts as one break, and so does a lone CR or LF: "a\r\n\r\nb" gives "a", "" and
        // "b".
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

void LayOutSecurityProducts(const std::string& text, SecurityProductsTab& tab) {
    const std::vector<std::string> lines = SplitLines(text);
    // Any line, even a heading on its own, makes the tab visible.
    tab.tabVisible = !lines.empty();
    int rowNumber = kFirstRowNumber;
    int top = kFirstRowTop;
    std::optional<SecurityGroup> group;
    for (const std::string& line : lines) {
        if (const std::optional<SecurityGroup> heading = HeadingGroup(line)) {
            group = heading;
            // top restarts for each group but rowNumber runs on, so label names stay unique: three
            // anti-virus rows use Label500 to Label502, and the next group starts at Label503.
            top = kFirstRowTop;
            continue;
        }
        if (!group) throw Exception("The product \"" + line + "\" comes before any heading");
        tab.rows.push_back(
            {*group, line, "Label" + std::to_string(rowNumber), rowNumber, kRowLeft, top, kRowHeight, true});
        top += kRowHeight + kRowGap;
        ++rowNumber;
    }
}

SecurityProductsTab GetAntiVirusInstallationInfo(SecurityCentre& centre, const LogSink& log) {
    SecurityProductsTab tab;
    try {
        std::string text;
        GetSecurityProductsText(text, centre, log);
        LayOutSecurityProducts(text, tab);
    } catch (const std::exception& e) {
        // The tab is filled in place, so rows laid out before an exception are returned along with
        // it.
        Log(log, std::string("   Error in DisplayAntiVirusInstallationInfo : ") + e.what());
    }
    return tab;
}

}  // namespace rigmeter
