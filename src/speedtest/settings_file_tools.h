// Tools for the people who keep settings files: read a file as the program reads it, and turn it
// into its scrambled form and back.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace rigmeter {

class TQvXMLBrowser;

// The file at `path` (UTF-8), plain or scrambled, read exactly as start-up reads it: names
// matched in any case. Raises the reader's error when the file cannot be read or holds no element.
std::unique_ptr<TQvXMLBrowser> ReadSettingsFile(const std::string& path);

// Stores `bytes` as `target`; raises with the reason when it cannot. The console tool replaces a
// target only with a complete file.
using SaveBytes = std::function<void(const std::string& target, const std::string& bytes)>;

// Writes the document of `in` to `out` through `save`: scrambled with a fresh key, or plain UTF-8
// XML laid out one element a line. `out` must not be `in`; nothing is saved when `in` cannot be
// read. Raises Exception with the reason.
void ScrambleSettingsFile(const std::string& in, const std::string& out, const SaveBytes& save);
void UnscrambleSettingsFile(const std::string& in, const std::string& out, const SaveBytes& save);

}  // namespace rigmeter
