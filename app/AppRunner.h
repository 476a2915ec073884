#pragma once
// One run of the application, shared by the window and the headless front end: it installs the
// clock, the main run loop and the device's screen, launches the application through
// ui::Application, and drives it with the one frame step (ui::Window::runFrame). Front ends add only
// what is their own: where the frames go and where the input comes from.

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/ui/Touch.h"

namespace foundation {
class RunLoop;
class VirtualClock;
} // namespace foundation

namespace services {
class LocalNotifications;
}

namespace ui {
class Window;
}

class AppHost;
struct Options;

class AppRunner {
public:
    // How a front end lets real time pass: wait up to the given seconds for its own input, handling
    // what arrives. Called with 0 on a virtual clock (handle what is there, do not wait).
    using Pump = std::function<void(double seconds)>;
    // Shows a repainted surface.
    using Presenter = std::function<void(ui::Window& window)>;

    AppRunner(const Options& options, AppHost& host);
    ~AppRunner();
    AppRunner(const AppRunner&) = delete;
    AppRunner& operator=(const AppRunner&) = delete;

    // Installs clock, run loop and screen, launches the application and makes it active. On failure
    // returns false with a sentence for the user in error.
    bool start(std::string& error);
    // Pixels per point of the screen the application draws into, set before start. A window draws at
    // its own density (a zoom of 1 on an ordinary display is one pixel per point); snapshots and
    // headless runs keep the device's scale, 0 here.
    void setRenderScale(double scale) { mRenderScale = scale; }
    // Frames a second while something on screen moves: the display's refresh rate, which a window
    // knows (0 when it does not: 60). A run on the virtual clock keeps its own cadence.
    void setFrameRate(double hz);
    double frameInterval() const { return mFrameInterval; }

    foundation::RunLoop& loop() const { return *mLoop; }
    bool usesVirtualClock() const { return static_cast<bool>(mVirtualClock); }
    double now() const;
    ui::Window& window() const { return *mWindow; }
    bool hasWindow() const { return mWindow != nullptr; }
    // The screen in points.
    graphics::Size screenSize() const;
    void setPresenter(Presenter presenter) { mPresenter = std::move(presenter); }
    // Before start: alarms also reach the desktop (notices, sounds, the systemd manager's timers).
    // Only a window on the real clock asks for it; headless and scripted runs stay inside.
    void setDesktopNotifications(bool enabled) { mDesktopNotifications = enabled; }
    // The run's notification service, once started.
    services::LocalNotifications* notifications() const { return mNotifications.get(); }

    // The frame step; presents when the surface was repainted. Returns whether it was.
    bool step();
    // Runs frame steps for the given seconds of the loop's clock, or until the run is to end. A virtual
    // clock jumps to each next due event (or frame, while something animates); a real one lets the
    // pump wait.
    void runFor(double seconds, const Pump& pump);

    // A finger (the mouse is finger 0), in window points; delivered by the next step.
    void touch(int id, ui::TouchPhase phase, graphics::Point location);
    void cancelTouches();

    // Lifecycle, through ui::Application; repeated calls do nothing. Becoming active in the background
    // enters the foreground first.
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return mInBackground; }

    // Asks the run to end at the next chance (the window closed, a script's terminate).
    void requestTermination() { mTerminationRequested = true; }
    // True once termination was asked for, here or by SIGINT / SIGTERM / SIGHUP.
    bool shouldTerminate() const;
    // The termination path: the application's will-terminate, then the sounds stop. Runs once.
    void terminate();
    bool isTerminated() const { return mTerminated; }
    // The end of the run, after terminate (which it runs if nothing did) and after the front end's own
    // window has gone: everything the run made is let go of in order, while what it reaches is still
    // there: the calls and timers still waiting, the application's delegate with its window, the
    // running animations, then every shared instance in one call. The main run loop and the default
    // notification centre stay closed, so that a call that comes late (from a background thread that
    // finishes, or an object let go of last) does nothing. Runs once; nothing of the run works after it.
    void release();

    // Renders what is pending and writes the screen as PNG (points x scale pixels).
    bool writeSnapshot(const std::string& path, std::string& error);

    // Whether a finger's event that comes at now is drawn at once rather than when the frame due next
    // (nextFrame) comes, the last frame having been drawn at lastFrame.
    static bool drawsInputAtOnce(double now, double nextFrame, double lastFrame, double interval);

    // SIGINT, SIGTERM and SIGHUP end the run through the termination path instead of killing the
    // process; SIGPIPE is ignored.
    static void installSignalHandlers();
    // The signal that asked the run to end, or 0.
    static int terminationSignal();
    // A descriptor (an eventfd, or -1 for none) that a termination signal writes 1 to as it comes.
    static void setSignalWakeFd(int fd);

    // When a frame due at frameAt is drawn, given the next timer's fire time and the earliest deadline
    // of the timers (its fire time plus its tolerance): a frame that would come shortly before a timer
    // must fire waits for it, so one wakeup does both; one that comes once a timer may fire takes it
    // along on time.
    static double frameTakingTimer(double frameAt, std::optional<double> fire, std::optional<double> deadline,
                                   double interval);

    // When the loop wakes for the timers while no frame is coming, given the next timer's fire time and
    // the earliest deadline of the timers: at the frame of the cadence (frames an interval apart from
    // nextFrame) that comes first from the fire time on, when every timer may wait for it; otherwise at
    // the fire time.
    static std::optional<double> timerWakeWithoutFrames(double nextFrame, std::optional<double> fire,
                                                        std::optional<double> deadline, double interval);

    // The first frame from frameAt on (frames an interval apart) whose animation steps show, passing over
    // those whose steps would all be too small to show, up to the one at which the timer that fires at
    // fire is due, and a second of frames at most. Nothing is passed over while anything is marked.
    static double firstFrameShowingAStep(double frameAt, std::optional<double> fire, double interval);
    // The smallest move, in points, that an animation step is drawn for on a screen of this scale.
    static double smallestShownMove(double scale);

private:
    // Seconds until the next step has something to do, at most limit.
    double idleTime(double limit) const;
    // When the frame after the one drawn at due is due.
    double nextFrameAfter(double due) const;
    bool drawsInputAtOnce() const;
    // When the next frame may be drawn; frames come at most one a frame interval.
    double mNextFrame = -std::numeric_limits<double>::infinity();
    // When the last frame was drawn.
    double mLastFrame = -std::numeric_limits<double>::infinity();
    // The frame the loop sleeps until, past frames whose steps are too small to show (idleTime).
    mutable std::optional<double> mPlannedFrame;
    double mFrameInterval = 0;

    const Options& mOptions;
    AppHost& mHost;
    std::shared_ptr<foundation::VirtualClock> mVirtualClock;
    std::shared_ptr<foundation::RunLoop> mLoop;
    std::shared_ptr<ui::Window> mWindow;
    std::shared_ptr<services::LocalNotifications> mNotifications;
    Presenter mPresenter;
    double mRenderScale = 0;
    bool mDesktopNotifications = false;
    bool mStarted = false;
    bool mInBackground = false;
    bool mTerminationRequested = false;
    bool mTerminated = false;
    bool mReleased = false;
};
