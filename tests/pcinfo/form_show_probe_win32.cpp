// Times the main window's start-up as the program runs it: the real window, run log, settings
// file and system queries; only the start-up message is answered at once instead of by a
// person. Prints how long each data step took and the whole gathering after the message:
//   scripts/with-display scripts/wine-exec "$PWD/build/win32" build/win32/bin/pcinfo_form_show_probe.exe
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "support/run_log_win32.h"
#include "support/win32_text.h"
#include "ui/graphics.h"

namespace {

using namespace rigmeter;

double Now() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Mark {
    std::string step;
    double at;
};
std::vector<Mark> g_marks;

void MarkNow(const std::string& step) { g_marks.push_back({step, Now()}); }

double MarkedAt(const std::string& step) {
    for (const Mark& mark : g_marks) {
        if (mark.step == step) return mark.at;
    }
    return 0;
}

// Answers the start-up message at once, as a person pressing OK would.
class AnsweringUserInterface : public UserInterface {
public:
    MessageAnswer ShowMessage(const MessageRequest&) override {
        MarkNow("message answered");
        return MessageAnswer::Ok;
    }
    std::optional<std::string> AskSaveFileName(const SaveFileRequest&) override { return std::nullopt; }
    ScreenCursor SetScreenCursor(ScreenCursor cursor) override { return cursor; }
};

// The program's own settings file lies beside this probe, under the program's name.
std::string ProgramSettingsFile() {
    std::wstring name(32768, L'\0');
    name.resize(GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size())));
    return Utf8(name.substr(0, name.find_last_of(L'\\') + 1)) + "rigmeter.pvs";
}

class TimedForm : public TfrmSpeedTest {
public:
    using TfrmSpeedTest::TfrmSpeedTest;
    std::shared_ptr<TQvXMLBrowser> OpenSettingsFile(const std::string&) override {
        auto document = TfrmSpeedTest::OpenSettingsFile(ProgramSettingsFile());
        MarkNow("settings file opened");
        return document;
    }
    SystemInformation QuerySystemInformation() override {
        SystemInformation info = TfrmSpeedTest::QuerySystemInformation();
        MarkNow("system information");
        return info;
    }
    PerformanceIndex QueryPerformanceIndex(const TOS& os) override {
        PerformanceIndex index = TfrmSpeedTest::QueryPerformanceIndex(os);
        MarkNow("performance index");
        return index;
    }
    SecurityFindings QuerySecurityProducts() override {
        SecurityFindings found = TfrmSpeedTest::QuerySecurityProducts();
        MarkNow("security products");
        return found;
    }
};

}  // namespace

int main() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    GdiplusSession gdiplus;
    AnsweringUserInterface ui;
    WindowsRunLogSystem logSystem;
    MarkNow("start");
    TimedForm form(ui, logSystem);
    MarkNow("window created");
    form.FormShow();
    MarkNow("FormShow done");
    form.Show();
    MarkNow("window shown");

    for (std::size_t i = 1; i < g_marks.size(); ++i)
        std::printf("%-30s %8.1f ms\n", g_marks[i].step.c_str(), g_marks[i].at - g_marks[i - 1].at);
    std::printf("whole FormShow: %.1f ms\n", MarkedAt("FormShow done") - MarkedAt("window created"));
    std::printf("gathering after the message: %.1f ms\n", MarkedAt("FormShow done") - MarkedAt("message answered"));
    std::printf("run-log lines: %zu, drive %s\n", form.Log().Lines().size(), form.sOrgDrive.c_str());
    form.Close();
    return 0;
}
