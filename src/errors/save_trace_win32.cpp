/*
 * Saves the trace package. It asks where through the UserInterface, keeps only the folder of the
 * choice, and writes the package under a name made from the computer name and the local time to
 * the minute. It collects the temporary folder's files that begin with the trace prefix, packs
 * them, and then names the support address. That address is the one set at start-up, or else the
 * string table's.
 */
#include "errors/save_trace.h"

#include <windows.h>

#include <vector>

#include "errors/trace_package.h"
#include "errors/trace_zip.h"
#include "support/folders.h"
#include "support/localized.h"
#include "support/prj_const.h"

namespace rigmeter {

namespace {

std::string ProposedNameNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return ProposedTraceName(LocalComputerName(), {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute});
}

// The folder part of a path, with its trailing backslash.
std::string FolderOf(const std::string& path) {
    // For example, "C:\\logs\\x.qvz" gives "C:\\logs\\".
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string& AddressInForce() {
    static std::string address;
    return address;
}

}  // namespace

void SetSupportMailAddress(const std::string& address) { AddressInForce() = address; }

std::string SupportMailAddress() {
    // An address that was never set is empty, so the localized text stands in for it.
    return AddressInForce().empty() ? LoadLocalizedText(sSupportMailAddress) : AddressInForce();
}

bool SaveTracePackage(UserInterface& ui, SaveFileRequest& dialog, const std::string& traceFileName) {
    std::vector<std::string> files;
    // The name is taken once, before the dialog opens, so the name offered is the one written even
    // if the minute changes while the dialog is open.
    const std::string proposed = ProposedNameNow();
    dialog.initialFileName = proposed;
    dialog.defaultExtension = "qvz";
    const std::optional<std::string> chosen = ui.AskSaveFileName(dialog);
    if (!chosen) return false;
    try {
        HourglassCursor hourglass(ui);
        // The file name the user typed is dropped; only its folder is kept.
        const std::string target = AddBackslash(FolderOf(*chosen)) + proposed;
        CollectTraceFiles(files, GetWinTempDirLE(), traceFileName + "*.*");
        BuildTracePackage(target, files);
        ui.ShowMessage({"For further assistance you can send this trace file to " + SupportMailAddress(), "Information",
                        MessageIcon::Information, MessageButtons::Ok});
        return true;
    } catch (const std::exception& e) {
        ui.ShowMessage(
            {std::string("Error in getting trace :") + e.what(), "Error", MessageIcon::Error, MessageButtons::Ok});
        return false;
    }
}

}  // namespace rigmeter
