#pragma once
// The SDL2 window that shows the device's screen: the window's surface is drawn scaled by the zoom,
// the mouse is one finger, minimising sends the application to the background and restoring brings
// it back, and closing the window ends the run.

#include <memory>
#include <string>

#include "app/AppRunner.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

class WindowFrontEnd {
public:
    // Opens a window for the runner's screen; null with the reason in error when none can be opened.
    static std::unique_ptr<WindowFrontEnd> open(AppRunner& runner, double zoom, std::string& error);
    ~WindowFrontEnd();
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    // Waits up to the given seconds for window events and handles them (AppRunner::Pump).
    void pump(double seconds);
    // Shows the window's surface (AppRunner::Presenter).
    void present(ui::Window& window);
    // Shows the given part of the window (window points); an empty rectangle shows all of it.
    void presentRect(ui::Window& window, const graphics::Rect& area);

    explicit WindowFrontEnd(AppRunner& runner) : mRunner(runner) {}

private:
    void handle(const SDL_Event& event);
    graphics::Point toPoints(int x, int y) const;

    AppRunner& mRunner;
    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Texture* mTexture = nullptr;
    bool mMouseDown = false;
};
