// The main window's routines that belong to the tabs and the test, each replaced by the code
// that fills its tab or runs its test. Until then they leave the window as designed.
#include "app/main_form.h"

namespace rigmeter {

// The free-space requirements from the settings file; until they are read the defaults hold.
void TfrmSpeedTest::ReadHardDiskSpaceRequirements() {}

// Hides the verdict and removes the shown result of the last test.
void TfrmSpeedTest::ClearTestResult() {}

// The compatibility test.
void TfrmSpeedTest::btnTestSpeedClick() {}

}  // namespace rigmeter
