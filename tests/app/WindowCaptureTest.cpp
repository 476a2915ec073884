// The window a user sees: metrova runs in a real X window on its own Xvfb server, and what the server
// shows is captured. A window that presents nothing, or stops presenting while the level moves, fails.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "tests/platform/media/WavTestFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;
using testing_support::Child;
using testing_support::environmentWith;
using testing_support::startXvfb;
using testing_support::TempDir;

struct Capture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

Capture captureRoot(Display* display) {
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    Capture capture{attributes.width, attributes.height, {}};
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return {};
    capture.pixels.reserve(std::size_t(capture.width) * capture.height);
    for (int y = 0; y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x)
            capture.pixels.push_back(std::uint32_t(XGetPixel(image, x, y)) & 0xffffff);
    XDestroyImage(image);
    return capture;
}

std::size_t colourCount(const Capture& capture) {
    return std::unordered_set<std::uint32_t>(capture.pixels.begin(), capture.pixels.end()).size();
}

std::size_t changedPixels(const Capture& a, const Capture& b) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i < std::min(a.pixels.size(), b.pixels.size()); ++i)
        changed += a.pixels[i] != b.pixels[i];
    return changed;
}

// Whether any top-level window is mapped on the server.
bool windowShown(Display* display) {
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return false;
    bool shown = false;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            shown = true;
    }
    if (children)
        XFree(children);
    return shown;
}

// A level that jumps between quiet and loud every 0.4 s, so the needle, read-outs and graph move.
std::vector<std::int16_t> steppedNoise() {
    std::vector<std::int16_t> samples(44100 * 4);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const int amplitude = (i / 17640) % 2 ? 20000 : 200;
        samples[i] = std::int16_t(int(state >> 16) % (2 * amplitude + 1) - amplitude);
    }
    return samples;
}

TEST(WindowCapture, TheWindowShowsTheMeterAndFollowsTheLevel) {
    TempDir home;
    testing_support::writeWav16(home.file("stepped.wav"), steppedNoise());
    ASSERT_EQ(mkdir(home.file("run").c_str(), 0700), 0);

    Child server;
    const int number = startXvfb(server);
    ASSERT_GE(number, 0) << "Xvfb could not be started (package xvfb)";
    const std::string displayName = ":" + std::to_string(number);

    Child metrova;
    ASSERT_TRUE(metrova.spawn({METROVA_TEST_BINARY_DIR "/metrova", "--audio-file", home.file("stepped.wav")},
                              environmentWith({"DISPLAY=" + displayName, "SDL_VIDEODRIVER=x11",
                                               "SDL_AUDIODRIVER=dummy", "METROVA_HOME=" + home.path(),
                                               "XDG_RUNTIME_DIR=" + home.file("run")})));

    std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(displayName.c_str()), XCloseDisplay);
    ASSERT_NE(connection, nullptr);
    Display* display = connection.get();
    auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!windowShown(display) && metrova.running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(metrova.running()) << "metrova ended before its window was shown";
    ASSERT_TRUE(windowShown(display)) << "no window within 30 s";

    // The first frames, then the level's next steps: each capture is compared with the first.
    std::this_thread::sleep_for(2s);
    const Capture first = captureRoot(display);
    ASSERT_FALSE(first.pixels.empty());
    EXPECT_GE(colourCount(first), 200u) << "the window shows a flat picture";
    std::size_t mostChanged = 0;
    for (int i = 0; i < 6; ++i) {
        std::this_thread::sleep_for(300ms);
        mostChanged = std::max(mostChanged, changedPixels(first, captureRoot(display)));
    }
    EXPECT_GE(mostChanged, 500u) << "the window does not change while the level does";
}

// The window appears with the application's first frame in it, not black until the launch is over.
TEST(WindowCapture, TheWindowShowsTheApplicationFromTheMomentItIsMapped) {
    TempDir home;
    ASSERT_EQ(mkdir(home.file("run").c_str(), 0700), 0);
    Child server;
    const int number = startXvfb(server);
    ASSERT_GE(number, 0) << "Xvfb could not be started (package xvfb)";
    const std::string displayName = ":" + std::to_string(number);
    std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(displayName.c_str()), XCloseDisplay);
    ASSERT_NE(connection, nullptr);
    Display* display = connection.get();

    Child metrova;
    ASSERT_TRUE(metrova.spawn(
        {METROVA_TEST_BINARY_DIR "/metrova"},
        environmentWith({"DISPLAY=" + displayName, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                         "METROVA_HOME=" + home.path(), "XDG_RUNTIME_DIR=" + home.file("run")})));
    // Watched closely: the picture is taken as soon as the window is there.
    auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!windowShown(display) && metrova.running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(windowShown(display)) << "no window within 30 s";
    const Capture first = captureRoot(display);
    EXPECT_GE(colourCount(first), 200u) << "the window was shown before the application had drawn into it";
}

} // namespace
