/*
 * Builds, for each sample PC, the parameter rows that start-up and the two tests would leave, and
 * passes them either to the program's own TestEvaluation (RateSamplePc) or to AdviseOn
 * (AdviseSamplePc). MakeRows is shared by both paths, so a rating and its advice always start from
 * the same rows. The model's disk and processor seconds become MeasuredTime values through
 * SampleDiskTime and SampleProcessorTime, which are also used when advising. RecordingView
 * discards progress and only records whether the formula warning was raised.
 */
#include "speedtest/sample_pcs.h"

#include <cmath>

#include "speedtest/evaluation.h"
#include "speedtest/settings_lookup.h"
#include "support/localized.h"
#include "support/prj_const.h"

namespace rigmeter {

namespace {

// Four parallel columns; each Add pushes to all four, so index n in every vector is the same row.
struct Rows {
    std::vector<std::string> names, values, pvsNames, percentages;
    void Add(int name, const std::string& value, int key) {
        names.push_back(LoadLocalizedText(name));
        values.push_back(value);
        pvsNames.push_back(LoadLocalizedText(key));
        // Every row starts with "0" as its percentage.
        percentages.push_back("0");
    }
};

// The rows start-up and the two tests leave in the parameter table for this PC.
Rows MakeRows(TQvXMLBrowser& settings, const SamplePc& pc, SampleIndex index) {
    // Discards the lookup's log lines, so building rows writes nothing to the rating's log.
    const LogLine quiet = [](const std::string&) {};
    Rows rows;
    rows.Add(sOperatingSystem, pc.windows, sKeyOperatingSys);
    rows.Add(sTotalMemory, std::to_string(pc.memoryMb), sKeyRam);
    rows.Add(sAvailableMemory, std::to_string(pc.freeMb), sKeyAvailableRam);
    // The index choice sets the row count: None gives 6 rows, WithoutProcessorScore 8 and Full 9,
    // since only Full adds the processor score.
    if (index == SampleIndex::None) {
        rows.Add(sIsWindowsIndexAvailable, "0", sKeyWindowsExpIndex);
    } else {
        rows.Add(sWindowsIndexBaseScore, pc.index.base, sKeyWindowsExpIndex);
        rows.Add(sMemorySpeedIndex, pc.index.memory, sKeyWindowsMops);
        if (index == SampleIndex::Full)
            rows.Add(sProcessorSpeedForCalculation, pc.index.processor, sKeyWindowsProcCalc);
        rows.Add(sPrimaryDiskRating, pc.index.disk, sKeyWindowsPhd);
    }
    // The two test rows hold the scores read from the band tables for the model's times, as whole
    // numbers in text.
    rows.Add(sCalculatedDiskSpeed,
             std::to_string(GetResultValueFromPVS(settings, "HardDiskSpeedValues", SampleDiskTime(pc), quiet)),
             sKeyHardDiskSpeed);
    rows.Add(sMultiThreadingPerformance,
             std::to_string(GetResultValueFromPVS(settings, "MultiThreadValues", SampleProcessorTime(pc), quiet)),
             sKeyMultiThread);
    return rows;
}

class RecordingView final : public EvaluationView {
public:
    explicit RecordingView(SampleRating& rating) : rating_(rating) {}
    void ShowWaitText(const std::string&) override {}
    void SetProgress(int, int, int) override {}
    // The only call this view keeps; the flag is set on the SampleRating the view was built with.
    void WarnFormulaFailed(const std::string&) override { rating_.formulaFailed = true; }

private:
    SampleRating& rating_;
};

}  // namespace

// The seconds are scaled and rounded, e.g. 0.93 s gives DiskTime(930000) and 1.04 s gives
// ProcessorTime(1040).
MeasuredTime SampleDiskTime(const SamplePc& pc) { return DiskTime(std::llround(pc.diskSeconds * 1e6)); }

MeasuredTime SampleProcessorTime(const SamplePc& pc) { return ProcessorTime(std::llround(pc.processorSeconds * 1e3)); }

// The figures are those of docs/rating.md: memory as Windows reports it (a little below the
// nominal size), the disk and processor seconds of the model.
const std::vector<SamplePc>& SamplePcs() {
    // Built once on first call. Fields follow SamplePc: name, Windows name, OS code, service pack,
    // total and free memory, disk and processor seconds, then the index scores as base, memory,
    // processor, disk.
    static const std::vector<SamplePc> pcs = {
        {"2025 workstation",
         "Windows 11",
         TOsEnum::osWinNtNew,
         0,
         32112,
         24576,
         0.93,
         1.04,
         {"8.5", "9.1", "9.0", "9.1"}},
        {"2021 mid-range laptop",
         "Windows 10",
         TOsEnum::osWinNtNew,
         0,
         16056,
         9216,
         1.43,
         1.82,
         {"7.0", "8.2", "8.5", "8.6"}},
        {"2016 office PC", "Windows 10", TOsEnum::osWinNtNew, 0, 8028, 4096, 1.95, 2.63, {"6.0", "7.5", "7.4", "7.8"}},
        {"2012 PC",
         "Windows 7 Service Pack 1",
         TOsEnum::osWin7,
         1,
         4014,
         1536,
         3.42,
         3.89,
         {"5.0", "5.9", "6.9", "5.9"}},
        {"netbook", "Windows 10", TOsEnum::osWinNtNew, 0, 2007, 512, 12.94, 9.14, {"3.5", "4.9", "4.2", "5.5"}},
    };
    return pcs;
}

SampleRating RateSamplePc(TQvXMLBrowser& settings, const SamplePc& pc, SampleIndex index) {
    SampleRating result;
    Rows rows = MakeRows(settings, pc, index);
    ParameterTable table{rows.names, rows.values, rows.pvsNames, rows.percentages};
    TOS os;
    os.Enum = pc.os;
    os.spNo = pc.servicePack;
    RecordingView view(result);
    // The evaluation writes the rating straight into result.rating and appends each log line to
    // result.log, and it gets an index only when the choice is not None.
    TestEvaluation evaluation(settings, table, index != SampleIndex::None, os, result.rating, view,
                              [&](const std::string& line) { result.log.push_back(line); });
    const EvaluationResult evaluated = evaluation.ProcessTestResult();
    // Without a verdict, result.verdict stays empty and verdictText stays "".
    if (evaluated.verdict) {
        result.verdict = evaluated.verdict->index;
        result.verdictText = evaluated.verdict->text;
    }
    return result;
}

Advice AdviseSamplePc(TQvXMLBrowser& settings, const SamplePc& pc, SampleIndex index) {
    const Rows rows = MakeRows(settings, pc, index);
    std::vector<ParameterRow> table;
    // The same columns as in RateSamplePc, joined into ParameterRow records row by row.
    for (std::size_t n = 0; n < rows.names.size(); ++n)
        table.push_back({rows.names[n], rows.values[n], rows.pvsNames[n], rows.percentages[n]});
    TOS os;
    os.Enum = pc.os;
    os.spNo = pc.servicePack;
    // The times go through the rounded MeasuredTime values, so advice sees the same times the
    // rating did.
    AdviceInput input{AdviceRows(table),          OperatingSystemCode(os),      pc.windows,
                      index != SampleIndex::None, SampleDiskTime(pc).Seconds(), SampleProcessorTime(pc).Seconds()};
    return AdviseOn(settings, input);
}

}  // namespace rigmeter
