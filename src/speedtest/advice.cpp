#include "speedtest/advice.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "speedtest/evaluation.h"
#include "speedtest/measurement.h"
#include "speedtest/settings_lookup.h"
#include "support/localized.h"
#include "support/prj_const.h"
#include "support/qvxml.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

// The slowest test time searched, in tenths: an hour. A test slower than that is only searched up
// to it, and then claims no more than it found.
constexpr std::int64_t kLongestSearchedTime = 36000;

// The best score the performance index gives, in tenths.
constexpr std::int64_t kBestIndexScore = 99;

const LogLine kQuiet = [](const std::string&) {};

// A number of the input as a whole number: cut toward minus infinity, within +-10^15.
std::int64_t WholeOf(double value) {
    constexpr double kLimit = 1e15;
    if (!(value > -kLimit)) return static_cast<std::int64_t>(-kLimit);  // NaN too
    return static_cast<std::int64_t>(std::floor(std::min(value, kLimit)));
}

// One percentage of the rating and the word it takes in the formula (empty: the average only).
struct Term {
    std::string word;
    double percentage = 0;
};

// The evaluation's percentages, rated as they are or with one of them changed.
class Ratings {
public:
    Ratings(std::string formula, std::vector<Term> terms) : formula_(std::move(formula)), terms_(std::move(terms)) {}

    FormulaRating Now() const { return Rate(terms_.size(), {}); }

    // Term `index` in place of the one the evaluation had.
    std::int32_t With(std::size_t index, const Term& term) const { return Rate(index, term).rating; }

    const Term& At(std::size_t index) const { return terms_.at(index); }
    std::size_t Size() const { return terms_.size(); }
    void Add(Term term) { terms_.push_back(std::move(term)); }

private:
    FormulaRating Rate(std::size_t index, const Term& changed) const {
        std::string formula = formula_;
        std::vector<double> shown;
        for (std::size_t n = 0; n < terms_.size(); ++n) {
            const Term& term = n == index ? changed : terms_[n];
            if (!term.word.empty()) formula = PutPercentage(formula, term.word, term.percentage);
            shown.push_back(ShownPercentage(term.percentage));
        }
        return RateFormula(formula, shown, kQuiet);
    }

    std::string formula_;
    std::vector<Term> terms_;
};

enum class Unit { memory, freeMemory, indexScore, diskTime, processorTime, system, other };

// The settings keys the advice knows, with their unit and the words of a remedy: before the
// needed value, between it and the present one, and after that.
struct KnownKey {
    int key;
    Unit unit;
    const char* plainName;  // how a sentence names the parameter
    const char* before;
    const char* between;
    const char* after;
};

const KnownKey kKnownKeys[] = {
    {sKeyRam, Unit::memory, "memory", "memory of at least ", " (now ", ")"},
    {sKeyAvailableRam, Unit::freeMemory, "free memory", "close other programs so that at least ", " MB are free (now ",
     " MB)"},
    {sKeyWindowsExpIndex, Unit::indexScore, "the performance index", "a performance index base score of at least ",
     " (now ", ")"},
    {sKeyWindowsProcCalc, Unit::indexScore, "the processor score of the performance index",
     "a performance index processor score of at least ", " (now ", ")"},
    {sKeyWindowsMops, Unit::indexScore, "the memory score of the performance index",
     "a performance index memory score of at least ", " (now ", ")"},
    {sKeyWindowsPhd, Unit::indexScore, "the disk score of the performance index",
     "a performance index disk score of at least ", " (now ", ")"},
    {sKeyHardDiskSpeed, Unit::diskTime, "the disk test", "a disk test within ", " s (now ", " s)"},
    {sKeyMultiThread, Unit::processorTime, "the processor test", "a processor test within ", " s (now ", " s)"},
    {sKeyOperatingSys, Unit::system, "Windows", "", " (now ", ")"},
};

const KnownKey* FindKey(const std::string& key) {
    for (const KnownKey& known : kKnownKeys)
        if (SameText(key, LoadLocalizedText(known.key))) return &known;
    return nullptr;
}

Unit UnitOf(const std::string& key) {
    const KnownKey* known = FindKey(key);
    return known ? known->unit : Unit::other;
}

// A rated parameter as the settings describe it.
struct Parameter {
    std::string key;
    std::string name;
    double value = 0;
    std::string word;  // the word a percentage of it takes in the formula
    std::int32_t min = 0, max = 0;
    Unit unit = Unit::other;
};

struct Found {
    Reach reach = Reach::unclaimed;
    std::int64_t step = 0;
};

// Whether the rating never falls while the percentage rises from `from` to 100 (or from 100 to
// `from`), tried at `from`, 100 and every whole percentage between (at most 200 steps between).
bool NeverFalls(const std::function<std::int32_t(double)>& rate, double from) {
    const double low = std::min(from, 100.0), high = std::max(from, 100.0);
    const double step = std::max(1.0, std::ceil((high - low) / 200));
    std::int32_t last = rate(low);
    for (double percentage = std::floor(low) + step; percentage < high; percentage += step) {
        const std::int32_t rating = rate(percentage);
        if (rating < last) return false;
        last = rating;
    }
    return rate(high) >= last;
}

// The smallest step in (low, high] whose rating reaches `target`, by bisection; each rating
// tried must lie between those of the steps around it, or nothing is claimed.
Found SmallestReaching(std::int64_t low,
                       std::int64_t high,
                       std::int32_t target,
                       const std::function<std::int32_t(std::int64_t)>& rate) {
    if (high <= low) return {Reach::notAlone};
    std::int32_t lowRating = rate(low), highRating = rate(high);
    if (lowRating >= target || highRating < lowRating) return {};
    if (highRating < target) return {Reach::notAlone};
    while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        const std::int32_t rating = rate(middle);
        if (rating < lowRating || rating > highRating) return {};
        if (rating >= target) {
            high = middle;
            highRating = rating;
        } else {
            low = middle;
            lowRating = rating;
        }
    }
    return {Reach::alone, high};
}

// The slowest time in tenths, below `now`, up to which every time reaches `target`. Bands need
// not be in order, so every time is tried, the fastest first, rather than assumed.
Found SlowestReaching(std::int64_t now, std::int32_t target, const std::function<std::int32_t(std::int64_t)>& rate) {
    const std::int64_t end = std::min(now, kLongestSearchedTime);
    std::int64_t slowest = 0;
    bool anyReaches = false;
    for (std::int64_t tenths = 1; tenths < end; ++tenths) {
        const bool reaches = rate(tenths) >= target;
        if (reaches && slowest == tenths - 1) slowest = tenths;
        anyReaches = anyReaches || reaches;
    }
    if (slowest > 0) return {Reach::alone, slowest};
    if (anyReaches || end < now) return {};
    return {Reach::notAlone};
}

// A whole number with a comma between each three digits: "21,464".
std::string Grouped(std::int64_t value) {
    const std::string digits = std::to_string(value);
    const std::size_t first = value < 0 ? 1 : 0;
    std::string text = digits.substr(0, first);
    for (std::size_t n = first; n < digits.size(); ++n) {
        if (n > first && (digits.size() - n) % 3 == 0) text += ',';
        text += digits[n];
    }
    return text;
}

std::string OneDecimal(double value) { return Trim(FloatToFixedStr(0, 1, value)); }

// Memory in whole GB, the needed amount rounded up, the present one to the nearest; below 1 GB in MB.
std::string MemoryText(double megabytes, bool needed) {
    if (megabytes < 1024) return Grouped(WholeOf(std::ceil(megabytes))) + " MB";
    const double gigabytes = megabytes / 1024;
    return Grouped(WholeOf(needed ? std::ceil(gigabytes) : std::round(gigabytes))) + " GB";
}

// The remedy's text: "memory of at least 12 GB (now 8 GB)".
std::string RemedyText(const std::string& key, const std::string& needed, const std::string& current) {
    const KnownKey* known = FindKey(key);
    std::string text = known->before;
    text.append(needed).append(known->between).append(current).append(known->after);
    return text;
}

Remedy MakeRemedy(const Parameter& parameter, double current, double needed) {
    Remedy remedy;
    remedy.key = parameter.key;
    remedy.current = current;
    remedy.needed = needed;
    std::string neededText, currentText;
    if (parameter.unit == Unit::memory || parameter.unit == Unit::freeMemory) {
        remedy.unit = "MB";
        const bool now = parameter.unit == Unit::freeMemory;
        if (now) remedy.kind = RemedyKind::now;
        neededText = now ? Grouped(WholeOf(needed)) : MemoryText(needed, true);
        currentText = now ? Grouped(WholeOf(std::round(current))) : MemoryText(current, false);
    } else {
        remedy.unit = parameter.unit == Unit::indexScore ? "score" : "s";
        neededText = OneDecimal(needed);
        currentText = OneDecimal(current);
    }
    remedy.text = RemedyText(parameter.key, neededText, currentText);
    return remedy;
}

// The verdict after the present one and the lowest rating that earns it. The verdict's index
// never falls as the rating rises, and it changes only just above a limit.
std::optional<NextVerdict> FindNextVerdict(TQvXMLBrowser& settings, std::int32_t rating) {
    const std::optional<Verdict> now = FindVerdict(settings, rating);
    TQvXMLNode* verdicts = SettingsElement(settings, "ResultValues");
    if (!now || !verdicts || rating >= 100) return std::nullopt;
    // The lowest of the ratings just above a limit (or just above this one) that earns more.
    std::optional<NextVerdict> next;
    std::vector<std::int64_t> candidates = {static_cast<std::int64_t>(rating) + 1};
    for (TQvXMLNode* entry : NumberedEntries(settings, verdicts, "Result"))
        candidates.push_back(SafeStrToInt64(settings.XMLGetNodeText(entry, "@Percentage", 0)) + 1);
    for (const std::int64_t candidate : candidates) {
        if (candidate <= rating || candidate > 100 || (next && candidate >= next->fromRating)) continue;
        const auto verdict = FindVerdict(settings, static_cast<std::int32_t>(candidate));
        if (verdict && verdict->index > now->index)
            next = NextVerdict{verdict->index, verdict->text, static_cast<std::int32_t>(candidate)};
    }
    return next;
}

class Adviser {
public:
    Adviser(TQvXMLBrowser& settings, const AdviceInput& input)
        : settings_(settings), input_(input), ratings_(RatingFormula(settings, input.windowsIndexAvailable), {}) {}

    Advice Run() {
        ReadParameters();
        const FormulaRating now = ratings_.Now();
        advice_.rating = now.rating;
        advice_.formulaFailed = now.formulaFailed;
        advice_.nextVerdict = FindNextVerdict(settings_, now.rating);
        for (std::size_t n = 0; n < parameters_.size(); ++n) advice_.parameters.push_back(Advise(n));
        for (const RemedyKind kind : {RemedyKind::now, RemedyKind::hardware, RemedyKind::windows})
            for (const ParameterAdvice& parameter : advice_.parameters)
                if (parameter.remedy && parameter.remedy->kind == kind) advice_.remedies.push_back(*parameter.remedy);
        return advice_;
    }

private:
    // The rows the evaluation rates, in its order, then the operating system.
    void ReadParameters() {
        for (const AdviceRow& row : input_.rows) {
            const std::string name = UpperCase(Trim(row.key));
            if (IsUnratedKey(name)) continue;
            TQvXMLNode* range = SettingsElement(settings_, name);
            if (!range) continue;  // the evaluation leaves such a row out
            Parameter parameter{Trim(row.key),
                                row.name,
                                row.value,
                                settings_.XMLGetNodeText(range, "@RESFNAME", 0),
                                SettingsInt32(settings_.XMLGetNodeText(range, "Min", 0)),
                                SettingsInt32(settings_.XMLGetNodeText(range, "Max", 0)),
                                UnitOf(name)};
            if (parameter.unit == Unit::memory) totalMemory_ = row.value;
            ratings_.Add({parameter.word, RangePercentage(row.value, parameter.min, parameter.max)});
            parameters_.push_back(std::move(parameter));
        }
        systems_ = SettingsElement(settings_, "OperatingSys");
        if (!systems_) return;
        Parameter system;
        system.key = LoadLocalizedText(sKeyOperatingSys);
        system.name = LoadLocalizedText(sOperatingSystem);
        system.word = settings_.XMLGetNodeText(systems_, "@RESFNAME", 0);
        system.unit = Unit::system;
        // A system that earns nothing leaves its word in the formula.
        if (input_.osCode)
            ratings_.Add({system.word, OperatingSystemPercentage(settings_, systems_, *input_.osCode)});
        else
            ratings_.Add({"", 0});
        parameters_.push_back(std::move(system));
    }

    ParameterAdvice Advise(std::size_t index) {
        const Parameter& parameter = parameters_[index];
        ParameterAdvice result;
        result.key = parameter.key;
        result.name = parameter.name;
        result.percentage = ratings_.At(index).percentage;
        // Without a performance index its row only says that there is none: another formula and
        // other rows would apply with one, so nothing is claimed for it.
        if (parameter.unit == Unit::indexScore && !input_.windowsIndexAvailable) return result;
        const auto rate = [&](double percentage) { return ratings_.With(index, {parameter.word, percentage}); };
        if (!NeverFalls(rate, result.percentage)) return result;
        const std::int64_t points = static_cast<std::int64_t>(rate(100)) - advice_.rating;
        result.pointsHeldBack =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(points, std::numeric_limits<std::int32_t>::min(), 100));
        if (!advice_.nextVerdict) return result;
        const Found found = Search(parameter, index, advice_.nextVerdict->fromRating);
        result.reach = found.reach;
        if (found.reach == Reach::alone && parameter.unit != Unit::other)
            result.remedy = RemedyOf(parameter, found.step);
        return result;
    }

    Found Search(const Parameter& parameter, std::size_t index, std::int32_t target) {
        const auto rateAt = [&](double percentage) { return ratings_.With(index, {parameter.word, percentage}); };
        switch (parameter.unit) {
            case Unit::memory:
            case Unit::freeMemory: {
                if (parameter.max <= 0) return {};
                std::int64_t high = std::max<std::int64_t>(parameter.max, static_cast<std::int64_t>(parameter.min) + 1);
                // Closing programs frees no more memory than the PC has.
                if (parameter.unit == Unit::freeMemory && totalMemory_) high = std::min(high, WholeOf(*totalMemory_));
                return SmallestReaching(WholeOf(parameter.value), high, target, [&](std::int64_t megabytes) {
                    return rateAt(RangePercentage(static_cast<double>(megabytes), parameter.min, parameter.max));
                });
            }
            case Unit::indexScore:
                if (parameter.max <= 0) return {};
                return SmallestReaching(
                    WholeOf(std::round(parameter.value * 10)), kBestIndexScore, target, [&](std::int64_t tenths) {
                        return rateAt(RangePercentage(static_cast<double>(tenths) / 10, parameter.min, parameter.max));
                    });
            case Unit::diskTime:
            case Unit::processorTime:
                return SearchTime(parameter, target, rateAt);
            case Unit::system:
                return SearchSystem(parameter, target, rateAt);
            default:
                return {rateAt(100) >= target ? Reach::alone : Reach::notAlone};
        }
    }

    Found SearchTime(const Parameter& parameter,
                     std::int32_t target,
                     const std::function<std::int32_t(double)>& rateAt) {
        const bool disk = parameter.unit == Unit::diskTime;
        const std::optional<double> seconds = disk ? input_.diskSeconds : input_.processorSeconds;
        if (!seconds) return {};
        // The search scores every tenth of a second, from the fastest up to the time measured: the
        // bands are read once and walked once.
        RisingTimeScores scores(ReadBands(settings_, disk ? "HardDiskSpeedValues" : "MultiThreadValues"));
        std::map<std::int32_t, std::int32_t> ratingOfScore;
        return SlowestReaching(WholeOf(std::round(*seconds * 10)), target, [&](std::int64_t tenths) {
            // The time as the test would read it.
            const MeasuredTime time = disk ? DiskTime(tenths * 100000) : ProcessorTime(tenths * 100);
            const std::int32_t score = scores.ScoreOf(time);
            if (const auto known = ratingOfScore.find(score); known != ratingOfScore.end()) return known->second;
            const std::int32_t rating = rateAt(RangePercentage(score, parameter.min, parameter.max));
            ratingOfScore.emplace(score, rating);
            return rating;
        });
    }

    // The first system of the settings' list whose percentage reaches the target.
    Found SearchSystem(const Parameter&, std::int32_t target, const std::function<std::int32_t(double)>& rateAt) {
        const std::vector<TQvXMLNode*> entries = NumberedEntries(settings_, systems_, "OS");
        for (std::size_t n = 0; n < entries.size(); ++n) {
            const std::string code = Trim(entries[n]->Text());
            if (input_.osCode && SameText(code, *input_.osCode)) continue;
            if (rateAt(OperatingSystemPercentage(settings_, systems_, code)) >= target)
                return {Reach::alone, static_cast<std::int64_t>(n)};
        }
        return {Reach::notAlone};
    }

    Remedy RemedyOf(const Parameter& parameter, std::int64_t step) {
        switch (parameter.unit) {
            case Unit::memory:
            case Unit::freeMemory:
                return MakeRemedy(parameter, parameter.value, static_cast<double>(step));
            case Unit::indexScore:
                return MakeRemedy(parameter, parameter.value, static_cast<double>(step) / 10);
            case Unit::diskTime:
                return MakeRemedy(parameter, std::round(*input_.diskSeconds * 10) / 10, static_cast<double>(step) / 10);
            case Unit::processorTime:
                return MakeRemedy(parameter, std::round(*input_.processorSeconds * 10) / 10,
                                  static_cast<double>(step) / 10);
            default:
                break;
        }
        Remedy remedy;
        remedy.key = parameter.key;
        remedy.kind = RemedyKind::windows;
        const std::string code =
            Trim(NumberedEntries(settings_, systems_, "OS").at(static_cast<std::size_t>(step))->Text());
        remedy.neededName = OperatingSystemName(code);
        remedy.currentName = !input_.osName.empty() ? input_.osName
                             : input_.osCode        ? OperatingSystemName(*input_.osCode)
                                                    : std::string("an older Windows");
        remedy.text = RemedyText(parameter.key, remedy.neededName, remedy.currentName);
        return remedy;
    }

    TQvXMLBrowser& settings_;
    const AdviceInput& input_;
    Ratings ratings_;
    std::vector<Parameter> parameters_;
    TQvXMLNode* systems_ = nullptr;
    std::optional<double> totalMemory_;
    Advice advice_;
};

}  // namespace

std::vector<AdviceRow> AdviceRows(const std::vector<ParameterRow>& rows) {
    std::vector<AdviceRow> rated;
    for (const ParameterRow& row : rows)
        if (!IsUnratedKey(row.settingsKey)) rated.push_back({row.settingsKey, SafeStrToFloat(row.value), row.name});
    return rated;
}

std::string_view RemedyKindName(RemedyKind kind) {
    switch (kind) {
        case RemedyKind::now:
            return "now";
        case RemedyKind::windows:
            return "windows";
        default:
            return "hardware";
    }
}

std::string OperatingSystemName(const std::string& code) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"OSWINXP", "Windows XP (service pack 3)"},
        {"OSWIN2003", "Windows Server 2003"},
        {"OSWINVISTA", "Windows Vista"},
        {"OSWIN2008", "Windows Server 2008"},
        {"OSWIN7", "Windows 7"},
        {"OSWIN2008r2", "Windows Server 2008 R2"},
        {"OSWINNTNEW", "Windows 10"},
    };
    for (const auto& [known, name] : kNames)
        if (SameText(code, known)) return name;
    return code;
}

Advice AdviseOn(TQvXMLBrowser& settings, const AdviceInput& input) { return Adviser(settings, input).Run(); }

namespace {

std::string PlainName(const ParameterAdvice& parameter) {
    const KnownKey* known = FindKey(parameter.key);
    return known ? known->plainName : !parameter.name.empty() ? parameter.name : parameter.key;
}

// The three parameters that hold back the most points, most first: "the disk test (20 points),
// memory (8 points)". The rest are in the advice's table, wherever it is shown in full.
std::string HeldBackList(const Advice& advice) {
    constexpr std::size_t kNamed = 3;
    std::vector<const ParameterAdvice*> holding;
    for (const ParameterAdvice& parameter : advice.parameters)
        if (parameter.pointsHeldBack.value_or(0) > 0) holding.push_back(&parameter);
    std::stable_sort(holding.begin(), holding.end(), [](const ParameterAdvice* a, const ParameterAdvice* b) {
        return *a->pointsHeldBack > *b->pointsHeldBack;
    });
    if (holding.size() > kNamed) holding.resize(kNamed);
    std::string list;
    for (const ParameterAdvice* parameter : holding) {
        const std::int32_t points = *parameter->pointsHeldBack;
        list += (list.empty() ? "" : ", ") + PlainName(*parameter) + " (" + std::to_string(points) +
                (points == 1 ? " point)" : " points)");
    }
    return list;
}

}  // namespace

std::vector<std::string> AdviceSentences(const Advice& advice) {
    std::vector<std::string> sentences;
    if (const std::string heldBack = HeldBackList(advice); !heldBack.empty())
        sentences.push_back("What held the rating back most: " + heldBack + ".");
    if (!advice.nextVerdict) {
        sentences.push_back("This is the best verdict.");
        return sentences;
    }
    const std::string target = "the next verdict (a rating of " + std::to_string(advice.nextVerdict->fromRating) + ")";
    std::string remedies;
    for (const Remedy& remedy : advice.remedies) remedies += (remedies.empty() ? "" : ", or ") + remedy.text;
    sentences.push_back(remedies.empty() ? "No single change reaches " + target + "."
                                         : "To reach " + target + ": " + remedies + ".");
    return sentences;
}

}  // namespace rigmeter
