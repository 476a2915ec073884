#pragma once
// The SDL2 window that shows the device's screen: the application draws at the window's own pixel
// density (zoom times the display's scale) straight into the window's surface, which is shown part by
// part as it is repainted; the mouse is one finger, minimising sends the application to the background
// and restoring brings it back, and closing the window ends the run. Typing reaches the field that has
// the focus, the clipboard is the desktop's, and the screen saver follows the application's idle timer.
// The title carries the application's badge number and the simulated torch's state. The connection to
// the X server lost, an X error, or the window destroyed from outside end the run as closing the window
// does, through the termination path, so that what the user did is saved; nothing more is asked of the
// server then.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/AppRunner.h"
#include "platform/foundation/NotificationCenter.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;
struct SDL_MouseButtonEvent;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _XDisplay Display;
typedef struct xcb_connection_t xcb_connection_t;
class X11SharedImage;

class WindowFrontEnd {
public:
    // Opens a window for the current device profile's screen, before the runner starts; null with the
    // reason in error when none can be opened.
    static std::unique_ptr<WindowFrontEnd> open(AppRunner& runner, double zoom, std::string& error);
    // Pixels per point of the window: the zoom times the display's own scale.
    double pixelScale() const { return mPixelScale; }
    // After the runner started: has its window draw into this window's surface.
    bool attach(std::string& error);
    // After attach: draws the application's first frame, then maps the window with it, so that the
    // window never shows an empty picture.
    void show();
    // Why the window ended by itself (the connection lost, an X error, the window destroyed from
    // outside), or empty.
    const std::string& failure() const;
    ~WindowFrontEnd();
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    // Waits up to the given seconds for window events and handles them (AppRunner::Pump).
    void pump(double seconds);
    // Shows the window's surface (AppRunner::Presenter).
    void present(ui::Window& window);
    // Shows the given part of the window (window points); an empty rectangle shows all of it.
    void presentRect(ui::Window& window, const graphics::Rect& area);
    void presentRects(ui::Window& window, const std::vector<graphics::Rect>& areas);
    std::string title() const;
    // "Metrova", and the badge number beside it while there is one: a desktop has no launcher badge
    // the application could rely on; then the simulated torch's state once it has one.
    static std::string titleFor(int badge, const std::string& torchState);

    explicit WindowFrontEnd(AppRunner& runner);

private:
    void handle(const SDL_Event& event);
    // Tells the device layer how many points make an inch on the monitor the window is on.
    void measureDensity();
    // Once the window has failed: the run is asked to end, and nothing of the application reaches the
    // window's server any more (clipboard, screen saver, title, text input).
    bool checkFailure();
    bool failed() const { return !failure().empty(); }
    // Turns the system's text input (keyboard layouts, compose keys, input methods) on or off.
    void setTextInput(bool wanted, const graphics::Rect& caret);
    // Whether no input from the X server waits to be handled (the socket aside, which the wait polls).
    bool quiet();
    // Takes the pointer's moves at the head of Xlib's queue while the button is down; true when nothing
    // else waits there for SDL.
    bool takePointerMoves();
    graphics::Point toPoints(int x, int y) const;
    // Reads the window's size in window units again (it changed, or the window is new).
    void noteWindowSize();
    graphics::Point buttonPoint(const SDL_MouseButtonEvent& button) const;
    void showTitle();
    // Called by SDL for each event it queues, from any thread.
    static int noteQueuedEvent(void* front, SDL_Event* event);
    bool sdlEventQueued() const { return mSdlEventQueued.load(std::memory_order_acquire); }

    AppRunner& mRunner;
    SDL_Window* mWindow = nullptr;
    // The window's pixels; the application draws into them directly when their layout is Cairo's.
    SDL_Surface* mSurface = nullptr;
    cairo_surface_t* mTarget = nullptr;
    bool mSharesPixels = false;
    double mPixelScale = 1;
    // The window's actual size in window units, which a window manager may have chosen differently from
    // the one asked for: SDL reports every change of it (SDL_WINDOWEVENT_SIZE_CHANGED, where handle() reads
    // it again), and each pointer event is placed by it.
    int mWindowWidth = 1, mWindowHeight = 1;
    bool mMouseDown = false;
    // Where the last move taken from Xlib's queue left the pointer (window units), while SDL, which saw
    // none of those moves, still places it where it saw it last.
    bool mPointerTaken = false;
    int mPointerX = 0, mPointerY = 0;
    bool mFailureSeen = false;
    // The X server's connection when the window is on X11, else null.
    Display* mXDisplay = nullptr;
    // The connection beneath Xlib, looked at on every frame.
    xcb_connection_t* mXConnection = nullptr;
    std::vector<SDL_Rect> mPresentedRects;
    unsigned long mXWindow = 0;
    // How much had been read from the X server's connection, and the number Xlib would give its next
    // request, when it was last found to hold no input.
    std::uint64_t mQuietRead = ~std::uint64_t(0);
    unsigned long mQuietRequest = 0;
    // Whether SDL may have queued an event since its queue was last emptied: asking SDL's queue itself
    // before every wait would cost each frame a call and a lock for nothing.
    std::atomic<bool> mSdlEventQueued{true};
    bool mWatchesSdlEvents = false;
    // On X11 the application draws into memory shared with the server, shown without a copy.
    std::unique_ptr<X11SharedImage> mSharedImage;
    // Counts the calls posted (and timers set) from other threads and the termination signals since
    // the wait last looked: the wait ends as one comes instead of looking every few hundredths of a
    // second, and a window at rest does not wake for nothing.
    int mWakeFd = -1;
    // What the wait between frames watches: the server's connection and mWakeFd (epoll).
    int mWaitFd = -1;
    int mBadge = 0;
    std::string mTorchState;
    foundation::ObserverToken mTorchObservation;
};
