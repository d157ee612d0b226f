/*
 * Moves a path that lies inside Program Files to the matching place below a shared data folder,
 * asking every system fact of a SharedDataSystem. Any failure is logged through that object and
 * the path is returned as far as it had been worked out.
 */
#include "support/folders.h"

#include <algorithm>
#include <exception>

namespace rigmeter {

namespace {

// Only ASCII letters are folded; other bytes, UTF-8 included, must match exactly.
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [&](char a, char b) { return lower(a) == lower(b); });
}

}  // namespace

std::string AddBackslash(std::string_view text) {
    std::string out(text);
    if (!out.empty() && out.back() != '\\') out.push_back('\\');
    return out;
}

std::string MapToSharedDataPath(const std::string& path, bool documents, SharedDataSystem& system) {
    std::string current = path;
    try {
        // Below major version 6 the path comes back untouched, not even made absolute.
        if (system.WindowsMajorVersion() < 6) return path;
        const std::string programFiles = AddBackslash(system.AbsoluteUniversalPath(system.ProgramFilesFolder()));
        current = system.AbsoluteUniversalPath(path);
        // The prefix ends in a backslash, so "C:\Program Files (x86)\App" does not match
        // "C:\Program Files\".
        if (!StartsWithIgnoringAsciiCase(current, programFiles)) return current;
        const std::string shared = documents ? system.AllUsersDocumentsFolder() : system.AllUsersAppDataFolder();
        // "C:\Program Files\Tool\a.ini" becomes "<shared folder>\Ostravel\Tool\a.ini".
        return AddBackslash(shared) + "Ostravel\\" + current.substr(programFiles.size());
    } catch (const std::exception& e) {
        system.LogDiagnostic(std::string("MapToSharedDataPath: ") + e.what());
        // The absolute form when that step had succeeded, otherwise the path as given.
        return current;
    }
}

}  // namespace rigmeter
