// The program's identity as Windows gives it: its file, its folder, its version, and today's date
// in the user's own format.
#pragma once

#include <string>

namespace rigmeter {

#ifdef _WIN32
// The program file's full path.
std::string ProgramFileName();
// The program file's folder, with its trailing backslash.
std::string ProgramFolder();
// The version of the program's version resource ("1.0.0.0"); "" without one.
std::string ProgramVersion();
// Today in the user's short date format.
std::string ShortDateToday();
#endif

}  // namespace rigmeter
