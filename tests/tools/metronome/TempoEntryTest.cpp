// The tempo wheel's dial (angle of each tempo, snapping, the dead zone, turns) and tap tempo.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "tools/metronome/TapTempo.h"
#include "tools/metronome/TempoWheel.h"

namespace {

using namespace tempo_wheel;

// Tempos 40 to 59 sit 4.5 degrees apart, so 59 lies at 189 + 19 × 4.5 = 274.5. Angles wrap from
// 358.5 for 91 to 0 for 92, and the out-of-range 39 and 209 both give 0.
TEST(TempoWheel, AngleOfEachTempoWithTheEdges) {
    const std::pair<int, double> cases[] = {{40, 189},  {59, 274.5}, {60, 279},   {85, 346.5}, {86, 351},
                                            {91, 358.5}, {92, 0},    {120, 63},   {143, 97.5}, {144, 99},
                                            {208, 171},  {39, 0},    {209, 0}};
    for (const auto& [bpm, degrees] : cases)
        EXPECT_DOUBLE_EQ(angleFromBPM(bpm), degrees) << bpm;
}

TEST(TempoWheel, SnapsToTheNearestTempoAndNeverToNone) {
    struct Case {
        double degrees;
        int bpm;
        double rest;
    };
    // Each case is an angle, the tempo it snaps to and the angle the wheel then rests at. Angles
    // wrap into 0 to 360 first, so -8 rests with 87 at 352.5 and 724 with 94 at 4.5.
    const Case cases[] = {
        {4, 94, 4.5},      {8.5, 96, 8.98},   {352, 87, 352.5}, {171, 208, 171}, {189, 40, 189},
        {63, 120, 63},     {-8, 87, 352.5},   {724, 94, 4.5},   {720, 92, 0},    {359.9, 92, 359.98},
        // The dead zone holds the wheel at its nearer end.
        {175, 208, 171},   {179.9, 208, 171}, {180.1, 40, 189}, {188.99, 40, 189},
        {std::numeric_limits<double>::quiet_NaN(), 92, 0},
    };
    for (const auto& c : cases) {
        const auto s = snap(c.degrees);
        EXPECT_EQ(s.bpm, c.bpm) << c.degrees;
        EXPECT_NEAR(s.degrees, c.rest, 1e-9) << c.degrees;
    }
    // Every tempo rests at its own angle, and every angle gives a tempo the metronome plays.
    for (int bpm = 40; bpm <= 208; ++bpm)
        EXPECT_EQ(snap(angleFromBPM(bpm)).bpm, bpm);
    // Sweeps three whole turns in steps of 0.37 degrees, so angles in the dead zone and past both
    // wraps are checked too.
    for (double a = -360; a < 720; a += 0.37) {
        const int bpm = snap(a).bpm;
        EXPECT_TRUE(bpm >= 40 && bpm <= 208) << a;
    }
}

TEST(TempoWheel, DragsStopAtTheDeadZoneAndTurnsGoTheShortWay) {
    // A drag adds its change to the angle but stops at the dead zone's edges, 171 going up and 189
    // going down, while 355 + 10 wraps to 5.
    EXPECT_DOUBLE_EQ(dragged(165, 10), 171);
    EXPECT_DOUBLE_EQ(dragged(195, -10), 189);
    EXPECT_DOUBLE_EQ(dragged(355, 10), 5);
    // A single huge move that lands in the dead zone still snaps to a tempo.
    EXPECT_EQ(snap(dragged(100, 80)).bpm, 208);

    const double pi = std::numbers::pi;
    // From 63 to 279 degrees the way down through 0 is 63 + 81 = 144 degrees, so the turn splits
    // there into two phases, each timed at 0.7 per whole turn. From 63 to 99 there is one phase of
    // 36 degrees.
    const auto across = turnBetween(63 * pi / 180, 279 * pi / 180);
    EXPECT_TRUE(across.twoPhases);
    EXPECT_NEAR(across.firstDuration, 0.7 * 63 / 360, 1e-9);
    EXPECT_NEAR(across.secondDuration, 0.7 * 81 / 360, 1e-9);
    const auto direct = turnBetween(63 * pi / 180, 99 * pi / 180);
    EXPECT_FALSE(direct.twoPhases);
    EXPECT_NEAR(direct.firstDuration, 0.7 * 36 / 360, 1e-9);

    // With the centre at (10, 10) and y growing downwards, angles run clockwise from straight up:
    // right is π/2, below is π and left is 1.5π.
    EXPECT_NEAR(angleFromPoint(10, 0, 10, 10), 0, 1e-12);
    EXPECT_NEAR(angleFromPoint(20, 10, 10, 10), pi / 2, 1e-12);
    EXPECT_NEAR(angleFromPoint(10, 20, 10, 10), pi, 1e-12);
    EXPECT_NEAR(angleFromPoint(0, 10, 10, 10), 1.5 * pi, 1e-12);
}

TEST(TapTempo, TempoFromTheTapsOfASeries) {
    struct Case {
        const char* name;
        std::vector<double> taps;
        std::optional<int> tempo;
    };
    // Four taps 0.5 s apart give 60 / 0.5 = 120. The last-four case gives 60 / ((0.5 + 0.6 + 0.6 +
    // 0.6) / 4) ≈ 104, and taps 0.2 s apart would be 300, held at 208.
    const Case cases[] = {
        {"four taps half a second apart", {0, 0.5, 1, 1.5}, 120},
        {"three taps are not enough", {0, 0.5, 1}, std::nullopt},
        {"a quicker sixth tap", {0, 0.5, 1, 1.5, 2, 2.4}, 125},
        {"the last four intervals", {0, 0.5, 1, 1.5, 2.1, 2.7, 3.3}, 104},
        {"too fast", {0, 0.2, 0.4, 0.6}, 208},
        {"a long pause starts afresh", {0, 0.2, 0.4, 2.4, 2.9, 3.4}, std::nullopt},
        {"and three more taps give a tempo", {0, 0.2, 0.4, 2.4, 2.9, 3.4, 3.9}, 120},
        {"taps at one instant measure nothing", {1, 1, 1, 1}, std::nullopt},
        {"a clock that went back starts afresh", {5, 5.5, 6, 1}, std::nullopt},
    };
    for (const auto& c : cases) {
        TapTempo tap;
        std::optional<int> tempo;
        for (double t : c.taps)
            tempo = tap.tap(t);
        EXPECT_EQ(tempo, c.tempo) << c.name;
    }
    // A long series keeps its memory bounded and still follows the last taps.
    TapTempo tap;
    std::optional<int> tempo;
    for (int i = 0; i < 1000; ++i)
        tempo = tap.tap(i * 0.25);
    // Taps every 0.25 s would be 240, held at the 208 top, while the stored tap times never pass
    // 16.
    EXPECT_EQ(tempo, 240 > 208 ? 208 : 240);
    EXPECT_LE(tap.times().size(), 16u);
}

} // namespace
