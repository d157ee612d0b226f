// Look-ups in the settings document that turn a setting into a number: the free-space needs and
// the bands that turn a measured time into a score.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "speedtest/free_space.h"
#include "speedtest/measurement.h"

namespace rigmeter {

class TQvXMLBrowser;
class TQvXMLNode;

// A whole number as the settings file holds it: 64-bit text, of which 32-bit fields keep the
// low 32 bits; text that is no whole number reads as 0.
std::int32_t LowWord32(std::int64_t value);
std::int32_t SettingsInt32(std::string_view text);

// The element `name` directly below PRIVATE_SETTINGS, or null.
TQvXMLNode* SettingsElement(TQvXMLBrowser& settings, const std::string& name);

// A numbered list (Value1, Value2 ...) holds at most this many entries; a longer one is refused.
inline constexpr int kMaxNumberedEntries = 100000;

// The entries `word`1, `word`2 ... directly below `list`, as the program reads them: from 1 up to
// the first missing number, the first element of each name. One pass over the children, so a
// list of any length is read in linear time. Raises EListError when more than
// kMaxNumberedEntries entries would be read.
std::vector<TQvXMLNode*> NumberedEntries(TQvXMLBrowser& settings, TQvXMLNode* list, std::string_view word);

// The number of an entry named `word` followed by the number's decimal text as the program asks
// for it (no sign, no leading zero, 1 to kMaxNumberedEntries + 1); none for any other name.
std::optional<int> EntryNumber(TQvXMLBrowser& settings, std::string_view name, std::string_view word);

// Reads HardDiskSpace/{Fresh,Upgrade}/{Tintarel,DB} into `need`, in that order. Afterwards,
// also when an error cut the reading short, every need that is 0 gets its default back. An error
// is logged ("   Error :" and its message), never raised.
void ReadHardDiskSpaceRequirements(TQvXMLBrowser& settings, FreeSpaceRequirements& need, const LogLine& log);

// A band's bound as its text gives it: whole seconds, or seconds with one decimal ("2.5", read
// in tenths). Any other text reads the way every whole setting does: a number with more decimals,
// or no number at all, as 0.
struct BandBound {
    std::int64_t value = 0;  // in tenths when `tenths`, else whole seconds (the low 32 bits kept)
    bool tenths = false;
};
BandBound ReadBandBound(std::string_view text);

// Whether `time` falls within a band that ends at `bound`, compared at the bound's own precision:
// a whole bound sees the whole seconds, exactly as when the tests were timed in whole seconds.
bool WithinBound(const MeasuredTime& time, const BandBound& bound);

// One band of a band list (Value1, Value2 ...): its text is the band's inclusive upper bound,
// @Value its score.
struct Band {
    BandBound bound;
    std::int32_t score = 0;
};

// The bands of the list `listName` in their order; none when the list is missing. Raises what
// reading a numbered list raises.
std::vector<Band> ReadBands(TQvXMLBrowser& settings, const std::string& listName);

// The score of `time` among `bands`: the first band that holds the time wins; a time above every
// band gets the last band's score; no bands give 0.
std::int32_t ScoreOf(const std::vector<Band>& bands, const MeasuredTime& time);

// The scores of times that never fall, each what ScoreOf gives, in one walk over the bands: a
// band that does not hold a time holds no slower one either.
class RisingTimeScores {
public:
    explicit RisingTimeScores(std::vector<Band> bands) : bands_(std::move(bands)) {}
    // `time` is not faster than the one before.
    std::int32_t ScoreOf(const MeasuredTime& time);

private:
    std::vector<Band> bands_;
    std::size_t first_ = 0;  // no band before it holds the last time
};

// The score of `time` in the band list `listName` (ScoreOf its bands). 0 when the list is missing
// or on any error, which is logged.
std::int32_t GetResultValueFromPVS(TQvXMLBrowser& settings,
                                   const std::string& listName,
                                   const MeasuredTime& time,
                                   const LogLine& log);

}  // namespace rigmeter
