// The display side of the security products tab: one bold label per product on the panel of
// its group.
#include <exception>

#include "app/main_form.h"
#include "app/result_rows.h"
#include "security/security_centre.h"

namespace rigmeter {

namespace {

Panel& GroupPanel(TfrmSpeedTest& form, SecurityGroup group) {
    switch (group) {
        case SecurityGroup::antiVirus:
            return *form.pnlAntiVirus;
        case SecurityGroup::antiSpyware:
            return *form.pnlAntiSpyware;
        case SecurityGroup::firewall:
            break;
    }
    return *form.pnlFirewall;
}

void AddProductLabel(TfrmSpeedTest& form, const SecurityRow& row) {
    Label& label =
        AddResultLabel(GroupPanel(form, row.group), row.left, row.top, row.height, row.text, false, row.rowNumber);
    label.Show();
    FontDesc font = label.GetFont();
    font.bold = row.bold;
    label.SetFont(font);
}

}  // namespace

std::unique_ptr<SecurityCentre> TfrmSpeedTest::MakeSecurityCentre() { return MakeWindowsSecurityCentre(); }

// An empty answer from the security centre (Wine has none, a server edition is not asked)
// hides the tab. Never raises: the rows made before an error stay.
void TfrmSpeedTest::DisplayAntiVirusInstallationInfo() {
    try {
        const SecurityProductsTab tab =
            GetAntiVirusInstallationInfo(*MakeSecurityCentre(), [this](const std::string& line) { WriteLog(line); });
        pgResult->SetTabVisible(*tabAntiVirus, tab.tabVisible);
        for (const SecurityRow& row : tab.rows) AddProductLabel(*this, row);
    } catch (const std::exception& e) {
        WriteLog(std::string("   Error in DisplayAntiVirusInstallationInfo : ") + e.what());
    }
}

}  // namespace rigmeter
