/*
 * Checks how DataAlertRouter maps an alert kind and a pressed button to an action. Each case shows
 * a decoy box of another kind, then the box under test, and dismisses the latter with one button.
 * It then counts the clear-graph, clear-max and resume callbacks and the URLs opened through a
 * recording opener. A box the router did not create is dismissed next, to show it still resumes,
 * and both boxes are finally closed by their first button before the next case.
 */
#include "common/DataAlertRouter.h"

#include <gtest/gtest.h>

#include "common/CustomAlertView.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "tests/common/PopupKitFixture.h"

namespace {

// Records each URL instead of opening it, and returns true to report success.
struct RecordingOpener : ui::UrlOpener {
    std::vector<std::string> opened;
    bool openURL(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

class DataAlertRouterTest : public PopupKitTest {
protected:
    void TearDown() override {
        foundation::resetSharedInstances();
        PopupKitTest::TearDown();
    }
};

// Each box's first button does what the box asks about, its other button nothing; every dismissal
// resumes the screen once.
TEST_F(DataAlertRouterTest, EachBoxsFirstButtonDoesItsOwnActionAndEveryDismissalResumes) {
    using Alert = DataAlertRouter::Alert;
    struct Case {
        Alert alert;
        int button;
        // The expected number of calls to each clear action.
        int clearGraph, clearMax;
        bool mailSettings;
    };
    // ExportFailed is tried only with button 0; the box has no action of its own, so only the
    // resume fires.
    const Case cases[] = {
        {Alert::ClearGraphConfirm, 0, 1, 0, false}, {Alert::ClearGraphConfirm, 1, 0, 0, false},
        {Alert::ClearMax, 0, 0, 1, false},          {Alert::ClearMax, 1, 0, 0, false},
        {Alert::ConfigMailAccount, 0, 0, 0, true},  {Alert::ConfigMailAccount, 1, 0, 0, false},
        {Alert::ExportFailed, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        auto opener = std::make_shared<RecordingOpener>();
        ui::Application::shared().setUrlOpener(opener);
        int clearGraph = 0, clearMax = 0, resumes = 0;
        DataAlertRouter router;
        router.setActions({[&] { ++clearGraph; }, [&] { ++clearMax; }, [&] { ++resumes; }});
        // Another box shown before must not be mistaken for this one.
        const Alert otherKind = c.alert == Alert::ClearMax ? Alert::ClearGraphConfirm : Alert::ClearMax;
        auto other = router.show(otherKind, "other", {"OK", "Cancel"}, root, {});
        auto alert = router.show(c.alert, "message", {"OK", "Cancel"}, root, {});
        EXPECT_EQ(router.shown(), alert);
        router.alertDismissed(*alert, c.button);
        const int index = int(&c - cases);
        EXPECT_EQ(clearGraph, c.clearGraph) << index;
        EXPECT_EQ(clearMax, c.clearMax) << index;
        EXPECT_EQ(resumes, 1) << index;
        const std::vector<std::string> opened =
            c.mailSettings ? std::vector<std::string>{"mailto:"} : std::vector<std::string>{};
        EXPECT_EQ(opener->opened, opened) << index;
        // A box the router did not show confirms nothing, and still resumes.
        auto stranger = CustomAlertView::create("stranger", {"OK"}, root);
        router.alertDismissed(*stranger, 0);
        EXPECT_EQ(clearGraph + clearMax, c.clearGraph + c.clearMax) << index;
        EXPECT_EQ(resumes, 2) << index;
        // Each box is closed by its first button, found at kAlertButtonTagBase, so no box from
        // this case stays on root when the next case begins.
        for (const auto& box : {other, alert})
            if (auto button =
                    std::dynamic_pointer_cast<ui::Control>(box->view()->viewWithTag(kAlertButtonTagBase)))
                box->dismiss(*button);
        advance(1);
    }
}

} // namespace
