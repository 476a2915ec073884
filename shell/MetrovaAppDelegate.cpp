/*
 * Runs the application shell. It builds the window and the transition container, and keeps one
 * controller per tool in mToolControllers, keyed by tool index. gCurrentToolIndex holds the shown
 * tool, or ToolSettings while the settings screen is up, with mCurrentTool holding the tool
 * beneath. Tool-specific work comes from the registry's descriptions: creation, release and
 * session hooks, and rules for pause, resume and screen reports. pause and resume act only on the
 * current tool, and mToolPaused keeps each from running twice in a row. Watch-link callbacks
 * arrive on the main run loop and share the same pause and resume.
 */
#include "shell/MetrovaAppDelegate.h"

#include <cmath>
#include <ctime>
#include <limits>

#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/RatingReminder.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "settings/SettingsViewController.h"
#include "common/BackupExclusion.h"
#include "common/BaseView.h"
#include "common/CommonFunctions.h"
#include "common/Dimens.h"
#include "common/LocalNotificationManager.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "common/UIDeviceHardware.h"
#include "menu/MenuView.h"
#include "shell/ObituaryAlertView.h"
#include "shell/ToolRegistry.h"

using foundation::Dictionary;
using foundation::Value;

namespace {

// The delegate that gAppDelegate holds, as the shell's own class.
std::weak_ptr<MetrovaAppDelegate> gRunningShell;

constexpr const char* kWatchEventCategory = "Quellon - Apple Watch";
constexpr const char* kLocalNotificationEventCategory = "Quellon - Local Notification";
constexpr double kFlipDuration = 0.5;
// No tool has it: releaseAllToolsExcept(kNoTool) releases every one.
constexpr int kNoTool = -1;

} // namespace

// A null registry becomes an empty one, so mTools is never null and every lookup simply finds no
// tool.
MetrovaAppDelegate::MetrovaAppDelegate(std::shared_ptr<const ToolRegistry> tools)
    : mTools(tools ? std::move(tools)
                   : std::make_shared<const ToolRegistry>(std::vector<ToolDescription>{})) {}

MetrovaAppDelegate::~MetrovaAppDelegate() {
    if (mWatchSession)
        mWatchSession->deactivate();
}

// Returns the shell only while gAppDelegate still points at it; after willTerminate resets
// gAppDelegate it returns null even if the object lives on.
std::shared_ptr<MetrovaAppDelegate> MetrovaAppDelegate::shared() {
    auto shell = gRunningShell.lock();
    if (!shell || gAppDelegate.get() != static_cast<ToolHost*>(shell.get()))
        return nullptr;
    return shell;
}

// --- start-up ------------------------------------------------------------------------------------

bool MetrovaAppDelegate::didFinishLaunchingWithOptions(const Dictionary& options) {
    std::optional<Dictionary> notification;
    // The launch notification, when there is one, only changes which analytics event is sent at
    // the end of start-up.
    if (const Value* n = options.find(ui::kLaunchOptionsLocalNotificationKey))
        notification = n->dictionaryValue();
    workAfterLaunching(notification);
    return true;
}

// gAppDelegate is set before any window or tool exists, and initGlobalInfo loads the settings
// before initSubviews reads the last used tool from them.
void MetrovaAppDelegate::workAfterLaunching(const std::optional<Dictionary>& localNotification) {
    gUseLedFont = isEnglishUserInterface();
    gDigitFontName = gUseLedFont ? "MyLed-Digital" : graphics::Font::systemFont(10).name();
    gIsIpad = UIDeviceHardware::isIpad();
    const graphics::Rect screen = ui::Screen::main().bounds();
    gScreenWidth = int(screen.width());
    gScreenHeight = int(screen.height());
    loadDimens();
    gAppDelegate = shared_from_this();
    gRunningShell = weak_from_this();

    mainWindow = ui::Window::create();
    mainWindow->setBackgroundColor(graphics::Color::black());
    mTransitionViewController = ui::ViewController::create<TransitionViewController>();
    mainWindow->setRootViewController(mTransitionViewController);
    mTransitionViewController->getView()->setDelegate(weak_from_this());
    mainWindow->makeKeyAndVisible();

    initGlobalInfo();

    auto analytics = services::UsageAnalytics::shared();
    // A background launch keeps the tool running there (gPauseInBackground false) and skips
    // loading sound effects.
    if (ui::Application::shared().state() == ui::ApplicationState::Background) {
        gLaunchedInBackground = true;
        gPauseInBackground = false;
        analytics->sendEvent(kWatchEventCategory, "Open", "Quellon opened from Apple Watch");
    } else {
        initSoundEffects();
    }

    if (services::WatchSession::isSupported()) {
        services::WatchSession::Options options;
        // The link's callbacks come from its socket thread; everything they do belongs to the main
        // thread (the level engine, the tool's pause and resume, the readings).
        options.deliverOn = foundation::RunLoop::mainShared();
        // A failed activation is only logged; the session object is kept and later deactivated as
        // usual.
        mWatchSession = std::make_unique<services::WatchSession>(options);
        mWatchSession->setDelegate(weak_from_this());
        if (!mWatchSession->activate())
            foundation::logError("watch link not available: " + mWatchSession->activationError());
    }

    initSubviews();

    services::RatingReminder::Configuration rating;
    rating.applicationIdentifier = "metrova";
    rating.usesUntilPrompt = 3;
    rating.daysUntilPrompt = 0;
    rating.significantEventsUntilPrompt = -1;
    rating.daysBeforeReminding = 1;
    rating.debug = false;
    services::RatingReminder::shared()->configure(rating);

    initGoogleAnalytics();

    // The event value is the launch hour rounded to the nearest hour, read in local time.
    if (localNotification) {
        std::time_t now = std::time_t(foundation::RunLoop::main().clock().wallTime());
        std::tm tm{};
        localtime_r(&now, &tm);
        analytics->sendEvent(kLocalNotificationEventCategory, "Open",
                             "Quellon opened from Local Notification",
                             launchHourValue(tm.tm_hour, tm.tm_min));
    }
    services::RatingReminder::shared()->applicationLaunched(true);
    excludeFilesFromiCloudBackup();
}

// Example: 14:29 gives 14, 14:30 gives 15, and 23:45 wraps to 0.
int MetrovaAppDelegate::launchHourValue(int hour, int minute) {
    return minute < 30 ? hour : (hour + 1) % 24;
}

// The index is read here, then checked and replaced if need be by initSubviews.
void MetrovaAppDelegate::initGlobalInfo() {
    loadSettingsStore();
    gCurrentToolIndex = (*gSettings)[kGeneralLastUsedTool].intValue();
    // The general page changes this as the switch moves; a stored choice holds from the start.
    ui::Application::shared().setIdleTimerDisabled((*gSettings)[kGeneralAutoLockScreenDisable].boolValue());
}

int MetrovaAppDelegate::getDefaultLastTool() {
    return ToolDecibel;
}

void MetrovaAppDelegate::initGoogleAnalytics() {
    services::UsageAnalytics::Configuration config;
    config.trackingIdentifier = "metrova";
    config.trackUncaughtExceptions = true;
    config.dispatchInterval = 20;
    config.logLevel = 0;
    services::UsageAnalytics::shared()->configure(config);
}

void MetrovaAppDelegate::excludeFilesFromiCloudBackup() {
    excludeApplicationFilesFromBackup(foundation::Paths::documents(), foundation::Paths::library());
}

// Schedules 64 reminders in a chain, each based on the one before: its day moved to a random hour
// from 7 to 22, then 432000 seconds (five days) plus 0 to 4 times 86400 seconds (a day) later.
// Example: a base at 10:00 on day 0 with rand giving hour 9 and 2 extra days fires on day 7 at
// 09:00. tm_isdst -1 lets mktime work out daylight saving.
void MetrovaAppDelegate::scheduleReminder() {
    auto manager = LocalNotificationManager::sharedInstance();
    if (!manager)
        return;
    double fire = foundation::RunLoop::main().clock().wallTime();
    for (int i = 0; i < 64; ++i) {
        std::time_t base = std::time_t(fire);
        std::tm tm{};
        localtime_r(&base, &tm);
        tm.tm_hour = 7 + int(std::rand() & 15);
        tm.tm_isdst = -1;
        fire = double(std::mktime(&tm)) + 432000.0 + double(std::rand() % 5) * 86400.0;
        manager->scheduleNotificationOn(foundation::Date{fire},
                                        foundation::localizedString("How loud is your place at the moment?"),
                                        foundation::localizedString("More") + "...", "", "", Dictionary{});
    }
}

// Removes every notification the manager holds, not only the reminders.
void MetrovaAppDelegate::unscheduleReminder() {
    if (auto manager = LocalNotificationManager::sharedInstance())
        manager->removeAllNotifications();
}

void MetrovaAppDelegate::releaseAll() {
    // The tools first, each with its release hook, so that what the screens over them say as they go
    // reaches no tool; the empty container and the window go with the delegate.
    releaseAllToolsExcept(kNoTool);
    if (mSettingsViewController) {
        if (mSettingsViewController->isViewLoaded())
            mSettingsViewController->view()->removeFromSuperview();
        mSettingsViewController.reset();
    }
    if (mMenuView) {
        mMenuView->removeFromSuperview();
        mMenuView.reset();
    }
    if (auto notice = mObituaryAlertView.lock())
        notice->removeFromSuperview();
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- lifecycle -----------------------------------------------------------------------------------

void MetrovaAppDelegate::saveToolSession() {
    // While the settings screen is up, the tool under it is the one whose session counts.
    int index = gCurrentToolIndex == ToolSettings ? mCurrentTool : gCurrentToolIndex;
    const ToolDescription* tool = mTools->find(index);
    // A tool that is unknown, has no session saver, or has no controller saves nothing.
    if (!tool || !tool->sessionSaver)
        return;
    if (auto controller = toolController(index))
        tool->sessionSaver(*controller);
}

// The pause happens only when the watch link has asked for it; the session, the settings and the
// analytics queue are saved on every move to the background.
void MetrovaAppDelegate::didEnterBackground() {
    if (gPauseInBackground)
        pause();
    saveToolSession();
    saveSettings();
    services::UsageAnalytics::shared()->dispatch();
    excludeFilesFromiCloudBackup();
}

// resume acts only if the tool was paused, so a tool left running in the background is not resumed
// twice.
void MetrovaAppDelegate::willEnterForeground() {
    services::RatingReminder::shared()->applicationEnteredForeground(true);
    LocalNotificationManager::sharedInstance()->clearBadgeCount();
    resume();
}

// Termination hooks run in release order, then sessions and settings are saved, then the screens
// and tools are released; resetting gAppDelegate last makes shared() return null from then on.
void MetrovaAppDelegate::willTerminate() {
    for (const ToolDescription* tool : mTools->inReleaseOrder())
        if (tool->onTerminate)
            tool->onTerminate();
    releaseSoundEffects();
    saveToolSession();
    saveSettings();
    if (mWatchSession)
        mWatchSession->deactivate();
    // The screens and tools end with the application, while the run loop, the notification centre
    // and the shared instances they reach are still there.
    releaseAll();
    gAppDelegate.reset();
}

// The notification is rebuilt from its user info alone for the manager.
void MetrovaAppDelegate::didReceiveLocalNotification(const Dictionary& userInfo) {
    services::LocalNotification notification;
    notification.userInfo = userInfo;
    LocalNotificationManager::sharedInstance()->handleReceivedNotification(notification);
    services::UsageAnalytics::shared()->dispatch();
}

// --- tools ---------------------------------------------------------------------------------------

std::shared_ptr<ui::ViewController> MetrovaAppDelegate::toolController(int index) const {
    // Null when the tool has no live controller: never created, or released.
    auto it = mToolControllers.find(index);
    return it == mToolControllers.end() ? nullptr : it->second;
}

bool MetrovaAppDelegate::isTool(int index) const {
    return mTools->find(index) != nullptr;
}

void MetrovaAppDelegate::recordScreenView(const std::string& name) {
    services::UsageAnalytics::shared()->sendScreenView(name);
}

void MetrovaAppDelegate::initSubviews() {
    // A damaged or hand-edited value opens the meter: this product has no menu to leave any other
    // tool by, and the value is saved again, so every later start would open that tool too.
    const Value& stored = (*gSettings)[kGeneralLastUsedTool];
    int index = stored.intValue();
    // Example: Integer 3 passes; Real 3.0 passes but 3.5 does not (3.5 is not 3); String "3"
    // passes but "03" does not (to_string(3) is "3").
    const bool number =
        stored.kind() == Value::Kind::Integer ||
        (stored.kind() == Value::Kind::Real && stored.doubleValue() == double(index)) ||
        (stored.kind() == Value::Kind::String && std::to_string(index) == stored.stringValue());
    if (!number || !isTool(index))
        index = getDefaultLastTool();
    switchToTool(index);
}

// Release hooks run for every tool except keep, created or not; the timer stopper runs only for a
// tool with a controller, before its hook. Only created tools lose their view and their map entry.
void MetrovaAppDelegate::releaseAllToolsExcept(int keep) {
    for (const ToolDescription* tool : mTools->inReleaseOrder()) {
        if (tool->facts.index == keep)
            continue;
        auto controller = toolController(tool->facts.index);
        if (tool->timerStopper && controller)
            tool->timerStopper(*controller);
        if (tool->onRelease)
            tool->onRelease();
        if (!controller)
            continue;
        if (controller->isViewLoaded())
            controller->view()->removeFromSuperview();
        mToolControllers.erase(tool->facts.index);
    }
}

// The index must be a registered tool, because find's result is used unchecked. A new tool starts
// running, so mToolPaused is cleared, and its view goes on top of the container.
void MetrovaAppDelegate::createToolView(int index) {
    const ToolDescription* tool = mTools->find(index);
    auto controller = tool->create();
    mToolControllers[index] = controller;
    mToolPaused = false;
    mTransitionViewController->getView()->addSubview(controller->view());
}

void MetrovaAppDelegate::pauseSensorTool(const ToolDescription& tool) {
    // A tool that starts its sensors on creation and is shown again is paused until the application
    // resumes it. The pause goes through the shell's own, so that the next resume (the return to the
    // foreground, the end of a settings flip) reaches it.
    if (!tool.facts.rules.pausedWhenShownAgain || tool.facts.index != gCurrentToolIndex)
        return;
    pause();
}

// Every other tool is released first; an unknown k leaves gCurrentToolIndex unchanged, so callers
// then save the old index.
const ToolDescription* MetrovaAppDelegate::makeCurrent(int k) {
    releaseAllToolsExcept(k);
    const ToolDescription* tool = mTools->find(k);
    if (tool)
        gCurrentToolIndex = k;
    return tool;
}

// nullopt does nothing. A new tool reports its screen on creation; a tool shown again reports it
// only if its rules ask.
void MetrovaAppDelegate::switchToTool(std::optional<int> n) {
    if (!n)
        return;
    int k = *n;
    if (const ToolDescription* tool = makeCurrent(k)) {
        if (!toolController(k)) {
            createToolView(k);
            recordScreenView(tool->facts.viewClassName);
        } else {
            pauseSensorTool(*tool);
            if (tool->facts.rules.reportsScreenWhenShownAgain)
                recordScreenView(tool->facts.viewClassName);
        }
    }
    gSettings->set(kGeneralLastUsedTool, Value(gCurrentToolIndex));
}

// Unlike switchToTool, this also unhides the view and writes the settings file at once; the pause
// check runs for new and existing tools alike.
void MetrovaAppDelegate::precreateTool(std::optional<int> n) {
    if (!n)
        return;
    int k = *n;
    if (const ToolDescription* tool = makeCurrent(k)) {
        if (!toolController(k)) {
            createToolView(k);
            // The chosen tool waits below the menu, which slides away from over it.
            auto container = mTransitionViewController->getView();
            if (mMenuView && mMenuView->superview() == container)
                container->insertSubviewBelowSubview(toolController(k)->view(), mMenuView.get());
        }
        pauseSensorTool(*tool);
        toolController(k)->view()->setHidden(false);
    }
    gSettings->set(kGeneralLastUsedTool, Value(gCurrentToolIndex));
    saveSettings();
}

// A tool whose view is not a BaseView is never marked paused. When its rules ask, the session is
// saved before the view pauses.
void MetrovaAppDelegate::pause() {
    const ToolDescription* tool = mTools->find(gCurrentToolIndex);
    auto controller = toolController(gCurrentToolIndex);
    if (!controller || !tool->facts.rules.forwardsPauseResume || mToolPaused)
        return;
    auto* view = dynamic_cast<BaseView*>(controller->view().get());
    if (!view)
        return;
    mToolPaused = true;
    if (tool->facts.rules.savesSessionOnPause && tool->sessionSaver)
        tool->sessionSaver(*controller);
    view->pause();
    if (tool->afterPause)
        tool->afterPause();
}

// mToolPaused is cleared before the view resumes, so a second resume in the same turn does
// nothing.
void MetrovaAppDelegate::resume() {
    int index = gCurrentToolIndex;
    const ToolDescription* tool = mTools->find(index);
    auto controller = toolController(index);
    if (!controller || !tool->facts.rules.forwardsPauseResume || !mToolPaused)
        return;
    mToolPaused = false;
    std::shared_ptr<ui::View> view = controller->view();
    if (tool->facts.rules.resumesAtNextTurn) {
        // The tool restarts at the next turn, not inside the caller's step; a pause that comes
        // first (the application went to the background) wins.
        std::weak_ptr<MetrovaAppDelegate> weakSelf = weak_from_this();
        foundation::RunLoop::main().post([weakSelf, view, index] {
            auto self = weakSelf.lock();
            if (!self || self->mToolPaused || gCurrentToolIndex != index)
                return;
            if (auto* base = dynamic_cast<BaseView*>(view.get()))
                base->resume();
        });
        return;
    }
    if (auto* base = dynamic_cast<BaseView*>(view.get()))
        base->resume();
}

// The view is hidden, not removed; the controller stays in the map.
void MetrovaAppDelegate::hideCurrentTool() {
    if (auto controller = toolController(gCurrentToolIndex))
        controller->view()->setHidden(true);
}

void MetrovaAppDelegate::showMenu() {
    // Only the tool on screen opens the menu, once: not the settings screen, not a menu already up.
    if (!isTool(gCurrentToolIndex) || (mMenuView && mMenuView->superview()))
        return;
    pause();
    auto container = mTransitionViewController->getView();
    if (!mMenuView)
        mMenuView = MenuView::create(ui::Screen::main().bounds());
    container->addSubview(mMenuView);
    mMenuView->show();
    recordScreenView("MenuView");
}

// The notice is shown when ObituaryAlertView accepts the stored run count, and the count goes up
// by one on every call.
void MetrovaAppDelegate::initObituaryAlertView() {
    auto& defaults = foundation::UserDefaults::standard();
    const int count = defaults.intForKey(kGeneralRunCountToShowObituaryAlert);
    if (ObituaryAlertView::showsForRunCount(count)) {
        const graphics::Rect screen = ui::Screen::main().bounds();
        auto notice = ui::View::create<ObituaryAlertView>({0, 0, screen.width(), screen.height()});
        mTransitionViewController->getView()->addSubview(notice);
        mObituaryAlertView = notice;
    }
    // A damaged count wraps round rather than overflow; the defaults are written at once.
    const int next = count == std::numeric_limits<int>::max() ? 0 : count + 1;
    defaults.setObject(kGeneralRunCountToShowObituaryAlert, Value(next));
}

// Finds the tool's view by its tag in the container; 0 when there is no such view or it is not a
// BaseView.
int MetrovaAppDelegate::currentToolOrientation() const {
    if (!mTransitionViewController)
        return 0;
    auto view = mTransitionViewController->getView()->viewWithTag(ViewTagToolView);
    auto* base = dynamic_cast<BaseView*>(view.get());
    return base ? base->orientation() : 0;
}

// An unknown stored index gives 1; a known tool that has no controller gives 0.
int MetrovaAppDelegate::getLastToolOrientation() const {
    int index = (*gSettings)[kGeneralLastUsedTool].intValue();
    if (!isTool(index))
        return 1;
    auto controller = toolController(index);
    if (!controller)
        return 0;
    auto* base = dynamic_cast<BaseView*>(controller->view().get());
    return base ? base->orientation() : 0;
}

// --- the settings flip ---------------------------------------------------------------------------

void MetrovaAppDelegate::switchToSettingsFromTool(const std::shared_ptr<ui::ViewController>& controller) {
    // Only the tool on screen opens the settings, once.
    if (gCurrentToolIndex == ToolSettings || mSettingsViewController)
        return;
    // pause runs before gCurrentToolIndex becomes ToolSettings, because pause finds its tool by
    // that index and would find none afterwards. The list-item images built here are released by
    // switchFromSettingsToTool.
    buildListItemImages();
    pause();
    mCurrentTool = gCurrentToolIndex;
    gCurrentToolIndex = ToolSettings;
    auto settings = ui::ViewController::create<SettingsViewController>();
    settings->setRootViewController(mTransitionViewController);
    mSettingsViewController = settings;
    const graphics::Rect screen = ui::Screen::main().bounds();
    settings->view()->setFrame({0, 0, screen.width(), screen.height()});
    auto container = mTransitionViewController->getView();
    ui::Animation::begin("flipToSettings");
    ui::Animation::setDuration(kFlipDuration);
    ui::Animation::setTransition(ui::ViewTransition::FlipFromLeft, container);
    // The tool's view leaves inside the animation block, so the flip shows it going; its
    // controller stays in mToolControllers for the way back.
    if (controller && controller->isViewLoaded())
        controller->view()->removeFromSuperview();
    container->addSubview(settings->view());
    ui::Animation::commit();
    recordScreenView("SettingsViewController");
}

// The settings controller outlives this call and is dropped in animationStopped, when the flip
// ends. A tool whose controller is gone, or whose view no longer passes isToolView, is made again.
void MetrovaAppDelegate::switchFromSettingsToTool() {
    if (gCurrentToolIndex != ToolSettings)
        return;
    releaseListItemImages();
    gCurrentToolIndex = mCurrentTool;
    auto container = mTransitionViewController->getView();
    std::shared_ptr<ui::ViewController> tool;
    if (isTool(gCurrentToolIndex)) {
        const ToolDescription* description = mTools->find(gCurrentToolIndex);
        tool = toolController(gCurrentToolIndex);
        if (!tool || !description->isToolView(tool->view().get())) {
            if (tool && tool->isViewLoaded())
                tool->view()->removeFromSuperview();
            createToolView(gCurrentToolIndex);
            tool = toolController(gCurrentToolIndex);
            // A new tool starts running by itself; there is nothing to resume.
        }
    }
    std::weak_ptr<MetrovaAppDelegate> weakSelf = weak_from_this();
    ui::Animation::begin("flipToTool");
    ui::Animation::setDuration(kFlipDuration);
    ui::Animation::setTransition(ui::ViewTransition::FlipFromRight, container);
    // The handler holds the shell weakly, so a shell that is gone by the flip's end is not
    // touched.
    ui::Animation::setDidStopHandler([weakSelf](const std::string&, bool finished) {
        if (auto self = weakSelf.lock())
            self->animationStopped(finished);
    });
    // The tool's view is added only when no view tagged as a tool view is already in the
    // container.
    if (tool && !container->viewWithTag(ViewTagToolView))
        container->addSubview(tool->view());
    ui::Animation::commit();
    if (isTool(gCurrentToolIndex))
        recordScreenView(mTools->find(gCurrentToolIndex)->facts.viewClassName);
}

// The settings controller goes only if the settings were not reopened meanwhile. resume does
// nothing for a tool made on the way back, since createToolView cleared mToolPaused.
void MetrovaAppDelegate::animationStopped(bool) {
    if (gCurrentToolIndex != ToolSettings && mSettingsViewController) {
        if (mSettingsViewController->isViewLoaded())
            mSettingsViewController->view()->removeFromSuperview();
        mSettingsViewController.reset();
    }
    // A flip that ends in the background leaves the tool paused for the return to the foreground,
    // unless the watch wants it running there.
    bool heldInBackground =
        gPauseInBackground && ui::Application::shared().state() == ui::ApplicationState::Background;
    if (isTool(gCurrentToolIndex) && !heldInBackground)
        resume();
}

// --- watch link ----------------------------------------------------------------------------------

void MetrovaAppDelegate::didReceiveMessage(const Dictionary&, services::WatchPeerId from) {
    // The tools the watch reads answer it; the shell resumes the tool on screen when one asks.
    Dictionary reply;
    // Tools answer in release order; a key given by two tools keeps the later tool's value. Extra
    // resume requests do nothing once the first has cleared mToolPaused.
    for (const ToolDescription* tool : mTools->inReleaseOrder()) {
        if (!tool->answerWatchMessage)
            continue;
        WatchAnswer answer = tool->answerWatchMessage();
        if (answer.resumeTool)
            resume();
        for (const auto& [key, value] : answer.reply)
            reply.set(key, value);
    }
    if (mWatchSession)
        mWatchSession->sendMessage(reply, from);
}

// Any application context makes the current tool pause from now on whenever the application goes
// to the background, and pauses it now if it is already there.
void MetrovaAppDelegate::didReceiveApplicationContext(const Dictionary&) {
    gPauseInBackground = true;
    if (ui::Application::shared().state() == ui::ApplicationState::Background)
        pause();
}

// Losing the watch is handled like receiving a context: the tool pauses in the background from
// then on.
void MetrovaAppDelegate::reachabilityDidChange(bool reachable) {
    if (reachable)
        return;
    didReceiveApplicationContext({});
}
