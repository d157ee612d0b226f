/*
 * Checks a settings document against the way the program reads it and returns each problem as one
 * message naming the element path and its effect. CheckSettings runs the checks in a fixed order
 * and appends them all to one list. The rated parameters and OperatingSys collect their RESFNAME
 * placeholders, and OperatingSys also yields the percentages it can give; the placeholder check
 * and both formula checks then use these. The verdict check returns its count for the fit-line
 * check. Numbered lists go through ReadEntries, which also reports the entries the program skips.
 * UnreadableEncoding separately tells from a file's first bytes that it is UTF-16 or UTF-32 text.
 */
#include "speedtest/settings_check.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <utility>

#include "calc/calc.h"
#include "speedtest/settings_lookup.h"
#include "support/errors.h"
#include "support/qvxml.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

using Problems = std::vector<std::string>;

// The formula probes stop once this much formula text has been evaluated, so that a huge formula
// cannot hold the check up.
constexpr std::size_t kMaxProbedFormulaText = 4 * 1024 * 1024;

// Puts the text in double quotes for messages, so a blank or spaced value stays visible.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A zero as SafeStrToInt64 reads it: blanks, a sign, a hexadecimal mark, then zeros only.
bool IsWrittenZero(std::string_view text) {
    // Skips leading blanks; all blanks or an empty text is not a written zero.
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return false;
    if (text[i] == '+' || text[i] == '-') ++i;
    // A two-character mark is tested before the one-character ones. For example, " -0x00" reaches
    // i = 4 and only zeros follow, so it is true; "0x" alone ends at i = 2 with nothing after it,
    // so it is false.
    if (text.substr(i).starts_with("0x") || text.substr(i).starts_with("0X"))
        i += 2;
    else if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X'))
        ++i;
    return i < text.size() && text.substr(i).find_first_not_of('0') == std::string_view::npos;
}

// Whether the program reads the text as the whole number it shows; any other text reads as 0.
bool IsWholeNumber(const std::string& text) { return SafeStrToInt64(text) != 0 || IsWrittenZero(text); }

// The same for decimal numbers (SafeStrToFloat).
bool IsDecimalNumber(const std::string& text) {
    // A non-zero reading is enough. A zero reading counts only when the trimmed text holds a '0'
    // and nothing but signs, zeros, points and commas: "0.0" is true, "." and "abc" are false.
    if (SafeStrToFloat(text) != 0) return true;
    const std::string trimmed = Trim(text);
    return trimmed.find('0') != std::string::npos && trimmed.find_first_not_of("+-0.,") == std::string::npos;
}

// An empty path is the root, so names there appear bare in messages.
std::string Below(const std::string& path, const std::string& name) { return path.empty() ? name : path + "/" + name; }

// Names among `names` that `element` holds more than once: the program reads the first.
void CheckSecondElements(TQvXMLBrowser& settings,
                         TQvXMLNode* element,
                         const std::string& path,
                         const std::vector<std::string>& names,
                         Problems& problems) {
    // Counts matching element children of each name separately; only a count above one is
    // reported, once per name.
    for (const std::string& name : names) {
        int count = 0;
        for (TQvXMLNode* child = element->FirstChild(); child; child = child->Next())
            if (child->NodeType() == xmlndElement && settings.TestNameSpace(child->NodeName(), name)) ++count;
        if (count > 1)
            problems.push_back(Below(path, name) + ": a second " + name + " element is never read (the first one " +
                               "counts)");
    }
}

void CheckSecondAttribute(TQvXMLBrowser& settings,
                          TQvXMLNode* element,
                          const std::string& path,
                          const std::string& name,
                          Problems& problems) {
    // Counts only the attribute children that come before the first child of another type.
    int count = 0;
    for (TQvXMLNode* child = element->FirstChild(); child && child->NodeType() == xmlndAttribute; child = child->Next())
        if (settings.TestNameSpace(child->NodeName(), name)) ++count;
    if (count > 1)
        problems.push_back(path + "/@" + name + ": a second " + name + " attribute is never read (the first one " +
                           "counts)");
}

// The entries of a numbered list that the program reads. Every other element named `word` and
// digits is named with the reason the program never reads it. None when the list is longer than
// the program takes; `refused` says what it does then.
std::optional<std::vector<TQvXMLNode*>> ReadEntries(TQvXMLBrowser& settings,
                                                    TQvXMLNode* list,
                                                    const std::string& path,
                                                    const std::string& word,
                                                    const std::string& refused,
                                                    Problems& problems) {
    // EListError from NumberedEntries means the list is too long; it is reported with the
    // program's consequence and no entries are returned.
    std::vector<TQvXMLNode*> entries;
    try {
        entries = NumberedEntries(settings, list, word);
    } catch (const EListError&) {
        problems.push_back(path + " holds more than " + std::to_string(kMaxNumberedEntries) + " " + word +
                           " entries: the program refuses the list, so " + refused);
        return std::nullopt;
    }
    // The first number the program did not find, used in the "missing" message.
    const std::string next = word + std::to_string(entries.size() + 1);
    for (TQvXMLNode* child = list->FirstChild(); child; child = child->Next()) {
        const std::string& name = child->NodeName();
        // Considers only elements whose name is longer than the word and whose leading part
        // matches it under the namespace test.
        if (child->NodeType() != xmlndElement || name.size() <= word.size() ||
            !settings.TestNameSpace(name.substr(0, word.size()), word))
            continue;
        // The number as written, so that the message names the element the file has.
        const std::string digits = name.substr(word.size());
        // Names such as "ValueA" or "Value1b" are not numbered entries and are passed over
        // silently.
        if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string shown = path + "/" + word + digits;
        const std::optional<int> number = EntryNumber(settings, name, word);
        // A number within the read range whose slot holds another node is a duplicate of an entry
        // already read.
        if (number && static_cast<std::size_t>(*number) <= entries.size()) {
            if (entries[static_cast<std::size_t>(*number - 1)] != child)
                problems.push_back(shown + ": a second " + word + digits + " is never read (the first one counts)");
        } else if (digits[0] == '0') {
            const std::size_t first = digits.find_first_not_of('0');
            problems.push_back(shown + " is never read: " +
                               (first == std::string::npos ? "the numbers start at 1"
                                                           : "the program looks for " + word + digits.substr(first)));
        } else {
            // Otherwise a number past the read entries, e.g. Value5 with three entries read, is
            // unreachable because Value4 is missing.
            problems.push_back(shown + " is never read: " + next + " is missing");
        }
    }
    return entries;
}

// How the limits of a numbered list are read and what a limit below 0 means.
struct LimitRules {
    // Relative path of each entry's limit, such as "@Percentage".
    std::string limitPath;  // "" for the entry's text
    std::string belowZero;  // what a limit below 0 does
    std::string unreached;  // what a limit that does not rise does
};

// The limits of the verdicts must rise; returns the last one.
std::optional<std::int64_t> CheckRisingLimits(TQvXMLBrowser& settings,
                                              const std::vector<TQvXMLNode*>& entries,
                                              const std::string& path,
                                              const std::string& word,
                                              const LimitRules& rules,
                                              Problems& problems) {
    // Limits are compared in entry order, so each message names the entry before it. Limits 10,
    // 10, 20 report Result2 as not rising above Result1's 10.
    std::optional<std::int64_t> previous;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string name = path + "/" + word + std::to_string(i + 1);
        const std::string text =
            rules.limitPath.empty() ? entries[i]->Text() : settings.XMLGetNodeText(entries[i], rules.limitPath, 0);
        if (!IsWholeNumber(text))
            problems.push_back(name + ": the limit " + Quoted(text) + " is not a whole number and reads as 0");
        // The comparison below uses the value as read even when the text was flagged, since that
        // is what the program works with.
        const std::int64_t limit = SafeStrToInt64(text);
        if (limit < 0)
            problems.push_back(name + ": the limit " + Int64ToStr(limit) + " is below 0, so " + rules.belowZero);
        if (previous && limit <= *previous)
            problems.push_back(name + ": the limit " + Int64ToStr(limit) + " does not rise above " + word +
                               std::to_string(i) + "'s " + Int64ToStr(*previous) + ", so " + rules.unreached);
        previous = limit;
    }
    return previous;
}

// A band's bound as a text for people: "2.5" for tenths, "2" for whole seconds.
std::string BoundText(const BandBound& bound) {
    // Tenths are divided by 10 and shown with one decimal: 25 gives "2.5", and a whole 2 gives
    // "2".
    return bound.tenths ? FloatToFixedStr(1, 1, static_cast<double>(bound.value) / 10) : Int64ToStr(bound.value);
}

// The last tenth of a second that a band's bound holds. A whole bound sees the whole seconds: the
// disk's time is cut to them, so "2" holds up to 2.9 s; the processor's is rounded up, so "2"
// holds up to 2.0 s.
std::int64_t LastTenthHeld(const BandBound& bound, bool timeIsCut) {
    // A tenths bound of 25 holds up to 25. A whole 2 holds up to 29 when the time is cut and up to
    // 20 otherwise; a negative whole bound gets no +9.
    if (bound.tenths) return bound.value;
    return bound.value * 10 + (timeIsCut && bound.value >= 0 ? 9 : 0);
}

// The bounds must be numbers of seconds, whole or with one decimal, and rise.
void CheckBandBounds(const std::vector<TQvXMLNode*>& entries, const std::string& path, Problems& problems) {
    // Only the disk table's times are cut to whole seconds.
    const bool timeIsCut = path == "HardDiskSpeedValues";
    std::optional<BandBound> previous;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string name = path + "/Value" + std::to_string(i + 1);
        const std::string text = entries[i]->Text();
        const BandBound bound = ReadBandBound(text);
        // A tenths bound is already a valid reading, so only whole-or-failed readings are checked
        // as text, and the message tells a second decimal apart from text that is no number.
        if (!bound.tenths && !IsWholeNumber(text))
            problems.push_back(name + ": the limit " + Quoted(text) +
                               (IsDecimalNumber(text) ? " has more than one decimal and reads as 0"
                                                      : " is not a number of seconds and reads as 0"));
        if (bound.value < 0)
            problems.push_back(name + ": the limit " + BoundText(bound) +
                               " is below 0, so no measurement falls in this band (they are 0 or more)");
        // Bounds are compared by the last tenth they hold. On the disk table, Value1 "2" holds up
        // to 2.9 s, so Value2 "2.5" does not rise, and the message adds that 2.9.
        if (previous && LastTenthHeld(bound, timeIsCut) <= LastTenthHeld(*previous, timeIsCut)) {
            std::string held = BoundText(*previous);
            if (timeIsCut && !previous->tenths && bound.tenths)
                held += " (which holds times up to " + BoundText({LastTenthHeld(*previous, true), true}) + " s)";
            problems.push_back(name + ": the limit " + BoundText(bound) + " does not rise above Value" +
                               std::to_string(i) + "'s " + held + ", so no measurement falls in this band");
        }
        previous = bound;
    }
}

void CheckBands(TQvXMLBrowser& settings, const std::string& path, Problems& problems) {
    TQvXMLNode* list = SettingsElement(settings, path);
    if (!list) {
        // Without the list there are no entries, so no further checks of this table follow.
        problems.push_back(path + " is missing: every measurement scores 0");
        return;
    }
    const auto entries = ReadEntries(settings, list, path, "Value", "every measurement scores 0", problems);
    if (!entries) return;
    // An empty list is reported, but the loops below still run, over nothing.
    if (entries->empty()) problems.push_back(path + "/Value1 is missing: every measurement scores 0");
    CheckBandBounds(*entries, path, problems);
    for (std::size_t i = 0; i < entries->size(); ++i) {
        TQvXMLNode* band = (*entries)[i];
        const std::string name = path + "/Value" + std::to_string(i + 1);
        // Each band's score is its Value attribute and must read as a whole number.
        TQvXMLNode* score = settings.XMLGetNode(band, "@Value", 0);
        if (!score)
            problems.push_back(name + "/@Value is missing: a measurement in this band scores 0");
        else if (!IsWholeNumber(score->Text()))
            problems.push_back(name + "/@Value " + Quoted(score->Text()) +
                               " is not a whole number and reads as 0: a measurement in this band scores 0");
        CheckSecondAttribute(settings, band, name, "Value", problems);
    }
}

// Returns the number of verdicts the program reads.
std::size_t CheckVerdicts(TQvXMLBrowser& settings, Problems& problems) {
    // Verdict limits are read from each Result's @Percentage attribute.
    const std::string path = "ResultValues";
    TQvXMLNode* list = SettingsElement(settings, path);
    if (!list) {
        problems.push_back(path + " is missing: no rating gets a verdict");
        return 0;
    }
    const auto entries =
        ReadEntries(settings, list, path, "Result", "the rating ends with an error and no verdict", problems);
    if (!entries) return 0;
    if (entries->empty()) problems.push_back(path + "/Result1 is missing: no rating gets a verdict");
    // The returned last limit feeds the check that the verdicts reach 100.
    const std::optional<std::int64_t> last = CheckRisingLimits(
        settings, *entries, path, "Result",
        {"@Percentage", "only a rating below 0 gets this verdict", "no rating gets this verdict"}, problems);
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const std::string name = path + "/Result" + std::to_string(i + 1);
        if (Trim((*entries)[i]->Text()).empty())
            problems.push_back(name + " has no text: a PC with this verdict is shown none");
        CheckSecondAttribute(settings, (*entries)[i], name, "Percentage", problems);
    }
    // Slots up to Result5 that the program did not read must still exist, or that verdict has no
    // text.
    for (std::size_t n = entries->size() + 1; n <= 5; ++n)
        if (!settings.XMLGetNode(list, "Result" + std::to_string(n), 0))
            problems.push_back(path + "/Result" + std::to_string(n) + " is missing: a verdict has no text");
    // No message when there are no entries, since last is then empty.
    if (last && *last < 100)
        problems.push_back(path + ": the last limit " + Int64ToStr(*last) +
                           " does not reach 100, so a higher rating gets no verdict");
    // The count the program reads, which is 0 whenever the list is missing or refused.
    return entries->size();
}

// The optional fit line: the lowest verdict that counts as fit.
void CheckFitLine(TQvXMLBrowser& settings, std::size_t verdicts, Problems& problems) {
    TQvXMLNode* element = SettingsElement(settings, "FitFromResult");
    // The element is optional: without it nothing is reported.
    if (!element) return;
    const std::string text = element->Text();
    if (!IsWholeNumber(text)) {
        problems.push_back("FitFromResult: " + Quoted(text) + " is not a whole number and reads as 0, so the fit " +
                           "line is Result3");
        return;
    }
    // Only the low 32 bits of the read value are kept and checked.
    const std::int32_t line = LowWord32(SafeStrToInt64(text));
    if (line < 1)
        problems.push_back("FitFromResult: " + Int64ToStr(line) + " is no verdict number, so the fit line is Result3");
    else if (verdicts > 0 && static_cast<std::size_t>(line) > verdicts)
        problems.push_back("FitFromResult: " + Int64ToStr(line) + " is above the last verdict, Result" +
                           std::to_string(verdicts) + ", so no run counts as fit (exit 1)");
}

void CheckFreeSpace(TQvXMLBrowser& settings, Problems& problems) {
    // Duplicate checks cover the HardDiskSpace element and each of its Fresh and Upgrade parts.
    if (TQvXMLNode* space = SettingsElement(settings, "HardDiskSpace")) {
        CheckSecondElements(settings, space, "HardDiskSpace", {"Fresh", "Upgrade"}, problems);
        for (const char* kind : {"Fresh", "Upgrade"})
            if (TQvXMLNode* part = settings.XMLGetNode(space, kind, 0))
                CheckSecondElements(settings, part, std::string("HardDiskSpace/") + kind, {"Tintarel", "DB"}, problems);
    }
    // Each of the four requirements is then checked through its full path.
    for (const char* path : {"Fresh/Tintarel", "Fresh/DB", "Upgrade/Tintarel", "Upgrade/DB"}) {
        const std::string full = std::string("HardDiskSpace/") + path;
        TQvXMLNode* node = SettingsElement(settings, full);
        if (!node) {
            problems.push_back(full + " is missing: the built-in requirement applies");
            continue;
        }
        const std::string text = node->Text();
        // Only the low 32 bits count. A zero or unreadable value means the built-in requirement
        // applies, while a negative one is used as it is.
        const std::int32_t need = LowWord32(SafeStrToInt64(text));
        if (!IsWholeNumber(text) || need == 0)
            problems.push_back(full + ": " + Quoted(text) + " is not a whole number of GiB above 0, so the " +
                               "built-in requirement applies");
        else if (need < 0)
            problems.push_back(full + ": " + Int64ToStr(need) + " GiB is below 0 and is used as it is, so the " +
                               "free-space check asks for less than nothing");
    }
}

struct Placeholder {
    // Element path of the parameter or OperatingSys that owns the word.
    std::string element;  // where it is defined, for the message
    std::string word;
};

void CheckParameter(TQvXMLBrowser& settings,
                    const std::string& name,
                    Problems& problems,
                    std::vector<Placeholder>& placeholders) {
    TQvXMLNode* element = SettingsElement(settings, name);
    if (!element) {
        problems.push_back(name + " is missing: its row earns no percentage");
        return;
    }
    // Duplicate RESFNAME, Min and Max are reported before the values are read.
    CheckSecondAttribute(settings, element, name, "RESFNAME", problems);
    CheckSecondElements(settings, element, name, {"Min", "Max"}, problems);
    // A present but empty RESFNAME is not reported and adds no placeholder.
    if (!settings.XMLGetNode(element, "@RESFNAME", 0))
        problems.push_back(name + "/@RESFNAME is missing: its percentage never enters the formula");
    else if (const std::string word = settings.XMLGetNodeText(element, "@RESFNAME", 0); !word.empty())
        placeholders.push_back({name, word});
    // A missing bound stays empty and counts as 0 below; a present one keeps only the low 32 bits
    // of its reading.
    std::optional<std::int64_t> bounds[2];
    const char* const boundNames[] = {"Min", "Max"};
    for (int i = 0; i < 2; ++i) {
        TQvXMLNode* bound = settings.XMLGetNode(element, boundNames[i], 0);
        if (!bound) {
            problems.push_back(name + "/" + boundNames[i] + " is missing and reads as 0");
            continue;
        }
        if (!IsWholeNumber(bound->Text()))
            problems.push_back(name + "/" + boundNames[i] + ": " + Quoted(bound->Text()) +
                               " is not a whole number and reads as 0");
        bounds[i] = LowWord32(SafeStrToInt64(bound->Text()));
    }
    const std::int64_t min = bounds[0].value_or(0), max = bounds[1].value_or(0);
    // Equal bounds are reported too, e.g. both missing gives Min 0 and Max 0.
    if (min >= max)
        problems.push_back(name + ": Min " + Int64ToStr(min) + " is not below Max " + Int64ToStr(max) +
                           ", so every value earns 0 %");
}

// Returns the percentages the operating systems can earn, for the formula probes.
std::vector<double> CheckOperatingSystems(TQvXMLBrowser& settings,
                                          Problems& problems,
                                          std::vector<Placeholder>& placeholders) {
    const std::string path = "OperatingSys";
    TQvXMLNode* element = SettingsElement(settings, path);
    if (!element) {
        problems.push_back(path + " is missing: the operating system earns no percentage");
        return {};
    }
    CheckSecondAttribute(settings, element, path, "RESFNAME", problems);
    // An absent and an empty RESFNAME get the same message here.
    const std::string word = settings.XMLGetNodeText(element, "@RESFNAME", 0);
    if (word.empty())
        problems.push_back(path + "/@RESFNAME is missing: its percentage never enters the formula");
    else
        placeholders.push_back({path, word});
    const auto entries =
        ReadEntries(settings, element, path, "OS", "the rating ends with an error and no verdict", problems);
    if (!entries) return {};
    if (entries->empty()) problems.push_back(path + "/OS1 is missing: every system earns 0 %");
    std::vector<double> percentages;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        TQvXMLNode* system = (*entries)[i];
        const std::string name = path + "/OS" + std::to_string(i + 1);
        // The message names the entry by its text, or by "this entry" when it is blank.
        const std::string code = Trim(system->Text()).empty() ? "this entry" : system->Text();
        TQvXMLNode* percentage = settings.XMLGetNode(system, "@Percentage", 0);
        if (!percentage)
            problems.push_back(name + "/@Percentage is missing: " + code + " earns 0 %");
        else if (!IsDecimalNumber(percentage->Text()))
            problems.push_back(name + "/@Percentage " + Quoted(percentage->Text()) +
                               " is not a number and reads as 0: " + code + " earns 0 %");
        CheckSecondAttribute(settings, system, name, "Percentage", problems);
        // A missing percentage adds 0, so the list stays one value per read entry.
        percentages.push_back(percentage ? SafeStrToFloat(percentage->Text()) : 0);
    }
    return percentages;
}

// Replacing one word inside another would spoil the longer one; a word used twice gets the
// percentage of whichever row comes first.
void CheckPlaceholders(const std::vector<Placeholder>& placeholders, Problems& problems) {
    // Every ordered pair is visited. The same word is reported once, from the later owner;
    // containment is reported for each pair where one word lies inside a different one, e.g. "P1"
    // inside "P10".
    for (std::size_t i = 0; i < placeholders.size(); ++i)
        for (std::size_t j = 0; j < placeholders.size(); ++j) {
            const Placeholder& a = placeholders[i];
            const Placeholder& b = placeholders[j];
            if (i < j && a.word == b.word)
                problems.push_back(b.element + "/@RESFNAME \"" + b.word + "\" is used by " + a.element + " too");
            else if (i != j && a.word != b.word && b.word.find(a.word) != std::string::npos)
                problems.push_back(a.element + "/@RESFNAME \"" + a.word + "\" is part of " + b.element +
                                   "/@RESFNAME \"" + b.word + "\"");
        }
}

// A number as people write it: no trailing zeros.
std::string ShortNumber(double value) {
    // Only a text with a point is trimmed: "12.500" becomes "12.5" and "3.000" becomes "3".
    std::string text = FloatToPointStr(value);
    if (text.find('.') == std::string::npos) return text;
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// The percentages put into a formula for one evaluation: every placeholder at `others`, or one
// of them at `value`. Each percentage comes with its fixed-point text.
struct Probe {
    // The default probe sets every placeholder to 50.
    double others = 50;
    // When set, the index of the one placeholder given `value`.
    std::optional<std::size_t> single;
    double value = 50;
};

// The fixed-point texts of the probed percentages, each made once.
class PercentageTexts {
public:
    // Looks the value up first and formats it only on a miss, so repeated probe values reuse one
    // text.
    const std::string& Of(double value) {
        auto found = texts_.find(value);
        if (found == texts_.end()) found = texts_.emplace(value, FloatToPointStr(value)).first;
        return found->second;
    }

private:
    // Keyed by the exact double, so the percentages shared by many probes are formatted once.
    std::map<double, std::string> texts_;
};

// The formula with every placeholder put in as the evaluation does it: in order, as fixed-point text.
std::string FilledFormula(std::string formula,
                          const std::vector<Placeholder>& placeholders,
                          const Probe& probe,
                          PercentageTexts& texts) {
    // Replaces in placeholder order: the parameters in RatedParameterNames order, then
    // OperatingSys. `probe.single == i` holds only when single is set and equals i.
    for (std::size_t i = 0; i < placeholders.size(); ++i)
        formula = ReplaceAll(formula, placeholders[i].word, texts.Of(probe.single == i ? probe.value : probe.others));
    return formula;
}

// The probes beyond every percentage at 50: every whole percentage and each operating system's,
// for all placeholders at once and for each on its own.
std::vector<Probe> FormulaProbes(const std::vector<Placeholder>& placeholders, const std::vector<double>& systems) {
    // Whole percentages 0 to 100, plus each operating system's percentage not already among them,
    // once.
    std::vector<double> values;
    for (int v = 0; v <= 100; ++v) values.push_back(v);
    for (double v : systems)
        if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
    std::vector<Probe> probes;
    // One all-placeholders probe per value, then one per placeholder and value with the others at
    // 50. With nine placeholders and no extra value that is 101 × 10 = 1010 probes.
    for (double v : values) probes.push_back({v, std::nullopt, v});
    for (std::size_t i = 0; i < placeholders.size(); ++i)
        for (double v : values) probes.push_back({50, i, v});
    return probes;
}

std::string ProbeText(const Probe& probe, const std::vector<Placeholder>& placeholders) {
    // Builds the condition part of a probe's message.
    if (!probe.single) return "when every percentage is " + ShortNumber(probe.others);
    return "when " + placeholders[*probe.single].word + " is " + ShortNumber(probe.value) + " and the others " +
           ShortNumber(probe.others);
}

void CheckFormula(TQvXMLBrowser& settings,
                  const std::string& name,
                  const std::vector<Placeholder>& placeholders,
                  const std::vector<double>& systems,
                  Problems& problems) {
    const std::string path = "ResultFormula/" + name;
    TQvXMLNode* node = SettingsElement(settings, path);
    // A blank formula counts as missing.
    if (!node || Trim(node->Text()).empty()) {
        problems.push_back(path + " is missing: the rating falls back on the plain average, after a warning");
        return;
    }
    const std::string formula = node->Text();
    PercentageTexts texts;
    double result = 0;
    try {
        // The first evaluation uses the default probe, every percentage at 50; any exception ends
        // this formula's checks with that message alone.
        Calculate(FilledFormula(formula, placeholders, {}, texts), result);
    } catch (const std::exception& e) {
        problems.push_back(path + ": " + e.what());
        return;
    }
    std::size_t probed = 0;
    for (const Probe& probe : FormulaProbes(placeholders, systems)) {
        const std::string filled = FilledFormula(formula, placeholders, probe, texts);
        // Counts the filled text of the probes evaluated so far; past the limit the remaining
        // probes are skipped without a message.
        if ((probed += filled.size()) > kMaxProbedFormulaText) break;
        try {
            Calculate(filled, result);
        } catch (const std::exception& e) {
            problems.push_back(path + ": " + e.what() + " " + ProbeText(probe, placeholders) +
                               ", so the rating falls back on the plain average, after a warning");
            // Only the first failing probe is reported for each formula.
            return;
        }
        // The 0 to 100 range is checked only when every percentage is 0 or every one is 100.
        const bool edge = !probe.single && (probe.others == 0 || probe.others == 100);
        if (edge && (result < 0 || result > 100))
            problems.push_back(path + ": gives " + ShortNumber(result) + " " + ProbeText(probe, placeholders) +
                               ", outside 0 to 100");
    }
}

// The elements below the root that the program reads, for the check of second elements.
std::vector<std::string> ReadElementNames() {
    // Top-level names under the root that must not appear twice, completed by the rated
    // parameters.
    std::vector<std::string> names = {"HardDiskSpace", "HardDiskSpeedValues", "MultiThreadValues",
                                      "OperatingSys",  "ResultFormula",       "ResultValues",
                                      "FitFromResult", "SupportMailAddress"};
    names.insert(names.end(), RatedParameterNames().begin(), RatedParameterNames().end());
    return names;
}

void CheckSecondTopElements(TQvXMLBrowser& settings, Problems& problems) {
    // Without the root element no duplicate check is made.
    TQvXMLNode* root = settings.XMLGetNode(nullptr, "PRIVATE_SETTINGS", 0);
    if (!root) return;
    CheckSecondElements(settings, root, "", ReadElementNames(), problems);
    if (TQvXMLNode* formulas = SettingsElement(settings, "ResultFormula"))
        CheckSecondElements(settings, formulas, "ResultFormula", {"FormulaWindowsPerfIndex", "FormulaNoWindowsIndex"},
                            problems);
}

}  // namespace

const std::vector<std::string>& RatedParameterNames() {
    // Built once; the order also sets the placeholder order in the formula probes.
    static const std::vector<std::string> names = {"RAM",           "AvailableRAM",    "WindowsExpIndex",
                                                   "WINDOWSMOPS",   "WINDOWSPROCCALC", "WINDOWSPHD",
                                                   "HARDDISKSPEED", "MULTITHREAD"};
    return names;
}

std::vector<std::string> CheckSettings(TQvXMLBrowser& settings) {
    // Problems are returned in the order of the checks below.
    Problems problems;
    CheckSecondTopElements(settings, problems);
    CheckFreeSpace(settings, problems);
    CheckBands(settings, "HardDiskSpeedValues", problems);
    CheckBands(settings, "MultiThreadValues", problems);
    std::vector<Placeholder> placeholders;
    // Every rated parameter adds its placeholder, and then OperatingSys adds its own, before
    // placeholders are compared and formulas probed.
    for (const std::string& name : RatedParameterNames()) CheckParameter(settings, name, problems, placeholders);
    const std::vector<double> systems = CheckOperatingSystems(settings, problems, placeholders);
    CheckPlaceholders(placeholders, problems);
    for (const char* formula : {"FormulaWindowsPerfIndex", "FormulaNoWindowsIndex"})
        CheckFormula(settings, formula, placeholders, systems, problems);
    // CheckVerdicts runs first, because its count of read verdicts is the argument for the
    // fit-line check.
    CheckFitLine(settings, CheckVerdicts(settings, problems), problems);
    return problems;
}

// Returns a message naming the encoding when the first bytes show UTF-32 or UTF-16, otherwise
// nothing.
std::optional<std::string> UnreadableEncoding(std::string_view firstBytes) {
    using namespace std::string_view_literals;
    // Compares only as many bytes as the mark has, so short input never matches a longer mark.
    const auto starts = [&](std::string_view mark) { return firstBytes.substr(0, mark.size()) == mark; };
    // Without a byte-order mark, "<" followed or preceded by a zero byte gives UTF-16 away.
    const auto bare = [&](std::size_t zero, std::size_t other) {
        // Needs four bytes. For example, bare(1, 0) asks for '<' at byte 0, zero at bytes 1 and 3,
        // and a non-zero byte 2.
        return firstBytes.size() >= 4 && firstBytes[zero] == '\0' && firstBytes[other] == '<' &&
               firstBytes[zero + 2] == '\0' && firstBytes[other + 2] != '\0';
    };
    const char* name = nullptr;
    // The four-byte marks are tested first because the first of them begins with the two-byte mark
    // tested later, so the order decides the name.
    if (starts("\xFF\xFE\0\0"sv))
        name = "UTF-32 (little-endian)";
    else if (starts("\0\0\xFE\xFF"sv))
        name = "UTF-32 (big-endian)";
    else if (starts("\xFF\xFE"sv) || bare(1, 0))
        name = "UTF-16 (little-endian)";
    else if (starts("\xFE\xFF"sv) || bare(0, 1))
        name = "UTF-16 (big-endian)";
    // Text with none of these marks or patterns is left to be read as UTF-8.
    if (!name) return std::nullopt;
    return std::string("the file is ") + name + " text, but settings files are read as UTF-8: save it as UTF-8";
}

}  // namespace rigmeter
