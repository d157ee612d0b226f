#include "support/file_io.h"

#include "support/strings.h"

namespace rigmeter {

std::FILE* OpenFileUtf8(const std::string& path, const char* mode) {
#ifdef _WIN32
    auto toWide = [](std::string_view text) {
        std::wstring out;
        for (char32_t ch : Utf8ToCodePoints(text)) {
            if (ch >= 0x10000) {
                out.push_back(static_cast<wchar_t>(0xD800 + ((ch - 0x10000) >> 10)));
                out.push_back(static_cast<wchar_t>(0xDC00 + ((ch - 0x10000) & 0x3FF)));
            } else {
                out.push_back(static_cast<wchar_t>(ch));
            }
        }
        return out;
    };
    return _wfopen(toWide(path).c_str(), toWide(mode).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

bool ReadWholeFile(const std::string& path, std::string& content) {
    UniqueFile file(OpenFileUtf8(path, "rb"));
    if (!file) return false;
    content.clear();
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) content.append(buffer, got);
    return !std::ferror(file.get());
}

}  // namespace rigmeter
