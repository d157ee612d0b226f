/*
 * Converts text between the program's UTF-8, Windows' UTF-16 and the ANSI code page, with every
 * conversion passing through UTF-16. It also wraps two Windows text services: invariant
 * upper-casing for file names and the system's wording of error codes.
 */
#include "support/win32_text.h"

#include <windows.h>

#include "support/strings.h"

namespace rigmeter {

namespace {

std::wstring ToWide(UINT codePage, std::string_view text) {
    // A zero-length input makes the Windows call fail, so empty text returns early.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // Asked once without a buffer for the length, then again to fill a string of exactly that
    // size; passing the byte count rather than -1 keeps a terminating null out of the result.
    const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, out.data(), length);
    return out;
}

std::string FromWide(UINT codePage, std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

}  // namespace

std::wstring Wide(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }

std::string Utf8(std::wstring_view wide) { return FromWide(CP_UTF8, wide); }

// UTF-8 goes to UTF-16 first, since the ANSI conversion starts from UTF-16.
std::string ToAnsi(std::string_view utf8) { return FromWide(CP_ACP, Wide(utf8)); }

std::string FromAnsi(std::string_view ansi) { return Utf8(ToWide(CP_ACP, ansi)); }

std::string FileNameUpperCase(std::string_view utf8) {
    const std::wstring text = Wide(utf8);
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // Upper case maps each UTF-16 unit to one unit: the result has the text's length.
    std::wstring upper(text.size(), L'\0');
    // A result of any other length, failure included, falls back to ASCII upper case of the
    // original.
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(), size, upper.data(), size, nullptr, nullptr,
                      0) != size)
        return UpperCase(utf8);  // at least the ASCII letters
    return Utf8(upper);
}

std::string SystemErrorText(unsigned long code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the buffer
    // argument, hence the cast of &buffer; LocalFree releases it. IGNORE_INSERTS leaves %n
    // placeholders unexpanded.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer ? buffer : L"", buffer ? length : 0);
    LocalFree(buffer);
    // E.g. "Access is denied.\r\n" ends as "Access is denied".
    while (!text.empty() &&
           (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    return text.empty() ? "Windows error " + std::to_string(code) : Utf8(text);
}

}  // namespace rigmeter
