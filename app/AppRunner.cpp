#include "app/AppRunner.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <unistd.h>

#include "app/AppHost.h"
#include "app/DeviceScreen.h"
#include "app/Options.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Context.h"
#include "platform/media/SoundPlayer.h"
#include "platform/services/LibnotifyNotifier.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/UserTimers.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forward.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// A display's usual refresh rate, for front ends that cannot ask theirs.
constexpr double kDefaultFrameRate = 60;
// Runs on a virtual clock draw twenty frames a second: their snapshots are taken between frames, and
// the frames of a scripted run stay where they have always been.
constexpr double kVirtualFrameRate = 20;
// Device pixels an animation step must move a view by to be drawn. An antialiased edge that moves
// less changes its pixels by a few levels at most; a needle's slow sway between two nearly equal
// levels is made of such steps, and each larger one is still drawn on the frame it comes due.
constexpr double kSmallestShownMove = 1.0 / 16;
// How much earlier than its cadence a frame may be drawn to share a wakeup with a timer.
constexpr double kFrameSlack = 0.002;
// The most frames in a row the loop sleeps past while the steps they would show are too small.
constexpr int kMostFramesPassedOver = 60;

volatile std::sig_atomic_t gTerminationSignal = 0;
// Written to as a signal comes, so that a wait on it ends at once.
std::atomic<int> gSignalWakeFd{-1};

void onTerminationSignal(int signal) {
    gTerminationSignal = signal;
    if (const int fd = gSignalWakeFd.load(); fd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = write(fd, &one, sizeof one);
    }
}

} // namespace

AppRunner::AppRunner(const Options& options, AppHost& host) : mOptions(options), mHost(host) {
    setFrameRate(0);
}

AppRunner::~AppRunner() {
    if (mStarted && !mTerminated)
        terminate();
}

void AppRunner::installSignalHandlers() {
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed terminal ends the run as a termination request does: the settings are saved.
    sigaction(SIGHUP, &action, nullptr);
    // A reader that goes away (metrova --print-levels | head -1) is seen as a failed write instead.
    std::signal(SIGPIPE, SIG_IGN);
}

void AppRunner::setSignalWakeFd(int fd) {
    gSignalWakeFd.store(fd);
}

int AppRunner::terminationSignal() {
    return int(gTerminationSignal);
}

bool AppRunner::start(std::string& error) {
    if (!mOptions.device.empty() && !device::DeviceProfile::setCurrent(mOptions.device)) {
        error = "unknown device '" + mOptions.device + "' (iphone, iphone6, iphone6plus, ipad)";
        return false;
    }
    const auto& profile = device::DeviceProfile::current();

    if (mOptions.virtualClock) {
        mFrameInterval = 1 / kVirtualFrameRate;
        mVirtualClock = std::make_shared<foundation::VirtualClock>();
        // Runs that follow one another (a session saved, the program started again later) say when.
        if (mOptions.startTime)
            mVirtualClock->setWallOrigin(*mOptions.startTime);
        mLoop = std::make_shared<foundation::RunLoop>(mVirtualClock);
    } else {
        mLoop = std::make_shared<foundation::RunLoop>();
    }
    foundation::RunLoop::setMain(mLoop);
    // The texts shown come through the bundle's string table of the user's language.
    foundation::loadLocalization();
    const ui::Screen screen = deviceScreen(profile, mRenderScale);
    ui::LayerContext::setCurrent(std::make_shared<ui::LayerContext>(screen));
    // On the real clock a step of an animation is drawn once it moves something visibly: many steps
    // of a needle that barely sways with the level do not, and frames that would show nothing new cost
    // nothing. Runs on the virtual clock draw every step, as their snapshots always have.
    if (!mVirtualClock)
        ui::LayerContext::current().setSmallestShownMove(smallestShownMove(screen.scale()));

    auto& app = ui::Application::shared();
    app.setDelegate(mHost.makeDelegate());
    foundation::Dictionary launchOptions;
    if (mOptions.launchedInBackground)
        launchOptions.set(ui::kLaunchOptionsInBackgroundKey, true);
    // The run's notifications come due on its own run loop. One that came due while the application
    // was not running is the one that opens it.
    mNotifications = services::LocalNotifications::create(services::LocalNotifications::defaultFile(), mLoop);
    services::LocalNotifications::setShared(mNotifications);
    if (mDesktopNotifications) {
        services::LocalNotifications::Delivery delivery;
        delivery.desktop = std::make_shared<services::LibnotifyNotifier>("Metrova");
        delivery.userTimers = services::UserTimers::createReal("metrova-alarm-");
        delivery.title = "Metrova";
        delivery.soundFolder = foundation::Paths::bundle();
        delivery.defaultSound = foundation::Paths::bundleResource("soundfx/notification.wav");
        mNotifications->setDelivery(std::move(delivery));
    }
    if (auto opening = mNotifications->takeEarliestDue())
        launchOptions.set(ui::kLaunchOptionsLocalNotificationKey, opening->userInfo);
    mStarted = true;
    // A launch in the background (as a paired watch starts it) stays there until brought forward.
    mInBackground = mOptions.launchedInBackground;
    if (!app.launch(launchOptions, mOptions.launchedInBackground)) {
        error = "the application did not finish launching";
        return false;
    }
    mWindow = mHost.window();
    if (!mWindow) {
        error = "the application made no window";
        return false;
    }
    // From now on notifications that come due reach the application as it runs.
    mNotifications->start([](const services::LocalNotification& notification) {
        ui::Application::shared().receiveLocalNotification(notification.userInfo);
    });
    if (!mInBackground)
        app.becomeActive();
    return true;
}

double AppRunner::now() const {
    return mLoop->now();
}

graphics::Size AppRunner::screenSize() const {
    return mWindow->screen().bounds().size;
}

bool AppRunner::step() {
    // The loop slept past frames that would have drawn nothing: the frame it planned keeps their
    // cadence; woken sooner (a timer, input), the next frame is the next one of that cadence.
    if (mPlannedFrame) {
        const double planned = *mPlannedFrame;
        mPlannedFrame.reset();
        mNextFrame = now() + kFrameSlack >= planned
                         ? planned
                         : mNextFrame + std::max(0.0, std::ceil((now() - mNextFrame) / mFrameInterval)) *
                                            mFrameInterval;
    }
    // Frames keep their cadence: a timer or an input between two frames is drawn with the next one,
    // so the meter's ticks add no frames of their own to a moving needle's.
    // A frame due within a moment of now is drawn now, with the timer that woke the run loop, rather
    // than after a second wakeup of its own.
    if (now() + kFrameSlack < mNextFrame && !drawsInputAtOnce()) {
        mWindow->runEvents(*mLoop);
        return false;
    }
    const double due = mNextFrame;
    bool repainted = mWindow->runFrame(*mLoop);
    if (repainted)
        mLastFrame = now();
    // A frame whose animation steps were all too small to show is not drawn, but its turn is taken.
    if (repainted || !mVirtualClock)
        mNextFrame = nextFrameAfter(due);
    if (repainted) {
        if (mPresenter && !mInBackground)
            mPresenter(*mWindow);
    }
    return repainted;
}

void AppRunner::setFrameRate(double hz) {
    if (!mOptions.virtualClock)
        mFrameInterval = 1 / (hz >= 1 ? hz : kDefaultFrameRate);
}

bool AppRunner::drawsInputAtOnce(double now, double nextFrame, double lastFrame, double interval) {
    // A finger's move that comes before its frame is due is drawn as it comes: waiting for the frame
    // would wake the loop twice for it, once for the move and once for the frame, and a pointer that
    // moves a little faster than the display's rate would do so on most frames. Each frame of the
    // cadence is still drawn once at most (the one due next, from the time the one before it was due),
    // and never sooner than half an interval after the last.
    return now + interval >= nextFrame && now - lastFrame >= interval / 2;
}

bool AppRunner::drawsInputAtOnce() const {
    return !mVirtualClock && mWindow->hasPendingTouches() &&
           drawsInputAtOnce(now(), mNextFrame, mLastFrame, mFrameInterval);
}

double AppRunner::nextFrameAfter(double due) const {
    const double t = now();
    // A virtual clock's frames follow the drawing, as they always have: its runs stay as they were.
    if (mVirtualClock)
        return t + mFrameInterval;
    // The cadence holds: the next frame is due one interval after this one was, however long drawing
    // took. A frame drawn more than an interval late (the first after a still screen, or after a stall)
    // starts the cadence afresh instead of hurrying to catch up.
    if (!(t - due < mFrameInterval))
        return t + mFrameInterval;
    return due + mFrameInterval;
}

double AppRunner::frameTakingTimer(double frameAt, std::optional<double> fire, std::optional<double> deadline,
                                   double interval) {
    // A timer that may fire from frameAt on goes with that frame as it is: waiting for its deadline
    // would only make the frame late.
    if (fire && *fire <= frameAt)
        return frameAt;
    if (deadline && *deadline >= frameAt && *deadline < frameAt + interval / 2)
        return *deadline;
    return frameAt;
}

std::optional<double> AppRunner::timerWakeWithoutFrames(double nextFrame, std::optional<double> fire,
                                                        std::optional<double> deadline, double interval) {
    if (!fire || !deadline || !(*deadline > *fire) || !std::isfinite(nextFrame) || !(interval > 0))
        return fire;
    // The first frame of the cadence (frames an interval apart from nextFrame) at the fire time or after.
    const double passed = std::max(0.0, std::ceil((*fire - nextFrame) / interval - 1e-9));
    const double frameAt = nextFrame + passed * interval;
    return frameAt <= *deadline ? frameAt : fire;
}

double AppRunner::firstFrameShowingAStep(double frameAt, std::optional<double> fire, double interval) {
    auto& layers = ui::LayerContext::current();
    if (layers.isDirty())
        return frameAt;
    for (int passed = 0;
         passed < kMostFramesPassedOver && !(fire && frameAt >= *fire) && !layers.stepShowsAt(frameAt);
         ++passed)
        frameAt += interval;
    return frameAt;
}

double AppRunner::smallestShownMove(double scale) {
    return kSmallestShownMove / scale;
}

double AppRunner::idleTime(double limit) const {
    if (mLoop->hasPosted())
        return 0;
    auto& layers = ui::LayerContext::current();
    // A timer with a tolerance waits for the next frame rather than waking the loop on its own.
    const auto due = mLoop->nextTimerDeadline();
    const auto fire = mLoop->nextTimerDue();
    const bool framesComing = layers.hasAnimations() || layers.isDirty();
    if (framesComing) {
        // A frame that would come shortly before a timer waits for it: one wakeup does both, and with
        // the meter's ticks at a multiple of the frame interval the frames then keep step with them.
        double frameAt = mNextFrame;
        // Frames whose animation steps would all be too small to show draw nothing: the loop sleeps
        // past them, to the first frame that shows a step or takes the next timer with it.
        if (!mVirtualClock && std::isfinite(frameAt)) {
            frameAt = firstFrameShowingAStep(frameAt, fire, mFrameInterval);
            if (frameAt > mNextFrame)
                mPlannedFrame = frameAt;
        }
        frameAt = frameTakingTimer(frameAt, fire, due, mFrameInterval);
        limit =
            std::min(limit, std::clamp(frameAt - now(), 0.0, 1.5 * mFrameInterval + (frameAt - mNextFrame)));
    }
    // With no frame coming a timer fires on time, unless it may wait: then it fires when the next
    // frame of the cadence would come, if that is soon enough, so that a frame it starts (a reading
    // that turns the meter's needle) is drawn in the same wakeup instead of one of its own.
    std::optional<double> wake = due;
    if (!framesComing)
        wake = mVirtualClock ? fire : timerWakeWithoutFrames(mNextFrame, fire, due, mFrameInterval);
    if (wake)
        limit = std::min(limit, std::max(0.0, *wake - now()));
    return limit;
}

void AppRunner::runFor(double seconds, const Pump& pump) {
    const double end = now() + seconds;
    for (;;) {
        if (shouldTerminate())
            return;
        step();
        double left = end - now();
        if (left <= 0)
            return;
        double idle = idleTime(left);
        if (mVirtualClock) {
            if (pump)
                pump(0);
            if (!std::isinf(idle)) {
                mVirtualClock->advanceBy(idle);
            } else if (pump) {
                // An open-ended run with nothing due: only input can change anything, so wait for it.
                pump(0.05);
            } else {
                return;
            }
        } else if (pump && idle > 0) {
            pump(idle);
        }
    }
}

void AppRunner::touch(int id, ui::TouchPhase phase, graphics::Point location) {
    mWindow->sendTouch({id, phase, location, now()});
}

void AppRunner::cancelTouches() {
    mWindow->cancelAllTouches(now());
}

void AppRunner::becomeActive() {
    // Focus on an application in the background (launched there for the watch) brings it forward.
    if (mInBackground)
        enterForeground();
    else
        ui::Application::shared().becomeActive();
}

void AppRunner::resignActive() {
    ui::Application::shared().resignActive();
}

void AppRunner::enterBackground() {
    if (mInBackground)
        return;
    cancelTouches();
    ui::Application::shared().enterBackground();
    mInBackground = true;
}

void AppRunner::enterForeground() {
    if (!mInBackground)
        return;
    mInBackground = false;
    auto& app = ui::Application::shared();
    app.enterForeground();
    app.becomeActive();
    // What the window shows may have changed while nothing was presented.
    ui::LayerContext::current().markAllDirty();
}

bool AppRunner::shouldTerminate() const {
    return mTerminationRequested || gTerminationSignal != 0;
}

void AppRunner::terminate() {
    if (mTerminated)
        return;
    mTerminated = true;
    if (mNotifications)
        mNotifications->stop();
    ui::Application::shared().terminate();
    // Sounds still playing end with the application, not at the exit of the process.
    media::soundOutputFacility().releaseShared();
}

void AppRunner::release() {
    if (mReleased)
        return;
    mReleased = true;
    if (mStarted)
        terminate();
    // Calls and timers still waiting hold screens and tools (a deferred resume, the end of a flip):
    // they go first, without running, and what ends after them posts to a closed loop.
    foundation::RunLoop::main().close();
    mWindow.reset();
    ui::Application::shared().setDelegate(nullptr);
    ui::LayerContext::setCurrent(nullptr);
    mNotifications.reset();
    foundation::resetSharedInstances();
    foundation::NotificationCenter::defaultCenter().close();
}

bool AppRunner::writeSnapshot(const std::string& path, std::string& error) {
    mWindow->layoutTree();
    mWindow->renderIfNeeded();
    graphics::Image image;
    const double scale = device::DeviceProfile::current().scale;
    if (mWindow->screen().scale() == scale) {
        image = mWindow->snapshot();
    } else {
        // A window drawing at its own density still gives snapshots at the device's, as a headless
        // run does: the tree is drawn once more at that scale, over the window's black.
        auto context = graphics::Context::bitmap(mWindow->bounds().size, scale);
        if (context.isValid()) {
            context.setFillColor(graphics::Color(0, 0, 0));
            context.fillRect(mWindow->bounds());
            ui::Renderer::drawContent(context, *mWindow);
            image = context.makeImage();
        }
    }
    if (!image.writePNG(path)) {
        // The path may come from a script: shown escaped, never as raw bytes.
        error = "cannot write the snapshot to " + foundation::quotedForMessage(path, 4096);
        return false;
    }
    return true;
}
