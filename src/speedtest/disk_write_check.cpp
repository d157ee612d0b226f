#include "speedtest/disk_write_check.h"

#include <exception>

#include "support/errors.h"
#include "support/folders.h"
#include "support/localized.h"
#include "support/prj_const.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

// One run of the test: the scratch file it made, so the clean-up can remove it whatever happened.
class DiskTestRun {
public:
    explicit DiskTestRun(DiskTestContext& test) : test_(test) {}

    Measurement Measure();
    // Appends the row's settings name and removes the scratch file; runs after success and failure
    // and raises only when the file cannot be removed.
    void CleanUp();
    bool ValueAdded() const { return valueAdded_; }

private:
    void Advance() { test_.setProgress(1, test_.maximum, ++test_.position); }
    std::string ChooseFolder();

    DiskTestContext& test_;
    std::unique_ptr<ScratchFile> file_;
    std::string path_;
    bool valueAdded_ = false;
};

std::string DiskTestRun::ChooseFolder() {
    const std::string temp = test_.selectedDrive == "C" ? test_.system.TemporaryFolder() : std::string();
    const std::string folder = DiskTestFolder(test_.selectedDrive, temp);
    if (folder != temp) test_.system.CreateFolder(folder);  // the drive's Temp folder may be new
    return folder;
}

Measurement DiskTestRun::Measure() {
    test_.selectedDrive = NormalizeDrive(test_.selectedDrive);
    if (test_.lineBytes.size() < kDiskTestLineBytes)
        throw Exception("The disk test's text is missing or incomplete: " + Int64ToStr(test_.lineBytes.size()) +
                        " of " + Int64ToStr(kDiskTestLineBytes) + " bytes a line");
    path_ = AddBackslash(ChooseFolder()) + kDiskTestFileName;
    if (test_.system.FileExists(path_)) test_.system.RemoveFile(path_);
    Advance();
    file_ = test_.system.CreateNewFile(path_);
    Advance();
    BufferedTextWriter writer(*file_);
    const MeasuredTime time = TimeDiskWrites(
        writer, test_.lineBytes, kDiskTestLines, [this] { Advance(); }, test_.clock);
    // The time is taken before the close: the last partial buffer is written only now.
    writer.Flush();
    file_->Close();
    test_.log("   value disk:" + FloatToFixedStr(1, 1, time.Seconds()));
    const std::int32_t score = test_.score(time);
    test_.table.values.push_back(Int64ToStr(score));
    valueAdded_ = true;
    return {time.Seconds(), score, {}};
}

void DiskTestRun::CleanUp() {
    test_.table.pvsNames.push_back(LoadLocalizedText(sKeyHardDiskSpeed));
    file_.reset();  // closes the handle if the test ended before the close
    if (!path_.empty() && test_.system.FileExists(path_)) test_.system.RemoveFile(path_);
}

}  // namespace

Measurement CheckHardDiskSpeed(DiskTestContext& test) {
    test.log("CheckHardDiskSpeed");
    const std::string name = LoadLocalizedText(sCalculatedDiskSpeed);
    test.table.names.push_back(name);
    test.table.percentages.push_back("0");
    DiskTestRun run(test);
    Measurement measured;
    try {
        measured = run.Measure();
    } catch (const std::exception& e) {
        measured = {std::nullopt, std::nullopt, e.what()};
        test.log(std::string("   ") + e.what());
    }
    if (!run.ValueAdded()) test.table.values.push_back("0");
    try {
        run.CleanUp();
    } catch (const std::exception& e) {
        // The time stands; only the scratch file may be left behind, and the log says why.
        test.log(std::string("   ") + e.what());
    }
    return measured;
}

}  // namespace rigmeter
