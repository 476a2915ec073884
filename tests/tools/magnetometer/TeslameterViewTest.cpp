// The magnetometer's screen in a window, fed by a fake magnetometer on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/CsvLogFile.h"
#include "common/Dimens.h"
#include "common/HoleScreenView.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "platform/device/SensorFacilities.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/media/BeatOutput.h"
#include "platform/media/OfflineBeatOutput.h"
#include "platform/services/MailComposeSheet.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeSensorBackend.h"
#include "tests/support/FreshRepaint.h"
#include "tests/support/RenderedRings.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipEntries.h"
#include "tests/tools/ToolWindowFixture.h"
#include "tools/magnetometer/TeslameterGraphView.h"
#include "tools/magnetometer/TeslameterHistory.h"
#include "tools/magnetometer/TeslameterTape.h"
#include "tools/magnetometer/TeslameterViewController.h"

namespace {

using Field = device::MagneticField;

class TeslameterViewTest : public ToolWindowTest<TeslameterViewController> {
protected:
    void chooseFacilities() override {
        mSensor = std::make_shared<testing_support::FakeSensorBackend<Field>>();
        device::magnetometerFacility().chooseBackend(mSensor);
        device::orientationFacility().chooseBackend(mOrientation);
        media::BeatOutput::setShared(mSpeaker);
        services::MailComposer::setCanSendMail(true);
    }
    void releaseFacilities() override { media::BeatOutput::setShared(nullptr); }
    void open() {
        openWindow();
        mWindow->runFrame(loop());
    }
    std::string log() { return foundation::readTextFile(view().logFile().csvPath()).value_or("<none>"); }

    // What the speaker played while the screen ran that long, rendered after it: the alert starts
    // where the last render ended.
    std::vector<float> heardDuring(double seconds) {
        run(seconds);
        return mSpeaker->render(std::size_t(seconds * kRate));
    }
    void tap(graphics::Point at) {
        const double t = loop().now();
        mWindow->sendTouch({1, ui::TouchPhase::Began, at, t});
        mWindow->sendTouch({1, ui::TouchPhase::Ended, at, t});
        mWindow->runFrame(loop());
    }

    static constexpr int kRate = 44100;
    std::shared_ptr<testing_support::FakeSensorBackend<Field>> mSensor;
    std::shared_ptr<testing_support::FakeSensorBackend<device::DeviceOrientation>> mOrientation =
        std::make_shared<testing_support::FakeSensorBackend<device::DeviceOrientation>>();
    std::shared_ptr<media::OfflineBeatOutput> mSpeaker = std::make_shared<media::OfflineBeatOutput>(kRate);
};

TEST_F(TeslameterViewTest, ReadingsMoveTheReadOutsGraphTapeAndLogAndTheAlertFollowsTheThreshold) {
    mSensor->set(Field{30, 40, 0.5});
    open();
    ASSERT_TRUE(view().isMeasuring());
    run(1.05);
    // Five readings a second by default; the first shown never moves the tape.
    EXPECT_EQ(view().history().sampleCount(), 5);
    EXPECT_EQ(view().magnitudeLabel()->text(), "50.0");
    EXPECT_EQ(view().xyzLabels()[0]->text(), "X:   30.0");
    EXPECT_EQ(view().tape().activeStrip(), 0);
    const std::string header = "Date,Time,X-Axis,Y-Axis,Z-Axis,EMF,Unit\n";
    std::string text = log();
    EXPECT_EQ(text.rfind(header, 0), 0u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
    EXPECT_NE(text.find(",30.0,40.0,0.5,50.0,\u00b5T\n"), std::string::npos);
    EXPECT_FALSE(view().alertOverlay() && !view().alertOverlay()->isHidden());

    // At the threshold the overlay covers the screen; a strength above the tape's range relabels it.
    mSensor->set(Field{120, 160, 0});
    run(0.2);
    ASSERT_TRUE(view().alertOverlay());
    EXPECT_FALSE(view().alertOverlay()->isHidden());
    EXPECT_EQ(view().tape().activeStrip(), 1);
    EXPECT_EQ(view().tape().middleValue(1), 200);
    // A zero component is not logged.
    text = log();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);

    // Readings the sensor cannot give: "NA", no alert, nothing logged, nothing drawn.
    mSensor->set(std::nullopt);
    const int samples = view().history().sampleCount();
    run(1);
    EXPECT_EQ(view().magnitudeLabel()->text(), "NA");
    EXPECT_EQ(view().xyzLabels()[2]->text(), "Z:   NA");
    EXPECT_TRUE(view().alertOverlay()->isHidden());
    EXPECT_EQ(view().history().sampleCount(), samples);
    EXPECT_EQ(log(), text);

    // The user's stop outlasts a pause of the shell.
    view().onStartStop();
    EXPECT_FALSE(view().isMeasuring());
    view().pause();
    view().resume();
    EXPECT_FALSE(view().isMeasuring());
    view().onStartStop();
    EXPECT_TRUE(view().isMeasuring());
}

TEST_F(TeslameterViewTest, TheUnitSwitchThresholdLineAndGridFollowTheSettings) {
    mSensor->set(Field{3, 4, 12});
    open();
    run(0.25);
    const double h = view().graphView()->bounds().height();
    const int grid = view().graphView()->getGridHeight();
    ASSERT_TRUE(view().thresholdLine());
    EXPECT_EQ(view().thresholdLine()->frame().y(), TeslameterView::thresholdY(h, grid, 200));
    EXPECT_EQ(TeslameterView::thresholdY(100, 20, 200), -100) << "above the graph's top";

    view().toggleUnit();
    run(0.25);
    EXPECT_EQ(view().magnitudeLabel()->text(), "130.0");
    EXPECT_EQ(view().unitLabel()->text(), "mG");
    auto stored =
        foundation::readFile(foundation::joinPath(foundation::Paths::documents(), "settings_1.3.0.dat"));
    EXPECT_TRUE(stored) << "the unit is saved";

    gSettings->set(kSettingTeslameterAlertEnable, foundation::Value(false));
    view().updateSettingsChanged();
    EXPECT_FALSE(view().thresholdLine());
    EXPECT_FALSE(view().alertOverlay());

    // The grid's labels: 20 µT (200 mG) a cell, and a missing grid tile still gives a step.
    const auto labels = TeslameterGraphView::gridLabels(40, 100, 30, TeslameterUnitMilligauss, false);
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[1].text, "200");
    EXPECT_EQ(labels[1].rect, graphics::Rect(0, 63, 38, 30));
    EXPECT_EQ(TeslameterGraphView::gridHeightFor(0), TeslameterGraphView::kFallbackGridHeight);
    EXPECT_EQ(TeslameterGraphView::gridHeightFor(NAN), TeslameterGraphView::kFallbackGridHeight);
    EXPECT_EQ(TeslameterGraphView::gridHeightFor(12), 24);
}

// The chosen sound rings from the reading that reaches the threshold for as long as the field stays there,
// unbroken by the readings that follow.
TEST_F(TeslameterViewTest, TheAlertRingsTheChosenSoundFromEachCrossingUntilTheFieldFalls) {
    const auto sound4 = testing_support::decodedSound(
        foundation::Paths::bundleResource("teslameter_alarm/Sound 4.mp3"), kRate);
    const auto sound1 = testing_support::decodedSound(
        foundation::Paths::bundleResource("teslameter_alarm/Sound 1.mp3"), kRate);
    ASSERT_FALSE(sound4.empty());
    ASSERT_FALSE(sound1.empty());
    // Rings follow each other every sound's length, or every half second for a shorter one.
    const auto period = [](const std::vector<float>& s) {
        return std::max<std::int64_t>(s.size(), kRate / 2);
    };
    // A stopped ring fades out over a hundredth of a second; after that, silence.
    const auto silentAfterFade = [](const std::vector<float>& heard) {
        return std::all_of(heard.begin() + kRate / 100, heard.end(), [](float v) { return v == 0; });
    };
    const Field below{30, 40, 0}, at{120, 160, 0}, above{300, 0, 400};

    mSensor->set(below);
    open();
    EXPECT_TRUE(silentAfterFade(heardDuring(0.5)));

    // At the threshold, then above it, a reading each fifth of a second: one loop from the crossing.
    mSensor->set(at);
    std::vector<float> heard = heardDuring(0.2);
    mSensor->set(above);
    for (int i = 0; i < 6; ++i) {
        const auto part = heardDuring(0.2);
        heard.insert(heard.end(), part.begin(), part.end());
    }
    testing_support::expectHeard(heard,
                                 testing_support::rings(sound4, period(sound4), std::int64_t(heard.size())));

    // Below it falls silent; the next crossing rings from the start again, with the sound chosen now.
    mSensor->set(below);
    EXPECT_TRUE(silentAfterFade(heardDuring(0.6)));
    gSettings->set(kSettingTeslameterAlertSound, foundation::Value("Sound 1.mp3"));
    mSensor->set(above);
    heard = heardDuring(0.2);
    const auto part = heardDuring(0.4);
    heard.insert(heard.end(), part.begin(), part.end());
    testing_support::expectHeard(heard,
                                 testing_support::rings(sound1, period(sound1), std::int64_t(heard.size())));

    // A pause silences it at once, and so does switching the alert off.
    view().pause();
    EXPECT_TRUE(silentAfterFade(heardDuring(0.6)));
    view().resume();
    EXPECT_FALSE(silentAfterFade(heardDuring(0.4)));
    gSettings->set(kSettingTeslameterAlertEnable, foundation::Value(false));
    view().updateSettingsChanged();
    EXPECT_TRUE(silentAfterFade(heardDuring(0.6)));

    // "No sound": the overlay alone.
    gSettings->set(kSettingTeslameterAlertEnable, foundation::Value(true));
    gSettings->set(kSettingTeslameterAlertSound, foundation::Value("No sound"));
    view().updateSettingsChanged();
    EXPECT_TRUE(silentAfterFade(heardDuring(0.6)));
    ASSERT_TRUE(view().alertOverlay());
    EXPECT_FALSE(view().alertOverlay()->isHidden());
}

// Held upside down, the whole screen turns to face the user, and a tap still finds what it shows.
TEST_F(TeslameterViewTest, KeptPicturesShowWhatDrawingAfreshShowsAndFollowTheKey) {
    mSensor->set(Field{30, 40, 0.5});
    open();
    run(1.05);
    // A jump the tape slides to over a quarter of a second: caught halfway.
    mSensor->set(Field{60, 70, 0.5});
    run(0.3);
    const double s = mWindow->screen().scale();
    const graphics::Rect all(0, 0, mWindow->bounds().width() * s, mWindow->bounds().height() * s);
    const auto [running, runningFresh] = testsupport::shownAndFresh(*mWindow);
    EXPECT_LE(testsupport::largestDifference(running, runningFresh, all), 2);

    // The key is part of the bottom screen's pictures: stopping shows the start key there.
    const graphics::Rect key =
        view().startStopButton()->convertRectToView(view().startStopButton()->bounds(), nullptr);
    tap(key.center());
    ASSERT_FALSE(view().isMeasuring());
    run(0.3);
    const auto [stopped, stoppedFresh] = testsupport::shownAndFresh(*mWindow);
    EXPECT_LE(testsupport::largestDifference(stopped, stoppedFresh, all), 2);
    EXPECT_GT(
        testsupport::largestDifference(
            running, stopped, graphics::Rect(key.x() * s, key.y() * s, key.width() * s, key.height() * s)),
        64);
}

TEST_F(TeslameterViewTest, UpsideDownTurnsTheScreenAndTheReadOutStillTakesItsTap) {
    mSensor->set(Field{3, 4, 12});
    mOrientation->set(device::DeviceOrientation::Portrait);
    open();
    run(0.5);
    EXPECT_EQ(view().orientation(), 1);
    EXPECT_EQ(view().transform(), graphics::AffineTransform::identity());

    mOrientation->set(device::DeviceOrientation::PortraitUpsideDown);
    run(0.25);
    EXPECT_EQ(view().orientation(), 2);
    // Half a second to turn: part of the way there now, all the way a little later.
    const auto midway = view().presentationTransform();
    EXPECT_GT(midway.a, -0.99);
    EXPECT_LT(midway.a, 0.99);
    run(0.5);
    const auto turned = view().presentationTransform();
    EXPECT_NEAR(turned.a, -1, 1e-9);
    EXPECT_NEAR(turned.b, 0, 1e-9);

    // The unit's read-out, now in the lower right of the window.
    const graphics::Rect led =
        view().ledFrameView()->convertRectToView(view().ledFrameView()->bounds(), nullptr);
    EXPECT_GT(led.midY(), 667 / 2.0);
    tap(led.center());
    EXPECT_EQ(settingValue(kTeslameterUnit), TeslameterUnitMilligauss);

    // Lying flat or on its side changes nothing; upright turns it back.
    for (auto o : {device::DeviceOrientation::FaceUp, device::DeviceOrientation::LandscapeLeft,
                   device::DeviceOrientation::LandscapeRight}) {
        mOrientation->set(o);
        run(0.7);
        EXPECT_EQ(view().orientation(), 2) << int(o);
    }
    mOrientation->set(device::DeviceOrientation::Portrait);
    run(0.7);
    EXPECT_EQ(view().orientation(), 1);
    EXPECT_NEAR(view().presentationTransform().a, 1, 1e-9);
}

TEST_F(TeslameterViewTest, TheDataMenuExportsTheLogAndClearingStartsItAfresh) {
    mSensor->set(Field{1, 2, 2});
    open();
    run(1.05);
    view().openActionView();
    ASSERT_TRUE(view().actionViewShown());
    EXPECT_FALSE(view().isMeasuring()) << "no tick while the menu is up";
    const std::string logged = log();
    view().actionView(*view().actionViewShown(), 0);
    auto sheet =
        std::dynamic_pointer_cast<services::MailComposeSheet>(mController->presentedViewController());
    ASSERT_TRUE(sheet);
    const auto& message = sheet->composer()->message();
    ASSERT_EQ(message.attachments.size(), 1u);
    EXPECT_EQ(message.attachments[0].fileName, "TeslameterData.zip");
    EXPECT_EQ(testing_support::readArchive(view().logFile().archivePath()),
              (std::vector<testing_support::Entry>{{"TeslameterData.csv", logged}}));
    sheet->composer()->cancel();
    run(1);
    EXPECT_TRUE(view().isMeasuring());

    view().openActionView();
    view().actionView(*view().actionViewShown(), 1);
    auto alert = view().alertShown();
    ASSERT_TRUE(alert);
    view().alertView(*alert, 0);
    EXPECT_EQ(view().history().sampleCount(), 0);
    EXPECT_EQ(log(), "Date,Time,X-Axis,Y-Axis,Z-Axis,EMF,Unit\n");
    run(0.5);
    EXPECT_TRUE(view().isMeasuring());
}

TEST_F(TeslameterViewTest, WithoutAMagnetometerTheScreenSaysSoAndNothingRuns) {
    mSensor->setAvailable(false);
    open();
    run(1);
    EXPECT_FALSE(view().isMeasuring());
    EXPECT_EQ(view().magnitudeLabel()->text(), "NA");
    ASSERT_TRUE(view().unsupportedAlertLabel());
    EXPECT_EQ(view().unsupportedAlertLabel()->text(), "Your device does not have this sensor!");
    view().onStartStop();
    view().openActionView();
    EXPECT_FALSE(view().isMeasuring());
    EXPECT_FALSE(view().actionViewShown());
}

// The screen goes with its controller: its readings stop at once (no pause comes first).
TEST_F(TeslameterViewTest, ReleasingTheScreenStopsItsReadings) {
    mSensor->set(Field{1, 2, 2});
    open();
    run(0.5);
    ASSERT_TRUE(mSensor->started());
    mWindow->setRootViewController(nullptr);
    mController.reset();
    run(0.5);
    EXPECT_FALSE(mSensor->started());
}

} // namespace
