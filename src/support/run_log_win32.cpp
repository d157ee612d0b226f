/*
 * Implements the run log's system calls on Windows and names the day's log file. LoadLines hands
 * the file's raw bytes to DecodeTextLines, which picks the encoding from a byte-order mark and
 * then splits the text with SplitTextLines. AppendLines writes under a lock shared by all writers.
 * A file failure raises EInOutError carrying the system's error code.
 */
#include "support/run_log_win32.h"

#include <windows.h>

#include "support/date_time.h"
#include "support/errors.h"
#include "support/folders.h"
#include "support/handles_win32.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

// Reads GetLastError when called, so it must directly follow the failing call; AppendLines
// restores the code after unlocking for this reason.
[[noreturn]] void RaiseFileError(const char* what, const std::string& path) {
    EInOutError error(std::string(what) + " \"" + path + "\"");
    error.ErrorCode = static_cast<std::int32_t>(GetLastError());
    throw error;
}

// GetLocaleInfoW counts the terminator in its length, so one character is dropped. A failure (0),
// an empty setting (1) or a setting too long for the 16-character buffer gives the fallback.
std::string LocaleText(LCTYPE type, const char* fallback) {
    wchar_t buffer[16];
    const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 16);
    return length > 1 ? Utf8(std::wstring_view(buffer, static_cast<std::size_t>(length - 1))) : fallback;
}

// Pairs bytes into code units in the given byte order; an odd last byte is dropped.
std::wstring Utf16(std::string_view bytes, bool bigEndian) {
    std::wstring out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        out.push_back(static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
    }
    return out;
}

}  // namespace

std::string TodaysLogFile(RunLogSystem& system) {
    try {
        const std::string date = FormatCompactDate(system.Now());
        return MapToSharedDataPath(AddBackslash(GetWinTempDirLE()) + "Rigmeter" + date + ".log", false);
    } catch (const std::exception&) {
        return "";
    }
}

// Example: "a\r\nb\rc\n\nd" gives "a", "b", "c", "", "d". A final break adds no empty line, and an
// empty text gives no lines.
std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // A CR directly followed by LF ends one line, not two.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> DecodeTextLines(std::string_view bytes) {
    // The mark is cut off before decoding, so it never reaches the first line.
    if (bytes.starts_with("\xEF\xBB\xBF")) return SplitTextLines(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE")) return SplitTextLines(Utf8(Utf16(bytes.substr(2), false)));
    if (bytes.starts_with("\xFE\xFF")) return SplitTextLines(Utf8(Utf16(bytes.substr(2), true)));
    return SplitTextLines(FromAnsi(bytes));
}

double WindowsRunLogSystem::Now() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return EncodeDateTime({now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds});
}

std::string WindowsRunLogSystem::DateSeparator() { return LocaleText(LOCALE_SDATE, "/"); }

std::string WindowsRunLogSystem::TimeSeparator() { return LocaleText(LOCALE_STIME, ":"); }

// A directory at the path counts as no file.
bool WindowsRunLogSystem::FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> WindowsRunLogSystem::LoadLines(const std::string& path) {
    FileHandle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) RaiseFileError("Cannot open file", path);
    LARGE_INTEGER size{};
    // A file over 256 MiB raises as a read failure, so at most that much is held in memory.
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > 256 * 1024 * 1024) RaiseFileError("Cannot read", path);
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() && !ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        RaiseFileError("Cannot read", path);
    // A short read shrinks the text to the bytes actually read.
    bytes.resize(read);
    return DecodeTextLines(bytes);
}

// Opened for appending and shared with every other writer: each call adds its lines in one write
// at the end of the file, so runs at the same time never overwrite each other's lines. The writers
// take turns through a lock on a byte far beyond any log's end (readers are never held up): not
// every system makes an append to a shared file one indivisible step. A file whose last line was
// cut short (a run that stopped in the middle of a write) gets its line break first.
void WindowsRunLogSystem::AppendLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text.append(line).append("\r\n");
    FileHandle file(CreateFileW(Wide(path).c_str(), FILE_READ_DATA | FILE_APPEND_DATA | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) RaiseFileError("Cannot open file", path);
    // UnlockFileEx below is given the same OVERLAPPED offset. The lock is held only while the last
    // byte is checked and the lines are written.
    OVERLAPPED turn{};
    turn.OffsetHigh = 0x7FFFFFFF;
    if (!LockFileEx(file.Get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &turn)) RaiseFileError("Cannot lock", path);
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0) {
        // Starts as a line break, so a failed read adds no extra break.
        char last = '\n';
        DWORD read = 0;
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(size.QuadPart - 1);
        at.OffsetHigh = static_cast<DWORD>((size.QuadPart - 1) >> 32);
        if (ReadFile(file.Get(), &last, 1, &read, &at) && read == 1 && last != '\n') text.insert(0, "\r\n");
    }
    // Converted after the break is inserted, so the break and the lines go out in one write.
    const std::string bytes = ToAnsi(text);
    DWORD written = 0;
    const bool complete = WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                          written == bytes.size();
    // Saved before UnlockFileEx can overwrite it, so the error raised is the write's own.
    const DWORD code = GetLastError();
    UnlockFileEx(file.Get(), 0, 1, 0, &turn);
    SetLastError(code);
    if (!complete) RaiseFileError("Cannot write", path);
}

}  // namespace rigmeter
