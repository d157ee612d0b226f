// Conversions at the Win32 boundary: UTF-8 inside the program, UTF-16 for the W functions,
// the ANSI code page for files that Windows tools expect in it.
#pragma once

#include <string>
#include <string_view>

namespace rigmeter {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
// Characters the ANSI code page lacks become the code page's default character.
std::string ToAnsi(std::string_view utf8);
std::string FromAnsi(std::string_view ansi);
// Every letter in upper case as Windows folds file names (the invariant mapping, "ä" to "Ä" as
// well as "a" to "A"), so that two spellings of one name compare equal.
std::string FileNameUpperCase(std::string_view utf8);
// The system's own wording of a Windows error code, without the trailing line break and full
// stop; "Windows error N" when the system has no text for it.
std::string SystemErrorText(unsigned long code);

}  // namespace rigmeter
