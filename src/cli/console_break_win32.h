// Ctrl+C and Ctrl+Break in the console tool: the test stops and leaves no file behind.
#pragma once

namespace rigmeter {

// The exit code of a console program stopped by Ctrl+C or Ctrl+Break, as Windows gives it.
inline constexpr unsigned long kExitBreak = 0xC000013AUL;

// From now on, Ctrl+C, Ctrl+Break or a closed console window stop the processor test's workers,
// say so on stderr and end the program with kExitBreak. Ending it closes the disk test's scratch
// file, which the system then deletes.
void InstallConsoleBreakHandler();

}  // namespace rigmeter
