// The flashlight's light on a torch that records when it changed: steady light at the stored
// brightness, strobe flips on their schedule, SOS, Morse, and the light across pause and resume.
#include "tools/flashlight/FlashlightLight.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/device/TorchBackend.h"
#include "platform/device/TorchManager.h"
#include "platform/media/ClockedBeatOutput.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "tools/flashlight/StrobeStrip.h"
#include "tests/support/TestSupport.h"

namespace {

// One torch change: the new step and the main run loop's time when it was made.
struct Change {
    int step;
    double at;
};

// The test and RecordingTorch share this log, so the test can read steps and switch availability
// after the torch has been handed to the manager.
struct TorchLog {
    int step = 0;
    bool available = true;
    std::vector<Change> changes;
};

class RecordingTorch : public device::TorchBackend {
public:
    explicit RecordingTorch(std::shared_ptr<TorchLog> log) : mLog(std::move(log)) {}
    std::string name() const override { return "recording torch"; }
    bool isHardware() const override { return false; }
    bool isAvailable() const override { return mLog->available; }
    int stepCount() const override { return 100; }
    int step() const override { return mLog->step; }
    // An unavailable torch refuses and keeps its step. Only a real change of step is recorded, so
    // setting the same step twice adds no change.
    bool setStep(int step) override {
        if (!mLog->available)
            return false;
        if (step != mLog->step)
            mLog->changes.push_back({step, foundation::RunLoop::main().now()});
        mLog->step = step;
        return true;
    }

private:
    std::shared_ptr<TorchLog> mLog;
};

// The light's delegate. It records each LED state, switch refresh and alert, and supplies the
// Morse text, which defaults to "e".
class Screen : public FlashlightLightDelegate {
public:
    void updateStatusLed(bool on) override { leds.push_back(on); }
    void updateSwitchButtonState() override { ++switchUpdates; }
    void showAlert() override { ++noTorchAlerts; }
    void showUnavailableAlert() override { ++unavailableAlerts; }
    std::string morseText() override { return text; }
    std::string text = "e";
    std::vector<bool> leds;
    int switchUpdates = 0, noTorchAlerts = 0, unavailableAlerts = 0;
};

class FlashlightLightTest : public testing_support::AppEnvironmentTest {
protected:
    // Every test starts from the registered settings defaults. The light gets a manager over the
    // recording torch and a Morse transmitter on a clocked beat output.
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
        mLog = std::make_shared<TorchLog>();
        mTorch = std::make_shared<device::TorchManager>(std::make_shared<RecordingTorch>(mLog));
        mMorse = MorseCode::create(std::make_shared<media::ClockedBeatOutput>(48000));
        mLight = FlashlightLight::create(mTorch, mMorse);
        mScreen = std::make_shared<Screen>();
        mLight->setDelegate(mScreen);
    }
    // The light goes first, while the settings it reads still exist.
    void TearDown() override {
        mLight.reset();
        gSettings.reset();
        AppEnvironmentTest::TearDown();
    }
    std::shared_ptr<TorchLog> mLog;
    std::shared_ptr<device::TorchManager> mTorch;
    std::shared_ptr<MorseCode> mMorse;
    std::shared_ptr<FlashlightLight> mLight;
    std::shared_ptr<Screen> mScreen;
};

TEST_F(FlashlightLightTest, SteadyLightTakesTheStoredBrightnessAfterEveryWayOn) {
    struct Case {
        double stored;
        int step;
    };
    // Brightness is clamped to a 100-step torch: 0.4 gives step 40, 0 or less gives step 1 (still
    // lit) and more than 1 gives step 100.
    const Case cases[] = {{0.4, 40}, {0, 1}, {1, 100}, {-3, 1}, {7, 100}};
    for (const auto& c : cases) {
        gSettings->set(kSettingFlashlightBrightness, c.stored);
        mLight->onToggleTorch();
        EXPECT_TRUE(mLight->torchOn());
        EXPECT_EQ(mLog->step, c.step) << c.stored;
        mLight->onToggleTorch();
        EXPECT_EQ(mLog->step, 0);
    }
    // A level asked for while dark lights nothing.
    mLight->setTorchToLevel(0.5);
    EXPECT_EQ(mLog->step, 0);

    // Paused and resumed: the torch comes back at the stored brightness, and the re-lighting stops.
    gSettings->set(kSettingFlashlightBrightness, 0.3);
    mLight->onToggleTorch();
    mLight->pause();
    EXPECT_EQ(mLog->step, 0);
    EXPECT_TRUE(mLight->torchOn());
    // Resumed while the torch refuses, the light keeps asking for it. It stays dark through 0.35
    // s, then relights at step 30 within 0.1 s of the torch coming back, and the re-lighting ends.
    mLog->available = false;
    mLight->resume();
    loop().runFor(0.35);
    EXPECT_EQ(mLog->step, 0);
    mLog->available = true;
    loop().runFor(0.1);
    EXPECT_EQ(mLog->step, 30);
    EXPECT_FALSE(mLight->isRelighting());
}

TEST_F(FlashlightLightTest, SwitchingOrChangingModeStopsTheRelighting) {
    mLight->onToggleTorch();
    mLight->pause();
    mLog->available = false;
    mLight->resume();
    ASSERT_TRUE(mLight->isRelighting());
    mLog->available = true;
    // Switching off during the re-lighting cancels it, and 3 s later the torch is still dark.
    mLight->onToggleTorch(); // off by the user while the torch was being asked back
    EXPECT_FALSE(mLight->isRelighting());
    loop().runFor(3);
    EXPECT_EQ(mLog->step, 0);
}

TEST_F(FlashlightLightTest, StrobeFlipsOnItsScheduleAcrossPauseAndResume) {
    mLight->setMode(8);
    mLight->setTorchOn(true);
    mLight->toggleSwitch(true);
    // In 1.01 s the flips at 0, 0.125, ..., 1.0 give nine changes.
    loop().runFor(1.01);
    // On at 0, then a flip every 1/8 s.
    ASSERT_EQ(mLog->changes.size(), 9u);
    for (std::size_t i = 0; i < mLog->changes.size(); ++i) {
        EXPECT_NEAR(mLog->changes[i].at, i * 0.125, 1e-6) << i;
        // Even changes light the torch and odd ones darken it.
        EXPECT_EQ(mLog->changes[i].step != 0, i % 2 == 0) << i;
    }
    // Pausing darkens the torch and stops the strobe, and nothing flips for the next second.
    // Resuming lights it again at once.
    mLight->pause();
    EXPECT_EQ(mLog->step, 0);
    EXPECT_FALSE(mLight->isStrobing());
    const auto flips = mLog->changes.size();
    loop().runFor(1);
    EXPECT_EQ(mLog->changes.size(), flips);
    mLight->resume();
    EXPECT_TRUE(mLight->isStrobing());
    EXPECT_NE(mLog->step, 0);
}

TEST_F(FlashlightLightTest, OnTheRealClockTheStrobeFlipsFromItsOwnThreadAndTheLedFollowsOnTheMainLoop) {
    // A fresh real-time main loop replaces the clocked one, so the strobe's thread flips on real
    // time.
    foundation::RunLoop::setMain(std::make_shared<foundation::RunLoop>());
    auto ledsAtLeast = [&](std::size_t n) {
        // Runs the main loop until n LED states arrive, with a limit of 60.
        return loop().runUntil([&] { return mScreen->leds.size() >= n; }, 60);
    };
    // Fast rates and changes of rate in the middle of a schedule, each restarting the flips.
    for (int rate : {8, 3, 8}) {
        mLight->setMode(rate);
        mLight->setTorchOn(true);
        mLight->toggleSwitch(true);
        EXPECT_TRUE(mLight->isStrobing());
        // Cleared after the switch, so only LED states of the current rate are counted.
        mScreen->leds.clear();
        ASSERT_TRUE(ledsAtLeast(3)) << rate;
        // The LED shows what the torch showed, dark and lit.
        const auto& seen = mScreen->leds;
        EXPECT_NE(std::find(seen.begin(), seen.end(), true), seen.end()) << rate;
        EXPECT_NE(std::find(seen.begin(), seen.end(), false), seen.end()) << rate;
    }
    // Off: the torch goes dark, no flip and no LED change follow (one posted before the stop is dropped).
    mLight->toggleSwitch(false);
    EXPECT_FALSE(mLight->isStrobing());
    EXPECT_EQ(mLog->step, 0);
    const auto changes = mLog->changes.size();
    const auto leds = mScreen->leds.size();
    loop().runFor(0.4);
    EXPECT_EQ(mLog->changes.size(), changes);
    EXPECT_EQ(mScreen->leds.size(), leds);
    // Across all three rates the log still alternates, starting lit. A restart that finds the
    // torch already lit records no second lit change.
    for (std::size_t i = 0; i < mLog->changes.size(); ++i)
        EXPECT_EQ(mLog->changes[i].step != 0, i % 2 == 0) << i;

    // Paused while flipping, and let go of while flipping: the thread ends with the light, dark.
    mLight->setTorchOn(true);
    mLight->toggleSwitch(true);
    ASSERT_TRUE(ledsAtLeast(leds + 1));
    mLight->pause();
    EXPECT_FALSE(mLight->isStrobing());
    EXPECT_EQ(mLog->step, 0);
    mLight->resume();
    EXPECT_TRUE(mLight->isStrobing());
    // Destroying the light while it strobes leaves the torch dark.
    mLight.reset();
    EXPECT_EQ(mLog->step, 0);
}

TEST_F(FlashlightLightTest, SOSKeyAndMorseMessages) {
    gSettings->set(kSettingFlashlightMorseTransmissionSpeed, 20);
    // SOS sets the strobe to kSOS and starts transmitting. Within 0.05 s the torch is lit, and a
    // second press ends both the transmission and the light.
    mLight->onToggleSOS();
    EXPECT_EQ(mLight->strobe(), strobe_strip::kSOS);
    EXPECT_TRUE(mMorse->isTransmitting());
    loop().runFor(0.05);
    EXPECT_NE(mLog->step, 0);
    mLight->onToggleSOS();
    EXPECT_FALSE(mLight->torchOn());
    EXPECT_FALSE(mMorse->isTransmitting());
    EXPECT_EQ(mLog->step, 0);

    // A Morse message that ends without looping leaves the light off.
    mLight->setMode(strobe_strip::kMorse);
    mLight->onToggleTorch();
    EXPECT_TRUE(mMorse->isTransmitting());
    // The single letter "e" has been sent well within 2 s.
    loop().runFor(2);
    EXPECT_FALSE(mLight->torchOn());
    EXPECT_EQ(mLog->step, 0);

    // Nothing codable ends at once even when looping.
    gSettings->set(kSettingFlashlightMorseTransmissionLoop, true);
    // "###" has no codable letter.
    mScreen->text = "###";
    mLight->onToggleTorch();
    loop().runFor(0.1);
    EXPECT_FALSE(mLight->torchOn());
    EXPECT_FALSE(mMorse->isTransmitting());
}

TEST_F(FlashlightLightTest, NoTorchOrATakenOneIsSaidAndChangesNothing) {
    mLog->available = false;
    // A torch that refuses gives the unavailable alert. A manager with no backend gives the
    // no-torch alert instead, and neither lights anything.
    mLight->onToggleTorch();
    EXPECT_EQ(mScreen->unavailableAlerts, 1);
    EXPECT_FALSE(mLight->torchOn());

    auto none = FlashlightLight::create(std::make_shared<device::TorchManager>(nullptr), mMorse);
    none->setDelegate(mScreen);
    none->onToggleTorch();
    EXPECT_EQ(mScreen->noTorchAlerts, 1);
    EXPECT_FALSE(none->torchOn());
}

TEST_F(FlashlightLightTest, AScreenThatGoesLeavesTheTransmitterAlone) {
    mLight->onToggleSOS();
    EXPECT_TRUE(mMorse->isTransmitting());
    // Destroying the light stops the transmission, clears the transmitter's delegate and darkens
    // the torch.
    mLight.reset();
    EXPECT_FALSE(mMorse->isTransmitting());
    EXPECT_EQ(mMorse->delegate(), nullptr);
    EXPECT_EQ(mLog->step, 0);
}

TEST(StrobeStrip, SlotsValuesAndPositions) {
    using namespace strobe_strip;
    // Every strobe value from -2 to 8 maps to a slot and back. Value 0 sits in slot 7, -2 in slot
    // 5 and 4 in slot 0, and values above 8 take 8's slot.
    for (int v = -2; v <= 8; ++v)
        EXPECT_EQ(valueOfSlot(slotOfValue(v)), v);
    EXPECT_EQ(slotOfValue(0), 7);
    EXPECT_EQ(slotOfValue(-2), 5);
    EXPECT_EQ(valueOfSlot(0), 4);
    EXPECT_EQ(slotOfValue(99), slotOfValue(8));

    Geometry g{360, 20}; // slots of 40, a page of 440 (22 tiles)
    EXPECT_DOUBLE_EQ(g.pageWidth(), 440);
    // A strobe sits at the centre of its slot: slot 7 gives 7.5 * 40 = 300.
    EXPECT_DOUBLE_EQ(g.positionOfStrobe(0), 7.5 * 40);
    // The start: steady light under the middle.
    const double x = g.stripXForStrobe(0);
    EXPECT_EQ(g.strobeUnderMiddle(x), 0);
    // The strip's x stays between -(2 * 440 - 360) = -520 and 0, so the two pages always cover the
    // 360-wide screen.
    EXPECT_LE(x, 0);
    EXPECT_GE(x, -(2 * 440 - 360));
    // Past "8" comes "SOS", past "4" leftward "3", on either page.
    EXPECT_EQ(g.nearestStrobeWithPosition(4 * 40 + 41), kSOS);
    EXPECT_EQ(g.nearestStrobeWithPosition(440 - 1), 3);
    EXPECT_EQ(g.nearestStrobeWithPosition(440 + 1), 4);
    // 490 lies 50 into the second page, in slot 1, so it snaps to that slot's centre at 440 + 60.
    EXPECT_DOUBLE_EQ(g.nearestPositionWithPosition(440 + 50), 440 + 60);
    // Even huge offsets wrap back into the strip's range.
    for (double far : {1e12, -1e12, 1e300})
        EXPECT_GE(g.wrapped(far), -(2 * 440 - 360)) << far;
}

} // namespace
