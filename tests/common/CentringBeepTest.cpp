// The centring beep of the tilt tools on the virtual clock.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/CentringBeep.h"
#include "common/GlobalInfo.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/ToolIndex.h"
#include "tests/support/TestSupport.h"

namespace {

class CentringBeepTest : public testing_support::AppEnvironmentTest {
protected:
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        // Registered defaults give every test the same settings; sound is switched on because the
        // beep stays silent without it, as the second test shows.
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
        gSettings->set(kGeneralSoundEnable, foundation::Value(true));
        mSavedTool = gCurrentToolIndex;
        // The spirit level is a tool that lets the beep sound; the previous tool is restored in
        // TearDown.
        gCurrentToolIndex = ToolSpiritLevel;
    }
    void TearDown() override {
        // Stopped first, while the globals it checks are still set.
        mBeep.stop();
        gCurrentToolIndex = mSavedTool;
        gSettings.reset();
        AppEnvironmentTest::TearDown();
    }
    void runFor(double seconds) { loop().runFor(seconds); }

    std::vector<double> mBeeps;
    double mDistance = 0;
    bool mAllowed = true;
    int mSavedTool = 0;
    // The three callbacks supply the distance, say whether beeping is allowed, and play a beep at
    // the given volume, recorded here as the virtual clock's time.
    CentringBeep mBeep{[this] { return mDistance; }, [this] { return mAllowed; },
                       [this](float) { mBeeps.push_back(mClock->now()); }};
};

TEST_F(CentringBeepTest, IntervalFollowsTheDistance) {
    EXPECT_DOUBLE_EQ(CentringBeep::intervalFor(0), 0.5);
    EXPECT_DOUBLE_EQ(CentringBeep::intervalFor(1), 2.0);
    EXPECT_DOUBLE_EQ(CentringBeep::intervalFor(2), 3.5);
    EXPECT_DOUBLE_EQ(CentringBeep::intervalFor(NAN), 15.5);
    EXPECT_FLOAT_EQ(CentringBeep::volumeFor(0), 0.5f);
    EXPECT_FLOAT_EQ(CentringBeep::volumeFor(0.8), 0.2f);
    EXPECT_FLOAT_EQ(CentringBeep::volumeFor(3), 0.0f);

    mBeep.start();
    runFor(1.02);
    // At 0.01, 0.51 and 1.01 s.
    EXPECT_EQ(mBeeps.size(), 3u);
    // Distance 1 gives a 2 s interval: the beep due at 1.51 s was already set at distance 0, 3.51
    // s follows, and 5.51 s lies past 5.02 s, so two.
    mDistance = 1;
    mBeeps.clear();
    runFor(4.0);
    EXPECT_EQ(mBeeps.size(), 2u);
}

TEST_F(CentringBeepTest, SilentButReArmingWhenNotAllowed) {
    mBeep.start();
    mAllowed = false;
    // While not allowed, the chain keeps re-arming, so beeps resume once it is allowed again.
    runFor(2);
    EXPECT_TRUE(mBeeps.empty());
    EXPECT_TRUE(mBeep.isRunning());
    mAllowed = true;
    gSettings->set(kGeneralSoundEnable, foundation::Value(false));
    runFor(2);
    EXPECT_TRUE(mBeeps.empty());
    gSettings->set(kGeneralSoundEnable, foundation::Value(true));
    gCurrentToolIndex = ToolSettings;
    runFor(2);
    EXPECT_TRUE(mBeeps.empty());
    gCurrentToolIndex = ToolSpiritLevel;
    // 0.6 s is longer than the 0.5 s interval at distance 0, so at least one beep falls inside it.
    runFor(0.6);
    EXPECT_FALSE(mBeeps.empty());
}

// A second start replaces the chain: one beep per interval, never two chains side by side.
TEST_F(CentringBeepTest, OneChainAtATime) {
    mBeep.start();
    runFor(0.2);
    mBeeps.clear();
    mBeep.start();
    mBeep.start();
    runFor(2.0);
    // At 0.21, 0.71, 1.21, 1.71 s.
    EXPECT_EQ(mBeeps.size(), 4u);
    mBeep.stop();
    EXPECT_FALSE(mBeep.isRunning());
    mBeeps.clear();
    // Three seconds exceeds the 0.5 s interval, so any chain still running would have beeped.
    runFor(3);
    EXPECT_TRUE(mBeeps.empty());
}

} // namespace
