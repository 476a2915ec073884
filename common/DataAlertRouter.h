#pragma once
// The message boxes of a tool that logs and exports its readings: shows them, tells them apart when
// one is dismissed and does what the answer asks for. Every dismissal clicks (when interface sounds
// are on), runs what the box's first button confirms, and then lets the screen resume, whichever box
// and button it was.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CustomAlertView;
class CustomAlertViewDelegate;
namespace ui {
class View;
}

class DataAlertRouter {
public:
    enum class Alert {
        ClearGraphConfirm, // OK clears the session
        ClearMax,          // OK clears the maximum (a tool that keeps one)
        ConfigMailAccount, // the first button opens the mail settings
        ExportFailed,      // only tells
    };
    struct Actions {
        std::function<void()> clearGraph;
        std::function<void()> clearMax;
        std::function<void()> resume;
    };

    void setActions(Actions actions) { mActions = std::move(actions); }

    // Shows the box over host; it reports its dismissal to the delegate, which hands it to
    // alertDismissed.
    std::shared_ptr<CustomAlertView> show(Alert which, const std::string& message,
                                          const std::vector<std::string>& titles,
                                          const std::shared_ptr<ui::View>& host,
                                          const std::weak_ptr<CustomAlertViewDelegate>& delegate);
    void alertDismissed(CustomAlertView& alert, int buttonIndex);
    // The box on screen, if any.
    std::shared_ptr<CustomAlertView> shown() const { return mShownAlert.lock(); }

private:
    std::weak_ptr<CustomAlertView>& slot(Alert which);

    Actions mActions;
    std::weak_ptr<CustomAlertView> mClearGraphConfirmAlert;
    std::weak_ptr<CustomAlertView> mClearMaxAlert;
    std::weak_ptr<CustomAlertView> mConfigMailAccountAlert;
    std::weak_ptr<CustomAlertView> mExportFailedAlert;
    std::weak_ptr<CustomAlertView> mShownAlert;
};
