// The window a user sees: metrova runs in a real X window on its own Xvfb server, and what the server
// shows is captured. A window that presents nothing, or stops presenting while the level moves, or
// lacks the application's icon, fails.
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

#include "platform/graphics/Image.h"
#include "tests/platform/media/WavTestFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/support/XWindows.h"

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

// The first top-level window mapped on the server, or 0.
Window shownWindow(Display* display) {
    return testing_support::shownTopLevelWindow(display);
}

// Whether any top-level window is mapped on the server.
bool windowShown(Display* display) {
    return shownWindow(display) != 0;
}

// How the window's icon, which the window manager reads from its _NET_WM_ICON property (width,
// height, then plain ARGB pixels), differs from the application's icon in the bundle; empty when it
// is the same picture.
std::string iconDifference(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20, False,
                           XA_CARDINAL, &type, &format, &items, &after, &data) != Success ||
        !data)
        return "the window has no icon";
    std::unique_ptr<unsigned char, int (*)(void*)> held(data, XFree);
    // Format 32 comes as longs, one value each.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    const graphics::Image expected = graphics::Image::fromFile(METROVA_TEST_BUNDLE "/icons/metrova_128.png");
    if (format != 32 || items < 2 || values[0] != 128 || values[1] != 128 || items != 2 + 128 * 128 || !expected)
        return "the window's icon is not the 128-pixel picture";
    int differing = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const std::uint32_t shown = std::uint32_t(values[2 + y * 128 + x]), stored = expected.pixel(x, y);
            const std::uint32_t a = shown >> 24;
            bool same = a == stored >> 24;
            // The picture's pixels are premultiplied.
            for (int shift = 0; shift < 24 && same; shift += 8)
                same = std::abs(int(((shown >> shift) & 0xff) * a / 255) - int((stored >> shift) & 0xff)) <= 1;
            differing += !same;
        }
    return differing ? std::to_string(differing) + " pixels of the window's icon differ from the bundle's" : "";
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

TEST(WindowCapture, TheWindowShowsTheMeterWithItsIconAndFollowsTheLevel) {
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
    EXPECT_EQ(iconDifference(display, shownWindow(display)), "");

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
