#pragma once
// The application object: its state (active, inactive, background), its delegate and the lifecycle
// calls the front ends make, and the opening of URLs.
//
// Front ends call, in this order at start: Application::shared().launch(options); then
// becomeActive(); on losing focus resignActive(); on minimising enterBackground(); on return
// enterForeground() then becomeActive(); at the end terminate(). becomeActive() in the background
// (after a launch there) enters the foreground first.

#include "platform/foundation/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

enum class ApplicationState { Active, Inactive, Background };

// Keys of the launch options: the user information of the local notification that opened the
// application, and whether the system launched it in the background.
inline constexpr const char* kLaunchOptionsLocalNotificationKey = "localNotification";
inline constexpr const char* kLaunchOptionsInBackgroundKey = "launchedInBackground";

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunchingWithOptions(const foundation::Dictionary& /*options*/) { return true; }
    virtual void didBecomeActive() {}
    virtual void willResignActive() {}
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void willTerminate() {}
    virtual void didReceiveLocalNotification(const foundation::Dictionary& /*userInfo*/) {}
};

// Hands a URL to the desktop. The default runs xdg-open with the URL as its only argument, never
// through a shell, and answers once it has started (a failure later is said on standard error);
// tests install a recording one.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool canOpenURL(const std::string& url) const;
    virtual bool openURL(const std::string& url) = 0;
};

class XdgUrlOpener : public UrlOpener {
public:
    bool openURL(const std::string& url) override;
};

// Keeps the display awake, or lets it sleep and lock again when the user is idle. The front end
// installs one; without one the wish is only recorded.
class IdleTimerBackend {
public:
    virtual ~IdleTimerBackend() = default;
    virtual void setIdleTimerDisabled(bool disabled) = 0;
};

class Application {
public:
    // Made on first use; foundation::resetSharedInstances() gives tests a fresh one.
    static Application& shared();

    ApplicationState state() const { return mState; }
    std::shared_ptr<ApplicationDelegate> delegate() const { return mDelegate; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { mDelegate = std::move(delegate); }

    // A launch in the background (the watch woke the application) starts in the background state.
    bool launch(const foundation::Dictionary& options = {}, bool inBackground = false);
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void terminate();
    void receiveLocalNotification(const foundation::Dictionary& userInfo);

    // URLs with a scheme ("mailto:", "sms:", "https:") only; anything else is refused.
    bool canOpenURL(const std::string& url) const;
    bool openURL(const std::string& url);
    void setUrlOpener(std::shared_ptr<UrlOpener> opener) { mUrlOpener = std::move(opener); }

    // Whether the screen is kept from dimming and locking while the application runs.
    bool isIdleTimerDisabled() const { return mIdleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled);
    // A backend installed later is told the current wish at once.
    void setIdleTimerBackend(std::shared_ptr<IdleTimerBackend> backend);

private:
    ApplicationState mState = ApplicationState::Inactive;
    std::shared_ptr<ApplicationDelegate> mDelegate;
    std::shared_ptr<UrlOpener> mUrlOpener;
    std::shared_ptr<IdleTimerBackend> mIdleTimerBackend;
    bool mIdleTimerDisabled = false;
    bool mLaunched = false;
    bool mTerminated = false;
};

} // namespace ui
