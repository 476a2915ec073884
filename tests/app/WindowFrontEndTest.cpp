// The SDL window's keyboard, clipboard and screen saver, in this process on SDL's dummy driver:
// text input is off until a field takes the focus, typed and composed text reach the field, and the
// clipboard and the screen saver are the desktop's; the title carries the badge number.

#include <gtest/gtest.h>

#include <SDL.h>

#include "app/AppRunner.h"
#include "app/Options.h"
#include "app/WindowFrontEnd.h"
#include "platform/device/SimulatedTorchBackend.h"
#include "platform/device/TorchManager.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/services/LocalNotifications.h"
#include "platform/ui/Application.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "common/LocalNotificationManager.h"
#include "tests/support/PlaceholderHost.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

class WindowFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No display is needed: SDL's dummy driver has windows, text input and a clipboard of its own.
        if (const char* driver = std::getenv("SDL_VIDEODRIVER"))
            mSavedDriver = driver;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        foundation::Paths::setHomeOverride(mDir.path());
        foundation::resetSharedInstances();
        mOptions.virtualClock = true;
        mRunner = std::make_unique<AppRunner>(mOptions, mHost);
        std::string error;
        mFront = WindowFrontEnd::open(*mRunner, 1, error);
        if (!mFront)
            GTEST_SKIP() << "no SDL window: " << error;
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
