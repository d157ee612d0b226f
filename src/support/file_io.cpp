/*
 * Opens, inspects and reads files named by UTF-8 paths. On Windows, WideName converts each path to
 * UTF-16 for the wide C runtime calls; elsewhere the bytes go straight to fopen and stat.
 */
#include "support/file_io.h"

#include <sys/stat.h>
#include <sys/types.h>

#include "support/strings.h"

namespace rigmeter {

#ifdef _WIN32
namespace {

std::wstring WideName(std::string_view text) {
    std::wstring out;
    for (char32_t ch : Utf8ToCodePoints(text)) {
        // A code point above the 16-bit range becomes a surrogate pair. For U+1F600, 0xF600 >> 10
        // gives 0xD83D and 0xF600 & 0x3FF gives 0xDE00.
        if (ch >= 0x10000) {
            out.push_back(static_cast<wchar_t>(0xD800 + ((ch - 0x10000) >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + ((ch - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(ch));
        }
    }
    return out;
}

}  // namespace
#endif

std::FILE* OpenFileUtf8(const std::string& path, const char* mode) {
#ifdef _WIN32
    // The mode string is widened too, because _wfopen takes a wide mode.
    return _wfopen(WideName(path).c_str(), WideName(mode).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

std::optional<std::int64_t> LastWriteSeconds(const std::string& path) {
#ifdef _WIN32
    struct _stat64 status {};
    // A missing or unreadable path gives nullopt rather than a zero time.
    if (_wstat64(WideName(path).c_str(), &status) != 0) return std::nullopt;
#else
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return std::nullopt;
#endif
    return static_cast<std::int64_t>(status.st_mtime);
}

bool ReadWholeFile(const std::string& path, std::string& content) {
    UniqueFile file(OpenFileUtf8(path, "rb"));
    if (!file) return false;
    // The content is cleared only after the open succeeds, so a failed open leaves the caller's
    // string untouched.
    content.clear();
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) content.append(buffer, got);
    // End of file returns true. A read error returns false with whatever was read so far still in
    // content.
    return !std::ferror(file.get());
}

}  // namespace rigmeter
