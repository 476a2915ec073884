/*
 * The application's shell: launch builds the window and the transition container, loads the
 * settings and shows the last-used tool. It keeps one controller per tool index and, on each
 * switch, releases every tool but the one shown. It forwards pause and resume to the tool on
 * screen, flips between that tool and the settings screen, and keeps the meter's last readings for
 * the watch link. gCurrentToolIndex is ToolSettings while the settings screen is up, with
 * mCurrentTool holding the tool beneath it. mToolPaused pairs the calls: pause acts only when the
 * tool is not paused, resume only when it is.
 */
#include "sources/Common/MetrovaAppDelegate.h"

#include <cmath>
#include <ctime>

#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/media/AudioSession.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/RatingReminder.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "settings/SettingsViewController.h"
#include "sources/Common/BackupExclusion.h"
#include "sources/Common/BaseView.h"
#include "sources/Common/CommonFunctions.h"
#include "sources/Common/Dimens.h"
#include "sources/Common/LocalNotificationManager.h"
#include "sources/Common/SettingsKeys.h"
#include "sources/Common/SettingsStore.h"
#include "sources/Common/SoundEffects.h"
#include "sources/Common/ToolRegistry.h"
#include "sources/Common/ToolViewRoles.h"
#include "sources/Common/UIDeviceHardware.h"
#include "tools/decibel/DecibelCore.h"

using foundation::Dictionary;
using foundation::Value;

// Set to this object during launch and cleared in willTerminate.
std::shared_ptr<MetrovaAppDelegate> gAppDelegate;
bool gUseLedFont = true;
std::string gDigitFontName = "MyLed-Digital";
int gScreenWidth = 0;
int gScreenHeight = 0;
// A launch into the background keeps the tool running there (gPauseInBackground false) until
// didReceiveApplicationContext sets it back to true.
bool gLaunchedInBackground = false;
bool gPauseInBackground = true;
// The tool on screen, or ToolSettings while the settings screen is up.
int gCurrentToolIndex = ToolDecibel;
// The meter's three latest readings, oldest first, sent to the watch.
std::vector<int> gWatchReadings;

namespace {

constexpr const char* kWatchEventCategory = "Quellon - Apple Watch";
constexpr const char* kLocalNotificationEventCategory = "Quellon - Local Notification";
// Seconds taken by each settings flip, to the settings screen and back.
constexpr double kFlipDuration = 0.5;

// toolController checks every index with this before indexing mToolControllers.
bool isTool(int index) {
    return index >= 0 && index < kToolCount;
}

// Tools whose pause and resume the shell forwards.
bool forwardsPauseResume(int index) {
    return isTool(index) && index != ToolProtractor && index != ToolRuler && index != ToolStopwatch;
}

// The tools whose views get their timer stopped when released.
bool isLevelTool(int index) {
    return index == ToolSpiritLevel || index == ToolSurfaceLevel || index == ToolPlumbBob;
}

} // namespace

MetrovaAppDelegate::MetrovaAppDelegate() = default;

// Only a watch link that launch created is deactivated.
MetrovaAppDelegate::~MetrovaAppDelegate() {
    if (mWatchSession)
        mWatchSession->deactivate();
}

// --- start-up ------------------------------------------------------------------------------------

bool MetrovaAppDelegate::didFinishLaunchingWithOptions(const Dictionary& options) {
    // A notification that launched the application is passed on, so that launch can report the
    // opening to analytics.
    std::optional<Dictionary> notification;
    if (const Value* n = options.find(ui::kLaunchOptionsLocalNotificationKey))
        notification = n->dictionaryValue();
    workAfterLaunching(notification);
    return true;
}

void MetrovaAppDelegate::workAfterLaunching(const std::optional<Dictionary>& localNotification) {
    // The font, device class and screen globals are settled before loadDimens runs and before any
    // view is made.
    gUseLedFont = isEnglishUserInterface();
    gDigitFontName = gUseLedFont ? "MyLed-Digital" : graphics::Font::systemFont(10).name();
    gIsIpad = UIDeviceHardware::isIpad();
    const graphics::Rect screen = ui::Screen::main().bounds();
    gScreenWidth = int(screen.width());
    gScreenHeight = int(screen.height());
    loadDimens();
    // shared_from_this needs this object to be owned by a shared_ptr already; gAppDelegate then
    // keeps it alive until willTerminate.
    gAppDelegate = shared_from_this();

    // The transition controller's view is the container that every tool view and the settings view
    // are added to.
    mainWindow = ui::Window::create();
    mainWindow->setBackgroundColor(graphics::Color::black());
    mTransitionViewController = ui::ViewController::create<TransitionViewController>();
    mainWindow->setRootViewController(mTransitionViewController);
    mTransitionViewController->getView()->setDelegate(weak_from_this());
    mainWindow->makeKeyAndVisible();

    // Loads gSettings; initSubviews below reads the last-used tool from it, so this must come
    // first.
    initGlobalInfo();

    auto analytics = services::UsageAnalytics::shared();
    // Started in the background, the run is counted as opened from the watch: the tool is kept
    // running in the background and sound effects are not set up.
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
        mWatchSession = std::make_unique<services::WatchSession>(options);
        mWatchSession->setDelegate(weak_from_this());
        // A failed activation is only logged; launch carries on without a working link.
        if (!mWatchSession->activate())
            foundation::logError("watch link not available: " + mWatchSession->activationError());
    }

    initSubviews();

    // Prompts for a rating after three uses with no minimum of days, and reminds again a day
    // later.
    services::RatingReminder::Configuration rating;
    rating.applicationIdentifier = "metrova";
    rating.usesUntilPrompt = 3;
    rating.daysUntilPrompt = 0;
    rating.significantEventsUntilPrompt = -1;
    rating.daysBeforeReminding = 1;
    rating.debug = false;
    services::RatingReminder::shared()->configure(rating);

    initGoogleAnalytics();

    // The launch is reported with the local time rounded to the hour by launchHourValue.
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

// Rounds to the nearest hour, with half past rounding up: 14:29 gives 14, 14:30 gives 15, and
// 23:45 wraps to 0.
int MetrovaAppDelegate::launchHourValue(int hour, int minute) {
    return minute < 30 ? hour : (hour + 1) % 24;
}

void MetrovaAppDelegate::initGlobalInfo() {
    // gCurrentToolIndex takes the saved index unchecked; initSubviews checks the same setting
    // before it switches.
    loadSettingsStore();
    gCurrentToolIndex = (*gSettings)[kGeneralLastUsedTool].intValue();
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

// Schedules 64 reminders in a chain, each built from the one before. For example, at 10:20 on the
// 1st, with draws of 3 for the hour and 2 for the days, the first reminder fires on the 8th at
// 10:20.
void MetrovaAppDelegate::scheduleReminder() {
    auto manager = LocalNotificationManager::sharedInstance();
    if (!manager)
        return;
    double fire = foundation::RunLoop::main().clock().wallTime();
    for (int i = 0; i < 64; ++i) {
        std::time_t base = std::time_t(fire);
        std::tm tm{};
        localtime_r(&base, &tm);
        // The hour is drawn from 7 to 22 (7 plus 0 to 15); the minutes and seconds stay those of
        // the previous fire time.
        tm.tm_hour = 7 + int(std::rand() & 15);
        // -1 lets mktime settle daylight saving for the new date itself.
        tm.tm_isdst = -1;
        // The next reminder is 5 days (432000 s) plus 0 to 4 more days after the previous one, so
        // reminders are 5 to 9 days apart.
        fire = double(std::mktime(&tm)) + 432000.0 + double(std::rand() % 5) * 86400.0;
        manager->scheduleNotificationOn(foundation::Date{fire},
                                        foundation::localizedString("How loud is your place at the moment?"),
                                        foundation::localizedString("More") + "...", "", "", Dictionary{});
    }
}

void MetrovaAppDelegate::unscheduleReminder() {
    if (auto manager = LocalNotificationManager::sharedInstance())
        manager->removeAllNotifications();
}

// Drops the observers and the settings; of the tool controllers, only the ruler, the protractor
// and the surface level are reset here.
void MetrovaAppDelegate::releaseAll() {
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
    gSettings.reset();
    for (int t : {ToolRuler, ToolProtractor, ToolSurfaceLevel})
        mToolControllers[std::size_t(t)].reset();
    mTransitionViewController.reset();
}

// --- lifecycle -----------------------------------------------------------------------------------

void MetrovaAppDelegate::saveToolSession() {
    // While the settings screen is up, the tool under it is the one whose session counts.
    int index = gCurrentToolIndex == ToolSettings ? mCurrentTool : gCurrentToolIndex;
    // Only the stopwatch and the timer have sessions to save.
    if (index != ToolStopwatch && index != ToolTimer)
        return;
    auto controller = toolController(index);
    if (!controller)
        return;
    // The view is asked only if it is a SessionSavingToolView.
    if (auto* saving = dynamic_cast<SessionSavingToolView*>(controller->view().get()))
        saving->saveSession();
}

// The tool is paused unless the run was launched to keep it going in the background. Sessions,
// settings and analytics are written out while the application can still run.
void MetrovaAppDelegate::didEnterBackground() {
    if (gPauseInBackground)
        pause();
    saveToolSession();
    saveSettings();
    services::UsageAnalytics::shared()->dispatch();
    excludeFilesFromiCloudBackup();
}

void MetrovaAppDelegate::willEnterForeground() {
    services::RatingReminder::shared()->applicationEnteredForeground(true);
    LocalNotificationManager::sharedInstance()->clearBadgeCount();
    // resume acts only when pause() paused the tool, so a tool left running in the background is
    // not touched.
    resume();
}

void MetrovaAppDelegate::willTerminate() {
    // The engine is paused and this function's reference dropped before destroyInstance, so no
    // reference taken here outlives the instance.
    auto engine = DecibelCore::sharedInstance();
    engine->pauseDecibel();
    engine.reset();
    DecibelCore::destroyInstance();
    releaseSoundEffects();
    // Sessions and settings are saved after the engine and the sound effects are gone.
    saveToolSession();
    saveSettings();
    if (mWatchSession)
        mWatchSession->deactivate();
    // Last, since clearing gAppDelegate may drop the last owner of this object.
    gAppDelegate.reset();
}

void MetrovaAppDelegate::didReceiveLocalNotification(const Dictionary& userInfo) {
    services::LocalNotification notification;
    notification.userInfo = userInfo;
    LocalNotificationManager::sharedInstance()->handleReceivedNotification(notification);
    services::UsageAnalytics::shared()->dispatch();
}

// --- tools ---------------------------------------------------------------------------------------

std::shared_ptr<ui::ViewController> MetrovaAppDelegate::toolController(int index) const {
    // Null for indices that are not tools and for tools not created or already released.
    return isTool(index) ? mToolControllers[std::size_t(index)] : nullptr;
}

void MetrovaAppDelegate::recordScreenView(const std::string& name) {
    services::UsageAnalytics::shared()->sendScreenView(name);
}

void MetrovaAppDelegate::initSubviews() {
    int index = (*gSettings)[kGeneralLastUsedTool].intValue();
    // A saved index that is not a tool falls back to the protractor.
    if (!isTool(index))
        index = ToolProtractor;
    switchToTool(index);
}

void MetrovaAppDelegate::releaseAllToolsExcept(int keep) {
    // The fixed release order: 3 goes before 2 and 10 before 9, all the other indices in ascending
    // order.
    static const int kOrder[] = {0, 1, 3, 2, 4, 5, 6, 7, 8, 10, 9, 11, 12, 13, 14};
    for (int t : kOrder) {
        if (t == keep)
            continue;
        auto& controller = mToolControllers[std::size_t(t)];
        // A level tool's timer is stopped before its controller goes, whether or not its view is
        // on screen.
        if (isLevelTool(t) && controller) {
            if (auto* stopping = dynamic_cast<TimerStoppingToolView*>(controller->view().get()))
                stopping->stopTimer();
        }
        // The level engine goes with the meter, whether or not the meter's screen exists.
        if (t == ToolDecibel)
            DecibelCore::destroyInstance();
        // An empty slot needs nothing more.
        if (!controller)
            continue;
        // Only a loaded view is taken out of the container before the controller is dropped.
        if (controller->isViewLoaded())
            controller->view()->removeFromSuperview();
        controller.reset();
    }
}

void MetrovaAppDelegate::createToolView(int index) {
    // Callers pass only indices that isTool accepts.
    const ToolDescription* tool = toolDescription(index);
    auto controller = tool->create();
    mToolControllers[std::size_t(index)] = controller;
    // A new tool starts running, so the shell's paused flag is cleared for it.
    mToolPaused = false;
    mTransitionViewController->getView()->addSubview(controller->view());
}

void MetrovaAppDelegate::pauseSensorTool(int index) {
    // The level tools and the seismometer start their sensors on creation; a tool that is shown
    // again is paused until the application resumes it. The pause goes through the shell's own, so
    // that the next resume (the return to the foreground, the end of a settings flip) reaches it.
    if (index < ToolSpiritLevel || index > ToolSeismometer || index != gCurrentToolIndex)
        return;
    pause();
}

void MetrovaAppDelegate::switchToTool(std::optional<int> n) {
    if (!n)
        return;
    int k = *n;
    // Every other tool is released first, and this happens even when k is not a tool.
    releaseAllToolsExcept(k);
    if (isTool(k)) {
        gCurrentToolIndex = k;
        // The screen view is recorded for a newly created tool, and for a reused one only up to
        // ToolSeismometer.
        if (!toolController(k)) {
            createToolView(k);
            recordScreenView(toolDescription(k)->viewClassName);
        } else {
            pauseSensorTool(k);
            if (k <= ToolSeismometer)
                recordScreenView(toolDescription(k)->viewClassName);
        }
    }
    // When k is not a tool, gCurrentToolIndex is unchanged and the previous index is what gets
    // saved.
    gSettings->set(kGeneralLastUsedTool, Value(gCurrentToolIndex));
}

// Like switchToTool, except that it unhides the tool's view, records no screen view and writes the
// settings out at once.
void MetrovaAppDelegate::precreateTool(std::optional<int> n) {
    if (!n)
        return;
    int k = *n;
    releaseAllToolsExcept(k);
    if (isTool(k)) {
        gCurrentToolIndex = k;
        // The menu is never created here, so "below the menu" is the top of the container.
        if (!toolController(k))
            createToolView(k);
        // Unlike in switchToTool, a newly created sensor tool is also paused here, right after
        // createToolView cleared the flag.
        pauseSensorTool(k);
        toolController(k)->view()->setHidden(false);
    }
    gSettings->set(kGeneralLastUsedTool, Value(gCurrentToolIndex));
    saveSettings();
}

void MetrovaAppDelegate::pause() {
    int index = gCurrentToolIndex;
    auto controller = toolController(index);
    // Guarded so that two pauses in a row act only once, and only on a tool whose pause is
    // forwarded.
    if (!controller || !forwardsPauseResume(index) || mToolPaused)
        return;
    auto* view = dynamic_cast<BaseView*>(controller->view().get());
    if (!view)
        return;
    // The flag is set first; for the timer, view->pause is reached only through a view that is a
    // SessionSavingToolView.
    mToolPaused = true;
    if (index == ToolTimer) {
        auto* saving = dynamic_cast<SessionSavingToolView*>(view);
        if (!saving)
            return;
        saving->saveSession();
    }
    view->pause();
    // The audio session is turned off only for the meter, in a run launched in the background that
    // has since been asked to pause there; the error text is not read.
    if (index == ToolDecibel && gLaunchedInBackground && gPauseInBackground) {
        std::string error;
        media::AudioSession::shared().setActive(false, error);
    }
}

void MetrovaAppDelegate::resume() {
    int index = gCurrentToolIndex;
    auto controller = toolController(index);
    // Acts only after a pause, which it clears.
    if (!controller || !forwardsPauseResume(index) || !mToolPaused)
        return;
    mToolPaused = false;
    std::shared_ptr<ui::View> view = controller->view();
    if (index == ToolDecibel) {
        // The meter restarts at the next turn, not inside the caller's step; a pause that comes
        // first (the application went to the background) wins.
        std::weak_ptr<MetrovaAppDelegate> weakSelf = weak_from_this();
        foundation::RunLoop::main().post([weakSelf, view, index] {
            auto self = weakSelf.lock();
            // The posted step gives up if the delegate is gone, if the shell paused again, or if
            // another tool is on screen by then.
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

void MetrovaAppDelegate::hideCurrentTool() {
    if (auto controller = toolController(gCurrentToolIndex))
        controller->view()->setHidden(true);
}

int MetrovaAppDelegate::currentToolOrientation() const {
    if (!mTransitionViewController)
        return 0;
    // Reads the orientation from whichever view in the container carries ViewTagToolView; 0 when
    // there is none or it is not a BaseView.
    auto view = mTransitionViewController->getView()->viewWithTag(ViewTagToolView);
    auto* base = dynamic_cast<BaseView*>(view.get());
    return base ? base->orientation() : 0;
}

int MetrovaAppDelegate::getLastToolOrientation() const {
    // 1 when the saved index is not a tool; 0 when that tool has no controller or its view is not
    // a BaseView.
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
    // The list images built here are released again in switchFromSettingsToTool.
    buildListItemImages();
    // pause() acts on gCurrentToolIndex, so it has to run before that index becomes ToolSettings;
    // mCurrentTool keeps the tool for the way back.
    pause();
    mCurrentTool = gCurrentToolIndex;
    gCurrentToolIndex = ToolSettings;
    auto settings = ui::ViewController::create<SettingsViewController>();
    mSettingsViewController = settings;
    const graphics::Rect screen = ui::Screen::main().bounds();
    settings->view()->setFrame({0, 0, screen.width(), screen.height()});
    auto container = mTransitionViewController->getView();
    // The tool view leaves and the settings view arrives between begin and commit, so both changes
    // play as one flip of the container.
    ui::Animation::begin("flipToSettings");
    ui::Animation::setDuration(kFlipDuration);
    ui::Animation::setTransition(ui::ViewTransition::FlipFromLeft, container);
    // The tool's controller is kept; only its view leaves the container.
    if (controller && controller->isViewLoaded())
        controller->view()->removeFromSuperview();
    container->addSubview(settings->view());
    ui::Animation::commit();
    recordScreenView("SettingsViewController");
}

void MetrovaAppDelegate::switchFromSettingsToTool() {
    // Only while the settings screen is up.
    if (gCurrentToolIndex != ToolSettings)
        return;
    releaseListItemImages();
    gCurrentToolIndex = mCurrentTool;
    auto container = mTransitionViewController->getView();
    std::shared_ptr<ui::ViewController> tool;
    if (isTool(gCurrentToolIndex)) {
        const ToolDescription* description = toolDescription(gCurrentToolIndex);
        tool = toolController(gCurrentToolIndex);
        // A tool whose controller is gone, or whose view is not that tool's own kind, is rebuilt;
        // a loaded stray view is taken out first.
        if (!tool || !description->isToolView(tool->view().get())) {
            if (tool && tool->isViewLoaded())
                tool->view()->removeFromSuperview();
            createToolView(gCurrentToolIndex);
            tool = toolController(gCurrentToolIndex);
            // A new tool starts running by itself; there is nothing to resume.
        }
    }
    // The flip's end handler holds the shell weakly and hands the result to animationStopped.
    std::weak_ptr<MetrovaAppDelegate> weakSelf = weak_from_this();
    ui::Animation::begin("flipToTool");
    ui::Animation::setDuration(kFlipDuration);
    ui::Animation::setTransition(ui::ViewTransition::FlipFromRight, container);
    ui::Animation::setDidStopHandler([weakSelf](const std::string&, bool finished) {
        if (auto self = weakSelf.lock())
            self->animationStopped(finished);
    });
    // The tool view is added only if the container holds no view tagged ViewTagToolView. The
    // settings view stays in the container until animationStopped removes it.
    if (tool && !container->viewWithTag(ViewTagToolView))
        container->addSubview(tool->view());
    ui::Animation::commit();
    if (isTool(gCurrentToolIndex))
        recordScreenView(toolDescription(gCurrentToolIndex)->viewClassName);
}

// Called when the flip back ends; the finished flag is not read.
void MetrovaAppDelegate::animationStopped(bool) {
    // Dropping mSettingsViewController is what allows switchToSettingsFromTool to open the
    // settings screen again.
    if (gCurrentToolIndex != ToolSettings && mSettingsViewController) {
        if (mSettingsViewController->isViewLoaded())
            mSettingsViewController->view()->removeFromSuperview();
        mSettingsViewController.reset();
    }
    // A flip that ends in the background leaves the tool paused for the return to the foreground,
    // unless the watch wants it running there.
    bool heldInBackground =
        gPauseInBackground && ui::Application::shared().state() == ui::ApplicationState::Background;
    // This resume matches the pause taken when the settings screen opened; a tool rebuilt on the
    // way back has mToolPaused false, so it ignores the call.
    if (isTool(gCurrentToolIndex) && !heldInBackground)
        resume();
}

// --- watch link ----------------------------------------------------------------------------------

Dictionary MetrovaAppDelegate::watchMessage() {
    // An empty dictionary until the meter has reported a reading; after that, the readings under
    // "decibelData", oldest first.
    if (gWatchReadings.empty())
        return {};
    foundation::Array readings;
    for (int v : gWatchReadings)
        readings.push_back(Value(v));
    return Dictionary{{"decibelData", Value(std::move(readings))}};
}

void MetrovaAppDelegate::updateWithCurrentValue(float current, float, float, float) {
    int v = int(std::trunc(current));
    // Keeps only the three latest readings, cut toward zero: after 50.7, 61.2, 55.9 and 70.4 it
    // holds 61, 55 and 70.
    if (gWatchReadings.size() > 2)
        gWatchReadings.erase(gWatchReadings.begin());
    gWatchReadings.push_back(v);
}

void MetrovaAppDelegate::didReceiveMessage(const Dictionary&) {
    // The shell registers for readings each time a message comes while the engine is initialized.
    auto engine = DecibelCore::sharedInstance();
    if (engine->isInitialized()) {
        engine->addDelegate(shared_from_this());
        // Only a tool the shell paused itself is resumed: a meter the user stopped stays stopped.
        if (!engine->isRunning())
            resume();
    }
    // A reply goes out even when the engine is not initialized, carrying whatever readings are
    // stored.
    if (mWatchSession)
        mWatchSession->sendMessage(watchMessage());
}

void MetrovaAppDelegate::didReceiveApplicationContext(const Dictionary&) {
    // A context from the watch turns pausing in the background back on; if the application is in
    // the background now, the tool pauses at once.
    gPauseInBackground = true;
    if (ui::Application::shared().state() == ui::ApplicationState::Background)
        pause();
}

void MetrovaAppDelegate::reachabilityDidChange(bool reachable) {
    if (reachable)
        return;
    // A watch that can no longer be reached is handled as if it had sent a context.
    didReceiveApplicationContext({});
}
