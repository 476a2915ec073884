#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/ruler/RulerModel.h"

namespace {

std::vector<std::string> labels(const std::vector<ruler::ScaleMark>& marks) {
    std::vector<std::string> out;
    for (const auto& m : marks)
        if (!m.label.empty())
            out.push_back(m.label);
    return out;
}

TEST(RulerScale, PageZeroShowsTheCaptionThenCountsOn) {
    struct Case {
        int unit;
        std::vector<std::string> firstLabels;
        double spacing;
    } cases[] = {
        {RulerUnitCentimeter, {"cm", "1", "2"}, 163 / 25.4},
        {RulerUnitInch, {"inch", "1", "2"}, 163 / 16.0},
        {RulerUnitPixel, {"px", "100", "200"}, 2},
        {RulerUnitPica, {"pica", "5", "10", "15"}, 163 / 12.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        const auto marks = ruler::scaleMarks(c.unit, 0, 568, 163, false);
        ASSERT_GT(marks.size(), 3u);
        EXPECT_DOUBLE_EQ(marks[0].x, 0);
        EXPECT_TRUE(marks[0].caption);
        EXPECT_NEAR(marks[1].x, c.spacing, 1e-9);
        const auto shown = labels(marks);
        ASSERT_GE(shown.size(), c.firstLabels.size());
        EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + c.firstLabels.size()),
                  c.firstLabels);
        // Ticks run to 100 points past the page's edge and no further.
        EXPECT_LE(marks.back().x, 668);
        EXPECT_GT(marks.back().x + c.spacing, 668);
    }
}

TEST(RulerScale, LaterPagesStartAtTheLastLabelledMarkLeftOfTheirEdge) {
    // 163 ppi, page 1 of 568 points: 568 points are 8.851 cm, so the page begins 0.851 cm past the
    // "8" mark, which lies left of the edge and is labelled.
    const auto cm = ruler::scaleMarks(RulerUnitCentimeter, 1, 568, 163, false);
    EXPECT_NEAR(cm[0].x, -(568 - 80 * 163 / 25.4), 1e-6);
    EXPECT_EQ(cm[0].label, "8");
    EXPECT_FALSE(cm[0].caption);
    // Pixels count whole hundreds: page 3 of 568 starts at 1704, its first mark the 1700 one.
    const auto px = ruler::scaleMarks(RulerUnitPixel, 3, 568, 163, false);
    EXPECT_DOUBLE_EQ(px[0].x, -4);
    EXPECT_EQ(px[0].label, "1700");
    // Picas: page 1 starts at 568 points = 20.9 picas, so the first mark is the 20 one.
    const auto pc = ruler::scaleMarks(RulerUnitPica, 1, 568, 163, false);
    EXPECT_EQ(pc[0].label, "20");
    EXPECT_EQ(labels(pc)[1], "25");
}

TEST(RulerScale, FarOutOnlyEverySecondCentimetreIsLabelled) {
    // 254 ppi is 100 points a centimetre: page 1001 of 1000 points starts near 10,010 cm.
    const auto far = labels(ruler::scaleMarks(RulerUnitCentimeter, 1001, 1000, 254, true));
    ASSERT_GE(far.size(), 4u);
    EXPECT_GT(std::stoi(far[0]), 10000);
    EXPECT_EQ(std::stoi(far[1]), std::stoi(far[0]) + 2);
    EXPECT_EQ(std::stoi(far[2]), std::stoi(far[0]) + 4);
    // Below the threshold every centimetre is.
    const auto near = labels(ruler::scaleMarks(RulerUnitCentimeter, 990, 1000, 254, true));
    EXPECT_LT(std::stoi(near[0]), 10000);
    EXPECT_EQ(std::stoi(near[1]), std::stoi(near[0]) + 1);
}

TEST(RulerScale, TickLengthsFollowThePeriod) {
    const auto inch = ruler::scaleMarks(RulerUnitInch, 0, 1024, 132, true);
    EXPECT_EQ(inch[0].length, 100);
    EXPECT_EQ(inch[8].length, 80);
    EXPECT_EQ(inch[2].length, 50);
    EXPECT_EQ(inch[1].length, 32);
    EXPECT_NEAR(inch[1].x, 8.25, 1e-9);
    const auto cm = ruler::scaleMarks(RulerUnitCentimeter, 0, 568, 132, false);
    EXPECT_EQ(cm[10].length, 45);
    EXPECT_EQ(cm[5].length, 30);
    EXPECT_EQ(cm[3].length, 20);
    EXPECT_NEAR(cm[1].x, 5.197, 1e-3);
    const auto pc = ruler::scaleMarks(RulerUnitPica, 0, 568, 132, false);
    EXPECT_NEAR(pc[1].x, 11, 1e-9);
}

TEST(RulerReadout, LengthsInEachUnit) {
    // 163 ppi, hand 240 points into page 0.
    EXPECT_EQ(ruler::readoutText(RulerUnitCentimeter, 240, 163), "3.74");
    EXPECT_EQ(ruler::readoutText(RulerUnitInch, 240, 163), "1.47");
    EXPECT_EQ(ruler::readoutText(RulerUnitPixel, 240, 163), "240");
    EXPECT_EQ(ruler::readoutText(RulerUnitPica, 240, 163), "8.83");
    EXPECT_EQ(ruler::readoutText(RulerUnitCentimeter, -0.001, 163), "0.00");
    EXPECT_DOUBLE_EQ(ruler::lengthAt(2, 100, 568, false), 1236);
    EXPECT_DOUBLE_EQ(ruler::lengthAt(2, 100, 568, true), 1604);
}

TEST(RulerSnap, StepTablesHoldTheirIndexes) {
    struct Case {
        int unit, row;
        double step;
    } cases[] = {
        {RulerUnitCentimeter, 0, 0.1},
        {RulerUnitCentimeter, 2, 1},
        {RulerUnitInch, 0, 0.0625},
        {RulerUnitInch, 1, 0.25},
        {RulerUnitPixel, 2, 50},
        {RulerUnitPica, 1, 5},
        // Out of range in the settings file: held to the table.
        {RulerUnitPica, 7, 10},
        {RulerUnitInch, -3, 0.0625},
        {9, 1, 0.5},
        {-1, 0, 0.1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ruler::snapStep(c.unit, c.row), c.step) << c.unit << " " << c.row;
    EXPECT_DOUBLE_EQ(ruler::tickStep(RulerUnitPixel), 50);
    EXPECT_DOUBLE_EQ(ruler::tickStep(42), 1);
    EXPECT_STREQ(ruler::unitSymbol(17), "cm");
    EXPECT_EQ(ruler::nextUnit(3), 0);
    EXPECT_EQ(ruler::nextUnit(99), 1);
}

TEST(RulerSnap, CrossingsLandOnTheLastMarkPassed) {
    struct Case {
        double newLength, oldLength, step;
        std::optional<double> mark;
    } cases[] = {
        {149, 100, 50, std::nullopt},                    // not yet at the next mark
        {150, 100, 50, 150},                             // on it
        {260, 100, 50, 250},                             // a fast drag passes two and lands on the last
        {99, 100, 50, std::nullopt},                     // back below the mark it left: nothing passed
        {51, 100, 50, std::nullopt},  {49, 100, 50, 50}, // going down lands on the mark above the finger
        {100, 100, 50, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ruler::markCrossed(c.newLength, c.oldLength, c.step), c.mark) << c.newLength;
}

TEST(RulerSnap, TheSnappedHandStaysOnItsPage) {
    // A mark on the page: its place.
    EXPECT_DOUBLE_EQ(ruler::handXForMark(700, 1, 568, false), 132);
    EXPECT_DOUBLE_EQ(ruler::handXForMark(700, 1, 568, true), 436);
    // A mark beyond the page's edges (the finger left the strip): the hand stops at the edge.
    EXPECT_DOUBLE_EQ(ruler::handXForMark(1200, 1, 568, false), 568);
    EXPECT_DOUBLE_EQ(ruler::handXForMark(500, 1, 568, false), 0);
    EXPECT_DOUBLE_EQ(ruler::handXForMark(500, 1, 568, true), 568);
    // The read-out at the hand matches the mark.
    const double x = ruler::handXForMark(700, 1, 568, true);
    EXPECT_DOUBLE_EQ(ruler::lengthAt(1, x, 568, true), 700);
}

TEST(RulerLength, HandAndLengthRoundTrip) {
    for (double ppi : {163.0, 153.75, 132.0, 96.0})
        for (bool flipped : {false, true})
            for (int unit = 0; unit < 4; ++unit)
                for (double length : {0.0, 3.5, 10.0, 567.0, 1234.25}) {
                    const double points = ruler::pointsForLength(unit, length, ppi);
                    const auto place = ruler::placementForLength(points, 568, flipped);
                    const double back =
                        ruler::lengthInUnit(unit, ruler::lengthAt(place.page, place.x, 568, flipped), ppi);
                    EXPECT_NEAR(back, length, 1e-9) << ppi << " " << flipped << " " << unit;
                }
    // A length on a page boundary opens the next page at its zero edge.
    const auto boundary = ruler::placementForLength(1136, 568, false);
    EXPECT_EQ(boundary.page, 2);
    EXPECT_DOUBLE_EQ(boundary.x, 0);
}

TEST(RulerLength, TenCentimetresSpanTheDensity) {
    // 10 cm = 10 / 2.54 inches of points.
    for (double ppi : {163.0, 401 / 2.608, 132.0})
        EXPECT_NEAR(ruler::pointsForLength(RulerUnitCentimeter, 10, ppi), ppi * 10 / 2.54, 1e-9);
}

TEST(RulerEntry, KeysFollowTheRules) {
    struct Case {
        int unit;
        const char* start;
        std::vector<const char*> keys;
        const char* text;
    } cases[] = {
        {RulerUnitCentimeter, "3.74", {"1", "2", ".", "3", "4", "5"}, "12.34"},
        {RulerUnitCentimeter, "3.74", {"."}, "0."},
        {RulerUnitCentimeter, "3.74", {".", "."}, "0."},
        {RulerUnitPixel, "240", {"."}, "240"},
        {RulerUnitPixel, "240", {"5", ".", "1"}, "51"},
        {RulerUnitInch, "1.47", {"0", "0"}, "0"},
        {RulerUnitInch, "", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}, "123456789"},
        {RulerUnitInch, "", {"x"}, ""},
    };
    for (const Case& c : cases) {
        std::string text = c.start;
        bool first = true;
        for (const char* key : c.keys)
            ruler::appendKey(text, first, key, c.unit);
        EXPECT_EQ(text, c.text) << c.start;
    }
}

TEST(RulerEntry, TypedLengthsAreHeldToTheUnitsLimit) {
    const double ppi = 163;
    EXPECT_DOUBLE_EQ(ruler::typedLengthPoints("30000", RulerUnitCentimeter, ppi), 25400 * ppi / 2.54);
    EXPECT_DOUBLE_EQ(ruler::typedLengthPoints("20000", RulerUnitPica, ppi), 10000 * ppi / 6);
    EXPECT_DOUBLE_EQ(ruler::typedLengthPoints("99999999", RulerUnitPixel, ppi), ppi * 10000);
    EXPECT_DOUBLE_EQ(ruler::typedLengthPoints("", RulerUnitInch, ppi), 0);
    EXPECT_DOUBLE_EQ(ruler::typedLengthPoints("0.", RulerUnitInch, ppi), 0);
    EXPECT_DOUBLE_EQ(ruler::typedLengthPoints("2.5", RulerUnitInch, ppi), 2.5 * ppi);
}

} // namespace
