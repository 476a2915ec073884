/*
 * Tests the touch-editing helpers of a timer's duration. They cover which unit a touch x picks (0
 * hours, 1 minutes, 2 seconds, -1 none), whether a drag is vertical enough, how a drag changes the
 * duration, and when a sideways swipe resets it. Each helper takes plain numbers and points, so no
 * view is built.
 */
#include <gtest/gtest.h>

#include "tools/time/TimerDurationEditing.h"

using namespace TimerDurationEditing;

namespace {

// One drag: the starting duration in seconds, the dragged unit and the finger's vertical travel.
struct DragCase {
    const char* what;
    double origin;
    int unit;
    double travel; // points; negative is up
    double expected;
};

TEST(TimerDurationEditing, VerticalDragsStepOneUnitPerTenPointsAndWrapWithoutCarrying) {
    // Only whole tens of points count. 35 points up gives 3 steps, so 5 minutes becomes 8 (480). A
    // unit wraps inside its own range without carrying: 1 second minus 2 gives 59, and 99 hours
    // plus 1 gives 0. The long drags check the modulo: 6100 points down is 610 steps, and 0
    // minutes minus 610 lands on 50.
    const DragCase cases[] = {
        {"minutes of 00:05:00 up 35 points", 300, 1, -35, 480},
        {"back at the start", 300, 1, 0, 300},
        {"seconds of 00:00:01 down 20 points wrap to 59", 1, 2, 20, 59},
        {"hours of 99:00:00 up 10 points wrap to 0", 99 * 3600, 0, -10, 0},
        {"59 seconds + 1 gives 0, the minutes stay", 60 + 59, 2, -10, 60},
        {"hundredths are dropped", 300.37, 2, -10, 301},
        {"a paused 5-minute countdown edits its full duration", 300, 2, -10, 301},
        {"a long drag stays within 0-99 hours", 12 * 3600, 0, -10000, (12 + 1000 % 100) % 100 * 3600.0},
        {"a long drag down stays within 0-59 minutes", 0, 1, 6100, (60 - 610 % 60) % 60 * 60.0},
        {"nine points is no step", 300, 1, -9, 300},
        {"no unit changes nothing", 300.5, -1, -50, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both points share x = 100, so only the vertical distance can matter.
        EXPECT_EQ(durationForDrag(c.origin, c.unit, {100, 50}, {100, 50 + c.travel}), c.expected);
    }
}

TEST(TimerDurationEditing, NoEditEverShowsMoreThan99Hours59Minutes59Seconds) {
    for (int unit = 0; unit < 3; ++unit)
        for (int n = -250; n <= 250; n += 7) {
            const double d = changeUnit(99 * 3600 + 59 * 60 + 59, unit, n);
            EXPECT_GE(d, 0);
            EXPECT_LE(d, 99 * 3600 + 59 * 60 + 59);
        }
}

// A separator's own x belongs to the unit on its right. From the third separator on, nothing is
// edited.
TEST(TimerDurationEditing, ATouchEditsTheUnitLeftOfTheNextSeparator) {
    const std::array<int, 3> separators{100, 160, 220};
    EXPECT_EQ(unitAtX(0, separators), 0); // the row's left margin edits the hours
    EXPECT_EQ(unitAtX(99, separators), 0);
    EXPECT_EQ(unitAtX(100, separators), 1);
    EXPECT_EQ(unitAtX(219, separators), 2);
    EXPECT_EQ(unitAtX(220, separators), -1); // over the hundredths: nothing
}

TEST(TimerDurationEditing, DragsCountOnlyOnceTheyAreAtLeastAsVerticalAsHorizontal) {
    // Equal moves still count, so a drag qualifies when its vertical distance is at least its
    // horizontal one.
    EXPECT_TRUE(isVerticalDrag({0, 0}, {10, 10}));
    EXPECT_TRUE(isVerticalDrag({0, 0}, {3, -20}));
    EXPECT_FALSE(isVerticalDrag({0, 0}, {11, 10}));
    EXPECT_FALSE(isVerticalDrag({0, 0}, {-40, 2}));
}

// A third of 300 is 100 points, reached exactly by the first swipe and missed by 99. A slope of
// 0.57 is just under tan 30 degrees (about 0.577); 0.6 is over it.
TEST(TimerDurationEditing, ASwipeResetsWhenItCrossesAThirdOfTheRowWithin30Degrees) {
    const double width = 300;
    EXPECT_TRUE(isResetSwipe({10, 40}, {110, 40}, width));
    EXPECT_TRUE(isResetSwipe({200, 40}, {90, 40 + 110 * 0.57}, width)); // just under 30 degrees, leftwards
    EXPECT_FALSE(isResetSwipe({10, 40}, {109, 40}, width));             // short of a third
    EXPECT_FALSE(isResetSwipe({10, 40}, {110, 40 + 100 * 0.6}, width)); // steeper than 30 degrees
}

} // namespace
