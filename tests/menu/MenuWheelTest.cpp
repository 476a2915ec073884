// The wheel's angle arithmetic as tables, and the wheel driven by a finger: drags, snapping, taps and
// the slots that carry fourteen items on six places.
#include "tests/menu/MenuFixture.h"

#include "platform/ui/ImageView.h"

#include <limits>

namespace {

// Pi as a double, used to turn the degree tables below into radians. The tables treat
// MenuWheel::kSlice as one sixth of a turn: a full turn of 2π lands on item 6.
constexpr double kWheelPi = std::numbers::pi;
constexpr float kSlice = MenuWheel::kSlice;

// --- arithmetic ----------------------------------------------------------------------------------

TEST(MenuWheelArithmetic, ScreenPieceOfFingerAngle) {
    // Pieces count counter-clockwise from the top, each 60 degrees wide and centred on its direction.
    const struct {
        double degrees;
        int piece;
    } cases[] = {{0, 0},     {29.9, 0},  {30.1, 5},  {60, 5},    {89.9, 5},  {90.1, 4},
                 {149.9, 4}, {150.1, 3}, {180, 3},   {209.9, 3}, {210.1, 2}, {269.9, 2},
                 {270.1, 1}, {329.9, 1}, {330.1, 0}, {359.9, 0}};
    // Each degree value becomes radians before the call, and a failure prints the degrees. The
    // cases sit 0.1 degree either side of each odd multiple of 30, which pins each piece border.
    for (const auto& c : cases)
        EXPECT_EQ(MenuWheel::getPieceIndexFromAngle(float(c.degrees * kWheelPi / 180)), c.piece) << c.degrees;
}

// Item and slot both come from rounding the angle to whole slices, then wrapping into 0..13 and
// 0..5. For example, -15 slices gives item 13, because -15 + 28 = 13, and slot 3, because -15 + 18
// = 3. 14 slices gives item 0 but slot 2, so the two counts drift apart until 84 slices.
TEST(MenuWheelArithmetic, ItemAndSlotOfFaceAngle) {
    // Non-finite angles must still yield a usable index: both map to item 0 in slot 0.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        float angle;
        int item, slot;
    } cases[] = {
        {0, 0, 0},
        {kSlice, 1, 1},
        {9 * kSlice, 9, 3},
        {13 * kSlice, 13, 1},
        {14 * kSlice, 0, 2}, // where the flashlight stands when it was the last tool: item 0's place
        {-kSlice, 13, 5},
        {-15 * kSlice, 13, 3},
        {float(2 * kWheelPi), 6, 0},  // one full turn clockwise
        {float(-2 * kWheelPi), 8, 0}, // and anticlockwise
        {0.49f * kSlice, 0, 0},
        {0.5f * kSlice, 1, 1}, // halves go away from zero
        {-0.5f * kSlice, 13, 5},
        {84 * kSlice, 0, 0}, // the common multiple of 14 and 6
        {nan, 0, 0},
        {inf, 0, 0},
    };
    for (const auto& c : cases) {
        // The failure message prints the angle in slices, the unit the table is written in.
        EXPECT_EQ(MenuWheel::getItemIndexFromAngle(c.angle), c.item) << c.angle / kSlice;
        EXPECT_EQ(MenuWheel::getSlotIndexFromAngle(c.angle), c.slot) << c.angle / kSlice;
    }
    // Halves round away from zero on both sides, as they do for the indices: 2.5 slices snaps to 3
    // and -2.5 to -3.
    EXPECT_FLOAT_EQ(MenuWheel::snappedAngle(2.5f * kSlice), 3 * kSlice);
    EXPECT_FLOAT_EQ(MenuWheel::snappedAngle(-2.5f * kSlice), -3 * kSlice);
}

// The zones are 30 degrees wide and shifted by 15, so the zone is floor((degrees + 15) / 30)
// wrapped into 0..11. For example, -15.1 gives floor(-0.003) = -1, which wraps to 11. 345.1 gives
// 360.1 / 30 = 12.003, which wraps to 0.
TEST(MenuWheelArithmetic, PreloadZones) {
    // Odd zones: the face is between 15 and 45 degrees past a rest angle.
    const struct {
        double degrees;
        int zone;
    } cases[] = {{0, 0},  {14.9, 0},  {15, 1},     {44.9, 1},  {45, 2}, {60, 2},
                 {76, 3}, {-14.9, 0}, {-15.1, 11}, {345.1, 0}, {360, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MenuWheel::getPreloadIndexWithAngle(float(c.degrees * kWheelPi / 180)), c.zone)
            << c.degrees;
}

// A tap on piece p selects the current item plus 0, 1, 2, 3, -2 or -1, wrapped into 0..13: piece 1
// from item 13 gives 0, and piece 4 from 0 gives 12. Piece 3 names the item three ahead but takes
// 0 steps, so a tap there turns nothing.
TEST(MenuWheelArithmetic, TapOnAPieceSelectsTheItemShownThere) {
    const struct {
        int piece, current, item, steps;
    } cases[] = {{0, 5, 5, 0},  {1, 5, 6, 1},  {2, 5, 7, 2},  {3, 5, 8, 0},   {4, 5, 3, -2},
                 {5, 5, 4, -1}, {1, 13, 0, 1}, {2, 13, 1, 2}, {4, 0, 12, -2}, {5, 0, 13, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(MenuWheel::updateMenuItemIndexWithPieceIndex(c.piece, c.current), c.item) << c.piece;
        EXPECT_EQ(MenuWheel::stepsOfPiece(c.piece), c.steps) << c.piece;
    }
}

// --- the face ------------------------------------------------------------------------------------

class WheelFaceTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The face is built alone, with an empty rect and no menu, so only its slot bookkeeping is
        // tested.
        face = ui::View::create<WheelView>(graphics::Rect{});
    }
    // The item a slot shows (and whether highlighted), or -1 for an empty slot.
    std::pair<int, bool> shown(int slot) {
        // Items are identified by image storage, not pixels: the slot must hold the very image
        // that iconOfItem returns.
        const graphics::Image& image = face->slot(slot)->image().image;
        for (int item = 0; item < WheelView::kItemCount; ++item)
            for (bool h : {false, true})
                if (image && image.sameStorage(face->iconOfItem(item, h)))
                    return {item, h};
        // This covers both an empty slot and an image that is no item's icon.
        return {-1, false};
    }
    std::shared_ptr<WheelView> face;
};

// A new face fills five slots around slot 0: items 1 and 2 clockwise, 13 and 12 the other way,
// wrapping past 0. The opposite slot stays empty.
TEST_F(WheelFaceTest, ANewFaceShowsTheFirstItemAndItsNeighbours) {
    EXPECT_EQ(shown(0), std::make_pair(0, true));
    EXPECT_EQ(shown(1), std::make_pair(1, false));
    EXPECT_EQ(shown(2), std::make_pair(2, false));
    EXPECT_EQ(shown(5), std::make_pair(13, false));
    EXPECT_EQ(shown(4), std::make_pair(12, false));
    EXPECT_EQ(shown(3).first, -1);
    // The slots must not be found by the ViewTagToolView tag, neither directly nor by searching
    // the face.
    for (int k = 0; k < WheelView::kSlotCount; ++k)
        EXPECT_NE(face->slot(k)->tag(), int(ViewTagToolView)) << "a slot is no tool view";
    EXPECT_EQ(face->viewWithTag(ViewTagToolView), nullptr);
}

TEST_F(WheelFaceTest, AStepForwardPreloadsOppositeAndMovesTheHighlight) {
    // Item 5 goes to slot 5 and its neighbours wrap round the six slots: slot 0 holds 6 and slot 1
    // holds 7. Slot 2, opposite, stays empty until a preload.
    face->setSelectionWithItem(5, 5);
    EXPECT_EQ(shown(1), std::make_pair(7, false));
    EXPECT_EQ(shown(0), std::make_pair(6, false));
    EXPECT_EQ(shown(5), std::make_pair(5, true));
    EXPECT_EQ(shown(4), std::make_pair(4, false));
    EXPECT_EQ(shown(3), std::make_pair(3, false));
    // A forward preload fills the slot opposite the current one, (5 + 3) mod 6 = 2, with the item
    // three ahead, 5 + 3 = 8.
    face->preloadIconWithCurrentItem(5, 5, +1);
    EXPECT_EQ(shown(2), std::make_pair(8, false));
    // Moving the highlight to item 6 in slot 0 also clears it from slot 5.
    face->changeHighlightIconWithCurrentItem(6, 0, +1);
    EXPECT_EQ(shown(0), std::make_pair(6, true));
    EXPECT_EQ(shown(5), std::make_pair(5, false));
    // The same item again changes nothing, whatever piece comes with it.
    face->changeHighlightIconWithCurrentItem(6, 3, -1);
    EXPECT_EQ(shown(0), std::make_pair(6, true));
    EXPECT_EQ(face->currentPiece(), 0);
}

// Going forward, the preload puts 12 + 3 = 15, that is item 1, into slot 0 + 3. Going back, it
// puts 1 - 3 = -2, that is item 12, into slot 1 + 3. Both the item and the slot wrap.
TEST_F(WheelFaceTest, PreloadWrapsBothWays) {
    face->preloadIconWithCurrentItem(12, 0, +1);
    EXPECT_EQ(shown(3), std::make_pair(1, false));
    face->preloadIconWithCurrentItem(1, 1, -1);
    EXPECT_EQ(shown(4), std::make_pair(12, false));
}

TEST_F(WheelFaceTest, TheFlashlightsIndexReadsNoIconPastTheSprite) {
    // Item index 14, one past the last of the fourteen, is shown as item 0 in slot 2, with
    // neighbours 1 and 13.
    face->setSelectionWithItem(14, 2);
    EXPECT_EQ(shown(2), std::make_pair(0, true));
    EXPECT_EQ(shown(3), std::make_pair(1, false));
    EXPECT_EQ(shown(1), std::make_pair(13, false));
    face->changeHighlightIconWithCurrentItem(1, 3, +1);
    EXPECT_EQ(shown(2), std::make_pair(0, false));
    EXPECT_EQ(shown(3), std::make_pair(1, true));
}

// --- the wheel under a finger ----------------------------------------------------------------------

class WheelTouchTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The menu is opened before each test, and start records the item it restored.
        openMenu();
        start = wheel().getCurrentItem();
    }
    // The radius of the icon ring.
    double iconRadius() {
        // Touches are placed on this ring, well away from the centre and inside the face's edge.
        const double outer = wheel().wheel()->bounds().width() / 2;
        return outer - 22;
    }
    // The item whose icon stands at a screen piece, as the face shows it now.
    int itemShownAtPiece(int piece) {
        // A screen piece counts from the face's current piece. For example, with current piece 5,
        // piece 2 is slot (5 + 2) mod 6 = 1.
        const int slot = wrapIndex(wheel().wheel()->currentPiece() + piece, WheelView::kSlotCount);
        const graphics::Image& image = wheel().wheel()->slot(slot)->image().image;
        for (int item = 0; item < WheelView::kItemCount; ++item)
            for (bool h : {false, true})
                if (image.sameStorage(wheel().wheel()->iconOfItem(item, h)))
                    return item;
        return -1;
    }
    // A wheel at rest holds a whole-slice angle that maps back to its item and a matching name
    // label. Each icon in view must be the item a tap on it selects. Piece 3 is skipped, since a
    // tap there takes no step.
    void expectAtRest(int item) {
        EXPECT_EQ(wheel().getCurrentItem(), item);
        // std::remainder measures the distance to the nearest multiple of π/3, so an angle just
        // below a rest angle still passes.
        EXPECT_NEAR(std::remainder(double(wheel().faceAngle()), kWheelPi / 3), 0, 1e-4);
        EXPECT_EQ(MenuWheel::getItemIndexFromAngle(wheel().faceAngle()), item);
        EXPECT_EQ(menu->nameLabel()->text(), MenuView::toolName(item));
        // Every icon in view is the item that a tap on it selects.
        for (int piece : {0, 1, 2, 4, 5})
            EXPECT_EQ(itemShownAtPiece(piece), MenuWheel::updateMenuItemIndexWithPieceIndex(piece, item))
                << piece;
    }
    int start = 0;
};

// Screen y grows downward, so a point straight above the centre is 0 degrees and one to the right
// is 90. Results stay in [0, 360). The last case lands a hair short of 360 and is compared modulo
// 360.
TEST_F(WheelTouchTest, FingerAngleRunsClockwiseFromStraightUp) {
    const graphics::Point c = wheel().centre();
    const struct {
        double dx, dy, degrees;
    } cases[] = {{0, -50, 0},   {50, 0, 90},     {0, 50, 180},    {-50, 0, 270},
                 {50, -50, 45}, {-50, -50, 315}, {-0.0, 50, 180}, {-1e-9, -50, 360}};
    for (const auto& k : cases) {
        const double a = wheel().getAngleFromPoint({c.x + k.dx, c.y + k.dy}) * 180 / kWheelPi;
        EXPECT_NEAR(std::remainder(a - k.degrees, 360), 0, 1e-3) << k.dx << "," << k.dy;
        EXPECT_GE(a, 0);
        EXPECT_LT(a, 360);
    }
    // A point 40 above the centre is already outside the central dead zone.
    EXPECT_TRUE(wheel().isNearCentre(c));
    EXPECT_FALSE(wheel().isNearCentre({c.x, c.y - 40}));
}

TEST_F(WheelTouchTest, TheStoredToolIsOnTopAtCreation) {
    EXPECT_EQ(start, ToolDecibel);
    EXPECT_EQ(menu->codeLabel()->text(), "10");
    EXPECT_EQ(menu->nameLabel()->text(), "Decibel");
    expectAtRest(ToolDecibel);
}

// The arc runs from 10 to 370 degrees and crosses the top once. Each step must change the face
// angle by under 0.2 radians, so the wrap at 360 adds no extra turn. A full turn is six slices, so
// six items forward.
TEST_F(WheelTouchTest, AFullTurnOfTheFingerAdvancesSixItemsWithoutAJump) {
    auto points = arc(10, 370, iconRadius());
    ++mFinger;
    press(points.front(), ui::TouchPhase::Began);
    float last = wheel().faceAngle();
    for (std::size_t i = 1; i < points.size(); ++i) {
        press(points[i], ui::TouchPhase::Moved);
        EXPECT_LT(std::abs(wheel().faceAngle() - last), 0.2f)
            << "step " << i << " passes " << wheel().rotatedCircles();
        last = wheel().faceAngle();
    }
    press(points.back(), ui::TouchPhase::Ended);
    // This advance gives the snap after lift-off time to finish.
    advance(0.3);
    expectAtRest((start + 6) % 14);
}

TEST_F(WheelTouchTest, CrossingTheTopBackwardsTurnsBack) {
    // The drag goes 80 degrees anticlockwise across the top. That is 1.33 slices, which rounds to
    // one item back, 13 forward modulo 14.
    drag(arc(40, -40, iconRadius()));
    advance(0.3);
    expectAtRest((start + 13) % 14); // 80 degrees back snaps one item back
}

TEST_F(WheelTouchTest, AFastDragShowsTheItemsATapWouldSelect) {
    // Two moves of 100 degrees each skip the zones in which slots are reloaded one by one.
    drag({onWheel(0, iconRadius()), onWheel(100, iconRadius()), onWheel(200, iconRadius())});
    advance(0.3);
    expectAtRest((start + 3) % 14);
    // The second drag turns 260 degrees back, which is 4.33 slices, so four items back.
    drag({onWheel(200, iconRadius()), onWheel(110, iconRadius()), onWheel(20, iconRadius()),
          onWheel(-60, iconRadius())});
    advance(0.3);
    expectAtRest((start + 3 + 14 - 4) % 14);
}

TEST_F(WheelTouchTest, ACancelledTouchSnapsLikeALiftedFinger) {
    // 100 degrees is 1.67 slices, which rounds to 2 items, exactly as for an ended touch.
    drag(arc(0, 100, iconRadius()), ui::TouchPhase::Cancelled);
    advance(0.3);
    expectAtRest((start + 2) % 14);
}

TEST_F(WheelTouchTest, MovesAtTheCentreAreIgnored) {
    // With nullptr, convertPointToView takes the centre out of the wheel's own coordinates into
    // the space in which press points are given.
    const graphics::Point centre = wheel().convertPointToView(wheel().centre(), nullptr);
    ++mFinger;
    press(onWheel(0, iconRadius()), ui::TouchPhase::Began);
    const float before = wheel().faceAngle();
    press(centre, ui::TouchPhase::Moved);
    // Half a point off the centre still counts as the centre, so the angle must not move.
    press({centre.x + 0.5, centre.y - 0.5}, ui::TouchPhase::Moved);
    EXPECT_EQ(wheel().faceAngle(), before);
    // Moving off the centre to 70 degrees must not give a NaN angle. 70 degrees is 1.17 slices, so
    // the wheel rests one item on.
    press(onWheel(70, iconRadius()), ui::TouchPhase::Moved);
    EXPECT_TRUE(std::isfinite(wheel().faceAngle()));
    press(onWheel(70, iconRadius()), ui::TouchPhase::Ended);
    advance(0.3);
    expectAtRest((start + 1) % 14);
}

TEST_F(WheelTouchTest, ATapOnTheLowerLeftTurnsTwoItemsInSixSteps) {
    // 240 degrees lies in piece 2, between 210 and 270. The tap is meaningful only if that icon is
    // start + 2.
    ASSERT_EQ(itemShownAtPiece(2), (start + 2) % 14);
    tap(onWheel(240, iconRadius()));
    EXPECT_TRUE(wheel().isAnimating());
    // Two items at three phases each gives six phases, and the animation is still running after
    // 0.25 s.
    EXPECT_EQ(wheel().phases().size(), 6u); // the first is running
    advance(0.25);
    EXPECT_TRUE(wheel().isAnimating());
    advance(0.5);
    EXPECT_FALSE(wheel().isAnimating());
    expectAtRest((start + 2) % 14);
    // 60 degrees lies in piece 5, which takes one step back.
    tap(onWheel(60, iconRadius())); // upper right: one back
    advance(0.3);
    expectAtRest((start + 1) % 14);
}

TEST_F(WheelTouchTest, TapsThatSelectNothingStartNothing) {
    // These taps land on piece 0 (the current item), piece 3 (zero steps), 38 points from the
    // centre, and just outside the face's edge.
    for (const auto& p : {onWheel(0, iconRadius()), onWheel(180, iconRadius()), onWheel(270, 38.0),
                          onWheel(240, wheel().wheel()->bounds().width() / 2 + 6)}) {
        tap(p);
        EXPECT_FALSE(wheel().isAnimating());
        EXPECT_TRUE(wheel().phases().empty());
        EXPECT_EQ(wheel().getCurrentItem(), start);
    }
    // A drag that starts in the bottom piece still turns the wheel.
    drag(arc(180, 250, iconRadius()));
    advance(0.3);
    expectAtRest((start + 1) % 14);
}

TEST_F(WheelTouchTest, APhasePlanIsThreeStepsPerItem) {
    MenuWheel& w = wheel();
    const float a = w.faceAngle();
    // Building the plan does not start it; doAnimationPhases does.
    w.parseRotatePhaseWithAngle(a, -1);
    ASSERT_EQ(w.phases().size(), 3u);
    const int types[] = {TvPhaseInfo::kPhasePreload, TvPhaseInfo::kPhaseChangeItem,
                         TvPhaseInfo::kPhaseNormal};
    // The phase ends fall 15, 30 and 60 degrees back. These are where preload zone 11 begins,
    // where the piece border lies and where the next rest angle is.
    const double ends[] = {-kWheelPi / 12, -kWheelPi / 6, -kWheelPi / 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.phases()[std::size_t(i)].type, types[i]);
        EXPECT_NEAR(w.phases()[std::size_t(i)].angle - a, ends[i], 1e-5);
        EXPECT_EQ(w.phases()[std::size_t(i)].direction, -1);
    }
    // The preload phase still carries the current item. The item change carries start - 1, wrapped
    // to start + 13.
    EXPECT_EQ(w.phases()[0].item, start);
    EXPECT_EQ(w.phases()[1].item, (start + 13) % 14);
    EXPECT_NE(w.phases()[0].description().find("type=kPhasePreload"), std::string::npos);
    w.doAnimationPhases();
    advance(0.4);
    expectAtRest((start + 13) % 14);
}

} // namespace
