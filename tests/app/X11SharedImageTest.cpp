// Pixels shown through the server's shared memory, on an X server of the test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "app/X11SharedImage.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/support/TestDisplay.h"

namespace {

int gXErrors = 0;
int countXError(Display*, XErrorEvent*) {
    ++gXErrors;
    return 0;
}

class X11SharedImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name;
        testing_support::openTestDisplay(mServer, name, mDisplay);
        if (!mDisplay)
            return;
        mPreviousHandler = XSetErrorHandler(countXError);
        gXErrors = 0;
        mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, kWidth, kHeight, 0, 0, 0);
        XSelectInput(mDisplay, mWindow, StructureNotifyMask);
        XMapWindow(mDisplay, mWindow);
        XEvent event;
        do
            XNextEvent(mDisplay, &event);
        while (event.type != MapNotify);
        mImage = X11SharedImage::create(mDisplay, mWindow, kWidth, kHeight);
        ASSERT_NE(mImage, nullptr);
    }
    void TearDown() override {
        mImage.reset();
        if (mDisplay) {
            XSetErrorHandler(mPreviousHandler);
            XCloseDisplay(mDisplay);
        }
    }
    void paint(int x, int y, int size, std::uint32_t colour) {
        for (int row = y; row < y + size; ++row)
            for (int column = x; column < x + size; ++column)
                std::memcpy(mImage->data() + row * mImage->stride() + column * 4, &colour, 4);
    }
    // The largest difference of a channel between what the window shows and the image's pixels.
    int worstDifference() {
        XImage* shown = XGetImage(mDisplay, mWindow, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        if (!shown)
            return 256;
        int worst = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                std::uint32_t drawn;
                std::memcpy(&drawn, mImage->data() + y * mImage->stride() + x * 4, 4);
                const auto pixel = std::uint32_t(XGetPixel(shown, x, y));
                for (int shift = 0; shift < 24; shift += 8)
                    worst = std::max(worst,
                                     std::abs(int((pixel >> shift) & 0xff) - int((drawn >> shift) & 0xff)));
            }
        XDestroyImage(shown);
        return worst;
    }

    static constexpr int kWidth = 64, kHeight = 32;
    testing_support::Child mServer;
    Display* mDisplay = nullptr;
    ::Window mWindow = 0;
    XErrorHandler mPreviousHandler = nullptr;
    std::unique_ptr<X11SharedImage> mImage;
};

// More frames than the server's 16-bit request numbers count, each sent in one write of its own, some
// faster than the server takes them: each is shown, and Xlib and
// the library beneath it still count the requests as the server does (a round trip, an event sent to
// the window, no error).
TEST_F(X11SharedImageTest, FramesPastTheServersRequestCountAreShownAndTheConnectionStaysWhole) {
    constexpr int kFrames = 3 * 65536 / 2;
    for (int frame = 0; frame < kFrames; ++frame) {
        const int x = (frame * 4) % kWidth, y = (frame / 16 * 4) % kHeight;
        paint(x, y, 4, 0x102030u + std::uint32_t(frame) * 0x010307u);
        mImage->put(x, y, 4, 4);
        if (frame % 3 == 0)
            mImage->put(0, 0, kWidth, 1);
        mImage->flush();
        // Early on, a part the server moves over others, and a wait for all of it to be done; then none
        // until the end, past twice the count (the last wait would not end if the replies were taken
        // for those of other requests).
        if (frame == 7) {
            mImage->moveShown(0, 0, kWidth, 4, 0, 8);
            mImage->put(0, 0, kWidth, kHeight);
            mImage->fence();
            EXPECT_EQ(worstDifference(), 0) << "frame " << frame;
        }
    }
    mImage->fence();
    EXPECT_EQ(worstDifference(), 0);

    XEvent sent{};
    sent.type = ClientMessage;
    sent.xclient.window = mWindow;
    sent.xclient.format = 32;
    sent.xclient.message_type = XInternAtom(mDisplay, "METROVA_TEST", False);
    XSendEvent(mDisplay, mWindow, False, NoEventMask, &sent);
    XSync(mDisplay, False);
    XEvent received{};
    do
        XNextEvent(mDisplay, &received);
    while (received.type != ClientMessage);
    EXPECT_EQ(received.xclient.message_type, sent.xclient.message_type);
    EXPECT_EQ(gXErrors, 0);
    EXPECT_EQ(xcb_connection_has_error(XGetXCBConnection(mDisplay)), 0);
}

} // namespace
