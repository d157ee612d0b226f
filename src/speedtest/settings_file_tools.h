// Tools for the people who keep settings files: read a file as the program reads it, and turn it
// into its scrambled form and back.
#pragma once

#include <memory>
#include <string>

namespace rigmeter {

class TQvXMLBrowser;

// The file at `path` (UTF-8), plain or scrambled, read exactly as start-up reads it: names
// matched in any case. Raises the reader's error when the file cannot be read.
std::unique_ptr<TQvXMLBrowser> ReadSettingsFile(const std::string& path);

// Writes the document of `in` to `out`, scrambled with a fresh key, or plain UTF-8 XML laid out
// one element a line. `out` is replaced only once the new file is complete; it must not be `in`.
// Raises Exception with the reason.
void ScrambleSettingsFile(const std::string& in, const std::string& out);
void UnscrambleSettingsFile(const std::string& in, const std::string& out);

}  // namespace rigmeter
