#include "app/WindowFrontEnd.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::open(AppRunner& runner, double zoom, std::string& error) {
    // The front end ends the run itself on SIGINT and SIGTERM, through the termination path.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The screen is drawn by Cairo in memory; the window only shows it. A software renderer does that
    // without loading a GL driver, which would cost far more memory than the whole application.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    auto front = std::make_unique<WindowFrontEnd>(runner);
    const ui::Screen& screen = runner.window().screen();
    graphics::Size points = screen.bounds().size;
    int width = std::max(1, int(std::lround(points.width * zoom)));
    int height = std::max(1, int(std::lround(points.height * zoom)));
    front->mWindow =
        SDL_CreateWindow("Metrova", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    if (front->mWindow)
        front->mRenderer = SDL_CreateRenderer(front->mWindow, -1, SDL_RENDERER_SOFTWARE);
    if (front->mRenderer)
        front->mTexture =
            SDL_CreateTexture(front->mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              screen.pixelWidth(), screen.pixelHeight());
    if (!front->mTexture) {
        error = SDL_GetError();
        return nullptr;
    }
    return front;
}

WindowFrontEnd::~WindowFrontEnd() {
    if (mTexture)
        SDL_DestroyTexture(mTexture);
    if (mRenderer)
        SDL_DestroyRenderer(mRenderer);
    if (mWindow)
        SDL_DestroyWindow(mWindow);
    SDL_QuitSubSystem(
        SDL_INIT_VIDEO); // SDL keeps some state of its own until the last part of it is shut down.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

void WindowFrontEnd::present(ui::Window& window) {
    presentRect(window, window.lastRenderedRect());
}

void WindowFrontEnd::presentRect(ui::Window& window, const graphics::Rect& area) {
    cairo_surface_t* surface = window.surface();
    if (!surface)
        return;
    cairo_surface_flush(surface);
    const int pixelWidth = cairo_image_surface_get_width(surface);
    const int pixelHeight = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Only the part that was repainted goes to the window, on whole points so that the scaling
    // lines up with what is already shown.
    const double scale = window.screen().scale();
    const graphics::Rect points = (area.isEmpty() ? window.bounds() : area).integral();
    const int x0 = std::clamp(int(points.minX() * scale), 0, pixelWidth);
    const int y0 = std::clamp(int(points.minY() * scale), 0, pixelHeight);
    const int x1 = std::clamp(int(points.maxX() * scale), 0, pixelWidth);
    const int y1 = std::clamp(int(points.maxY() * scale), 0, pixelHeight);
    if (x1 <= x0 || y1 <= y0)
        return;
    const SDL_Rect source{x0, y0, x1 - x0, y1 - y0};
    // Cairo's ARGB32 is SDL's ARGB8888: both are native-endian 32-bit words.
    SDL_UpdateTexture(mTexture, &source, cairo_image_surface_get_data(surface) + y0 * stride + x0 * 4,
                      stride);
    int outWidth = 1, outHeight = 1;
    SDL_GetRendererOutputSize(mRenderer, &outWidth, &outHeight);
    const double fx = double(outWidth) / pixelWidth, fy = double(outHeight) / pixelHeight;
    const int dx0 = int(std::floor(x0 * fx)), dy0 = int(std::floor(y0 * fy));
    const SDL_Rect target{dx0, dy0, int(std::ceil(x1 * fx)) - dx0, int(std::ceil(y1 * fy)) - dy0};
    SDL_RenderCopy(mRenderer, mTexture, &source, &target);
    SDL_RenderPresent(mRenderer);
}

void WindowFrontEnd::pump(double seconds) {
    // Short waits at most, so that a termination signal or a call posted from another thread is seen soon.
    int ms = int(std::ceil(std::clamp(seconds, 0.0, 0.05) * 1000));
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, ms))
        return;
    handle(event);
    while (SDL_PollEvent(&event))
        handle(event);
}

graphics::Point WindowFrontEnd::toPoints(int x, int y) const {
    // From the window's actual size, which a window manager may have chosen differently.
    int width = 1, height = 1;
    SDL_GetWindowSize(mWindow, &width, &height);
    graphics::Size points = mRunner.screenSize();
    return {x * points.width / std::max(1, width), y * points.height / std::max(1, height)};
}

void WindowFrontEnd::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        mRunner.requestTermination();
        break;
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
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && !mMouseDown) {
            mMouseDown = true;
            // Keeps the finger's moves and its lifting while the pointer is outside the window.
            SDL_CaptureMouse(SDL_TRUE);
            mRunner.touch(0, ui::TouchPhase::Began, toPoints(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (mMouseDown)
            mRunner.touch(0, ui::TouchPhase::Moved, toPoints(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && mMouseDown) {
            mMouseDown = false;
            SDL_CaptureMouse(SDL_FALSE);
            mRunner.touch(0, ui::TouchPhase::Ended, toPoints(event.button.x, event.button.y));
        }
        break;
    }
}
