// The seismometer's engine apart from its screen: the filter, the stamps, the settling samples, the
// log rows, the seismograph's history and scale, and the alarm's thresholds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "common/SettingsStore.h"
#include "common/TypedSettings.h"
#include "platform/foundation/DateFormatter.h"
#include "tests/support/ScopedTimeZone.h"
#include "tools/seismometer/SeismometerAlarm.h"
#include "tools/seismometer/SeismometerDataLog.h"
#include "tools/seismometer/SeismometerGraphView.h"
#include "tools/seismometer/SeismometerSampler.h"
#include "tools/seismometer/SeismometerSettings.h"

namespace {

// 2026-12-13 15:40:00 UTC.
constexpr double kNoon = 1797176400.0;

class SamplerTest : public ::testing::Test {
protected:
    void SetUp() override { SeismometerSampler::resetLastStamp(); }
    void TearDown() override { SeismometerSampler::resetLastStamp(); }
    testing_support::ScopedTimeZone mZone{"UTC"};
    SeismometerSampler sampler;
};

TEST_F(SamplerTest, StillDeviceDecaysTowardsZeroAndGravityIsLearnt) {
    // A step of 1 g on z: after n samples the filtered value is 0.4^n.
    double last = 0;
    for (int n = 1; n <= 6; ++n) {
        last = sampler.outputAccelerationData(0, 0, -1, kNoon + n * 0.03, 7).record.z;
        EXPECT_NEAR(last, -std::pow(0.4, n), 1e-12) << n;
    }
    EXPECT_NEAR(sampler.gravity().z, -1 + std::pow(0.4, 6), 1e-12);
}

TEST_F(SamplerTest, FirstElevenSamplesSettleAndAClearSettlesAgain) {
    int shown = 0, first = -1;
    for (int i = 0; i < 20; ++i)
        if (sampler.outputAccelerationData(0.1, 0, 0, kNoon + i / 30.0, 1).display) {
            ++shown;
            if (first < 0)
                first = i;
        }
    EXPECT_EQ(first, 11);
    EXPECT_EQ(shown, 9);
    sampler.clearSampleCount();
    for (int i = 0; i < 11; ++i)
        EXPECT_FALSE(sampler.outputAccelerationData(0.1, 0, 0, kNoon + 1, 1).display);
    EXPECT_TRUE(sampler.outputAccelerationData(0.1, 0, 0, kNoon + 1, 1).display);
}

TEST_F(SamplerTest, StampsComeAtMostOnceASecondAndNeverOnTheFirstSample) {
    const struct {
        double at;
        const char* stamp;
    } cases[] = {{0, ""}, {0.5, ""}, {0.99, ""}, {1.0, "15:40:02"}, {1.5, ""}, {2.2, "15:40:03"}, {2.3, ""}};
    for (const auto& c : cases)
        EXPECT_STREQ(sampler.outputAccelerationData(0, 0, 0, kNoon + 1 + c.at, 7).record.timestamp, c.stamp)
            << c.at;
}

TEST_F(SamplerTest, LogRowsHoldDateAndTimeAsTheHeaderNamesThem) {
    const std::string header = SeismometerSampler::headerRow();
    EXPECT_EQ(header, "Date,Time,X-Axis,Y-Axis,Z-Axis\n");
    const auto columns = [](const std::string& row) { return std::count(row.begin(), row.end(), ',') + 1; };
    const struct {
        int mask;
        const char* row;
    } cases[] = {
        {7, "2026:12:13,15:40:00.250,0.123,-0.457,1.000\n"},
        {2, "2026:12:13,15:40:00.250,,-0.457,\n"},
        {5, "2026:12:13,15:40:00.250,0.123,,1.000\n"},
    };
    for (const auto& c : cases) {
        const std::string row = SeismometerSampler::logRow(kNoon + 0.25, 0.1234, -0.4567, 1.0, c.mask);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(columns(row), columns(header));
    }
    // With every axis off nothing is logged; the raw values are logged, not the filtered ones.
    EXPECT_FALSE(sampler.outputAccelerationData(1, 1, 1, kNoon, 0).logRow);
    EXPECT_EQ(*sampler.outputAccelerationData(0.5, 0, 0, kNoon, 1).logRow,
              "2026:12:13,15:40:00.000,0.500,,\n");
    // Each axis rounded to three decimals as printf rounds them: halves as stored, a sign kept on a
    // small negative value, whatever a broken sensor sends.
    for (const double value :
         {0.0005, 0.0015, -0.0004, -0.0, 2.675, 123456.7895, -1.23456789,
          std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
        char expected[96];
        std::snprintf(expected, sizeof expected, "2026:12:13,15:40:00.250,%.3f,,\n", value);
        EXPECT_EQ(SeismometerSampler::logRow(kNoon + 0.25, value, 0, 0, 1), expected) << value;
    }
    // The time as the formatter writes it, row after row: within one second, across the next (a
    // millisecond rounded up into it), and with the clock set back.
    const foundation::DateFormatter stamp("yyyy:MM:dd,HH:mm:ss.SSS");
    for (const double at : {0.0, 0.001, 0.9994, 0.9996, 1.0, 1.5, 61.25, 0.25, -0.0004, -3600.75, 86400.0}) {
        const std::string row = SeismometerSampler::logRow(kNoon + at, 0, 0, 0, 0);
        EXPECT_EQ(row, stamp.format(kNoon + at) + ",,,\n") << at;
    }
    // The same second in another zone.
    testing_support::ScopedTimeZone away{"JST-9"};
    EXPECT_EQ(SeismometerSampler::logRow(kNoon + 86400.0, 0, 0, 0, 0), "2026:12:15,00:40:00.000,,,\n");
}

TEST(SeismometerDataLogTest, HeaderFirstRowsInOrderAndClearKeepsTheHeader) {
    SeismometerDataLog log;
    log.appendRow("a\n");
    log.appendRow("b\n");
    EXPECT_EQ(log.csvText(), SeismometerSampler::headerRow() + "a\nb\n");
    log.initDataFiles();
    EXPECT_EQ(log.csvText(), SeismometerSampler::headerRow());
}

AccelerationRecord record(double x, double y, double z, int mask) {
    AccelerationRecord r;
    r.x = x, r.y = y, r.z = z, r.monitor = mask;
    return r;
}

TEST(SeismographScaleTest, ValuesOnBothScales) {
    const struct {
        double g;
        float linear, logarithmic;
    } cases[] = {
        {0, 0, 0},
        // Below a point the logarithmic scale leaves the offset as it is (0.003 g: 0.497 points).
        {0.003, 0.497f, 0.497f},
        {-0.003, -0.497f, -0.497f},
        {0.01, 1.6567f, 3.5807f},
        {0.1, 16.5667f, 27.267f},
        {0.5, 82.8333f, 99.668f},
        {-0.5, -82.8333f, -99.668f},
        {0.86, 142, 142},
        {1, 142, 142},
        {3, 142, 142},
    };
    for (const auto& c : cases) {
        const auto r = record(c.g, 0, 0, kAxisMaskX);
        EXPECT_NEAR(SeismometerGraphView::calculateValueFromAcceleration(r, 0, false), c.linear, 1e-3) << c.g;
        EXPECT_NEAR(SeismometerGraphView::calculateValueFromAcceleration(r, 1, false), c.logarithmic, 1e-3)
            << c.g;
        EXPECT_NEAR(SeismometerGraphView::calculateValueFromAcceleration(r, 1, true), 2 * c.logarithmic, 2e-3)
            << c.g;
    }
}

TEST(SeismographScaleTest, LogarithmicScaleRisesWithTheOffsetAndIsZeroAtZero) {
    EXPECT_EQ(SeismometerGraphView::logarithmicValue(0), 0);
    EXPECT_EQ(SeismometerGraphView::logarithmicValue(1), 1);
    float previous = SeismometerGraphView::logarithmicValue(-142);
    for (float v = -142; v <= 142; v += 0.01f) {
        const float now = SeismometerGraphView::logarithmicValue(v);
        EXPECT_GE(now, previous) << v;
        EXPECT_EQ(std::signbit(now), std::signbit(v)) << v;
        previous = now;
    }
    // A device lying still raises no alarm on the most sensitive level.
    for (double noise : {1e-9, 1e-6, 1e-4, 2e-3})
        EXPECT_FALSE(SeismometerAlarm::exceeds(
            SeismometerGraphView::calculateValueFromAcceleration(record(noise, -noise, noise, 7), 1, false),
            0, 1, false))
            << noise;
}

TEST(SeismographScaleTest, AxisPairsAndSigns) {
    EXPECT_NEAR(SeismometerGraphView::calculateValueFromAcceleration(record(0.3, 0.4, 9, 3), 0, false),
                0.5f * SeismometerGraphView::kPointsPerG, 1e-3);
    EXPECT_NEAR(SeismometerGraphView::calculateValueFromAcceleration(record(-0.3, 0.1, 0, 3), 0, false),
                -std::sqrt(0.1f) * SeismometerGraphView::kPointsPerG, 1e-3);
    EXPECT_EQ(SeismometerGraphView::calculateValueFromAcceleration(record(1, 1, 1, 0), 0, false), 0);
    EXPECT_EQ(SeismometerGraphView::getSignFromAcceleration(record(0, 0, 1.2, 7), 7), 1);
    EXPECT_EQ(SeismometerGraphView::getSignFromAcceleration(record(0.3, 0.1, -0.5, 7), 7), 1);
    EXPECT_EQ(SeismometerGraphView::getSignFromAcceleration(record(0.2, 0.2, -0.5, 7), 7), -1);
    EXPECT_EQ(SeismometerGraphView::getSignFromAcceleration(record(-1, 0, 0, 1), 1), -1);
}

TEST(SeismographHistoryTest, KeepsTheLast1500AndFollowsTheNewest) {
    auto graph = ui::View::create<SeismometerGraphView>(graphics::Rect(0, 0, 300, 298));
    for (int i = 1; i <= 1501; ++i)
        graph->updateHistoryInfo(record(i, 0, 0, 1));
    EXPECT_EQ(graph->curPointer(), 1500);
    EXPECT_EQ(graph->curDrawPointer(), 1500);
    EXPECT_EQ(graph->record(0).x, 2);
    EXPECT_EQ(graph->record(1499).x, 1501);
    EXPECT_FLOAT_EQ(graph->getBackgroundPassLength(), 2.0f);
    graph->clearGraph();
    EXPECT_EQ(graph->curPointer(), 0);
}

// Long after the history is full, again and again past the point where its room is used up, the last
// 1500 records stand in order, and the trace's reach is worked out from their own offsets.
TEST(SeismographHistoryTest, TheLast1500StandInOrderLongAfterTheHistoryFills) {
    auto graph = ui::View::create<SeismometerGraphView>(graphics::Rect(0, 0, 300, 298));
    auto offset = [](int i) { return i * 1e-4 * double(SeismometerGraphView::kPointsPerG); };
    int appended = 0;
    for (const int upTo : {1500, 2999, 3000, 3001, 4502, 6001}) {
        for (; appended < upTo; ++appended) {
            graph->updateHistoryInfo(record((appended + 1) * 1e-4, 0, 0, kAxisMaskX));
            // The offsets are worked out once, early, then kept along with the records.
            if (appended == 10)
                graph->traceExtent(-1e9, 1e9);
        }
        EXPECT_EQ(graph->curPointer(), 1500) << upTo;
        EXPECT_DOUBLE_EQ(graph->record(0).x, (upTo - 1499) * 1e-4) << upTo;
        EXPECT_DOUBLE_EQ(graph->record(749).x, (upTo - 750) * 1e-4) << upTo;
        EXPECT_DOUBLE_EQ(graph->record(1499).x, upTo * 1e-4) << upTo;
        const graphics::Rect reach = graph->traceExtent(-1e9, 1e9);
        // The oldest record kept is not drawn: the trace starts at the next.
        EXPECT_NEAR(reach.minX(), 150 + offset(upTo - 1498) - 2, 1e-3) << upTo;
        EXPECT_NEAR(reach.maxX(), 150 + offset(upTo) + 2, 1e-3) << upTo;
    }
}

// The columns the trace covers in some rows, asked for again and again as a frame does, follow each
// change that moves the trace: a sample, the paper moving on, a new size, a cleared history. After each,
// every answer equals that of a graph made afresh with the same history, paper and size.
TEST(SeismographHistoryTest, TheTracesColumnsAskedAgainFollowEachChange) {
    std::vector<AccelerationRecord> history;
    graphics::Rect frame(0, 0, 300, 298);
    auto graph = ui::View::create<SeismometerGraphView>(frame);
    auto sample = [&](int i) {
        const AccelerationRecord r =
            record(0.4 * std::sin(i * 0.7), 0.3 * std::cos(i * 1.9), 0, kAxisMaskX | kAxisMaskY);
        history.push_back(r);
        graph->updateHistoryInfo(r);
    };
    const double rows[][2] = {{-17, -1}, {0, 8}, {0, 26}, {8, 26}, {221, 224}, {-400, 400}, {471, 475}};
    auto sameAsAfresh = [&](const std::string& when) {
        auto fresh = ui::View::create<SeismometerGraphView>(frame);
        for (const AccelerationRecord& r : history)
            fresh->updateHistoryInfo(r);
        fresh->setPaperPixels(graph->paperPixels(), true);
        for (int look = 0; look < 2; ++look)
            for (const auto& [top, bottom] : rows)
                EXPECT_EQ(graph->traceExtent(top, bottom), fresh->traceExtent(top, bottom))
                    << when << " rows " << top << " to " << bottom;
    };
    for (int i = 0; i < 160; ++i) {
        sample(i);
        sameAsAfresh("sample " + std::to_string(i));
        for (const double progress : {-0.5, 0.0, 0.5, 1.0}) {
            graph->setPaperPixels(graph->paperPixelsAt(progress), true);
            sameAsAfresh("sample " + std::to_string(i) + " paper moving");
        }
    }
    frame = graphics::Rect(0, 0, 240, 298);
    graph->setFrame(frame);
    sameAsAfresh("narrower");
    graph->clearGraph();
    history.clear();
    sameAsAfresh("cleared");
    for (int i = 0; i < 40; ++i)
        sample(i + 500);
    sameAsAfresh("sampled after the clear");
}

// The graph keeps the scale and time-line settings between looks at its trace: a write to the settings,
// or another settings dictionary, is seen at the next look.
TEST(SeismographHistoryTest, TheTracesReachFollowsTheSettingsAsTheyChange) {
    const auto saved = gSettings;
    gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
    auto graph = ui::View::create<SeismometerGraphView>(graphics::Rect(0, 0, 300, 298));
    graph->updateHistoryInfo(record(0.01, 0, 0, kAxisMaskX));
    graph->updateHistoryInfo(record(0.01, 0, 0, kAxisMaskX));
    auto reachRight = [&] { return graph->traceExtent(-400, 400).maxX(); };
    const struct {
        int scale;
        bool timelines, freshStore;
        float offset;
    } steps[] = {
        {0, false, false, 1.6567f}, {1, true, false, 3.5807f}, {1, false, false, 3.5807f},
        {0, true, true, 1.6567f},   {1, false, true, 3.5807f},
    };
    for (const auto& step : steps) {
        if (step.freshStore)
            gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
        setSettingValue(kSeismometerScaleType, step.scale);
        setSettingValue(kSeismometerTimelineEnable, step.timelines);
        EXPECT_EQ(graph->scaleType(), step.scale);
        EXPECT_EQ(graph->showsTimelines(), step.timelines);
        EXPECT_NEAR(reachRight() - 150, step.offset + 2.0, 0.01) << step.scale;
    }
    gSettings = saved;
}

TEST(SeismometerAlarmTest, Thresholds) {
    const struct {
        int level, scale;
        bool tablet;
        float limit;
    } cases[] = {{0, 0, false, 20}, {0, 0, true, 40},  {1, 0, false, 40}, {2, 0, false, 60},
                 {0, 1, false, 40}, {2, 1, false, 80}, {2, 1, true, 160}};
    for (const auto& c : cases) {
        EXPECT_FALSE(SeismometerAlarm::exceeds(c.limit, c.level, c.scale, c.tablet));
        EXPECT_TRUE(SeismometerAlarm::exceeds(c.limit + 0.01f, c.level, c.scale, c.tablet));
        EXPECT_TRUE(SeismometerAlarm::exceeds(-c.limit - 0.01f, c.level, c.scale, c.tablet));
    }
    EXPECT_FALSE(SeismometerAlarm::threshold(3, 0, false));
}

} // namespace
