#pragma once
// The SDL2 window that shows the device's screen: the application draws at the window's own pixel
// density (zoom times the display's scale) straight into the window's surface, which is shown part by
// part as it is repainted; the mouse is one finger, minimising sends the application to the background
// and restoring brings it back, and closing the window ends the run. Typing reaches the field that has
// the focus, the clipboard is the desktop's, and the screen saver follows the application's idle timer.

#include <memory>
#include <string>
#include <vector>

#include "app/AppRunner.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _XDisplay Display;

class WindowFrontEnd {
public:
    // Opens a window for the current device profile's screen, before the runner starts; null with the
    // reason in error when none can be opened.
    static std::unique_ptr<WindowFrontEnd> open(AppRunner& runner, double zoom, std::string& error);
    // Pixels per point of the window: the zoom times the display's own scale.
    double pixelScale() const { return mPixelScale; }
    // After the runner started: has its window draw into this window's surface.
    bool attach(std::string& error);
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

    explicit WindowFrontEnd(AppRunner& runner) : mRunner(runner) {}

private:
    void handle(const SDL_Event& event);
    // Turns the system's text input (keyboard layouts, compose keys, input methods) on or off.
    void setTextInput(bool wanted, const graphics::Rect& caret);
    graphics::Point toPoints(int x, int y) const;

    AppRunner& mRunner;
    SDL_Window* mWindow = nullptr;
    // The window's pixels; the application draws into them directly when their layout is Cairo's.
    SDL_Surface* mSurface = nullptr;
    cairo_surface_t* mTarget = nullptr;
    bool mSharesPixels = false;
    double mPixelScale = 1;
    bool mMouseDown = false;
    // The X server's connection when the window is on X11, else null.
    Display* mXDisplay = nullptr;
};
