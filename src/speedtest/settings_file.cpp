/*
 * Finds the settings file and reads it. The file's name swaps the program's extension for .pvs.
 * The document is opened with names matched in any case. The support address comes from the
 * document, or from the string table when the document has none.
 */
#include "speedtest/settings_file.h"

#include "support/localized.h"
#include "support/prj_const.h"
#include "support/qvxml.h"
#include "support/strings.h"

namespace rigmeter {

std::string SupportMailAddressOf(TQvXMLBrowser* settings) {
    const std::string address =
        settings ? Trim(settings->XMLGetNodeText(nullptr, "PRIVATE_SETTINGS/SupportMailAddress", 0)) : "";
    return address.empty() ? LoadLocalizedText(sSupportMailAddress) : address;
}

std::unique_ptr<TQvXMLBrowser> ReadSettingsFile(const std::string& path) {
    auto document = std::make_unique<TQvXMLBrowser>();
    document->FIgnoreCase = true;  // element and attribute names match in any case
    document->XMLFileOpen(path);
    document->CheckRootElement();  // a blank file holds no settings
    return document;
}

std::string SettingsFileName(std::string_view programFile) {
    // The last dot, slash, backslash or colon decides: for "C:\a.b\run" the last match is '\', so
    // no extension is cut and the result is "C:\a.b\run.pvs".
    const std::size_t dot = programFile.find_last_of(".\\/:");
    const bool hasExtension = dot != std::string_view::npos && programFile[dot] == '.';
    std::string name(hasExtension ? programFile.substr(0, dot) : programFile);
    return name + ".pvs";
}

}  // namespace rigmeter
