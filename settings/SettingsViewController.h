#pragma once
// The settings screen the tools flip to: a navigation bar over a stack of sliding pages, the meter's
// page at the bottom. Pages ask for other pages by notification (a page by class name, the option
// picker, a timer's page); Back and every closing choice of the picker pop the top page; Done writes
// the settings file and flips back to the tool. When the screen goes away the tools are told to
// re-read their settings.
//
// The bar's items and the title stack follow the page stack exactly: one entry per page, pushed
// only when the stack accepts the page and popped only when the stack lets it go.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/ViewController.h"

namespace ui {
class Button;
class View;
} // namespace ui
class UINavigationBar_CustomBackground;
class UIViewStackManager;

class SettingsViewController : public ui::ViewController {
public:
    // Observes the page requests; starts with an empty title stack.
    void init() override;
    ~SettingsViewController() override;
    void loadView() override;

    // The size of a page: the screen less the bar.
    static graphics::Size getSettingsViewSize();

    // The bar's item for a page just pushed: Done, the title, and Back titled with the page below.
    void pushNavigationItem(const std::string& title);
    void openSettings(const foundation::Notification& notification);
    void openUnitPicker(const foundation::Notification& notification);
    void openTimerCellSetting(const foundation::Notification& notification);
    void onBack();
    void onDone();
    // Silences the preview of an alarm-sound list on top.
    void stopPreviewSound();

    // The controller the About page presents its mail composer from.
    std::shared_ptr<ui::ViewController> rootViewController() const;
    void setRootViewController(const std::shared_ptr<ui::ViewController>& controller);

    const std::shared_ptr<UIViewStackManager>& viewStack() const { return mViewStack; }
    const std::shared_ptr<UINavigationBar_CustomBackground>& navigationBar() const { return mNavigationBar; }
    const std::vector<std::string>& titleStack() const { return mTitleStack; }
    const std::shared_ptr<ui::View>& settingsView() const { return mSettingsView; }

private:
    // Whether a page can be pushed now (no page slides, no flip back under way).
    bool canPush() const;
    // Pushes a page made for a request; a refused page is dropped at once (and with it its observers),
    // an accepted one gets its item on the bar.
    bool pushPage(const std::shared_ptr<ui::View>& page, int direction, float duration,
                  const std::string& title);
    std::shared_ptr<ui::Button> makeDoneButton();
    static std::shared_ptr<ui::View> makeTitleView(const std::string& title);

    std::shared_ptr<UIViewStackManager> mViewStack;
    std::shared_ptr<UINavigationBar_CustomBackground> mNavigationBar;
    std::shared_ptr<ui::View> mSettingsView;
    std::vector<std::string> mTitleStack;
    std::weak_ptr<ui::ViewController> mRootViewController;
    // Set by the first Done: the flip back is under way, the screen takes no more requests.
    bool mClosing = false;
    std::vector<foundation::ObserverToken> mObservers;
};
