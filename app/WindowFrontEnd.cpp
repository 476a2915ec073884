#include "app/WindowFrontEnd.h"

#include <SDL.h>
#include <cairo.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "app/AppRunner.h"
#include "app/WindowIcon.h"
#include "app/X11SharedImage.h"
#include "platform/device/DeviceProfile.h"
#include "platform/device/ScreenDensity.h"
#include "platform/device/SimulatedTorchBackend.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/LocalNotifications.h"
#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

// Last: it brings Xlib, whose macros (None, Bool, Status) clash with names in the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xproto.h>

// Xlib's own hand-over of what it reads (Xlibint.h, which does not build as C++): an event to its queue,
// an error to its handling.
extern "C" {
void _XEnq(Display* display, xEvent* event);
int _XError(Display* display, xError* error);
}

namespace {
// The longest wait for input where posts from other threads and termination signals end the wait.
constexpr double kLongestWakeableWait = 1.0;
// Points one notch of a mouse wheel scrolls: about three rows of a list.
constexpr double kWheelNotchPoints = 120;
constexpr double kWheelZoomStep = 1.1;

// Gives an event or error read from XCB beneath Xlib to Xlib, as Xlib's own reading hands them on: an
// error to its error handling, an event to its queue (a generic event's extra data moved up against its
// first 32 bytes, where Xlib expects it). Frees the event.
void handToXlib(Display* display, xcb_generic_event_t* event) {
    XLockDisplay(display);
    if (event->response_type == 0) {
        _XError(display, reinterpret_cast<xError*>(event));
    } else {
        if (event->response_type == XCB_GE_GENERIC)
            if (const auto words = reinterpret_cast<const xcb_ge_generic_event_t*>(event)->length; words > 0)
                std::memmove(reinterpret_cast<char*>(event) + 32,
                             reinterpret_cast<char*>(event) + sizeof *event, std::size_t(words) * 4);
        _XEnq(display, reinterpret_cast<xEvent*>(event));
    }
    XUnlockDisplay(display);
    std::free(event);
}

// The desktop's clipboard, for copy and paste between this application and others.
class SdlPasteboard : public ui::PasteboardBackend {
public:
    std::string string() const override {
        char* text = SDL_GetClipboardText();
        std::string result = text ? text : "";
        SDL_free(text);
        return result;
    }
    void setString(const std::string& utf8) override { SDL_SetClipboardText(utf8.c_str()); }
};

// Keeps the display from blanking and locking while the user wants it so.
class SdlIdleTimer : public ui::IdleTimerBackend {
public:
    void setIdleTimerDisabled(bool disabled) override {
        if (disabled)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
};

// What went wrong with the window's X server, written by Xlib's handlers. They may make no request of
// their own, so the front end acts on it at its next pump.
struct XTrouble {
    std::string failure;
    bool connectionLost = false;
    bool handlersInstalled = false;
    XErrorHandler previousErrorHandler = nullptr;
    XIOErrorHandler previousIOErrorHandler = nullptr;
};
XTrouble gX;

// Xlib's default ends the process at once, and whatever the user did since the last save is lost.
int noteXError(Display* display, XErrorEvent* event) {
    if (gX.failure.empty()) {
        char text[160] = "";
        XGetErrorText(display, event->error_code, text, sizeof text);
        gX.failure = "X error: " + std::string(text) + " (request " + std::to_string(event->request_code) +
                     "." + std::to_string(event->minor_code) + ")";
    }
    return 0;
}

int noteXIOError(Display*) {
    gX.connectionLost = true;
    if (gX.failure.empty())
        gX.failure = "the connection to the X server was lost";
    return 0;
}

// Called where Xlib would exit: returning lets the run end through its termination path, while the
// connection answers every later call with nothing.
void continueAfterIOError(Display*, void*) {}

void installXHandlers(Display* display) {
    gX.failure.clear();
    gX.connectionLost = false;
    if (!gX.handlersInstalled) {
        gX.previousErrorHandler = XSetErrorHandler(noteXError);
        gX.previousIOErrorHandler = XSetIOErrorHandler(noteXIOError);
        gX.handlersInstalled = true;
    }
    XSetIOErrorExitHandler(display, continueAfterIOError, nullptr);
}

void restoreXHandlers() {
    if (!gX.handlersInstalled)
        return;
    XSetErrorHandler(gX.previousErrorHandler);
    XSetIOErrorHandler(gX.previousIOErrorHandler);
    gX.handlersInstalled = false;
}

std::optional<ui::Key> editingKey(SDL_Keycode code, bool ctrl) {
    switch (code) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return ui::Key::Return;
    case SDLK_BACKSPACE:
        return ui::Key::BackSpace;
    case SDLK_DELETE:
        return ui::Key::Delete;
    case SDLK_ESCAPE:
        return ui::Key::Escape;
    case SDLK_TAB:
        return ui::Key::Tab;
    case SDLK_LEFT:
        return ui::Key::Left;
    case SDLK_RIGHT:
        return ui::Key::Right;
    case SDLK_UP:
        return ui::Key::Up;
    case SDLK_DOWN:
        return ui::Key::Down;
    case SDLK_HOME:
        return ui::Key::Home;
    case SDLK_END:
        return ui::Key::End;
    default:
        break;
    }
    // Letters count only with Ctrl; without it they arrive as text.
    if (ctrl) {
        switch (code) {
        case SDLK_a:
            return ui::Key::A;
        case SDLK_c:
            return ui::Key::C;
        case SDLK_v:
            return ui::Key::V;
        case SDLK_x:
            return ui::Key::X;
        default:
            break;
        }
    }
    return std::nullopt;
}

} // namespace

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::open(AppRunner& runner, double zoom, std::string& error) {
    // The front end ends the run itself on SIGINT and SIGTERM, through the termination path.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The screen is drawn by Cairo in memory; the window only shows it. Its plain surface does that
    // without loading a GL driver, which would cost far more memory than the whole application.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    auto front = std::make_unique<WindowFrontEnd>(runner);
    SDL_AddEventWatch(&WindowFrontEnd::noteQueuedEvent, front.get());
    front->mWatchesSdlEvents = true;
    const graphics::Size points = device::DeviceProfile::current().screenSize;
    int width = std::max(1, int(std::lround(points.width * zoom)));
    int height = std::max(1, int(std::lround(points.height * zoom)));
    // Hidden until the application's first frame is drawn (show()).
    front->mWindow = SDL_CreateWindow("Metrova", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (front->mWindow) {
        setWindowIcon(front->mWindow);
        front->noteWindowSize();
        front->mSurface = SDL_GetWindowSurface(front->mWindow);
    }
    if (!front->mSurface) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(front->mWindow, &info) && info.subsystem == SDL_SYSWM_X11) {
        front->mXDisplay = info.info.x11.display;
        front->mXWindow = info.info.x11.window;
        front->mXConnection = XGetXCBConnection(front->mXDisplay);
        installXHandlers(front->mXDisplay);
        // The server's own events reach handle(): among them the window's destruction from outside.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    // Frames follow the display the window opens on.
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(front->mWindow)), &mode) == 0)
        runner.setFrameRate(mode.refresh_rate);
    // A display with more pixels than window units (a high-density one) draws finer; on an ordinary
    // X11 display the two are the same.
    const double density = std::max(1.0, double(front->mSurface->w) / width);
    front->mPixelScale = zoom * density;
    front->measureDensity();
    // Some versions of SDL start text input with the video; it stays off until a field takes the focus,
    // or an input method would show itself over a screen with nothing to type into.
    SDL_StopTextInput();
    ui::Pasteboard::general().setBackend(std::make_shared<SdlPasteboard>());
    ui::Application::shared().setIdleTimerBackend(std::make_shared<SdlIdleTimer>());
    return front;
}

void WindowFrontEnd::measureDensity() {
    // Lengths in physical units follow the monitor the window opens on: its pixels per inch, from the
    // millimetres the display reports (SDL reads them from XRandR, X11 from the screen), over the
    // window's pixels per point.
    std::optional<double> measured;
    std::string source;
    const int display = SDL_GetWindowDisplayIndex(mWindow);
    float horizontal = 0;
    if (display >= 0 && SDL_GetDisplayDPI(display, nullptr, &horizontal, nullptr) == 0) {
        measured = device::pointsPerInchAtDisplayDensity(horizontal, mPixelScale);
        source = "the monitor's size as SDL reports it";
    }
    if (!measured && mXDisplay) {
        const int screen = DefaultScreen(mXDisplay);
        measured = device::pointsPerInchOnDisplay(DisplayWidth(mXDisplay, screen),
                                                  DisplayWidthMM(mXDisplay, screen), mPixelScale);
        source = "the X screen's size";
    }
    device::setMeasuredPointsPerInch(measured);
    if (measured)
        foundation::logDebug("screen density: " + std::to_string(*measured) + " points per inch, from " +
                             source);
    else
        foundation::logDebug(
            "screen density: the display reports no physical size; the device profile's is used");
}

bool WindowFrontEnd::attach(std::string& error) {
    if (mTarget) {
        cairo_surface_destroy(mTarget);
        mTarget = nullptr;
    }
    mSurface = SDL_GetWindowSurface(mWindow);
    if (!mSurface) {
        error = SDL_GetError();
        return false;
    }
    ui::Window& window = mRunner.window();
    const ui::Screen& screen = window.screen();
    mSharedImage.reset();
    if (mXDisplay && mSurface->w == screen.pixelWidth() && mSurface->h == screen.pixelHeight())
        mSharedImage = X11SharedImage::create(mXDisplay, mXWindow, mSurface->w, mSurface->h);
    if (mSharedImage) {
        mTarget = cairo_image_surface_create_for_data(mSharedImage->data(), CAIRO_FORMAT_ARGB32,
                                                      mSharedImage->width(), mSharedImage->height(),
                                                      mSharedImage->stride());
        if (cairo_surface_status(mTarget) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(mTarget);
            mTarget = nullptr;
            mSharedImage.reset();
        }
    }
    // Cairo's ARGB32 is a native-endian 32-bit word, as SDL's ARGB8888 and RGB888 (its alpha byte
    // unused) are: then the application draws into the window's own pixels and nothing is copied.
    const Uint32 format = mSurface->format->format;
    mSharesPixels =
        mSharedImage || ((format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) &&
                         mSurface->w == screen.pixelWidth() && mSurface->h == screen.pixelHeight() &&
                         !SDL_MUSTLOCK(mSurface));
    if (mSharesPixels && !mSharedImage) {
        mTarget = cairo_image_surface_create_for_data(static_cast<unsigned char*>(mSurface->pixels),
                                                      CAIRO_FORMAT_ARGB32, mSurface->w, mSurface->h,
                                                      mSurface->pitch);
        if (cairo_surface_status(mTarget) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(mTarget);
            mTarget = nullptr;
            mSharesPixels = false;
        }
    }
    window.setTargetSurface(mTarget);
    // Until the server says the window is shown whole (VisibilityNotify), the surface moves its pixels.
    window.setMovesShownPixels(false);
    if (mSharedImage) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(mXDisplay, mXWindow, &attributes))
            XSelectInput(mXDisplay, mXWindow, attributes.your_event_mask | VisibilityChangeMask);
    }
    if (auto* notifications = mRunner.notifications())
        notifications->setBadgeObserver([this](int badge) {
            mBadge = badge;
            showTitle();
        });
    mTorchObservation = foundation::NotificationCenter::defaultCenter().addObserver(
        device::kSimulatedTorchDidChangeNotification, [this](const foundation::Notification& notification) {
            mTorchState = notification.object.stringValue();
            showTitle();
        });
    window.setTextInputObserver(
        [this](bool wanted, const graphics::Rect& caret) { setTextInput(wanted, caret); });
    setTextInput(window.isTextInputWanted(), window.textInputRect());
    if (mXDisplay && mWakeFd < 0) {
        mWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (mWakeFd >= 0) {
            // A thread may still be writing through a copy of the waker as the window goes: the
            // descriptor is closed when the last copy lets go of it, never under a write.
            auto owner = std::shared_ptr<void>(nullptr, [fd = mWakeFd](void*) { close(fd); });
            // Posts and timers of the loop's own thread come before its next wait, which sees them.
            foundation::RunLoop::main().setWaker(
                [fd = mWakeFd, owner = std::move(owner), thread = std::this_thread::get_id()] {
                    if (std::this_thread::get_id() == thread)
                        return;
                    const std::uint64_t one = 1;
                    [[maybe_unused]] const auto written = write(fd, &one, sizeof one);
                });
            AppRunner::setSignalWakeFd(mWakeFd);
        }
    }
    if (mXDisplay && mWaitFd < 0) {
        // The wait between frames watches the server's connection and the wake-up counter through one
        // kernel object that keeps them: a poll of the two sets up the watch of each anew on every
        // frame, and takes it down again.
        mWaitFd = epoll_create1(EPOLL_CLOEXEC);
        for (const int fd : {ConnectionNumber(mXDisplay), mWakeFd}) {
            epoll_event watched{};
            watched.events = EPOLLIN;
            watched.data.fd = fd;
            if (mWaitFd >= 0 && fd >= 0 && epoll_ctl(mWaitFd, EPOLL_CTL_ADD, fd, &watched) != 0) {
                close(mWaitFd);
                mWaitFd = -1;
            }
        }
    }
    return true;
}

void WindowFrontEnd::show() {
    // The first frame step of the run, drawn before anything is shown.
    mRunner.step();
    ui::Window& window = mRunner.window();
    // On X11 the frame is also the window's background as it is mapped: the server paints it from the
    // first moment, however long the window manager takes to report the window mapped.
    const bool background = mSharedImage && !failed() && mSharedImage->setAsWindowBackground();
    SDL_ShowWindow(mWindow);
    presentRect(window, {});
    // Later exposures keep what was presented last, not the first frame.
    if (background && !failed())
        mSharedImage->clearWindowBackground();
}

const std::string& WindowFrontEnd::failure() const {
    static const std::string none;
    return mXDisplay ? gX.failure : none;
}

bool WindowFrontEnd::checkFailure() {
    if (!failed())
        return false;
    if (!mFailureSeen) {
        mFailureSeen = true;
        mMouseDown = false;
        ui::Pasteboard::general().setBackend(nullptr);
        ui::Application::shared().setIdleTimerBackend(nullptr);
        if (mRunner.hasWindow())
            mRunner.window().setTextInputObserver(nullptr);
        mRunner.requestTermination();
    }
    return true;
}

WindowFrontEnd::WindowFrontEnd(AppRunner& runner) : mRunner(runner) {}

std::string WindowFrontEnd::titleFor(int badge, const std::string& torchState) {
    std::string title = badge > 0 ? "Metrova (" + std::to_string(badge) + ")" : "Metrova";
    return torchState.empty() ? title : title + " - " + torchState;
}

void WindowFrontEnd::showTitle() {
    if (!failed())
        SDL_SetWindowTitle(mWindow, titleFor(mBadge, mTorchState).c_str());
}

std::string WindowFrontEnd::title() const {
    return mWindow ? SDL_GetWindowTitle(mWindow) : "";
}

void WindowFrontEnd::setTextInput(bool wanted, const graphics::Rect& caret) {
    if (failed())
        return;
    if (!wanted) {
        SDL_StopTextInput();
        return;
    }
    // The input method shows its candidates beside the caret, in window units.
    int width = 1, height = 1;
    SDL_GetWindowSize(mWindow, &width, &height);
    const graphics::Size points = mRunner.screenSize();
    const double sx = width / std::max(1.0, points.width), sy = height / std::max(1.0, points.height);
    SDL_Rect rect{int(std::lround(caret.x() * sx)), int(std::lround(caret.y() * sy)),
                  std::max(1, int(std::lround(caret.width() * sx))),
                  std::max(1, int(std::lround(caret.height() * sy)))};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

int WindowFrontEnd::noteQueuedEvent(void* front, SDL_Event*) {
    static_cast<WindowFrontEnd*>(front)->mSdlEventQueued.store(true, std::memory_order_release);
    return 1;
}

WindowFrontEnd::~WindowFrontEnd() {
    if (mWatchesSdlEvents)
        SDL_DelEventWatch(&WindowFrontEnd::noteQueuedEvent, this);
    if (mWakeFd >= 0) {
        AppRunner::setSignalWakeFd(-1);
        foundation::RunLoop::main().setWaker(nullptr);
    }
    if (mWaitFd >= 0)
        close(mWaitFd);
    // The clipboard and the screen saver go back to the application's own keeping with the window.
    ui::Pasteboard::general().setBackend(nullptr);
    ui::Application::shared().setIdleTimerBackend(nullptr);
    if (mRunner.hasWindow())
        mRunner.window().setTextInputObserver(nullptr);
    if (auto* notifications = mRunner.notifications())
        notifications->setBadgeObserver(nullptr);
    mTorchObservation.reset();
    if (mTarget) {
        // The application's window may outlive this one; it must not draw into freed pixels.
        if (mRunner.hasWindow())
            mRunner.window().setTargetSurface(nullptr);
        cairo_surface_destroy(mTarget);
    }
    if (mSharedImage && gX.connectionLost)
        mSharedImage->forgetServer();
    mSharedImage.reset();
    // Without a connection SDL would wait for ever for the server to confirm the window's end; the
    // process is about to exit, and what SDL holds stays reachable until then.
    if (!gX.connectionLost) {
        if (mWindow)
            SDL_DestroyWindow(mWindow);
        SDL_QuitSubSystem(
            SDL_INIT_VIDEO); // SDL keeps some state of its own until the last part of it is shut down.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
    }
    // After the connection is closed: an error while closing it is no reason to exit.
    restoreXHandlers();
}

void WindowFrontEnd::present(ui::Window& window) {
    // A scrolled part is moved by the server, in what the window shows, before the repainted parts
    // come over it: they alone are sent.
    if (const auto& move = window.lastShownMove(); move && mSharedImage && !failed()) {
        mSharedImage->moveShown(move->x, move->y, move->width, move->height, move->dx, move->dy);
        presentRects(window, window.lastRenderedRects());
        return;
    }
    // Most frames show what they drew, as it is: no copy of the list is made for them.
    if (window.lastMovedRect().isEmpty() && !window.lastRenderedRects().empty()) {
        presentRects(window, window.lastRenderedRects());
        return;
    }
    std::vector<graphics::Rect> parts = window.lastRenderedRects();
    if (!window.lastMovedRect().isEmpty())
        parts.push_back(window.lastMovedRect());
    if (parts.empty())
        parts.push_back(window.bounds());
    presentRects(window, parts);
}

void WindowFrontEnd::presentRect(ui::Window& window, const graphics::Rect& area) {
    // Pixels that only the server moved are painted in the surface before it is shown as a whole.
    window.restoreMovedPixels();
    presentRects(window, {area.isEmpty() ? window.bounds() : area});
}

void WindowFrontEnd::presentRects(ui::Window& window, const std::vector<graphics::Rect>& areas) {
    cairo_surface_t* surface = window.surface();
    if (!surface || !mSurface || failed())
        return;
    cairo_surface_flush(surface);
    const int pixelWidth = std::min(cairo_image_surface_get_width(surface), mSurface->w);
    const int pixelHeight = std::min(cairo_image_surface_get_height(surface), mSurface->h);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const double scale = window.screen().scale();
    // Parts across a moved part go from copies: the server may move them on at the next frame.
    const graphics::Rect moving = window.movesShownPixels() ? window.lastMovedRect() : graphics::Rect();
    // Kept from frame to frame: the list is made anew on every one.
    std::vector<SDL_Rect>& rects = mPresentedRects;
    rects.clear();
    for (const graphics::Rect& area : areas) {
        // Whole pixels that cover the part.
        const int x0 = std::clamp(int(std::floor(area.minX() * scale)), 0, pixelWidth);
        const int y0 = std::clamp(int(std::floor(area.minY() * scale)), 0, pixelHeight);
        const int x1 = std::clamp(int(std::ceil(area.maxX() * scale)), 0, pixelWidth);
        const int y1 = std::clamp(int(std::ceil(area.maxY() * scale)), 0, pixelHeight);
        if (x1 <= x0 || y1 <= y0)
            continue;
        rects.push_back({x0, y0, x1 - x0, y1 - y0});
        if (mSharedImage && area.intersects(moving)) {
            mSharedImage->putCopy(x0, y0, x1 - x0, y1 - y0);
        } else if (mSharedImage) {
            mSharedImage->put(x0, y0, x1 - x0, y1 - y0);
        } else if (!mSharesPixels) {
            auto* target = static_cast<unsigned char*>(mSurface->pixels) + y0 * mSurface->pitch +
                           x0 * mSurface->format->BytesPerPixel;
            SDL_LockSurface(mSurface);
            SDL_ConvertPixels(x1 - x0, y1 - y0, SDL_PIXELFORMAT_ARGB8888, data + y0 * stride + x0 * 4, stride,
                              mSurface->format->format, target, mSurface->pitch);
            SDL_UnlockSurface(mSurface);
        }
    }
    if (mSharedImage)
        mSharedImage->flush();
    else if (!rects.empty())
        SDL_UpdateWindowSurfaceRects(mWindow, rects.data(), int(rects.size()));
}

void WindowFrontEnd::pump(double seconds) {
    // Short waits at most, so that a termination signal or a call posted from another thread is seen
    // soon; where those wake the wait themselves, a second at most (nothing else should be waited for,
    // but a condition that another thread sets without a post is still seen).
    const double wait = std::clamp(seconds, 0.0, mWakeFd >= 0 ? kLongestWakeableWait : 0.05);
    int ms = int(std::ceil(wait * 1000));
    SDL_Event event;
    if (checkFailure())
        return;
    if (mXDisplay) {
        // On X11 the wait is one poll of the server's connection: SDL's own wait would ask the
        // connection for events several times on every frame, each time for nothing. It ends when the
        // next timer is due, not at the next whole millisecond: a strobe's flips keep to their times.
        if (quiet() && !sdlEventQueued()) {
            const auto nanoseconds = long(wait * 1e9);
            const timespec timeout{nanoseconds / 1000000000L, nanoseconds % 1000000000L};
            bool woken = false, input = false;
            if (mWaitFd >= 0) {
                epoll_event ready[2];
                const int count = epoll_pwait2(mWaitFd, ready, 2, &timeout, nullptr);
                for (int i = 0; i < count; ++i)
                    (ready[i].data.fd == mWakeFd ? woken : input) = true;
                if (count < 0 && errno == ENOSYS)
                    close(std::exchange(mWaitFd, -1)); // a kernel older than the call: a poll waits
            }
            if (mWaitFd < 0) {
                pollfd waited[2] = {{ConnectionNumber(mXDisplay), POLLIN, 0}, {mWakeFd, POLLIN, 0}};
                const int count = ppoll(waited, mWakeFd >= 0 ? 2 : 1, &timeout, nullptr);
                woken = count > 0 && (waited[1].revents & POLLIN);
                input = count > 0 && (waited[0].revents & POLLIN);
            }
            if (woken) {
                std::uint64_t count = 0;
                [[maybe_unused]] const auto drained = ::read(mWakeFd, &count, sizeof count);
            }
            if (!input)
                return;
        }
        // What SDL holds already comes first, in its order: the moves are taken alone only when it
        // holds nothing, or a drag would pass over it on every frame without waiting.
        if (mMouseDown && !sdlEventQueued() && takePointerMoves())
            return;
        SDL_PumpEvents();
        while (!failed() && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            handle(event);
        // The events taken were noted as they came: the queue is looked at once more after the note is
        // cleared, so that one queued meanwhile (a handler's, another thread's) is seen by the next wait.
        mSdlEventQueued.store(false, std::memory_order_relaxed);
        if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            mSdlEventQueued.store(true, std::memory_order_relaxed);
        checkFailure();
        return;
    }
    if (!SDL_WaitEventTimeout(&event, ms))
        return;
    handle(event);
    while (SDL_PollEvent(&event))
        handle(event);
}

bool WindowFrontEnd::quiet() {
    // Asking Xlib reads the socket twice, for nothing on most frames. Input can be waiting without the
    // socket showing it only where something read the socket since it was last found quiet (the
    // libraries keep what they read), or where Xlib may hold requests not sent yet (it sends them when
    // asked): then Xlib is asked, which sends, reads and queues, and says whether any input came. Xlib's
    // count of its requests, read as it stands, moves with every request it makes (a frame's copies go
    // past it).
    xcb_connection_t* connection = mXConnection;
    if (QLength(mXDisplay) == 0 && xcb_total_read(connection) == mQuietRead &&
        NextRequest(mXDisplay) == mQuietRequest)
        return true;
    if (XEventsQueued(mXDisplay, QueuedAfterFlush) != 0)
        return false;
    mQuietRead = xcb_total_read(connection);
    mQuietRequest = NextRequest(mXDisplay);
    return true;
}

bool WindowFrontEnd::takePointerMoves() {
    // A drag brings a move or two at each wakeup and nothing else. Xlib would read the connection twice
    // for them (the second time for nothing) and copy each through its queue; they are taken here from
    // XCB's one read instead. What Xlib holds already comes first, to SDL in its order; anything else
    // read here (the button let go, a key) goes to Xlib's queue as Xlib's own reading would have put it,
    // and SDL takes it from there.
    if (QLength(mXDisplay) > 0)
        return false;
    // Requests Xlib made since it last sent are sent before the read, as its own reading would.
    if (NextRequest(mXDisplay) != mQuietRequest)
        XFlush(mXDisplay);
    bool movesOnly = true;
    for (xcb_generic_event_t* event = xcb_poll_for_event(mXConnection); event;
         event = xcb_poll_for_queued_event(mXConnection)) {
        const auto* motion = reinterpret_cast<const xcb_motion_notify_event_t*>(event);
        if (!movesOnly || (event->response_type & 0x7f) != XCB_MOTION_NOTIFY || motion->event != mXWindow) {
            movesOnly = false;
            handToXlib(mXDisplay, event);
            continue;
        }
        mPointerTaken = true;
        mPointerX = motion->event_x;
        mPointerY = motion->event_y;
        std::free(event);
        mRunner.touch(0, ui::TouchPhase::Moved, toPoints(mPointerX, mPointerY));
    }
    if (!movesOnly || xcb_connection_has_error(mXConnection) || failed())
        return false;
    // Everything read is taken and nothing is left unsent: the next wait polls the socket at once.
    mQuietRead = xcb_total_read(mXConnection);
    mQuietRequest = NextRequest(mXDisplay);
    return true;
}

void WindowFrontEnd::noteWindowSize() {
    int width = 1, height = 1;
    SDL_GetWindowSize(mWindow, &width, &height);
    mWindowWidth = std::max(1, width);
    mWindowHeight = std::max(1, height);
}

graphics::Point WindowFrontEnd::toPoints(int x, int y) const {
    // From the window's actual size, which a window manager may have chosen differently.
    graphics::Size points = mRunner.screenSize();
    return {x * points.width / mWindowWidth, y * points.height / mWindowHeight};
}

graphics::Point WindowFrontEnd::buttonPoint(const SDL_MouseButtonEvent& button) const {
    // SDL places a button where it last saw the pointer: after moves taken past it, where they left it.
    return mPointerTaken ? toPoints(mPointerX, mPointerY) : toPoints(button.x, button.y);
}

void WindowFrontEnd::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        mRunner.requestTermination();
        break;
    case SDL_SYSWMEVENT: {
        const SDL_SysWMmsg* message = event.syswm.msg;
        if (!message || message->subsystem != SDL_SYSWM_X11)
            break;
        const XEvent& x = message->msg.x11.event;
        if (x.type == DestroyNotify && x.xdestroywindow.window == mXWindow && gX.failure.empty())
            gX.failure = "the window was destroyed from outside";
        // The server moves what the window shows only while all of it is shown: a part hidden by
        // another window would move as nothing.
        if (x.type == VisibilityNotify && x.xvisibility.window == mXWindow) {
            const bool moves = mSharedImage && x.xvisibility.state == VisibilityUnobscured;
            // Parts sent before from the pixels themselves are taken by the server before it moves any.
            if (moves && !mRunner.window().movesShownPixels())
                mSharedImage->fence();
            mRunner.window().setMovesShownPixels(moves);
        }
        break;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            mRunner.requestTermination();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            mMouseDown = false;
            mRunner.enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            mRunner.enterForeground();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (mMouseDown) {
                mMouseDown = false;
                mRunner.cancelTouches();
            }
            mRunner.resignActive();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            mRunner.becomeActive();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            presentRect(mRunner.window(), {});
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            noteWindowSize();
            // The old surface is gone with the old size; everything is drawn again into the new one.
            std::string error;
            attach(error);
            mRunner.window().render();
            presentRect(mRunner.window(), {});
            break;
        }
        }
        break;
    case SDL_TEXTINPUT:
        mRunner.window().insertText(event.text.text);
        break;
    case SDL_TEXTEDITING:
        mRunner.window().setMarkedText(event.edit.text, event.edit.start);
        break;
    case SDL_KEYDOWN: {
        const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
        if (auto key = editingKey(event.key.keysym.sym, ctrl)) {
            unsigned modifiers = ctrl ? ui::KeyModifierCtrl : ui::KeyModifierNone;
            if (event.key.keysym.mod & KMOD_SHIFT)
                modifiers |= ui::KeyModifierShift;
            mRunner.window().keyDown(*key, modifiers);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && !mMouseDown) {
            mMouseDown = true;
            // Keeps the finger's moves and its lifting while the pointer is outside the window.
            SDL_CaptureMouse(SDL_TRUE);
            mRunner.touch(0, ui::TouchPhase::Began, buttonPoint(event.button));
        }
        break;
    case SDL_MOUSEMOTION:
        mPointerTaken = false;
        if (mMouseDown)
            mRunner.touch(0, ui::TouchPhase::Moved, toPoints(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && mMouseDown) {
            mMouseDown = false;
            SDL_CaptureMouse(SDL_FALSE);
            mRunner.touch(0, ui::TouchPhase::Ended, buttonPoint(event.button));
        }
        break;
    case SDL_MOUSEWHEEL: {
        // With Ctrl held the wheel is a pinch: a notch up zooms in by a tenth.
        if (SDL_GetModState() & KMOD_CTRL) {
            double notches =
                event.wheel.preciseY * (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
            mRunner.window().zoomWheel(toPoints(event.wheel.mouseX, event.wheel.mouseY),
                                       std::pow(kWheelZoomStep, notches));
            break;
        }
        // Touchpads report fractions of a notch; a notch moves about three rows of a list.
        double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        double dx = -event.wheel.preciseX * flip * kWheelNotchPoints;
        double dy = event.wheel.preciseY * flip * kWheelNotchPoints;
        mRunner.window().scrollWheel(toPoints(event.wheel.mouseX, event.wheel.mouseY), dx, dy);
        break;
    }
    }
}
