// The tool menu's chain of animations on the virtual clock, its OK and flashlight presses, its LED
// labels, and pictures of the open menu on each device class (menu-<device>.png in the build folder).
#include "tests/menu/MenuFixture.h"

#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "common/Dimens.h"
#include "common/HoleScreenView.h"
#include "common/SoundEffects.h"
#include "tests/support/FakeSoundOutput.h"
#include "tests/support/Pixels.h"

namespace {

// The menu, writing down each named step as it ends: when, and whether the wheel was busy then.
class RecordingMenuView : public MenuView {
public:
    struct Step {
        std::string name;
        double at;
        bool busy;
    };
    void animationStopped(const std::string& identifier, bool finished) override {
        steps.push_back({identifier, foundation::RunLoop::main().now(), wheel()->isAnimating()});
        MenuView::animationStopped(identifier, finished);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& s : steps)
            out.push_back(s.name);
        return out;
    }
    std::vector<Step> steps;
};

class MenuChainTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        recording = std::make_shared<RecordingMenuView>();
        recording->initWithFrameAndBounds(root->bounds(), {});
        menu = recording;
        root->addSubview(menu);
        frame();
    }
    double at(const std::string& name) {
        for (const auto& s : recording->steps)
            if (s.name == name)
                return s.at - mStart;
        return -1;
    }
    void pressOK() { tapView(*wheel().okButton()); }
    std::shared_ptr<RecordingMenuView> recording;
    double mStart = 0;
};

TEST_F(MenuChainTest, OpeningRunsItsStepsInOrderAndFreesTheWheelLast) {
    EXPECT_EQ(menu->alpha(), 0);
    mStart = mClock->now();
    menu->show();
    EXPECT_TRUE(wheel().isAnimating());
    advance(1.0);
    pressOK(); // while the iris is still closed
    EXPECT_TRUE(wheel().isAnimating());
    advance(0.6);
    EXPECT_EQ(recording->names(),
              (std::vector<std::string>{"menuDidOpaque", "menuDidTransitionOpen", "shutterDidOpen"}));
    EXPECT_NEAR(at("menuDidOpaque"), 0.3, 0.06);
    EXPECT_NEAR(at("menuDidTransitionOpen"), 0.6, 0.08);
    // The pause before the iris is a timer, not a sleep: the frames go on meanwhile.
    EXPECT_NEAR(at("shutterDidOpen"), 1.3, 0.1);
    for (const auto& s : recording->steps)
        EXPECT_TRUE(s.busy) << s.name;
    EXPECT_FALSE(wheel().isAnimating());
    EXPECT_TRUE(host->precreated.empty()) << "OK while opening is ignored";
    EXPECT_EQ(host->hidden, 1);
    EXPECT_TRUE(menu->shutter()->blade(0)->isHidden());
    EXPECT_FALSE(menu->shutter()->fakeRim()->isHidden());
}

TEST_F(MenuChainTest, OKClosesTheMenuAndTheShellResumesTheChosenTool) {
    menu->show();
    advance(1.5);
    const int item = wheel().getCurrentItem();
    recording->steps.clear();
    mStart = mClock->now();
    pressOK();
    advance(0.3);
    EXPECT_EQ(host->precreated, std::vector<int>{item});
    EXPECT_TRUE(wheel().isAnimating());
    pressOK(); // busy: ignored
    menu->onFlashlight();
    advance(1.2);
    EXPECT_EQ(recording->names(),
              (std::vector<std::string>{"shutterDidClose", "menuDidTransitionClose", "menuDidTransparent"}));
    EXPECT_NEAR(at("shutterDidClose"), 0.5, 0.08);
    EXPECT_NEAR(at("menuDidTransitionClose"), 0.85, 0.12);
    EXPECT_NEAR(at("menuDidTransparent"), 1.15, 0.16);
    for (const auto& s : recording->steps)
        EXPECT_TRUE(s.busy) << s.name;
    EXPECT_EQ(host->precreated, std::vector<int>{item});
    EXPECT_EQ(host->resumed, 1);
    EXPECT_FALSE(wheel().isAnimating());
    EXPECT_EQ(menu->superview(), nullptr);

    // Shown again, it opens as before and keeps its wheel where it was.
    recording->steps.clear();
    root->addSubview(menu);
    menu->show();
    advance(1.5);
    EXPECT_EQ(recording->names().size(), 3u);
    EXPECT_EQ(wheel().getCurrentItem(), item);
}

TEST_F(MenuChainTest, TheFlashlightButtonPicksTheFlashlightWhateverTheWheelShows) {
    menu->show();
    advance(1.5);
    tapView(*menu->flashlightButton());
    advance(0.1);
    EXPECT_EQ(host->precreated, std::vector<int>{ToolFlashlight});
    EXPECT_EQ(menu->nameLabel()->text(), "Decibel");
}

TEST_F(MenuChainTest, EachMovementSoundsOnlyWhenSoundsAreOn) {
    auto output = std::make_shared<testing_support::FakeSoundOutput>();
    media::soundOutputFacility().chooseBackend(output);
    initSoundEffects();
    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto& p : output->played())
            out.push_back(p.path.substr(p.path.rfind('/') + 1));
        return out;
    };
    for (bool on : {false, true}) {
        gSettings->set(kGeneralSoundEnable, foundation::Value(on));
        output->finishAll();
        const std::size_t before = output->played().size();
        root->addSubview(menu);
        menu->show();
        advance(1.5);
        tap(onWheel(240, wheel().wheel()->bounds().width() / 2 - 22)); // two items on
        advance(0.6);
        pressOK();
        advance(1.5);
        std::vector<std::string> played = names();
        played.erase(played.begin(), played.begin() + std::ptrdiff_t(before));
        if (!on)
            EXPECT_TRUE(played.empty());
        else
            EXPECT_EQ(played, (std::vector<std::string>{"menu_slided.wav", "menu_shutter_move.wav",
                                                        "menu_item_rotated.wav", "menu_item_rotated.wav",
                                                        "menu_ok_button_clicked.wav", "menu_shutter_move.wav",
                                                        "menu_slided.wav"}));
    }
    releaseSoundEffects();
    media::soundOutputFacility().choose(nullptr);
}

TEST_F(MenuTest, TheFlashlightAsLastToolShowsItsNumberAndName) {
    gSettings->set(kGeneralLastUsedTool, foundation::Value(ToolFlashlight));
    makeMenu();
    EXPECT_EQ(wheel().getCurrentItem(), ToolFlashlight);
    EXPECT_EQ(menu->codeLabel()->text(), "15");
    EXPECT_EQ(menu->nameLabel()->text(), "Flashlight");
    for (int stored : {15, -1, 99}) {
        gSettings->set(kGeneralLastUsedTool, foundation::Value(stored));
        auto other = MenuView::create(root->bounds());
        EXPECT_EQ(other->wheel()->getCurrentItem(), 0) << stored;
        EXPECT_EQ(other->nameLabel()->text(), "Protractor");
    }
    menu->updateLabels(15);
    EXPECT_EQ(menu->codeLabel()->text(), "15");
}

TEST_F(MenuTest, EachNameIsFittedFromTheConfiguredSize) {
    gUseLedFont = false;
    gDigitFontName = graphics::Font::systemFont(10).name();
    gDimens.set("MENU_LED_TOOL_NAME_FONT_SIZE", foundation::Value(30));
    makeMenu();
    menu->updateLabels(3); // "Surface Level" does not fit at 30 points
    EXPECT_LT(menu->nameLabel()->font().pointSize(), 30);
    EXPECT_LE(graphics::measureText(menu->nameLabel()->text(), menu->nameLabel()->font()).width,
              menu->nameRect().width());
    menu->updateLabels(1); // "Ruler" does
    EXPECT_EQ(menu->nameLabel()->font().pointSize(), 30);
    EXPECT_EQ(menu->nameLabel()->frame(), menu->nameRect());
}

TEST_F(MenuTest, TheWheelStandsAtTheBottomAndTwentyPointsAboveItOnAnIpad) {
    for (const char* device : {"iphone", "iphone6", "iphone6plus", "ipad"}) {
        useMenuDevice(device);
        menu.reset();
        makeMenu();
        // Where the parts stand once they have slid in (a new menu keeps them away).
        const auto placed = [](const ui::View& v) {
            return graphics::Rect{v.center().x - v.bounds().width() / 2,
                                  v.center().y - v.bounds().height() / 2, v.bounds().width(),
                                  v.bounds().height()};
        };
        const graphics::Rect shutter = placed(*menu->shutter());
        EXPECT_NEAR(shutter.maxY(), root->bounds().height() - (gIsIpad ? 20 : 0), 0.01) << device;
        EXPECT_NEAR(shutter.midX(), std::round(root->bounds().width() / 2), 0.01) << device;
        EXPECT_EQ(menu->wheel()->center(), menu->shutter()->center()) << device;
        EXPECT_LE(shutter.width(), root->bounds().width()) << device;
        // The flashlight button lies between the LED screen and the wheel's rim.
        const graphics::Rect flash = placed(*menu->flashlightButton());
        EXPECT_GT(flash.minY(), placed(*menu->ledScreen()).maxY()) << device;
        EXPECT_LT(flash.maxY(), shutter.minY() + menu->wheel()->rimOffset()) << device;
    }
}

class StopLog : public ui::View, public AnimationStopDelegate {
public:
    void animationStopped(const std::string& identifier, bool finished) override {
        stops.push_back(identifier + (finished ? "" : ":stopped"));
    }
    std::vector<std::string> stops;
};

TEST_F(MenuTest, AnInterruptedIrisTurnsBackFromWhereItsBladesAreSeen) {
    auto parent = ui::View::create<StopLog>(root->bounds());
    root->addSubview(parent);
    auto shutter = ui::View::create<ShutterView>({0, 0, 310, 310});
    parent->addSubview(shutter);
    frame();
    const auto angle = [&](int k) {
        const auto t = shutter->blade(k)->presentationTransform();
        return std::atan2(t.b, t.a);
    };
    shutter->openShutter();
    advance(0.25);
    const double seen = angle(1);
    EXPECT_LT(seen, ShutterView::bladeAngle(1, false) - 0.1);
    EXPECT_GT(seen, ShutterView::bladeAngle(1, true) + 0.1);
    shutter->closeShutter();
    frame();
    EXPECT_NEAR(angle(1), seen, 0.05) << "no jump to either end";
    advance(0.6);
    for (int k = 0; k < ShutterView::kBladeCount; ++k)
        EXPECT_NEAR(std::remainder(angle(k) - ShutterView::bladeAngle(k, false), 2 * std::numbers::pi), 0,
                    1e-6);
    EXPECT_EQ(parent->stops, (std::vector<std::string>{"shutterDidOpen:stopped", "shutterDidClose"}));

    // Without a superview the end reaches no one.
    shutter->removeFromSuperview();
    shutter->openShutter();
    advance(0.6);
    EXPECT_EQ(parent->stops.size(), 2u);
}

// --- pictures ------------------------------------------------------------------------------------

class MenuSnapshotTest : public MenuTest, public ::testing::WithParamInterface<const char*> {
protected:
    // How many device pixels of the shutter's window (inside its 140-point frame) change when a plate
    // under the shutter turns from red to green.
    int pixelsSeenThrough(ui::View& shutter) {
        auto plate = ui::View::create<ui::View>(shutter.frame());
        shutter.superview()->insertSubviewBelowSubview(plate, &shutter);
        const auto pictureOn = [&](graphics::Color colour) {
            plate->setBackgroundColor(colour);
            window->render();
            return window->snapshot();
        };
        const graphics::Image onRed = pictureOn(graphics::Color::rgb255(255, 0, 0));
        const graphics::Image onGreen = pictureOn(graphics::Color::rgb255(0, 255, 0));
        plate->removeFromSuperview();
        const double scale = window->screen().scale(), radius = 136;
        const graphics::Point c = shutter.convertPointToView(shutter.bounds().center(), nullptr);
        int seen = 0;
        for (int y = int((c.y - radius) * scale); y <= int((c.y + radius) * scale); ++y)
            for (int x = int((c.x - radius) * scale); x <= int((c.x + radius) * scale); ++x) {
                const double dx = (x + 0.5) / scale - c.x, dy = (y + 0.5) / scale - c.y;
                seen += dx * dx + dy * dy <= radius * radius &&
                        !testsupport::near(onRed.pixel(x, y), onGreen.pixel(x, y));
            }
        return seen;
    }
    // How far blade k is seen turned from its closed angle, in radians.
    static double turnFromClosed(const ui::View& blade, int k) {
        const auto t = blade.presentationTransform();
        return std::remainder(std::atan2(t.b, t.a) - ShutterView::bladeAngle(k, false), 2 * std::numbers::pi);
    }
};

// The bare shutter: opaque as made and when closed again after opening, wide open when open.
TEST_P(MenuSnapshotTest, TheShutterIsOpaqueWhileClosed) {
    useMenuDevice(GetParam());
    auto parent = ui::View::create<ui::View>(root->bounds());
    root->addSubview(parent);
    auto shutter = ui::View::create<ShutterView>({0, 0, 310, 310});
    parent->addSubview(shutter);
    frame();
    EXPECT_EQ(pixelsSeenThrough(*shutter), 0) << "as made";
    shutter->openShutter();
    advance(0.6);
    EXPECT_GT(pixelsSeenThrough(*shutter), 10000) << "open";
    shutter->closeShutter();
    advance(0.6);
    EXPECT_EQ(pixelsSeenThrough(*shutter), 0) << "closed again";
}

TEST_P(MenuSnapshotTest, TheOpenMenu) {
    useMenuDevice(GetParam());
    makeMenu();
    menu->show();
    // Half way through the iris's opening, for the blades.
    advance(0.7 + 0.25);
    window->render();
    ASSERT_TRUE(window->snapshot().writePNG(std::string(METROVA_TEST_BINARY_DIR) + "/menu-" + GetParam() +
                                            "-iris.png"));
    advance(0.6);
    // A turn by a finger, so the picture shows the highlight off the stored tool.
    drag(arc(0, 60, wheel().wheel()->bounds().width() / 2 - 22));
    advance(0.5);
    window->render();
    const std::string file = std::string(METROVA_TEST_BINARY_DIR) + "/menu-" + GetParam() + ".png";
    ASSERT_TRUE(window->snapshot().writePNG(file)) << file;
    // The LED name is lit: some pixel of its label is bluish and bright.
    const graphics::Image picture = window->snapshot();
    const double scale = window->screen().scale();
    const graphics::Rect name = menu->nameLabel()->convertRectToView(menu->nameLabel()->bounds(), nullptr);
    int lit = 0;
    for (int x = int(name.minX() * scale); x < int(name.maxX() * scale); x += 2)
        for (int y = int(name.minY() * scale); y < int(name.maxY() * scale); y += 2) {
            const uint32_t v = picture.pixel(x, y);
            if ((v & 0xff) > 150 && ((v >> 16) & 0xff) < (v & 0xff))
                ++lit;
        }
    EXPECT_GT(lit, 5);
    // The menu covers the screen with its tiles; the wheel's window shows the face, not the backdrop.
    EXPECT_EQ(pixelAt({2, 2}) >> 24, 0xffu);
}

// The closed iris hides the wheel: nothing under its window shows through, the point where the six
// blades meet included. The snapshot of the menu at that moment is menu-<device>-closed.png.
TEST_P(MenuSnapshotTest, TheClosedIrisHidesTheWheel) {
    useMenuDevice(GetParam());
    makeMenu();
    menu->show();
    // Slid in, the iris not yet opening.
    advance(0.7);
    const auto& shutter = menu->shutter();
    ASSERT_TRUE(shutter->presentationTransform().isIdentity());
    ASSERT_FALSE(shutter->blade(0)->isHidden());
    for (int k = 0; k < ShutterView::kBladeCount; ++k)
        ASSERT_NEAR(turnFromClosed(*shutter->blade(k), k), 0, 1e-6) << "blade " << k;
    window->render();
    ASSERT_TRUE(window->snapshot().writePNG(std::string(METROVA_TEST_BINARY_DIR) + "/menu-" + GetParam() +
                                            "-closed.png"));
    EXPECT_EQ(pixelsSeenThrough(*shutter), 0);
}

INSTANTIATE_TEST_SUITE_P(DeviceClasses, MenuSnapshotTest,
                         ::testing::Values("iphone", "iphone6", "iphone6plus", "ipad"));

} // namespace
