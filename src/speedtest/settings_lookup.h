// Look-ups in the settings document that turn a setting into a number: the free-space needs and
// the bands that turn a measured time into a score.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "speedtest/free_space.h"

namespace rigmeter {

class TQvXMLBrowser;
class TQvXMLNode;

// A whole number as the settings file holds it: 64-bit text, of which 32-bit fields keep the
// low 32 bits; text that is no whole number reads as 0.
std::int32_t LowWord32(std::int64_t value);
std::int32_t SettingsInt32(std::string_view text);

// The element `name` directly below PRIVATE_SETTINGS, or null.
TQvXMLNode* SettingsElement(TQvXMLBrowser& settings, const std::string& name);

// Reads HardDiskSpace/{Fresh,Upgrade}/{Tintarel,DB} into `need`, in that order. Afterwards,
// also when an error cut the reading short, every need that is 0 gets its default back. An error
// is logged ("   Error :" and its message), never raised.
void ReadHardDiskSpaceRequirements(TQvXMLBrowser& settings, FreeSpaceRequirements& need, const LogLine& log);

// The score of `value` in the band list `listName` (Value1, Value2 ...: the text is the band's
// inclusive upper bound, @Value its score). The first band that holds the value wins; a value
// above every band gets the last band's score. 0 when the list is missing or on any error.
std::int32_t GetResultValueFromPVS(TQvXMLBrowser& settings,
                                   const std::string& listName,
                                   std::int32_t value,
                                   const LogLine& log);

}  // namespace rigmeter
