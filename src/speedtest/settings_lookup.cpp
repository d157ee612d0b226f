/*
 * Turns settings text into numbers. Whole settings keep the low 32 bits of a 64-bit read.
 * Free-space needs come from PRIVATE_SETTINGS/HardDiskSpace, with zeros restored to their
 * defaults. Band lists Value1, Value2 ... become bounds with scores, and a time is scored by the
 * first band whose bound holds it, at that bound's precision. RisingTimeScores keeps its place
 * between calls, so times that never fall are scored in one walk. Errors in the free-space and
 * score look-ups are logged and end in defaults or 0.
 */
#include "speedtest/settings_lookup.h"

#include <exception>
#include <optional>

#include "support/errors.h"
#include "support/qvxml.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

constexpr const char* kRoot = "PRIVATE_SETTINGS";

// Replaces each need that is 0 by its default: no requirement may be 0, a negative one stays.
void RestoreZeroNeeds(FreeSpaceRequirements& need) {
    const FreeSpaceRequirements defaults;
    if (need.freshTintarel == 0) need.freshTintarel = defaults.freshTintarel;
    if (need.freshDB == 0) need.freshDB = defaults.freshDB;
    if (need.upgradeTintarel == 0) need.upgradeTintarel = defaults.upgradeTintarel;
    if (need.upgradeDB == 0) need.upgradeDB = defaults.upgradeDB;
}

// The tenths of a number written with exactly one decimal, like "2.5", after leading blanks and
// an optional sign; none for any other text.
std::optional<std::int64_t> OneDecimalTenths(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t digits = i;
    std::int64_t whole = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (i - digits >= 15) return std::nullopt;  // no time reaches such a bound; read it as today
        whole = whole * 10 + (text[i] - '0');
    }
    // Exactly one digit must follow the point, with nothing after it: "2.5" gives 25 and "-0.5"
    // gives -5, while "2", "2.50", ".5" and "2." give none.
    if (i == digits || i + 2 != text.size() || text[i] != '.' || text[i + 1] < '0' || text[i + 1] > '9')
        return std::nullopt;
    const std::int64_t tenths = whole * 10 + (text[i + 1] - '0');
    return negative ? -tenths : tenths;
}

}  // namespace

std::optional<int> EntryNumber(TQvXMLBrowser& settings, std::string_view name, std::string_view word) {
    // The name must be longer than the word, so at least one character follows it before digits[0]
    // is read.
    if (name.size() <= word.size() || !settings.TestNameSpace(name.substr(0, word.size()), word)) return std::nullopt;
    const std::string_view digits = name.substr(word.size());
    // More digits than the largest number has cannot be a number the program asks for.
    if (digits[0] == '0' || digits.size() > 6) return std::nullopt;
    int number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    // One above the cap is still accepted, so that NumberedEntries can see a list run past
    // kMaxNumberedEntries and refuse it.
    if (number > kMaxNumberedEntries + 1) return std::nullopt;
    return number;
}

std::vector<TQvXMLNode*> NumberedEntries(TQvXMLBrowser& settings, TQvXMLNode* list, std::string_view word) {
    // Slot n - 1 holds the first element named word + n.
    std::vector<TQvXMLNode*> slots;
    for (TQvXMLNode* child = list->FirstChild(); child; child = child->Next()) {
        if (child->NodeType() != xmlndElement) continue;
        const std::optional<int> number = EntryNumber(settings, child->NodeName(), word);
        if (!number) continue;
        const auto slot = static_cast<std::size_t>(*number - 1);
        // Slots grow only as far as the highest number seen, at most kMaxNumberedEntries + 1; a
        // later element with the same name leaves the first in place.
        if (slot >= slots.size()) slots.resize(slot + 1, nullptr);
        if (!slots[slot]) slots[slot] = child;
    }
    // Only the unbroken run from slot 0 counts: Value1, Value2 and Value4 give two entries, and
    // Value4 is ignored.
    std::size_t count = 0;
    while (count < slots.size() && slots[count]) ++count;
    if (count > static_cast<std::size_t>(kMaxNumberedEntries))
        throw EListError(list->NodeName() + " holds more than " + std::to_string(kMaxNumberedEntries) + " " +
                         std::string(word) + " entries");
    slots.resize(count);
    return slots;
}

std::int32_t LowWord32(std::int64_t value) {
    // Going through unsigned types keeps the low 32 bits: 4294967297 (2^32 + 1) becomes 1, and
    // 2147483648 becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

std::int32_t SettingsInt32(std::string_view text) { return LowWord32(SafeStrToInt64(text)); }

TQvXMLNode* SettingsElement(TQvXMLBrowser& settings, const std::string& name) {
    // An empty name would make the path name the root itself.
    if (name.empty()) return nullptr;
    return settings.XMLGetNode(nullptr, std::string(kRoot) + "/" + name, 0);
}

void ReadHardDiskSpaceRequirements(TQvXMLBrowser& settings, FreeSpaceRequirements& need, const LogLine& log) {
    try {
        TQvXMLNode* space = SettingsElement(settings, "HardDiskSpace");
        if (space) {
            need.freshTintarel = SettingsInt32(settings.XMLGetNodeText(space, "Fresh/Tintarel", 0));
            need.freshDB = SettingsInt32(settings.XMLGetNodeText(space, "Fresh/DB", 0));
            need.upgradeTintarel = SettingsInt32(settings.XMLGetNodeText(space, "Upgrade/Tintarel", 0));
            need.upgradeDB = SettingsInt32(settings.XMLGetNodeText(space, "Upgrade/DB", 0));
        }
    } catch (const std::exception& e) {
        log(std::string("   Error :") + e.what());
    }
    // This runs outside the try, so a need left 0 by a missing element, or by an error partway
    // through, still gets its default.
    RestoreZeroNeeds(need);
}

BandBound ReadBandBound(std::string_view text) {
    if (const std::optional<std::int64_t> tenths = OneDecimalTenths(text)) return {*tenths, true};
    return {SettingsInt32(text), false};
}

bool WithinBound(const MeasuredTime& time, const BandBound& bound) {
    // With bound "2.5" (25 tenths), a time of 26 tenths is outside; with bound "2", a time whose
    // wholeSeconds is 2 is within, whatever its tenths.
    return bound.tenths ? time.tenths <= bound.value : time.wholeSeconds <= bound.value;
}

std::vector<Band> ReadBands(TQvXMLBrowser& settings, const std::string& listName) {
    std::vector<Band> bands;
    TQvXMLNode* list = SettingsElement(settings, listName);
    if (!list) return bands;
    for (TQvXMLNode* band : NumberedEntries(settings, list, "Value"))
        bands.push_back({ReadBandBound(band->Text()), SettingsInt32(settings.XMLGetNodeText(band, "@Value", 0))});
    return bands;
}

namespace {

// The first band from `from` on that holds `time`; the bands' count when none does.
std::size_t FirstHolding(const std::vector<Band>& bands, const MeasuredTime& time, std::size_t from) {
    while (from < bands.size() && !WithinBound(time, bands[from].bound)) ++from;
    return from;
}

std::int32_t ScoreOfBand(const std::vector<Band>& bands, std::size_t band) {
    if (band < bands.size()) return bands[band].score;
    return bands.empty() ? 0 : bands.back().score;  // above every band
}

}  // namespace

std::int32_t ScoreOf(const std::vector<Band>& bands, const MeasuredTime& time) {
    // With bands ≤2 scoring 10 and ≤5 scoring 6, a time of 3 gets 6, and a time of 7 passes both
    // and also gets 6.
    return ScoreOfBand(bands, FirstHolding(bands, time, 0));
}

std::int32_t RisingTimeScores::ScoreOf(const MeasuredTime& time) {
    // The search starts from first_, so bands already passed are not tested again; this gives
    // ScoreOf's answer only while times never fall.
    first_ = FirstHolding(bands_, time, first_);
    return ScoreOfBand(bands_, first_);
}

std::int32_t GetResultValueFromPVS(TQvXMLBrowser& settings,
                                   const std::string& listName,
                                   const MeasuredTime& time,
                                   const LogLine& log) {
    log("GetResultValueFromPVS");
    try {
        // The bands are read again on each call, and an EListError from an overlong list ends as a
        // logged 0.
        return ScoreOf(ReadBands(settings, listName), time);
    } catch (const std::exception& e) {
        log(std::string("   ") + e.what());
        return 0;
    }
}

}  // namespace rigmeter
