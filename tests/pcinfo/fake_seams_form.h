// The main window asking fakes of its information seams instead of the system. The settings
// file "opens" (as no document) unless `settingsOpen` is cleared.
#pragma once

#include <memory>
#include <string>

#include "app/main_form.h"
#include "fake_assessment_store.h"
#include "fake_pc_system.h"
#include "fake_security_centre.h"
#include "support/errors.h"

namespace rigmeter {

// The message thrown in place of opening the settings file when `settingsOpen` is false.
inline constexpr char kUnreadableSettings[] = "no settings file here";

class FakeSeamsForm : public TfrmSpeedTest {
public:
    // Keeps references to fakes owned by the caller, so they must outlive the form.
    FakeSeamsForm(UserInterface& ui,
                  RunLogSystem& logSystem,
                  FakePcSystem& pc,
                  FakeAssessmentStore& store,
                  FakeSecurityCentre& centre)
        : TfrmSpeedTest(ui, logSystem), pc_(pc), store_(store), centre_(centre) {}

    bool settingsOpen = true;

    // Ignores the path asked for.
    std::shared_ptr<TQvXMLBrowser> OpenSettingsFile(const std::string&) override {
        if (!settingsOpen) throw Exception(kUnreadableSettings);
        return nullptr;
    }
    // make_unique copy-constructs from the test's fake at the moment of the call, so the form
    // works on a snapshot: later changes to `pc_` do not reach it, and what the copy records
    // (kindQueries, spaceRoots) stays on the copy. The same holds for the store's readPaths and
    // the centre below.
    std::unique_ptr<PcSystem> MakePcSystem() override { return std::make_unique<FakePcSystem>(pc_); }
    std::unique_ptr<AssessmentStore> MakeAssessmentStore() override {
        return std::make_unique<FakeAssessmentStore>(store_);
    }
    std::unique_ptr<SecurityCentre> MakeSecurityCentre() override {
        return std::make_unique<FakeSecurityCentre>(centre_);
    }

private:
    FakePcSystem& pc_;
    FakeAssessmentStore& store_;
    FakeSecurityCentre& centre_;
};

}  // namespace rigmeter
