/*
 * Tests the pop-up kit, one group of tests per pop-up: the arrow frame, the help bubbles, the
 * anchored action menu and the message box, plus a check that every pop-up is opaque. The frame
 * tests replace the bundle's frame image with a small synthetic one, so that cap sizes and arrow
 * placement can be read off exact colours and exact points. The menu and message-box tests drive
 * their subjects with synthetic taps and virtual-clock advances and record what the delegates
 * hear. A shown message box keeps itself alive, so tests hold it only through a weak_ptr and watch
 * that pointer expire after the fade-out.
 */
#include "tests/common/PopupKitFixture.h"

#include "platform/graphics/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "common/ActionView.h"
#include "common/CustomAlertView.h"
#include "common/TooltipView.h"
#include "common/UIBorderView.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestSupport.h"

#include <cmath>

using graphics::Point;
using graphics::Rect;
using graphics::Size;
using namespace testsupport;

namespace {

// --- the arrow frame ----------------------------------------------------------------------------

// A frame image at scale 2 with c0 = 10, c1 = 14, c2 = 34, c3 = 38 and a content inset of 12 points:
// red everywhere except the arrow piece of each edge strip, which is blue.
graphics::Image syntheticFrame() {
    // The pixel rows are the 96 x 96 image plus a one-pixel marker border on every side. At scale
    // 2 each edge strip is 20 pixels (10 points) deep, and each arrow piece spans pixels 28 to 67,
    // that is points 14 to 34, 20 points long.
    const int w = 96, h = 96;
    std::vector<std::vector<uint32_t>> rows(h + 2, std::vector<uint32_t>(w + 2, kClear));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool alongTop = y < 20 && x >= 28 && x < 68, alongLeft = x < 20 && y >= 28 && y < 68;
            const bool alongBottom = y >= h - 20 && x >= 28 && x < 68,
                       alongRight = x >= w - 20 && y >= 28 && y < 68;
            rows[size_t(y + 1)][size_t(x + 1)] =
                alongTop || alongLeft || alongBottom || alongRight ? kBlue : kRed;
        }
    // The top marker row's black runs are pixels 20 to 27 and 68 to 75, each shifted by one for
    // the border; the tests read them back as a corner cap of 10 points and an arrow cap of 20.
    for (int i = 20; i <= 27; ++i)
        rows[0][size_t(i + 1)] = kBlack;
    for (int i = 68; i <= 75; ++i)
        rows[0][size_t(i + 1)] = kBlack;
    // The bottom marker row's run starts 24 pixels in, which is 12 points at scale 2 and matches
    // the expected content cap of 12.
    for (int i = 24; i <= 70; ++i)
        rows[h + 1][size_t(i + 1)] = kBlack;
    return imageFromPixels(rows, 2);
}

class BorderViewTest : public PopupKitTest {
protected:
    void useSyntheticFrame() {
        // This must run before any UIBorderView is created, so that the frame loads the synthetic
        // image from the overriding bundle instead of the real one.
        ASSERT_TRUE(syntheticFrame().writePNG(mBundle.file("tooltip_background_2x.png")));
        foundation::Paths::setBundleOverride(mBundle.path());
    }
    testing_support::TempDir mBundle;
};

TEST_F(BorderViewTest, ReadsItsCapsFromTheMarkerRowsAndDrawsTheArrowWhereTheFractionSays) {
    useSyntheticFrame();
    auto border = UIBorderView::create({0, 0, 200, 100}, AnchorTop, 0.5f);
    EXPECT_FLOAT_EQ(border->getCornerCapSize(), 10);
    EXPECT_FLOAT_EQ(border->getArrowCapSize(), 20);
    EXPECT_FLOAT_EQ(border->getContentCapSize(), 12);
    EXPECT_EQ(border->frameBitmap().pixelWidth(), 96); // one pixel of marker border trimmed
    // Before any anchor position is set, the view reports (0, 0).
    EXPECT_EQ(border->getAnchorPosition(), (Point{0, 0}));

    // AnchorTop at fraction 0.5 with width 200 puts the arrow tip at x 100 of the frame, so the
    // origin becomes (150 - 100, 300): the frame hangs below the point.
    border->setAnchorPosition({150, 300});
    EXPECT_EQ(border->frame(), Rect(50, 300, 200, 100));

    root->addSubview(border);
    // Moving the frame back to the origin makes window points and frame points the same for the
    // pixel checks.
    border->setFrame({0, 0, 200, 100});
    // S = 80: the arrow piece covers x 90 to 110 of the top strip only.
    EXPECT_EQ(pixelAt({100, 5}), kBlue);
    EXPECT_EQ(pixelAt({88, 5}), kRed);
    EXPECT_EQ(pixelAt({112, 5}), kRed);
    // The bottom strip's middle and the left strip stay red, so only the top edge, where the
    // anchor is, draws its arrow piece.
    EXPECT_EQ(pixelAt({100, 95}), kRed);
    EXPECT_EQ(pixelAt({5, 50}), kRed);
}

TEST_F(BorderViewTest, PutsTheArrowOnThePointFromEveryEdge) {
    useSyntheticFrame();
    struct Case {
        int type;
        float fraction;
        Point expectedOrigin; // for the point (150, 300) and bounds 200 x 100
    };
    // Traced tip offset along the edge is corner + arrow/2 + fraction × (length - 2 × corner -
    // arrow). For AnchorTop at 0.0 that is 10 + 10 + 0 = 20, giving origin x 150 - 20 = 130. For
    // AnchorLeft at 0.5 it is 20 + 0.5 × 60 = 50, giving y 250. AnchorNone and the unknown type 7
    // put the origin on the point.
    const Case cases[] = {
        {AnchorTop, 0.5f, {50, 300}},    {AnchorTop, 0.0f, {130, 300}},  {AnchorTop, 1.0f, {-30, 300}},
        {AnchorBottom, 0.5f, {50, 200}}, {AnchorLeft, 0.5f, {150, 250}}, {AnchorRight, 0.5f, {-50, 250}},
        {AnchorRight, 0.0f, {-50, 280}}, {AnchorNone, 0.5f, {150, 300}}, {7, 0.5f, {150, 300}},
    };
    for (const Case& c : cases) {
        auto border = UIBorderView::create({0, 0, 200, 100}, c.type, c.fraction);
        border->setAnchorPosition({150, 300});
        EXPECT_EQ(border->frame().origin, c.expectedOrigin) << "type " << c.type << " at " << c.fraction;
        EXPECT_EQ(border->frame().size, (Size{200, 100}));
    }
}

// Kept inside a 300 x 300 superview (4 points from its edges), a frame slides along its arrow's edge
// and the arrow slides back so that its tip stays on the point; a point too near the edge for the
// arrow keeps the arrow on it, and the frame then leaves the area only as far as it must.
TEST_F(BorderViewTest, KeptInsideItsSuperviewTheFrameSlidesAndTheArrowStaysOnThePoint) {
    useSyntheticFrame();
    auto area = ui::View::create({0, 0, 300, 300});
    // Worked example for the first case: unslid, the frame's x is 150, which would end at 350,
    // past 296. It slides to 96, so the tip sits 154 from the left and arrowPos becomes (154 - 20)
    // / 160 = 0.8375. In the AnchorRight case the tip would need to sit above the arrow's lowest
    // reach, so the frame stays at y -10.
    struct Case {
        int type;
        float fraction;
        Point point;
        Rect expected;
        float arrowPos;
    } cases[] = {
        {AnchorTop, 0.5f, {250, 50}, {96, 50, 200, 100}, 0.8375f},   // slides left
        {AnchorTop, 0.75f, {40, 50}, {4, 50, 200, 100}, 0.1f},       // slides right
        {AnchorBottom, 0.5f, {150, 250}, {50, 150, 200, 100}, 0.5f}, // fits: unchanged
        {AnchorLeft, 0.5f, {20, 270}, {20, 196, 200, 100}, 0.9f},    // slides up
        {AnchorRight, 0.0f, {280, 10}, {80, -10, 200, 100}, 0.0f},   // the arrow wins
        {AnchorNone, 0.0f, {250, 250}, {96, 196, 200, 100}, 0.0f},   // both ways
    };
    for (const Case& c : cases) {
        auto border = UIBorderView::create({0, 0, 200, 100}, c.type, c.fraction);
        border->setKeepsInsideSuperview(true);
        border->setAnchorPosition(c.point);
        area->addSubview(border);
        EXPECT_EQ(border->frame(), c.expected) << "type " << c.type << " at " << c.fraction;
        EXPECT_NEAR(border->arrowPos(), c.arrowPos, 1e-5) << "type " << c.type;
        // The requested fraction is kept unchanged; only arrowPos follows the slide.
        EXPECT_FLOAT_EQ(border->getAnchorPos(), c.fraction);
        // AnchorNone has no arrow, so there is no tip to check.
        if (c.type != AnchorNone) {
            EXPECT_NEAR(border->arrowTip().x, c.point.x, 0.5) << "type " << c.type;
            EXPECT_NEAR(border->arrowTip().y, c.point.y, 0.5) << "type " << c.type;
        }
    }
    // Drawn where it now points, no longer in the middle of its edge.
    auto border = UIBorderView::create({0, 0, 200, 100}, AnchorTop, 0.5f);
    border->setKeepsInsideSuperview(true);
    border->setAnchorPosition({root->bounds().width() - 50, 0});
    root->addSubview(border);
    // This guard makes sure the arrow really moved toward the right before the pixels are
    // compared.
    ASSERT_GT(border->arrowPos(), 0.6f);
    // The blue arrow piece is drawn under the tip, and the frame's middle, where the arrow would
    // sit unslid, is red.
    EXPECT_EQ(pixelAt({border->arrowTip().x, 5}), kBlue);
    EXPECT_EQ(pixelAt({border->frame().midX(), 5}), kRed);
}

TEST_F(BorderViewTest, WithoutItsImageIsAnEmptyBoxWithZeroCaps) {
    // The temporary directory holds no frame image, so the frame has nothing to load.
    foundation::Paths::setBundleOverride(mBundle.path()); // an empty bundle
    auto border = UIBorderView::create({0, 0, 60, 40}, AnchorTop, 0.5f);
    EXPECT_EQ(border->getCornerCapSize(), 0);
    EXPECT_EQ(border->getArrowCapSize(), 0);
    EXPECT_FALSE(border->frameBitmap());
    root->setBackgroundColor(graphics::Color::white());
    root->addSubview(border);
    // With no bitmap the frame draws nothing, and the root's white shows at its centre.
    EXPECT_EQ(pixelAt({30, 20}), kWhite);
}

TEST_F(PopupKitTest, TheBundleFrameGrowsWithTheDeviceClass) {
    struct Case {
        const char* device;
        float corner, arrow, content;
    };
    // The iphone6plus values are 4/3 of the iphone values, and the ipad values are twice them.
    const Case cases[] = {{"iphone", 14, 16, 15},
                          {"iphone6plus", 14 * 4 / 3.f, 16 * 4 / 3.f, 15 * 4 / 3.f},
                          {"ipad", 28, 32, 30}};
    for (const Case& c : cases) {
        // Each case rebuilds the window and loads that device's dimensions before the frame is
        // created.
        useDevice(c.device);
        auto border = UIBorderView::create({0, 0, 100, 100}, AnchorNone, 0);
        EXPECT_NEAR(border->getCornerCapSize(), c.corner, 0.01) << c.device;
        EXPECT_NEAR(border->getArrowCapSize(), c.arrow, 0.01) << c.device;
        EXPECT_NEAR(border->getContentCapSize(), c.content, 0.01) << c.device;
    }
}

// --- help bubbles ---------------------------------------------------------------------------------

TEST_F(PopupKitTest, TooltipFitsItsLinesAndPointsItsArrowAtThePoint) {
    auto one = TooltipView::create("Tap for info & settings", AnchorTop, 0.5f, {100, 200});
    auto two = TooltipView::create("Tap for info\n& settings", AnchorBottom, 0.5f, {100, 200});
    const double inset = one->getContentCapSize();
    const graphics::Font font = one->messageLabel()->font();
    EXPECT_EQ(font.name(), "EurostileLT");
    // The two-line bubble's width is its widest line, rounded up, plus the content inset on both
    // sides.
    const double wide = std::ceil(graphics::measureText("Tap for info", font).width);
    EXPECT_NEAR(two->bounds().width(), wide + 2 * inset, 1);
    const double line = one->bounds().height() - 2 * inset;
    // Two lines are expected to take twice the one-line text height, within 2 points.
    EXPECT_NEAR(two->bounds().height() - 2 * inset, 2 * line, 2);
    EXPECT_EQ(one->messageLabel()->frame().origin, (Point{inset, inset}));
    // The bubble takes no touches, so taps reach whatever lies beneath it.
    EXPECT_FALSE(one->isUserInteractionEnabled());
    // Top arrow: the bubble hangs below the point, centred on it; bottom arrow: above it.
    EXPECT_EQ(one->frame().minY(), 200);
    EXPECT_NEAR(one->frame().midX(), 100, 0.01);
    EXPECT_EQ(two->frame().maxY(), 200);
}

// A bubble beside a point near the screen's edge wraps its text at words to stay on the screen.
TEST_F(PopupKitTest, TooltipWrapsItsTextToStayInsideTheView) {
    const double width = root->bounds().width();
    auto free = TooltipView::create("Tap to start/stop the tool", AnchorLeft, 0.5f, {10, 100});
    root->addSubview(free);
    const double oneLine = free->bounds().height();
    // Placed here, the unwrapped bubble, which extends right from its left-edge arrow, would
    // overrun the screen by half its width.
    auto tight = TooltipView::create("Tap to start/stop the tool", AnchorLeft, 0.5f,
                                     {width - free->bounds().width() / 2, 100});
    root->addSubview(tight);
    EXPECT_LE(tight->frame().maxX(), width - UIBorderView::kEdgeMargin);
    EXPECT_GT(tight->bounds().height(), oneLine);
    EXPECT_NEAR(tight->arrowTip().y, 100, 0.5);
    // The bubble does not slide away from the point; it wraps to a taller box instead, so its left
    // edge stays where the arrow is.
    EXPECT_EQ(tight->frame().minX(), width - free->bounds().width() / 2);
}

// --- the action menu ------------------------------------------------------------------------------

struct RecordingMenuDelegate : ActionViewDelegate {
    // Records every action id in the order the menu reports them.
    void actionView(ActionView&, int actionId) override { chosen.push_back(actionId); }
    std::vector<int> chosen;
};

class ActionViewTest : public PopupKitTest {
protected:
    std::shared_ptr<ActionView> openMenu(std::vector<std::string> titles) {
        const Rect area = root->bounds();
        // Traced with a root 320 points wide and a GENERAL_PICKER_WIDTH of 280, the margin is (320
        // - 280) / 2 = 20, which centres the menu.
        const int margin = int(area.width() - dimensInt("GENERAL_PICKER_WIDTH")) / 2;
        auto menu = ActionView::create(area, margin, margin, {area.midX(), 120}, std::move(titles));
        menu->setDelegate(delegate);
        root->addSubview(menu);
        // One frame lays the menu out before any test taps it.
        frame();
        return menu;
    }
    // The centre is converted to window coordinates because tap sends window points.
    Point centreOf(const ui::View& view) { return view.convertPointToView(view.bounds().center(), nullptr); }
    std::shared_ptr<RecordingMenuDelegate> delegate = std::make_shared<RecordingMenuDelegate>();
};

TEST_F(ActionViewTest, ReportsTheChosenButtonAndTheDimmedAreaAsClose) {
    auto menu = openMenu(ActionView::getStandardActionTitles());
    auto border = menu->borderView();
    // The frame holds the three button subviews, tagged 1 to 3.
    ASSERT_EQ(border->subviews().size(), 3u);
    auto middle = std::static_pointer_cast<ui::Button>(border->viewWithTag(2));
    EXPECT_EQ(middle->currentTitle(), "Clear Graph");

    tap(centreOf(*middle));
    tap({5, root->bounds().maxY() - 5}); // the dimmed area
    // Between two buttons, on the frame itself.
    const Rect first = border->viewWithTag(1)->frame();
    tap(border->convertPointToView(
        {first.midX(), first.maxY() + dimensInt("ACTION_VIEW_SPACE_BTW_BUTTONS") / 2.0}, nullptr));
    // The middle button and the dimmed area give the two recorded ids, in that order. The tap
    // between buttons adds none.
    EXPECT_EQ(delegate->chosen, (std::vector<int>{1, 2}));
    EXPECT_EQ(menu->superview(), root) << "the delegate removes the menu, never the menu itself";
}

TEST_F(ActionViewTest, FrameHangsFromTheAnchorAndFitsItsButtons) {
    auto menu = openMenu({"A", "B", "C"});
    auto border = menu->borderView();
    const int c = int(border->getCornerCapSize());
    const Rect last = border->viewWithTag(3)->frame();
    EXPECT_EQ(border->frame().minY(), 120);
    const int margin = int(root->bounds().width() - dimensInt("GENERAL_PICKER_WIDTH")) / 2;
    EXPECT_EQ(border->frame().width(), int(root->bounds().width()) - 2 * margin);
    // The frame ends one corner cap below its last button, and each button is inset by a corner
    // cap on both sides.
    EXPECT_EQ(border->frame().height(), int(last.maxY()) + c);
    EXPECT_EQ(last.minX(), c);
    EXPECT_EQ(last.width(), border->frame().width() - 2 * c);
    EXPECT_FLOAT_EQ(border->getAnchorPos(), 0.5f);
    EXPECT_EQ(border->getAnchorType(), AnchorTop);

    auto narrow = ActionView::create({0, 0, 320, 400}, 20, 20, {160, 50}, {});
    EXPECT_FLOAT_EQ(narrow->borderView()->getAnchorPos(), 0.5f);
    // With no titles the frame shrinks to a single corner cap in height.
    EXPECT_EQ(narrow->borderView()->frame().height(), int(narrow->borderView()->getCornerCapSize()));
    auto offCentre = ActionView::create({0, 0, 320, 400}, 20, 20, {80, 50}, {});
    // The frame spans x 20 to 300, so the point at x 80 lies 60 into its 280 points of width.
    EXPECT_FLOAT_EQ(offCentre->borderView()->getAnchorPos(), 60 / 280.f);
}

TEST_F(ActionViewTest, WithoutADelegateTapsDoNothing) {
    auto menu = openMenu(ActionView::getStandardActionTitles());
    // An empty delegate is set, so the taps below have no one to report to.
    menu->setDelegate({});
    tap({5, root->bounds().maxY() - 5});
    tap(centreOf(*menu->borderView()->viewWithTag(1)));
    EXPECT_TRUE(delegate->chosen.empty());
    EXPECT_EQ(menu->superview(), root);
}

// --- the message box ------------------------------------------------------------------------------

struct RecordingAlertDelegate : CustomAlertViewDelegate {
    // Besides the index, records whether the box's view is still in a window when the delegate
    // hears of the press.
    void alertView(CustomAlertView& alert, int buttonIndex) override {
        dismissed.push_back(buttonIndex);
        stillInWindow = alert.view()->window() != nullptr;
    }
    std::vector<int> dismissed;
    bool stillInWindow = false;
};

class CustomAlertViewTest : public PopupKitTest {
protected:
    // Only a weak_ptr is returned, so the local shared_ptr dies here and any later expiry shows
    // that the box released itself.
    std::weak_ptr<CustomAlertView> showBox(const std::string& message, std::vector<std::string> titles) {
        auto alert = CustomAlertView::create(message, titles, root);
        alert->setDelegate(delegate);
        alert->show();
        // Half a second lets the box finish appearing before the test taps it.
        advance(0.5);
        return alert; // the box keeps itself alive while shown
    }
    Point buttonCentre(const std::weak_ptr<CustomAlertView>& alert, int index) {
        // This assumes the box is still alive; lock() returns null once it has released itself.
        auto button = alert.lock()->alertFrame()->viewWithTag(kAlertButtonTagBase + index);
        return button->convertPointToView(button->bounds().center(), nullptr);
    }
    std::shared_ptr<RecordingAlertDelegate> delegate = std::make_shared<RecordingAlertDelegate>();
};

TEST_F(CustomAlertViewTest, ReportsThePressedButtonOnceTheBoxHasFadedOut) {
    // Index 0 is "OK" and index 1 is "Cancel"; each pass shows a fresh box.
    for (int pressed : {0, 1}) {
        delegate->dismissed.clear();
        auto alert =
            showBox("This will clear all the history.\n\nDo you want to continue?", {"OK", "Cancel"});
        ASSERT_FALSE(alert.expired());
        EXPECT_FALSE(alert.lock()->view()->isHidden());
        tap(buttonCentre(alert, pressed));
        EXPECT_TRUE(delegate->dismissed.empty()) << "reported before the fade-out ended";
        advance(0.5);
        EXPECT_EQ(delegate->dismissed, (std::vector<int>{pressed}));
        EXPECT_TRUE(delegate->stillInWindow) << "the delegate hears of it before the box goes";
        EXPECT_TRUE(alert.expired()) << "the box lets itself go after the fade-out";
        // This fixture adds nothing else to root, so the box's view was the only subview.
        EXPECT_TRUE(root->subviews().empty());
    }
}

TEST_F(CustomAlertViewTest, ASecondPressDuringTheFadeOutReportsNothingMore) {
    auto alert = showBox("Reset?", {"OK", "Cancel"});
    const Point ok = buttonCentre(alert, 0), cancel = buttonCentre(alert, 1);
    tap(ok);
    // At 0.05 s the fade-out has only begun, and the box is still on screen.
    advance(0.05);
    // The frame is still under the finger while it fades: press again, on either button.
    alert.lock()->dismiss(*std::static_pointer_cast<ui::Control>(
        alert.lock()->alertFrame()->viewWithTag(kAlertButtonTagBase + 1)));
    tap(ok);
    tap(cancel);
    advance(1.0);
    // Only the first press, on OK, reaches the delegate; the later dismiss and taps report
    // nothing.
    EXPECT_EQ(delegate->dismissed, (std::vector<int>{0}));
    EXPECT_TRUE(alert.expired());
}

TEST_F(CustomAlertViewTest, LaysOutMessageAndButtonsBetweenItsMargins) {
    for (const char* device : {"iphone", "ipad"}) {
        useDevice(device);
        auto alert =
            CustomAlertView::create("Your device does not have this sensor!", {"OK", "Cancel"}, root);
        // T is the top margin, M the space between message and buttons, and B the space between
        // buttons.
        const double T = dimensInt("ALERT_VIEW_TOP_MARGIN"),
                     M = dimensInt("ALERT_VIEW_MESSAGE_AND_BUTTON_SPACE"),
                     B = dimensInt("ALERT_VIEW_BUTTON_AND_BUTTON_SPACE");
        auto box = alert->alertFrame();
        auto label = alert->messageLabel();
        const Rect first = box->viewWithTag(kAlertButtonTagBase)->frame();
        const Rect second = box->viewWithTag(kAlertButtonTagBase + 1)->frame();
        EXPECT_EQ(label->frame().minY(), T) << device;
        EXPECT_LE(label->frame().width(), box->bounds().width() - 2 * M) << device;
        EXPECT_EQ(first.minY(), int(M + label->frame().maxY())) << device;
        EXPECT_EQ(second.minY(), first.minY() + B + first.height()) << device;
        // On an iPad the box ends 5 points lower than on an iPhone.
        EXPECT_EQ(box->bounds().height(), second.maxY() + M + (gIsIpad ? 5 : 0)) << device;
        EXPECT_EQ(first.width(), int(box->bounds().width() - 2 * box->getCornerCapSize())) << device;
        EXPECT_NEAR(box->frame().midX(), root->bounds().midX(), 0.5) << device;
        EXPECT_NEAR(box->frame().midY(), root->bounds().midY(), 0.5) << device;
        // The box's full-size view covers all of root, which is what takes touches meant for views
        // beneath it.
        EXPECT_EQ(alert->view()->frame(), root->bounds()) << device;
        EXPECT_TRUE(alert->view()->isHidden()) << "built hidden";
    }
}

TEST_F(CustomAlertViewTest, TakesEveryTouchWhileShown) {
    bool pressed = false;
    auto below = ui::View::create<ui::Button>({0, 0, 60, 40});
    below->addTarget(ui::ControlEventTouchUpInside, [&](ui::Control&) { pressed = true; });
    root->addSubview(below);
    auto alert = showBox("Close me", {"Close"});
    // This tap lands on the centre of the button beneath the box.
    tap({30, 20});
    EXPECT_FALSE(pressed);
    EXPECT_TRUE(delegate->dismissed.empty());
    EXPECT_FALSE(alert.expired());
    // Only its button closes it.
    tap(buttonCentre(alert, 0));
    advance(0.5);
    EXPECT_EQ(delegate->dismissed, (std::vector<int>{0}));
    EXPECT_TRUE(alert.expired());
}

// --- all pop-ups -----------------------------------------------------------------------------------

// Help bubbles, the anchored menu and the message box over bright read-outs and over black: inside
// their frames they look the same, so nothing beneath shows through their text. At the device's own
// scale and in a window zoomed to 0.95, where the frame's pieces meet between pixels.
TEST_F(PopupKitTest, PopupsAreOpaqueInsideTheirFrames) {
    // The ipad case runs at zoom 0.95, so piece edges fall between pixels.
    for (const auto& [device, zoom] : {std::pair{"iphone6", 1.0}, {"iphone6plus", 1.0}, {"ipad", 0.95}}) {
        SCOPED_TRACE(testing::Message() << device << " at zoom " << zoom);
        useDevice(device, zoom);
        auto backdrop = ui::View::create(root->bounds());
        root->addSubview(backdrop);
        auto tooltip = TooltipView::create("Tap to reset max value", AnchorBottom, 0.5f, {160, 200});
        root->addSubview(tooltip);
        const Rect area = root->bounds();
        const int margin = int(area.width() - dimensInt("GENERAL_PICKER_WIDTH")) / 2;
        auto menu = ActionView::create(area, margin, margin, {area.midX(), 220},
                                       ActionView::getStandardActionTitles());
        root->addSubview(menu);
        auto alert = CustomAlertView::create("Do you want to continue?", {"OK"}, root);
        alert->show();
        advance(1);
        // Recolours the backdrop under every pop-up, then renders and captures the window.
        auto shown = [&](const graphics::Color& beneath) {
            backdrop->setBackgroundColor(beneath);
            window->render();
            return window->snapshot();
        };
        // Any pixel that differs between the two captures lets the backdrop show through.
        const graphics::Image overWhite = shown(graphics::Color::white()),
                              overBlack = shown(graphics::Color::black());
        const double s = window->screen().scale();
        for (const UIBorderView* frame : {static_cast<UIBorderView*>(tooltip.get()), menu->borderView().get(),
                                          alert->alertFrame().get()}) {
            // Past the outline, across the lines where the frame's pieces meet.
            const double in = frame->getCornerCapSize() - 2;
            // The frame is converted to window points and shrunk by two points less than its
            // corner cap on each side.
            const Rect inside = frame->convertRectToView(frame->bounds(), nullptr).insetBy(in, in);
            int seen = 0;
            // Ceiling on the low edges and truncation on the high edges limit the scan to whole
            // pixels inside the area.
            for (int y = int(std::ceil(inside.minY() * s)); y < int(inside.maxY() * s); ++y)
                for (int x = int(std::ceil(inside.minX() * s)); x < int(inside.maxX() * s); ++x)
                    if (overWhite.pixel(x, y) != overBlack.pixel(x, y) && seen++ < 3)
                        ADD_FAILURE() << "see-through at " << x << "," << y;
        }
        // The box keeps itself alive while shown: close it with its button.
        auto ok = std::dynamic_pointer_cast<ui::Control>(alert->alertFrame()->viewWithTag(kAlertButtonTagBase));
        ASSERT_TRUE(ok);
        // Closing the box lets it release itself before the next device rebuilds the window.
        alert->dismiss(*ok);
        advance(1);
    }
}

} // namespace
