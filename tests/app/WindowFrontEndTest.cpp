// The SDL window's keyboard, clipboard and screen saver, in this process on SDL's dummy driver:
// text input is off until a field takes the focus, typed and composed text reach the field, and the
// clipboard and the screen saver are the desktop's; the title carries the badge number.

#include <gtest/gtest.h>

#include <SDL.h>

#include "app/AppRunner.h"
#include "app/Options.h"
#include "app/WindowFrontEnd.h"
#include "common/LocalNotificationManager.h"
#include "platform/device/SimulatedTorchBackend.h"
#include "platform/device/TorchManager.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/services/LocalNotifications.h"
#include "platform/ui/Application.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PlaceholderHost.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/support/XWindows.h"

namespace {

class WindowFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No display is needed: SDL's dummy driver has windows, text input and a clipboard of its own.
        openWindow("dummy");
    }
    void openWindow(const char* driver) {
        if (const char* saved = std::getenv("SDL_VIDEODRIVER"))
            mSavedDriver = saved;
        setenv("SDL_VIDEODRIVER", driver, 1);
        foundation::Paths::setHomeOverride(mDir.path());
        foundation::resetSharedInstances();
        mOptions.virtualClock = true;
        mRunner = std::make_unique<AppRunner>(mOptions, mHost);
        std::string error;
        mFront = WindowFrontEnd::open(*mRunner, 1, error);
        if (!mFront)
            GTEST_SKIP() << "no SDL window: " << error;
        // As the application does: drawn at the window's own density.
        mRunner->setRenderScale(mFront->pixelScale());
        ASSERT_TRUE(mRunner->start(error)) << error;
        ASSERT_TRUE(mFront->attach(error)) << error;
    }
    void TearDown() override {
        mFront.reset();
        mRunner.reset();
        foundation::resetSharedInstances();
        foundation::Paths::setHomeOverride("");
        ui::LayerContext::setCurrent(nullptr);
        foundation::RunLoop::setMain(nullptr);
        if (mSavedDriver)
            setenv("SDL_VIDEODRIVER", mSavedDriver->c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    void push(SDL_Event event) {
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        mFront->pump(0);
    }
    void pushText(Uint32 type, const char* text, int start = 0) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_TEXTINPUT) {
            std::strncpy(event.text.text, text, sizeof event.text.text - 1);
        } else {
            std::strncpy(event.edit.text, text, sizeof event.edit.text - 1);
            event.edit.start = start;
        }
        push(event);
    }
    void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        push(event);
    }

    std::optional<std::string> mSavedDriver;
    testing_support::TempDir mDir;
    Options mOptions;
    PlaceholderHost mHost;
    std::unique_ptr<AppRunner> mRunner;
    std::unique_ptr<WindowFrontEnd> mFront;
};

TEST_F(WindowFrontEndTest, TextInputFollowsTheFocusAndReachesTheField) {
    EXPECT_FALSE(SDL_IsTextInputActive()) << "off from the start";
    ui::Window& window = mRunner->window();
    auto field = ui::View::create<ui::TextField>({20, 20, 200, 30});
    window.addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(SDL_IsTextInputActive());

    pushText(SDL_TEXTINPUT, "Gr");
    pushText(SDL_TEXTEDITING, "u\xCC\x88", 1); // an input method's preview
    EXPECT_EQ(field->markedText(), "u\xCC\x88");
    pushText(SDL_TEXTINPUT, "\xC3\xBC");
    pushText(SDL_TEXTINPUT, "sse");
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_HOME);
    pushKey(SDLK_a); // a letter without Ctrl is text, which SDL sends apart
    EXPECT_EQ(field->text(), "Grüss");
    EXPECT_EQ(field->caretPosition(), 0u);

    // Ctrl+A, Ctrl+C copy to the desktop's clipboard; Ctrl+V pastes from it.
    pushKey(SDLK_a, KMOD_LCTRL);
    pushKey(SDLK_c, KMOD_LCTRL);
    char* copied = SDL_GetClipboardText();
    EXPECT_STREQ(copied, "Grüss");
    SDL_free(copied);
    SDL_SetClipboardText(" und Gruß");
    pushKey(SDLK_END);
    pushKey(SDLK_v, KMOD_RCTRL);
    EXPECT_EQ(field->text(), "Grüss und Gruß");

    pushKey(SDLK_RETURN);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowFrontEndTest, IdleTimerReachesTheScreenSaver) {
    auto& app = ui::Application::shared();
    app.setIdleTimerDisabled(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    app.setIdleTimerDisabled(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

} // namespace

namespace {

TEST_F(WindowFrontEndTest, TheTitleShowsTheBadgeNumber) {
    auto* notifications = mRunner->notifications();
    ASSERT_NE(notifications, nullptr);
    EXPECT_EQ(mFront->title(), "Metrova");
    notifications->setBadgeNumber(2);
    EXPECT_EQ(mFront->title(), "Metrova (2)");
    // The application's own counter reaches the title through the service, as the delegate clears it
    // when the application comes forward.
    LocalNotificationManager::sharedInstance()->clearBadgeCount();
    EXPECT_EQ(mFront->title(), "Metrova");
}

TEST_F(WindowFrontEndTest, TheTitleShowsTheSimulatedTorch) {
    device::TorchManager torch(std::make_unique<device::SimulatedTorchBackend>());
    torch.setTorchModeOnWithLevel(0.4f);
    EXPECT_EQ(mFront->title(), "Metrova - torch on 40%");
    mRunner->notifications()->setBadgeNumber(2);
    torch.setTorchMode(device::TorchMode::Off);
    EXPECT_EQ(mFront->title(), "Metrova (2) - torch off");
}

} // namespace

namespace {

// Remembers every touch it is given, and where (window points).
class TouchRecorder : public ui::View {
public:
    struct Seen {
        ui::TouchPhase phase;
        graphics::Point location;
    };
    void touchBegan(const ui::Touch& touch) override { mSeen.push_back({touch.phase, touch.location}); }
    void touchMoved(const ui::Touch& touch) override { mSeen.push_back({touch.phase, touch.location}); }
    void touchEnded(const ui::Touch& touch) override { mSeen.push_back({touch.phase, touch.location}); }
    std::vector<Seen> mSeen;
};

// The window on an X server of its own, the pointer driven as the server reports it: a press, moves
// with the button down and the release, each an event the server sends to the window.
class WindowPointerTest : public WindowFrontEndTest {
protected:
    void SetUp() override {
        if (!testing_support::xvfbInstalled())
            GTEST_SKIP() << "no Xvfb (package xvfb)";
        const int number = testing_support::startXvfb(mServer);
        ASSERT_GE(number, 0) << "Xvfb could not be started";
        const std::string name = ":" + std::to_string(number);
        if (const char* saved = std::getenv("DISPLAY"))
            mSavedDisplay = saved;
        setenv("DISPLAY", name.c_str(), 1);
        mDisplay = XOpenDisplay(name.c_str());
        ASSERT_NE(mDisplay, nullptr);
        openWindow("x11");
        ASSERT_NE(mFront, nullptr);
        mFront->show();
        mRecorder = ui::View::create<TouchRecorder>(mRunner->window().bounds());
        mRunner->window().addSubview(mRecorder);
        mWindow = testing_support::shownTopLevelWindow(mDisplay);
        ASSERT_NE(mWindow, 0u);
        // SDL takes a press that comes right after the window gains the focus for the click that gave
        // it, and drops it.
        SDL_Delay(50);
        deliver();
    }
    void TearDown() override {
        mRecorder.reset();
        WindowFrontEndTest::TearDown();
        if (mDisplay)
            XCloseDisplay(mDisplay);
        if (mSavedDisplay)
            setenv("DISPLAY", mSavedDisplay->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    // The pointer moved by the server, as a mouse moves it.
    void move(int x, int y) {
        XWarpPointer(mDisplay, 0, mWindow, 0, 0, 0, 0, x, y);
        XSync(mDisplay, False);
    }
    // A button's press or release sent to the window: SDL places it where it last saw the pointer.
    void button(int type) {
        XEvent event{};
        event.type = type;
        event.xbutton.window = mWindow;
        event.xbutton.root = DefaultRootWindow(mDisplay);
        event.xbutton.button = Button1;
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.same_screen = True;
        XSendEvent(mDisplay, mWindow, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                   &event);
        XSync(mDisplay, False);
    }
    // Input taken and delivered, as the run loop does between frames.
    void deliver() {
        for (int i = 0; i < 5; ++i) {
            mFront->pump(0.02);
            mRunner->step();
        }
    }

    // The touches the view saw, in their order: each phase and place.
    void expectSeen(const std::vector<std::pair<ui::TouchPhase, graphics::Point>>& expected) const {
        ASSERT_EQ(mRecorder->mSeen.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(mRecorder->mSeen[i].phase, expected[i].first) << i;
            EXPECT_EQ(mRecorder->mSeen[i].location.x, expected[i].second.x) << i;
            EXPECT_EQ(mRecorder->mSeen[i].location.y, expected[i].second.y) << i;
        }
    }

    testing_support::Child mServer;
    Display* mDisplay = nullptr;
    ::Window mWindow = 0;
    std::optional<std::string> mSavedDisplay;
    std::shared_ptr<TouchRecorder> mRecorder;
};

// The moves of a held button are read from the server's queue by the front end itself; each reaches
// the view in its order, and the release lands where they left the pointer, though SDL saw none of
// them. Moves several to a wakeup, and a release right behind them, lose nothing.
TEST_F(WindowPointerTest, MovesWithTheButtonDownReachTheViewAndTheReleaseLandsWhereTheyEnd) {
    using ui::TouchPhase;
    move(100, 200);
    deliver();
    button(ButtonPress);
    deliver();
    move(100, 210);
    deliver();
    move(100, 230);
    move(104, 250);
    deliver();
    move(110, 260);
    button(ButtonRelease);
    deliver();
    const std::vector<std::pair<TouchPhase, graphics::Point>> expected = {
        {TouchPhase::Began, {100, 200}}, {TouchPhase::Moved, {100, 210}}, {TouchPhase::Moved, {100, 230}},
        {TouchPhase::Moved, {104, 250}}, {TouchPhase::Moved, {110, 260}}, {TouchPhase::Ended, {110, 260}}};
    expectSeen(expected);

    // A press after that, the pointer still where the moves left it, starts there too; moves with the
    // button up are SDL's again.
    mRecorder->mSeen.clear();
    button(ButtonPress);
    button(ButtonRelease);
    move(50, 60);
    deliver();
    button(ButtonPress);
    button(ButtonRelease);
    deliver();
    ASSERT_EQ(mRecorder->mSeen.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const graphics::Point at = i < 2 ? graphics::Point{110, 260} : graphics::Point{50, 60};
        EXPECT_EQ(mRecorder->mSeen[i].location.x, at.x) << i;
        EXPECT_EQ(mRecorder->mSeen[i].location.y, at.y) << i;
    }
}

// A release that comes in one read with moves behind it goes on to SDL before them: the touch ends where
// the pointer was, and the moves after it, the button up, reach no view.
TEST_F(WindowPointerTest, AReleaseBeforeMovesInOneReadEndsTheTouchWhereThePointerWas) {
    using ui::TouchPhase;
    move(100, 200);
    deliver();
    button(ButtonPress);
    deliver();
    move(100, 220);
    deliver();
    button(ButtonRelease);
    move(120, 240);
    move(130, 250);
    deliver();
    const std::vector<std::pair<TouchPhase, graphics::Point>> expected = {
        {TouchPhase::Began, {100, 200}}, {TouchPhase::Moved, {100, 220}}, {TouchPhase::Ended, {100, 220}}};
    expectSeen(expected);
}

// A window that something else gives another size (a window manager, the user dragging its corner):
// the pointer, the moves taken from the server's queue and the press and release that SDL reports
// alike, is placed by the size the window has at the time, before and after the change.
TEST_F(WindowPointerTest, ThePointerFollowsTheWindowsSizeWhenItChanges) {
    using ui::TouchPhase;
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(mDisplay, mWindow, &attributes), 0);
    const int width = attributes.width, height = attributes.height;
    const graphics::Size points = mRunner->window().bounds().size;
    struct Step {
        int windowWidth, windowHeight; // the window's size for the drag, in window units
        int x, y;                      // where the pointer is pressed, then moved by (4, 20) and let go
    };
    for (const Step& step : {Step{width, height, 100, 200}, Step{2 * width, 2 * height, 300, 500},
                             Step{width, 3 * height / 2, 60, 90}}) {
        XResizeWindow(mDisplay, mWindow, unsigned(step.windowWidth), unsigned(step.windowHeight));
        XSync(mDisplay, False);
        deliver();
        mRecorder->mSeen.clear();
        move(step.x, step.y);
        deliver();
        button(ButtonPress);
        deliver();
        move(step.x + 4, step.y + 20);
        deliver();
        button(ButtonRelease);
        deliver();
        const double sx = points.width / step.windowWidth, sy = points.height / step.windowHeight;
        const graphics::Point down{step.x * sx, step.y * sy}, moved{(step.x + 4) * sx, (step.y + 20) * sy};
        const std::vector<std::pair<TouchPhase, graphics::Point>> expected = {
            {TouchPhase::Began, down}, {TouchPhase::Moved, moved}, {TouchPhase::Ended, moved}};
        ASSERT_EQ(mRecorder->mSeen.size(), expected.size()) << step.windowWidth << "x" << step.windowHeight;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(mRecorder->mSeen[i].phase, expected[i].first) << i;
            EXPECT_DOUBLE_EQ(mRecorder->mSeen[i].location.x, expected[i].second.x)
                << step.windowWidth << " " << i;
            EXPECT_DOUBLE_EQ(mRecorder->mSeen[i].location.y, expected[i].second.y)
                << step.windowHeight << " " << i;
        }
    }
}

// A list scrolled by whole pixels on a window that the server shows whole: the server moves what the
// window shows, only the parts repainted are sent, and the window shows what a fresh drawing shows.
TEST_F(WindowPointerTest, AListScrolledByTheServerShowsWhatAFreshDrawingShows) {
    ui::Window& window = mRunner->window();
    ASSERT_TRUE(window.movesShownPixels()) << "the server never said the window is shown whole";
    auto list = ui::View::create<ui::ScrollView>({20, 40, 300, 500});
    list->setClipsToBounds(true);
    list->setBackgroundColor(graphics::Color(0.1, 0.1, 0.3));
    list->setContentSize({300, 3000});
    for (int i = 0; i < 100; ++i) {
        auto row = ui::View::create({10, i * 30.0 + 3, 200 + (i % 7) * 10.0, 24});
        row->setBackgroundColor(graphics::Color(0.2 + 0.006 * i, 0.3 + 0.05 * (i % 9), 0.9 - 0.006 * i));
        list->addSubview(row);
    }
    window.addSubview(list);
    window.render();
    mFront->present(window);
    int moves = 0;
    double y = 0;
    for (int frame = 0; frame < 40; ++frame) {
        list->setContentOffset({0, y += 1 + frame % 5});
        // A row over the list changes now and then, the server's move under it; now and then all of
        // the list, more than the copies the parts are sent from hold before they are used again.
        if (frame % 9 == 4)
            list->subviews()[std::size_t(frame / 3)]->setBackgroundColor(graphics::Color(1, 0.3, 0.1));
        if (frame % 10 == 7)
            list->setBackgroundColor(graphics::Color(0.1, 0.1 + 0.01 * frame, 0.3));
        window.render();
        moves += window.lastShownMove().has_value();
        mFront->present(window);
    }
    EXPECT_GE(moves, 30);

    auto fresh = [&] {
        ui::Renderer::setCachesEnabled(false);
        ui::LayerContext::current().markAllDirty();
        window.render();
        ui::Renderer::setCachesEnabled(true);
        return window.snapshot();
    }();
    // The frames come faster than the server takes them, as they may on a busy machine. It shows
    // them in its own time: what it shows is read until it matches, or for a second.
    int worst = 0;
    for (int attempt = 0; attempt < 50; ++attempt) {
        XImage* image = XGetImage(mDisplay, mWindow, 0, 0, unsigned(fresh.pixelWidth()),
                                  unsigned(fresh.pixelHeight()), AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        worst = 0;
        for (int py = 0; py < fresh.pixelHeight(); ++py)
            for (int px = 0; px < fresh.pixelWidth(); ++px) {
                const auto shown = std::uint32_t(XGetPixel(image, px, py));
                const std::uint32_t drawn = fresh.pixel(px, py);
                for (int shift = 0; shift < 24; shift += 8)
                    worst = std::max(worst,
                                     std::abs(int((shown >> shift) & 0xff) - int((drawn >> shift) & 0xff)));
            }

        XDestroyImage(image);
        if (worst <= 3)
            break;
        SDL_Delay(20);
    }
    EXPECT_LE(worst, 3);
}

// The wait between frames, on a window of an X server, ends as soon as something comes: a call posted
// from another thread (run by the next step), or input from the server; else it lasts as long as asked.
TEST_F(WindowPointerTest, TheWaitEndsForAPostFromAnotherThreadAndForInput) {
    using Clock = std::chrono::steady_clock;
    auto waited = [&](auto&& during) {
        const auto start = Clock::now();
        std::thread other(during);
        mFront->pump(1.0);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        other.join();
        return seconds;
    };
    bool ran = false;
    const double forPost = waited([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        foundation::RunLoop::main().post([&] { ran = true; });
    });
    EXPECT_LT(forPost, 0.8);
    mRunner->step();
    EXPECT_TRUE(ran);

    const double forInput = waited([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        button(ButtonPress);
    });
    EXPECT_LT(forInput, 0.8);
    mRunner->step();
    EXPECT_EQ(mRecorder->mSeen.size(), 1u);
    button(ButtonRelease);
    deliver();

    const double forNothing = waited([] {});
    EXPECT_GE(forNothing, 0.9);
}

// An event already in SDL's queue as the wait begins (queued by a handler, by SDL itself, or from
// another thread) is handled by that pump, without waiting for the server to send anything: with the
// button up or held down, where the pointer's moves are taken apart from SDL.
TEST_F(WindowPointerTest, AnEventSdlHoldsIsHandledWithoutWaiting) {
    struct Case {
        bool fromAnotherThread, buttonHeld;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "another thread " << c.fromAnotherThread << ", button held " << c.buttonHeld);
        for (const Uint8 change : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}) {
            if (c.buttonHeld) {
                button(ButtonPress);
                deliver();
            }
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = change;
            if (c.fromAnotherThread)
                std::thread([&] { SDL_PushEvent(&event); }).join();
            else
                SDL_PushEvent(&event);
            mFront->pump(1.0);
            EXPECT_EQ(mRunner->isInBackground(), change == SDL_WINDOWEVENT_MINIMIZED);
            if (c.buttonHeld) {
                button(ButtonRelease);
                deliver();
            }
        }
    }
}

} // namespace
