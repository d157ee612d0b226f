/*
 * Rates a finished test run. ProcessTestResult resets its state, fetches the formula and then, in
 * this order, rates every row (each writes its percentage into the table, replaces its placeholder
 * in formula_ and collects its padded text in percentages_), adds the operating system the same
 * way and lets EvaluateResult turn the formula, or the average of the collected percentages, into
 * the rating and its verdict. formula_ and percentages_ are the state that these steps hand on to
 * one another. Any exception ends the run and is returned in the result.
 */
#include "speedtest/evaluation.h"

#include <cmath>
#include <exception>
#include <limits>

#include "calc/calc.h"
#include "speedtest/settings_lookup.h"
#include "support/errors.h"
#include "support/localized.h"
#include "support/prj_const.h"
#include "support/qvxml.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

// Cut toward zero; values beyond the 64-bit range stay at its ends.
std::int64_t TruncToInt64(double value) {
    // The literal rounds to 2^63 as a double, so every value that cannot fit in int64 is caught
    // before the cast.
    constexpr double kLimit = 9223372036854775807.0;
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(value));
}

}  // namespace

bool IsUnratedKey(const std::string& key) {
    const std::string upperName = UpperCase(Trim(key));
    // Both sides are upper-cased, so the comparison ignores case; surrounding blanks in the key
    // are ignored too.
    return upperName == UpperCase(LoadLocalizedText(sKeyOperatingSys)) ||
           upperName == UpperCase(LoadLocalizedText(sKeyProcessor));
}

std::string RatingFormula(TQvXMLBrowser& settings, bool windowsIndexAvailable) {
    const char* formulaName = windowsIndexAvailable ? "FormulaWindowsPerfIndex" : "FormulaNoWindowsIndex";
    TQvXMLNode* formulas = SettingsElement(settings, "ResultFormula");
    // Without a ResultFormula element the formula is empty, which RateFormula treats as a failed
    // formula.
    return formulas ? settings.XMLGetNodeText(formulas, formulaName, 0) : std::string();
}

double OperatingSystemPercentage(TQvXMLBrowser& settings, TQvXMLNode* systems, const std::string& code) {
    double percentage = 0;
    // The percentage is read before the comparison, so on a match the loop leaves with that
    // entry's value and otherwise ends holding the last entry's.
    for (TQvXMLNode* system : NumberedEntries(settings, systems, "OS")) {
        percentage = SafeStrToFloat(settings.XMLGetNodeText(system, "@Percentage", 0));
        if (SameText(system->Text(), code)) break;
    }
    return percentage;
}

std::string PutPercentage(const std::string& formula, const std::string& word, double percentage) {
    // Every occurrence of the word is replaced, not only the first.
    return ReplaceAll(formula, word, FloatToPointStr(percentage));
}

// Going through the text makes the average use the two-decimal value the evaluation shows, not the
// full one.
double ShownPercentage(double percentage) { return SafeStrToFloat(PaddedPercentageText(percentage)); }

FormulaRating RateFormula(const std::string& formula,
                          const std::vector<double>& shownPercentages,
                          const LogLine& log,
                          const std::function<void()>& fallingBack) {
    FormulaRating result;
    std::int64_t rating = 0;
    // A blank formula counts as failed without ever reaching Calculate.
    result.formulaFailed = Trim(formula).empty();
    if (!result.formulaFailed) {
        try {
            double value = 0;
            Calculate(formula, value);
            rating = TruncToInt64(value);
        } catch (const std::exception& e) {
            log(std::string("   exception in Calculate method:") + e.what());
            result.formulaFailed = true;
        }
    }
    if (result.formulaFailed) {
        // The fallback is reported before the empty check, so the warning appears even when the
        // evaluation then raises.
        if (fallingBack) fallingBack();
        // Nothing to average: 0 / 0 has no value, and the evaluation ends here.
        if (shownPercentages.empty()) throw EInvalidOp("Invalid floating point operation");
        double sum = 0;
        for (const double percentage : shownPercentages) sum += percentage;
        // The average is cut toward zero: shown percentages 50, 75.5 and 100 give 225.5 / 3 =
        // 75.17, so the rating is 75.
        rating = TruncToInt64(sum / static_cast<double>(shownPercentages.size()));
    }
    // Only the top is held at 100; a negative result stays negative and is clamped only to the
    // int32 range, so the cast below cannot overflow.
    if (rating > 100) rating = 100;
    if (rating < std::numeric_limits<std::int32_t>::min()) rating = std::numeric_limits<std::int32_t>::min();
    result.rating = static_cast<std::int32_t>(rating);
    return result;
}

std::optional<std::string> OperatingSystemCode(const TOS& os) {
    switch (os.Enum) {
        case TOsEnum::osWinXP:
            // Windows XP before service pack 3 earns no percentage.
            if (os.spNo < 3) return std::nullopt;
            return "OSWINXP";
        case TOsEnum::osWin2003:
            return "OSWIN2003";
        case TOsEnum::osWinVista:
            return "OSWINVISTA";
        case TOsEnum::osWin2008:
            return "OSWIN2008";
        case TOsEnum::osWin7:
            return "OSWIN7";
        case TOsEnum::osWin2008r2:
            return "OSWIN2008r2";
        case TOsEnum::osWinNtNew:
            return "OSWINNTNEW";
        default:
            return std::nullopt;  // Windows 2000 and older
    }
}

double RangePercentage(double value, std::int32_t min, std::int32_t max) {
    // The value is compared with min but divided by max alone: with min 10 and max 200, 50 gives
    // 25, 5 gives 0 and 300 gives 150, which is held at 100.
    if (value <= min || max == 0) return 0;
    const double percentage = value / max * 100;
    return percentage > 100 ? 100 : percentage;
}

// The trimmed text goes into the table; the padded one is for logs and percentages_.
std::string PercentageText(double percentage) { return Trim(FloatToFixedStr(5, 2, percentage)); }

std::string PaddedPercentageText(double percentage) { return FloatToFixedStr(5, 2, percentage); }

TestEvaluation::TestEvaluation(TQvXMLBrowser& settings,
                               ParameterTable& table,
                               bool windowsIndexAvailable,
                               const TOS& os,
                               std::int32_t& finalPerc,
                               EvaluationView& view,
                               LogLine log)
    : settings_(settings),
      table_(table),
      windowsIndexAvailable_(windowsIndexAvailable),
      os_(os),
      finalPerc_(finalPerc),
      view_(view),
      log_(std::move(log)) {}

EvaluationResult TestEvaluation::ProcessTestResult() {
    log_("ProcessTestResult");
    // Clearing the result keeps an earlier call's rating, verdict or error from leaking into this
    // one.
    result_ = {};
    try {
        percentages_.clear();
        view_.ShowWaitText(LoadLocalizedText(sCalculatingResult));
        formula_ = RatingFormula(settings_, windowsIndexAvailable_);
        progressStep_ = 0;
        RateRows();
        log_("Add percentage for OS version also");
        AddOperatingSystem();
        log_("   ReplacedText" + formula_);
        EvaluateResult();
        view_.SetProgress(1, static_cast<int>(table_.pvsNames.size()), ++progressStep_);  // shows a full gauge
    } catch (const std::exception& e) {
        log_(std::string("   ") + e.what());
        result_.rating.reset();
        result_.verdict.reset();
        result_.error = e.what();
    }
    // percentages_ is cleared again afterwards, so Percentages() is empty once ProcessTestResult
    // has returned.
    percentages_.clear();
    return result_;
}

void TestEvaluation::RateRows() {
    const std::size_t count = table_.pvsNames.size();
    for (std::size_t row = 0; row < count; ++row) {
        // Names are trimmed and upper-cased because CalculatePercentage looks the element up in
        // upper case.
        const std::string name = UpperCase(Trim(table_.pvsNames[row]));
        log_("PVS node name :" + name);
        // values.at throws std::out_of_range when the table has fewer values than names, which
        // ends the evaluation through the catch in ProcessTestResult.
        if (!IsUnratedKey(name)) CalculatePercentage(name, SafeStrToFloat(table_.values.at(row)), row);
        view_.SetProgress(1, static_cast<int>(count), ++progressStep_);
    }
}

void TestEvaluation::CalculatePercentage(const std::string& name, double value, std::size_t row) {
    log_("asPVSName :" + name);
    log_("adValue :" + FloatToFixedStr(15, 3, value));
    TQvXMLNode* range = SettingsElement(settings_, name);
    if (!range) return;  // the row keeps its percentage and stays out of the formula
    // The RESFNAME attribute names the word in the formula; when it is empty the formula stays
    // unchanged.
    const std::string placeholder = settings_.XMLGetNodeText(range, "@RESFNAME", 0);
    const std::int32_t min = SettingsInt32(settings_.XMLGetNodeText(range, "Min", 0));
    const std::int32_t max = SettingsInt32(settings_.XMLGetNodeText(range, "Max", 0));
    log_("iMin :" + Int64ToStr(min));
    log_("iMax :" + Int64ToStr(max));
    const double percentage = RangePercentage(value, min, max);
    table_.percentages.at(row) = PercentageText(percentage);
    if (!placeholder.empty()) formula_ = PutPercentage(formula_, placeholder, percentage);
    const std::string padded = PaddedPercentageText(percentage);
    log_("Percentage:" + padded);
    // Only rows with a settings element reach this point, so the fallback average covers those
    // rows and the operating system.
    percentages_.push_back(padded);
}

void TestEvaluation::AddOperatingSystem() {
    TQvXMLNode* systems = SettingsElement(settings_, "OperatingSys");
    // Without an OperatingSys element no operating-system percentage is added at all, not even 0.
    if (!systems) return;
    double percentage = 0;
    const std::string placeholder = settings_.XMLGetNodeText(systems, "@RESFNAME", 0);
    // A system that earns nothing leaves its placeholder in the formula, which then fails.
    if (const std::optional<std::string> code = OperatingSystemCode(os_)) {
        percentage = OperatingSystemPercentage(settings_, systems, *code);
        formula_ = PutPercentage(formula_, placeholder, percentage);
    }
    // A system that earns nothing still adds 0 to the percentages and so lowers the fallback
    // average.
    const std::string padded = PaddedPercentageText(percentage);
    percentages_.push_back(padded);
    // The table row is found by its localized name; without such a row only the average gets the
    // value.
    if (const auto row = IndexOfText(table_.names, LoadLocalizedText(sOperatingSystem)))
        table_.percentages.at(*row) = padded;
}

void TestEvaluation::EvaluateResult() {
    log_("   EvaluateResult");
    std::vector<double> shown;
    // Converting the padded texts back to numbers makes the average use the two-decimal values.
    for (const std::string& percentage : percentages_) shown.push_back(SafeStrToFloat(percentage));
    // The callback marks the result and shows the warning, which blocks until it is confirmed.
    const FormulaRating rated = RateFormula(formula_, shown, log_, [&] {
        result_.formulaFailed = true;
        view_.WarnFormulaFailed(LoadLocalizedText(sFormulaFailed));
    });
    // The caller's variable is written before the verdict lookup, so it holds the rating even if
    // the lookup fails.
    finalPerc_ = rated.rating;
    log_("   iValue " + Int64ToStr(rated.rating));
    result_.rating = finalPerc_;
    result_.verdict = FindVerdict(settings_, finalPerc_);
}

// A rating above every limit is no verdict: with limits that stop below 100 it would otherwise
// take the index after the last verdict, which has no sentence and may well have a face.
std::optional<Verdict> FindVerdict(TQvXMLBrowser& settings, std::int32_t rating) {
    TQvXMLNode* verdicts = SettingsElement(settings, "ResultValues");
    if (!verdicts) return std::nullopt;
    const std::vector<TQvXMLNode*> entries = NumberedEntries(settings, verdicts, "Result");
    // Entries are tried in order and n + 1 becomes the index: with limits 20, 40, 60, 80 and 100 a
    // rating of 55 takes the third entry, index 3.
    for (std::size_t n = 0; n < entries.size(); ++n)
        if (rating <= SafeStrToInt64(settings.XMLGetNodeText(entries[n], "@Percentage", 0)))
            return Verdict{static_cast<int>(n + 1), entries[n]->Text()};
    return std::nullopt;
}

}  // namespace rigmeter
