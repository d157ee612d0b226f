// The Antivirus and spyware details tab: one bold label per product on the panel of its group.
#include <exception>

#include "app/main_form.h"
#include "security/security_centre.h"
#include "ui/result_rows.h"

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

// Never raises: the products found before an error stay. The window shows the products' names
// only, so their states are not asked.
SecurityFindings TfrmSpeedTest::QuerySecurityProducts() {
    SecurityFindings found;
    try {
        found.tab =
            GetAntiVirusInstallationInfo(*MakeSecurityCentre(), [this](const std::string& line) { WriteLog(line); });
    } catch (const std::exception& e) {
        WriteLog(std::string("   Error in DisplayAntiVirusInstallationInfo : ") + e.what());
    }
    return found;
}

// An empty answer from the security centre (Wine has none, a server edition is not asked)
// hides the tab. Never raises: the rows made before an error stay.
void TfrmSpeedTest::ShowSecurityProducts(const SecurityFindings& security) {
    try {
        pgResult->SetTabVisible(*tabAntiVirus, security.tab.tabVisible);
        for (const SecurityRow& row : security.tab.rows) AddProductLabel(*this, row);
    } catch (const std::exception& e) {
        WriteLog(std::string("   Error in DisplayAntiVirusInstallationInfo : ") + e.what());
    }
}

}  // namespace rigmeter
