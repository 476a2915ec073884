/*
 * Shows a tool's message boxes and acts on their answers. show records each box weakly in the slot
 * of its kind, and alertDismissed finds the slot that holds the dismissed box to decide what its
 * first button does.
 */
#include "common/DataAlertRouter.h"

#include "common/CustomAlertView.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "platform/ui/Application.h"

// ExportFailed, and any value outside the listed cases, uses the export-failure slot.
std::weak_ptr<CustomAlertView>& DataAlertRouter::slot(Alert which) {
    switch (which) {
    case Alert::ClearGraphConfirm:
        return mClearGraphConfirmAlert;
    case Alert::ClearMax:
        return mClearMaxAlert;
    case Alert::ConfigMailAccount:
        return mConfigMailAccountAlert;
    case Alert::ExportFailed:
        break;
    }
    return mExportFailedAlert;
}

std::shared_ptr<CustomAlertView>
DataAlertRouter::show(Alert which, const std::string& message, const std::vector<std::string>& titles,
                      const std::shared_ptr<ui::View>& host,
                      const std::weak_ptr<CustomAlertViewDelegate>& delegate) {
    auto alert = CustomAlertView::create(message, titles, host);
    alert->setDelegate(delegate);
    alert->show();
    // The slots hold weak references, so a box that has been released no longer matches any slot.
    slot(which) = alert;
    mShownAlert = alert;
    return alert;
}

void DataAlertRouter::alertDismissed(CustomAlertView& alert, int buttonIndex) {
    // The click answers the user's choice, whatever the output volume.
    if (interfaceSoundsWanted())
        playClickSound(1);
    // The match is by identity: the dismissed box is compared with the box held in each slot. Any
    // button other than 0, or any ExportFailed box, leads only to the resume.
    auto is = [&alert](const std::weak_ptr<CustomAlertView>& which) { return which.lock().get() == &alert; };
    if (is(mClearGraphConfirmAlert) && buttonIndex == 0) {
        if (mActions.clearGraph)
            mActions.clearGraph();
    } else if (is(mClearMaxAlert) && buttonIndex == 0) {
        if (mActions.clearMax)
            mActions.clearMax();
    } else if (is(mConfigMailAccountAlert) && buttonIndex == 0) {
        ui::Application::shared().openURL("mailto:");
    }
    if (mActions.resume)
        mActions.resume();
}
