#include "speedtest/settings_check.h"

#include <exception>
#include <optional>
#include <utility>

#include "calc/calc.h"
#include "support/qvxml.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

using Problems = std::vector<std::string>;

struct NumberedEntry {
    int number;
    TQvXMLNode* node;
};

// The element's children named `word` followed by a number, in the file's order.
std::vector<NumberedEntry> NumberedChildren(TQvXMLBrowser& settings, TQvXMLNode* list, const std::string& word) {
    std::vector<NumberedEntry> entries;
    for (TQvXMLNode* child = list->FirstChild(); child; child = child->Next()) {
        if (child->NodeType() != xmlndElement || child->NodeName().size() <= word.size()) continue;
        const std::string head = child->NodeName().substr(0, word.size());
        const std::string digits = child->NodeName().substr(word.size());
        if (!settings.TestNameSpace(head, word) || digits.find_first_not_of("0123456789") != std::string::npos ||
            digits[0] == '0')
            continue;
        entries.push_back({static_cast<int>(SafeStrToInt64(digits)), child});
    }
    return entries;
}

// The numbers the program reads (1, 2, ... up to the first missing one); an entry beyond a gap is
// reported, since the program never sees it.
int ReadableCount(const std::string& path,
                  const std::string& word,
                  const std::vector<NumberedEntry>& entries,
                  Problems& problems) {
    int count = 0;
    const auto has = [&](int n) {
        for (const NumberedEntry& entry : entries)
            if (entry.number == n) return true;
        return false;
    };
    while (has(count + 1)) ++count;
    for (const NumberedEntry& entry : entries)
        if (entry.number > count + 1)
            problems.push_back(path + "/" + word + std::to_string(entry.number) + " is never read: " + word +
                               std::to_string(count + 1) + " is missing");
    return count;
}

bool IsWholeNumber(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return false;
    if (text[begin] == '-' || text[begin] == '+') ++begin;
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    return begin <= end && text.substr(begin, end - begin + 1).find_first_not_of("0123456789") == std::string::npos;
}

// A list of numbered entries whose limits must rise: the bands and the verdicts.
void CheckRisingLimits(TQvXMLBrowser& settings,
                       const std::string& path,
                       const std::string& word,
                       const std::string& limitPath,
                       Problems& problems,
                       std::optional<std::int64_t>& lastLimit) {
    TQvXMLNode* list = settings.XMLGetNode(nullptr, "PRIVATE_SETTINGS/" + path, 0);
    if (!list) {
        problems.push_back(path + " is missing");
        return;
    }
    const std::vector<NumberedEntry> entries = NumberedChildren(settings, list, word);
    const int count = ReadableCount(path, word, entries, problems);
    if (count == 0) problems.push_back(path + "/" + word + "1 is missing");
    std::optional<std::int64_t> previous;
    for (int n = 1; n <= count; ++n) {
        TQvXMLNode* entry = settings.XMLGetNode(list, word + std::to_string(n), 0);
        const std::string name = path + "/" + word + std::to_string(n);
        const std::string text = limitPath.empty() ? entry->Text() : settings.XMLGetNodeText(entry, limitPath, 0);
        if (!IsWholeNumber(text)) {
            problems.push_back(name + ": the limit \"" + text + "\" is not a whole number and reads as 0");
        }
        const std::int64_t limit = static_cast<std::int32_t>(SafeStrToInt64(text));
        if (previous && limit <= *previous)
            problems.push_back(name + ": the limit " + Int64ToStr(limit) + " does not rise above " + word +
                               std::to_string(n - 1) + "'s " + Int64ToStr(*previous));
        previous = limit;
    }
    lastLimit = previous;
}

void CheckBands(TQvXMLBrowser& settings, const std::string& list, Problems& problems) {
    std::optional<std::int64_t> last;
    CheckRisingLimits(settings, list, "Value", "", problems, last);
}

void CheckVerdicts(TQvXMLBrowser& settings, Problems& problems) {
    std::optional<std::int64_t> last;
    CheckRisingLimits(settings, "ResultValues", "Result", "@Percentage", problems, last);
    TQvXMLNode* list = settings.XMLGetNode(nullptr, "PRIVATE_SETTINGS/ResultValues", 0);
    if (!list) return;
    for (int n = 1; n <= 5; ++n)
        if (!settings.XMLGetNode(list, "Result" + std::to_string(n), 0))
            problems.push_back("ResultValues/Result" + std::to_string(n) + " is missing: a verdict has no text");
    if (last && *last < 100)
        problems.push_back("ResultValues: the last limit " + Int64ToStr(*last) +
                           " does not reach 100, so a higher rating gets no verdict");
}

void CheckFreeSpace(TQvXMLBrowser& settings, Problems& problems) {
    for (const char* path : {"Fresh/Tintarel", "Fresh/DB", "Upgrade/Tintarel", "Upgrade/DB"}) {
        const std::string full = std::string("HardDiskSpace/") + path;
        TQvXMLNode* node = settings.XMLGetNode(nullptr, "PRIVATE_SETTINGS/" + full, 0);
        if (!node)
            problems.push_back(full + " is missing: the built-in requirement applies");
        else if (!IsWholeNumber(node->Text()) || SafeStrToInt64(node->Text()) == 0)
            problems.push_back(full + ": \"" + node->Text() + "\" is not a whole number of GiB above 0, so the " +
                               "built-in requirement applies");
    }
}

struct Placeholder {
    std::string element;  // where it is defined, for the message
    std::string word;
};

void CheckParameter(TQvXMLBrowser& settings,
                    const std::string& name,
                    Problems& problems,
                    std::vector<Placeholder>& placeholders) {
    TQvXMLNode* element = settings.XMLGetNode(nullptr, "PRIVATE_SETTINGS/" + name, 0);
    if (!element) {
        problems.push_back(name + " is missing: its row earns no percentage");
        return;
    }
    if (!settings.XMLGetNode(element, "@RESFNAME", 0))
        problems.push_back(name + "/@RESFNAME is missing: its percentage never enters the formula");
    else if (const std::string word = settings.XMLGetNodeText(element, "@RESFNAME", 0); !word.empty())
        placeholders.push_back({name, word});
    std::optional<std::int64_t> bounds[2];
    const char* const boundNames[] = {"Min", "Max"};
    for (int i = 0; i < 2; ++i) {
        TQvXMLNode* bound = settings.XMLGetNode(element, boundNames[i], 0);
        if (!bound) {
            problems.push_back(name + "/" + boundNames[i] + " is missing and reads as 0");
            continue;
        }
        if (!IsWholeNumber(bound->Text()))
            problems.push_back(name + "/" + boundNames[i] + ": \"" + bound->Text() +
                               "\" is not a whole number and reads as 0");
        bounds[i] = static_cast<std::int32_t>(SafeStrToInt64(bound->Text()));
    }
    const std::int64_t min = bounds[0].value_or(0), max = bounds[1].value_or(0);
    if (min >= max)
        problems.push_back(name + ": Min " + Int64ToStr(min) + " is not below Max " + Int64ToStr(max) +
                           ", so every value earns 0 %");
}

void CheckOperatingSystems(TQvXMLBrowser& settings, Problems& problems, std::vector<Placeholder>& placeholders) {
    TQvXMLNode* element = settings.XMLGetNode(nullptr, "PRIVATE_SETTINGS/OperatingSys", 0);
    if (!element) {
        problems.push_back("OperatingSys is missing: the operating system earns no percentage");
        return;
    }
    const std::string word = settings.XMLGetNodeText(element, "@RESFNAME", 0);
    if (word.empty())
        problems.push_back("OperatingSys/@RESFNAME is missing: its percentage never enters the formula");
    else
        placeholders.push_back({"OperatingSys", word});
    if (ReadableCount("OperatingSys", "OS", NumberedChildren(settings, element, "OS"), problems) == 0)
        problems.push_back("OperatingSys/OS1 is missing: every system earns 0 %");
}

// Replacing one word inside another would spoil the longer one; a word used twice gets the
// percentage of whichever row comes first.
void CheckPlaceholders(const std::vector<Placeholder>& placeholders, Problems& problems) {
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
    std::string text = FloatToPointStr(value);
    if (text.find('.') == std::string::npos) return text;
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// The formula with every placeholder put in as the evaluation does it, each as `percentage`.
std::string FilledFormula(std::string formula, const std::vector<Placeholder>& placeholders, double percentage) {
    for (const Placeholder& placeholder : placeholders)
        formula = ReplaceAll(formula, placeholder.word, FloatToPointStr(percentage));
    return formula;
}

void CheckFormula(TQvXMLBrowser& settings,
                  const std::string& name,
                  const std::vector<Placeholder>& placeholders,
                  Problems& problems) {
    const std::string path = "ResultFormula/" + name;
    TQvXMLNode* node = settings.XMLGetNode(nullptr, "PRIVATE_SETTINGS/" + path, 0);
    if (!node || node->Text().find_first_not_of(" \t\r\n") == std::string::npos) {
        problems.push_back(path + " is missing: the rating falls back on the plain average, after a warning");
        return;
    }
    for (double percentage : {50.0, 0.0, 100.0}) {
        double result = 0;
        try {
            Calculate(FilledFormula(node->Text(), placeholders, percentage), result);
        } catch (const std::exception& e) {
            problems.push_back(path + ": " + e.what());
            return;
        }
        if (percentage != 50.0 && (result < 0 || result > 100))
            problems.push_back(path + ": gives " + ShortNumber(result) + " when every percentage is " +
                               ShortNumber(percentage) + ", outside 0 to 100");
    }
}

}  // namespace

const std::vector<std::string>& RatedParameterNames() {
    static const std::vector<std::string> names = {"RAM",           "AvailableRAM",    "WindowsExpIndex",
                                                   "WINDOWSMOPS",   "WINDOWSPROCCALC", "WINDOWSPHD",
                                                   "HARDDISKSPEED", "MULTITHREAD"};
    return names;
}

std::vector<std::string> CheckSettings(TQvXMLBrowser& settings) {
    Problems problems;
    CheckFreeSpace(settings, problems);
    CheckBands(settings, "HardDiskSpeedValues", problems);
    CheckBands(settings, "MultiThreadValues", problems);
    std::vector<Placeholder> placeholders;
    for (const std::string& name : RatedParameterNames()) CheckParameter(settings, name, problems, placeholders);
    CheckOperatingSystems(settings, problems, placeholders);
    CheckPlaceholders(placeholders, problems);
    for (const char* formula : {"FormulaWindowsPerfIndex", "FormulaNoWindowsIndex"})
        CheckFormula(settings, formula, placeholders, problems);
    CheckVerdicts(settings, problems);
    return problems;
}

}  // namespace rigmeter
