#include "app/WindowIcon.h"

#include <SDL.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"

namespace {

// Large enough for a dock on a high-density screen; the window manager scales it down elsewhere.
constexpr const char* kIconFile = "icons/metrova_128.png";

} // namespace

void setWindowIcon(SDL_Window* window) {
    const std::string path = foundation::Paths::bundleResource(kIconFile);
    const graphics::Image icon = graphics::Image::fromFile(path);
    if (!icon) {
        foundation::logDebug("no window icon: cannot read " + path);
        return;
    }
    const int w = icon.pixelWidth(), h = icon.pixelHeight();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return;
    SDL_LockSurface(surface);
    // The picture's pixels carry their colour multiplied by their alpha; the window's icon wants it
    // plain.
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < w; ++x) {
            const Uint32 p = icon.pixel(x, y);
            const Uint32 a = p >> 24;
            auto plain = [&](int shift) { return a ? (((p >> shift) & 0xff) * 255 + a / 2) / a : 0; };
            row[x] = a << 24 | plain(16) << 16 | plain(8) << 8 | plain(0);
        }
    }
    SDL_UnlockSurface(surface);
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}
