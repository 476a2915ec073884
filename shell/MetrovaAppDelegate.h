#pragma once
// The application delegate: brings the application up in a fixed order, keeps the process-wide
// values every view reads, owns the window and the one live tool, forwards pause and resume to it,
// flips to the settings screen and back, answers the application's lifecycle, and is the phone side
// of the watch link.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/services/WatchSession.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "common/GlobalInfo.h"
#include "common/ToolHost.h"
#include "common/ToolIndex.h"
#include "shell/TransitionViewController.h"

struct ToolDescription;
class ToolRegistry;
class MenuView;
class ObituaryAlertView;

class MetrovaAppDelegate : public ui::ApplicationDelegate,
                           public ToolHost,
                           public TransitionViewDelegate,
                           public services::WatchSessionDelegate,
                           public std::enable_shared_from_this<MetrovaAppDelegate> {
public:
    // The shell over the tools of the registry (none for a null one).
    explicit MetrovaAppDelegate(std::shared_ptr<const ToolRegistry> tools);
    ~MetrovaAppDelegate() override;
    // The running shell (the one gAppDelegate holds), or null.
    static std::shared_ptr<MetrovaAppDelegate> shared();

    // --- lifecycle --------------------------------------------------------------------------------
    bool didFinishLaunchingWithOptions(const foundation::Dictionary& options) override;
    void workAfterLaunching(const std::optional<foundation::Dictionary>& localNotification);
    void didEnterBackground() override;
    void willEnterForeground() override;
    void willTerminate() override;
    void didReceiveLocalNotification(const foundation::Dictionary& userInfo) override;
    int supportedInterfaceOrientations() const { return 2; }

    void initGlobalInfo();
    static int getDefaultLastTool();
    void initGoogleAnalytics();
    void excludeFilesFromiCloudBackup();
    void scheduleReminder();
    void unscheduleReminder();
    // The value recorded for a launch from a local notification: the hour, rounded to the nearest.
    static int launchHourValue(int hour, int minute);

    std::shared_ptr<ui::Window> getMainWindow() const override { return mainWindow; }
    std::shared_ptr<TransitionViewController> getTransitionViewController() const {
        return mTransitionViewController;
    }
    std::shared_ptr<ui::ViewController> settingsViewController() const { return mSettingsViewController; }
    int currentTool() const { return mCurrentTool; }
    // At the end: every tool (with its release hook), the settings screen, the menu and the notice.
    void releaseAll();

    // --- tools ------------------------------------------------------------------------------------
    void initSubviews();
    void switchToTool(std::optional<int> index);
    void switchToTool(int index) override { switchToTool(std::optional<int>(index)); }
    void precreateTool(std::optional<int> index);
    void precreateTool(int index) override { precreateTool(std::optional<int>(index)); }
    void releaseAllToolsExcept(int index);
    // The live controller of a tool, if it exists.
    std::shared_ptr<ui::ViewController> toolController(int index) const;
    // Pause and resume reach the current tool once: a second pause without a resume does nothing.
    void pause();
    void resume() override;
    bool isCurrentToolPaused() const { return mToolPaused; }
    void hideCurrentTool() override;
    // Lays the tool menu over the current tool (pausing it) and opens it. The menu is made on first
    // use and kept for later showings.
    void showMenu();
    std::shared_ptr<MenuView> menuView() const { return mMenuView; }
    // Shows the notice of the application's end on the first call and every fourth after it,
    // counting the calls in the user defaults.
    void initObituaryAlertView();
    std::shared_ptr<ObituaryAlertView> obituaryAlertView() const { return mObituaryAlertView.lock(); }
    int currentToolOrientation() const;
    int getLastToolOrientation() const;

    // --- the settings flip ---------------------------------------------------------------------------
    void switchToSettingsFromTool(const std::shared_ptr<ui::ViewController>& controller) override;
    void switchFromSettingsToTool() override;
    void animationStopped(bool finished);

    // --- watch link -------------------------------------------------------------------------------------
    void didReceiveMessage(const foundation::Dictionary& message, services::WatchPeerId from) override;
    void didReceiveApplicationContext(const foundation::Dictionary& context) override;
    void reachabilityDidChange(bool reachable) override;
    services::WatchSession* watchSession() const { return mWatchSession.get(); }

private:
    bool isTool(int index) const;
    void recordScreenView(const std::string& name);
    void createToolView(int index);
    // Releases every other tool and, for a tool that exists, makes it the current one.
    const ToolDescription* makeCurrent(int index);
    void pauseSensorTool(const ToolDescription& tool);
    void saveToolSession();

    std::shared_ptr<const ToolRegistry> mTools;
    std::shared_ptr<ui::Window> mainWindow;
    std::shared_ptr<TransitionViewController> mTransitionViewController;
    // The controllers of the tools that exist, by tool index.
    std::map<int, std::shared_ptr<ui::ViewController>> mToolControllers;
    std::shared_ptr<ui::ViewController> mSettingsViewController;
    std::shared_ptr<MenuView> mMenuView;
    // The notice on screen; the view tree owns it.
    std::weak_ptr<ObituaryAlertView> mObituaryAlertView;
    int mCurrentTool = ToolDecibel;
    bool mToolPaused = false;
    std::unique_ptr<services::WatchSession> mWatchSession;
};
