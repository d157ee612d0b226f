// Texts from outside the program (result files, names a PC reports) made safe to show: no control
// character on a console or in a CSV line, no formula in a spreadsheet cell, no cell too long.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rigmeter {

// The text without control characters (C0 except tab and line feed, DEL, C1; carriage return goes
// too), invalid UTF-8 as U+FFFD: safe on a console, where such characters move the cursor, ring
// or change colours.
std::string PrintableText(std::string_view text);

// The same on one line: tabs and line feeds become blanks.
std::string OneLineText(std::string_view text);

// A decimal number as a sheet reads it: a sign, digits, at most one "." or "," between digits.
bool IsPlainNumber(std::string_view text);

// Whether a spreadsheet would take the text as a formula: it begins with "=", "+", "-", "@", a
// tab, a carriage return or a line feed, or with blanks and one of the first four, and it is not a
// plain number.
bool ReadsAsFormula(std::string_view text);

// One line for a cell of a spreadsheet or a CSV file: an apostrophe before a text that would read
// as a formula (checked before tabs and line breaks become blanks), no control characters.
std::string SpreadsheetCellText(std::string_view text);

// The longest start of the text with at most `units` UTF-16 code units (a sheet counts a cell's
// characters so), never cut inside a character.
std::string CutToUtf16Units(std::string_view text, std::size_t units);

}  // namespace rigmeter
