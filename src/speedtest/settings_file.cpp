#include "speedtest/settings_file.h"

#include "support/localized.h"
#include "support/prj_const.h"
#include "support/qvxml.h"

namespace rigmeter {

std::string SupportMailAddressOf(TQvXMLBrowser* settings) {
    std::string address = settings ? settings->XMLGetNodeText(nullptr, "PRIVATE_SETTINGS/SupportMailAddress", 0) : "";
    const std::size_t first = address.find_first_not_of(" \t\r\n");
    const std::size_t last = address.find_last_not_of(" \t\r\n");
    address = first == std::string::npos ? "" : address.substr(first, last - first + 1);
    return address.empty() ? LoadLocalizedText(sSupportMailAddress) : address;
}

std::string SettingsFileName(std::string_view programFile) {
    const std::size_t dot = programFile.find_last_of(".\\/:");
    const bool hasExtension = dot != std::string_view::npos && programFile[dot] == '.';
    std::string name(hasExtension ? programFile.substr(0, dot) : programFile);
    return name + ".pvs";
}

}  // namespace rigmeter
