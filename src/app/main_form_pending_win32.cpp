// The main window's routines that belong to the tabs and the test, each replaced by the code
// that fills its tab or runs its test. Until then they leave the window as designed.
#include "app/main_form.h"

namespace rigmeter {

// The System information tab and the drive list.
void TfrmSpeedTest::GetAndDisplayPCInfo() {}

// The Windows performance index tab.
void TfrmSpeedTest::GetKeyValuesFromWindowsExperienceIndex() {}

// The security products tab.
void TfrmSpeedTest::DisplayAntiVirusInstallationInfo() {}

// The Excel report.
void TfrmSpeedTest::btnReportClick() {}

}  // namespace rigmeter
