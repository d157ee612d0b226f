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

// The file at `path` (UTF-8), plain or scrambled, read into a settings document whose look-ups
// match names in any case. Raises the reader's error when the file cannot be read or holds no
// element (a blank file, or a byte-order mark alone). Every reader of settings files goes through
// here.
std::unique_ptr<TQvXMLBrowser> ReadSettingsFile(const std::string& path);

#ifdef _WIN32
// The settings file as start-up reads it: ReadSettingsFile, with a file that cannot be opened
// reported in the system's own words ("Cannot open file "<name>". <system message>").
std::shared_ptr<TQvXMLBrowser> OpenSettingsDocument(const std::string& fileName);
#endif

}  // namespace rigmeter
