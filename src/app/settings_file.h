// The settings file: it lies beside the program file and is read once at start-up.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace rigmeter {

class TQvXMLBrowser;  // the XML document browser of the support library

// The support address that "Save trace" names: the settings file's optional
// PRIVATE_SETTINGS/SupportMailAddress (each maker's deployment sets its own), else the string
// table's. `settings` may be null (no settings file could be read).
std::string SupportMailAddressOf(TQvXMLBrowser* settings);

// The program file's path with its extension replaced by ".pvs" (added when it has none).
std::string SettingsFileName(std::string_view programFile);

#ifdef _WIN32
// Creates the settings document with ignore-case look-ups and opens `fileName` with it.
// Raises when the file cannot be opened ("Cannot open file "<name>". <system message>"), read, or
// holds no element.
std::shared_ptr<TQvXMLBrowser> OpenSettingsDocument(const std::string& fileName);
#endif

}  // namespace rigmeter
