// "Save trace": the run logs packed into a password-protected package where the user chooses.
#pragma once

#include <string>

#include "ui/user_interface.h"

namespace rigmeter {

// Asks for a folder with `dialog` (the name offered is the proposed package name, which is also
// the name written: only the chosen folder is used), collects the temporary folder's files whose
// names begin with `traceFileName` and writes the package. Returns true when it was written and
// the user was told where to send it; false when the user cancelled or it failed (the error is
// shown in a message box). Never raises.
bool SaveTracePackage(UserInterface& ui, SaveFileRequest& dialog, const std::string& traceFileName);

// The address that the message after a saved package names; start-up sets the one in force,
// until then it is the string table's.
void SetSupportMailAddress(const std::string& address);
std::string SupportMailAddress();

}  // namespace rigmeter
