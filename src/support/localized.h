// Localized texts from the program's string table, and time spans between date-time values.
// A date-time value is a double: days since 30 December 1899, the time of day as the fraction.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace rigmeter {

struct StringTableEntry {
    std::uint16_t id;
    const char* text;
};

// The program's own string table (defined with the program's texts).
std::span<const StringTableEntry> ProgramStringTable();

// The localized text of a string-table entry: the built-in text, at most 1023 characters.
// An unknown entry gives "".
std::string LoadLocalizedText(std::uint16_t id);

// Absolute distance between two date-time values in minutes and in seconds (unrounded).
double SpanInMinutes(double a, double b);
double SpanInSeconds(double a, double b);

}  // namespace rigmeter
