// Timer rows on the virtual clock: their alarms (one per running timer, none stale, none in the
// past), the notification's contents, the done banners, and the duration editing by touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/LocalNotificationManager.h"
#include "common/SettingsKeys.h"
#include "common/UIBorderView.h"
#include "platform/foundation/Files.h"
#include "platform/media/OfflineBeatOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Touch.h"
#include "tests/support/RenderedRings.h"
#include "tests/tools/time/TimerScreenFixture.h"
#include "tools/time/LEDView.h"

using foundation::Dictionary;
using foundation::Value;
using graphics::Point;

namespace {

class TimerCellTest : public testing_support::TimerScreenTest {
protected:
    // Toggles the row, then calls frame() before the caller checks anything.
    void start(int i) {
        row(i).onStartStop();
        frame();
    }
    double wall() const { return mClock->wallTime(); }
    // Each drag first bumps mFinger, then sends Began at from, and Moved and Ended at to. Both
    // points are in the cell's own coordinates and are mapped into the window.
    void drag(TimerCell& cell, Point from, Point to) {
        ++mFinger;
        press(inWindow(cell, from), ui::TouchPhase::Began);
        press(inWindow(cell, to), ui::TouchPhase::Moved);
        press(inWindow(cell, to), ui::TouchPhase::Ended);
    }
    // The middle of a unit's digits, and the row's vertical middle.
    Point onUnit(TimerCell& cell, int unit) {
        // Separators bound the units: unit 0 spans from the LED view's left edge to the first
        // separator, and unit n from separator n - 1 to separator n. So unit must be below the
        // separator count. The tests use 0 for the preset tap, 1 for minutes and 2 for seconds.
        const auto separators = cell.separatorCentres();
        const double left = unit == 0 ? cell.ledView()->frame().minX() : separators[unit - 1];
        return {(left + separators[unit]) / 2, cell.bounds().height() / 2};
    }
};

// Row 0 counts down its 5 s default. At 5.2 s it has stopped and shows 5 again, and its one banner
// is still the only one 3 s later. The end came on screen, so nothing is delivered or left
// pending.
TEST_F(TimerCellTest, ACountdownThatEndsOnScreenRaisesOneBannerAndNoNotification) {
    openScreen();
    start(0);
    advance(5.2);
    EXPECT_TRUE(row(0).timer()->isStopped());
    EXPECT_DOUBLE_EQ(row(0).shownSeconds(), 5);
    EXPECT_EQ(row(0).alertViews().size(), 1u);
    advance(3);
    EXPECT_EQ(row(0).alertViews().size(), 1u);
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(pending(), 0u);
}

TEST_F(TimerCellTest, ATimerThatEndsOnScreenRingsItsSoundUntilTheBannerIsDismissed) {
    // The alarms are heard on a beat output rendered here, from the moment they start.
    constexpr int kRate = 44100;
    auto beats = std::make_shared<media::OfflineBeatOutput>(kRate);
    media::BeatOutput::setShared(beats);
    const auto heard = [&beats](std::int64_t frames) { return beats->render(std::size_t(frames)); };
    const auto warble =
        testing_support::decodedSound(foundation::Paths::bundleResource("timer_alarm/warble.mp3"), kRate);
    const auto usual =
        testing_support::decodedSound(foundation::Paths::bundleResource("soundfx/notification.wav"), kRate);
    ASSERT_FALSE(warble.empty());
    ASSERT_FALSE(usual.empty());
    const auto period = std::max<std::int64_t>(std::int64_t(warble.size()), kRate / 2);
    // Row 0 loops a sound of the bundle; row 1 has none chosen and rings the usual sound once.
    gTimerSettings[0] = Dictionary{{kSettingTimerAlarmSound, Value("warble.mp3")},
                                   {kSettingTimerAlarmSoundRepeat, Value(true)}};
    openScreen();
    start(0);
    start(1);
    advance(5.2);
    // Both ring, and the looping one rings again.
    const std::int64_t frames = 2 * period + kRate / 10;
    auto both = testing_support::rings(warble, period, frames);
    const auto once = testing_support::rings(usual, period, frames, 1);
    for (std::size_t i = 0; i < both.size(); ++i)
        both[i] += once[i];
    testing_support::expectHeard(heard(frames), both);

    ASSERT_FALSE(row(0).alertViews().empty());
    row(0).alertViews().back()->onDismiss();
    advance(0.5);
    // Dismissed, the alarm rings no more (after the few milliseconds of its fade).
    const auto after = heard(3 * kRate);
    // The first 441 frames (10 ms) are skipped for the fade. The remaining 132300 - 441 = 131859
    // frames of the 3 s must be silent.
    testing_support::expectHeard({after.begin() + kRate / 100, after.end()},
                                 std::vector<float>(std::size_t(3 * kRate - kRate / 100)));
    media::BeatOutput::setShared(nullptr);
}

// The row is left 1 s into its 5 s, so its alarm is set for wall() + 4, within 0.02 s. The alarm
// fires while the row is away and raises no banner. On return the row finishes with one banner and
// no second delivery.
TEST_F(TimerCellTest, ATimerThatEndsInTheBackgroundIsAlarmedOnceAndNotAgainOnReturn) {
    openScreen();
    start(0);
    advance(1);
    leave();
    ASSERT_EQ(pending(), 1u);
    EXPECT_NEAR(service->pending()[0].fireDate.secondsSince1970, wall() + 4, 0.02);
    advance(10);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(row(0).alertViews().size(), 0u); // the row was not listening
    comeBack();
    advance(1);
    EXPECT_EQ(delivered.size(), 1u);
    EXPECT_EQ(pending(), 0u);
    EXPECT_EQ(row(0).alertViews().size(), 1u);
    EXPECT_TRUE(row(0).timer()->isStopped());
}

// Rows 0 and 1 run and row 2 is paused, so every departure must leave exactly two alarms and every
// return none.
TEST_F(TimerCellTest, SettingsFlipsAndRepeatedSavesKeepOneAlarmPerRunningTimer) {
    openScreen();
    start(0);
    start(1);
    start(2);
    row(2).onStartStop(); // paused
    for (int flip = 0; flip < 3; ++flip) {
        leave();
        EXPECT_EQ(pending(), 2u);
        advance(1);
        comeBack();
        // Back on screen, the rows are the alarms again.
        EXPECT_EQ(pending(), 0u);
    }
    // Saving again while away replaces each row's alarm rather than adding one.
    leave();
    leave();
    EXPECT_EQ(pending(), 2u);
    // Both running rows end during the 10 s away. After the return each shows one banner and the
    // paused row none, with no new delivery.
    advance(10);
    EXPECT_EQ(delivered.size(), 2u);
    comeBack();
    advance(0.1);
    EXPECT_EQ(delivered.size(), 2u);
    EXPECT_EQ(row(0).alertViews().size(), 1u);
    EXPECT_EQ(row(1).alertViews().size(), 1u);
    EXPECT_TRUE(row(2).alertViews().empty());
}

TEST_F(TimerCellTest, PauseResetEditAndAPresetChoiceCancelTheRowsAlarm) {
    openScreen();
    struct Case {
        const char* what;
        std::function<void(TimerCell&)> act;
    };
    const Case cases[] = {
        {"pause", [](TimerCell& c) { c.onStartStop(); }},
        {"reset", [](TimerCell& c) { c.reset(); }},
        {"preset",
         [](TimerCell& c) {
             // A preset list for this row. The choice carries the row's own index and 60 s, so the
             // row accepts it.
             auto list = TimerDurationListView::create({0, 0, 320, 480}, c.index(), c.frame());
             c.timerDurationListView(
                 *list, Dictionary{{"timerID", Value(c.index())}, {"timeInterval", Value(60.0)}});
         }},
        // The step a drag applies, whatever the row's state.
        {"edit",
         [](TimerCell& c) {
             c.onMovePoint({0, -30});
         }},
    };
    // Each case resets row 1 and starts it afresh, so the cases do not depend on one another. The
    // save sets one alarm for the act to cancel, and 10 s later nothing may be delivered.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TimerCell& cell = row(1);
        cell.reset();
        start(1);
        screen().saveSession();
        ASSERT_EQ(pending(), 1u);
        c.act(cell);
        EXPECT_EQ(pending(), 0u);
        advance(10);
        EXPECT_TRUE(delivered.empty());
    }
}

// Row 0 has a message, row 1 a sound file absent from the bundle, and row 2 empty values for both.
// Only row 0's message reaches a body, and the other two get the usual one.
TEST_F(TimerCellTest, TheNotificationCarriesTheTimersMessageSoundAndIndex) {
    gTimerSettings[0] = Dictionary{{kSettingTimerMessage, Value("Tea is ready")}};
    gTimerSettings[1] = Dictionary{{kSettingTimerAlarmSound, Value("gone.mp3")}};
    gTimerSettings[2] = Dictionary{{kSettingTimerMessage, Value("")}, {kSettingTimerAlarmSound, Value("")}};
    openScreen();
    for (int i = 0; i < 3; ++i)
        start(i);
    screen().saveSession();
    ASSERT_EQ(pending(), 3u);
    const auto& p = service->pending();
    EXPECT_EQ(p[0].body, "Tea is ready");
    EXPECT_EQ(p[1].body, "Timer done!");
    EXPECT_EQ(p[2].body, "Timer done!");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p[i].action, "More...");
        // No sound chosen, or its file missing from the bundle: the usual sound, never a bare folder.
        EXPECT_EQ(p[i].soundName, services::LocalNotifications::kDefaultSoundName);
        // userInfo carries the row index, and the badge here is index + 1.
        EXPECT_EQ(p[i].userInfo["notificationID"].intValue(), i);
        EXPECT_EQ(p[i].badge, i + 1);
    }
}

// The 5 s run out while the screen is not listening, so at the save 8 s in the end is past and no
// alarm is set. The row finishes once the screen comes back, with a banner and no delivery.
TEST_F(TimerCellTest, ATimerPastItsEndGetsNoAlarmInThePastAndFinishesWhenSeen) {
    openScreen();
    start(0);
    screen().pause(); // not listening: the end passes unnoticed
    advance(8);
    screen().saveSession();
    EXPECT_EQ(pending(), 0u);
    comeBack();
    advance(0.1);
    EXPECT_EQ(row(0).alertViews().size(), 1u);
    EXPECT_TRUE(delivered.empty());
}

// With repeat on, 10.2 s covers two 5 s rounds, giving two banners and a timer still running.
// Dismissing the older banner removes it from both the list and the view tree, and the newer one
// stays.
TEST_F(TimerCellTest, EachDismissedBannerLeavesAndTheOthersStay) {
    gTimerSettings[0] = Dictionary{{kSettingTimerRepeat, Value(true)}};
    openScreen();
    start(0);
    advance(10.2);
    ASSERT_EQ(row(0).alertViews().size(), 2u);
    EXPECT_TRUE(row(0).timer()->isRunning());
    const auto older = row(0).alertViews()[0], newer = row(0).alertViews()[1];
    older->onDismiss();
    advance(0.5);
    ASSERT_EQ(row(0).alertViews().size(), 1u);
    EXPECT_EQ(row(0).alertViews()[0], newer);
    EXPECT_FALSE(older->superview());
    EXPECT_TRUE(newer->superview());
    newer->onDismiss();
    advance(0.5);
    EXPECT_TRUE(row(0).alertViews().empty());
}

// In count-up mode the readout rises with time (2.5 within 0.03) and stops at the 5 s duration,
// where the timer ends with one banner.
TEST_F(TimerCellTest, ACountUpTimerReportsUpToItsDurationAndEndsThere) {
    openScreen();
    row(0).switchTimerMode();
    start(0);
    advance(2.5);
    EXPECT_NEAR(row(0).shownSeconds(), 2.5, 0.03);
    advance(3);
    EXPECT_DOUBLE_EQ(row(0).shownSeconds(), 5);
    EXPECT_TRUE(row(0).timer()->isStopped());
    EXPECT_EQ(row(0).alertViews().size(), 1u);
}

TEST_F(TimerCellTest, TouchesEditAStoppedRowAndAreIgnoredWhileItRuns) {
    openScreen();
    TimerCell& cell = row(1);
    // Dragging the seconds up 25 points takes 5 to 7. Dragging the minutes up 10 points with 3
    // sideways adds 60, giving 67.
    const Point seconds = onUnit(cell, 2);
    drag(cell, seconds, {seconds.x, seconds.y - 25});
    EXPECT_DOUBLE_EQ(cell.timer()->timeInterval(), 7);
    EXPECT_DOUBLE_EQ(cell.shownSeconds(), 7);
    const Point minutes = onUnit(cell, 1);
    drag(cell, minutes, {minutes.x + 3, minutes.y - 10});
    EXPECT_DOUBLE_EQ(cell.timer()->timeInterval(), 67);
    // A mostly sideways drag changes nothing.
    drag(cell, minutes, {minutes.x + 20, minutes.y - 10});
    EXPECT_DOUBLE_EQ(cell.timer()->timeInterval(), 67);
    // A long swipe resets to the default duration.
    drag(cell, {5, cell.bounds().height() / 2}, {5 + cell.bounds().width() / 2, cell.bounds().height() / 2});
    EXPECT_DOUBLE_EQ(cell.timer()->timeInterval(), 5);

    // Once the row runs, a 40-point drag neither changes the duration nor opens the preset list.
    start(1);
    drag(cell, seconds, {seconds.x, seconds.y - 40});
    EXPECT_DOUBLE_EQ(cell.timer()->timeInterval(), 5);
    EXPECT_FALSE(cell.durationListView());
}

TEST_F(TimerCellTest, ATapOpensThePresetsAndAChoiceSetsTheRow) {
    openScreen();
    TimerCell& cell = row(1);
    // A tap on unit 0 opens row 1's list with its border anchored at 0.08. Selecting {0, 5} sets
    // 60 s, then closes the list and removes it.
    tap(inWindow(cell, onUnit(cell, 0)));
    auto list = cell.durationListView();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->timerID(), 1);
    EXPECT_FLOAT_EQ(list->borderView()->getAnchorPos(), 0.08f);
    list->performWhenSelectUnit({0, 5});
    EXPECT_FALSE(cell.durationListView());
    EXPECT_FALSE(list->superview());
    EXPECT_DOUBLE_EQ(cell.timer()->timeInterval(), 60);
    EXPECT_DOUBLE_EQ(cell.shownSeconds(), 60);

    // A choice meant for another row is ignored; a tap on the dimmed screen closes the list.
    tap(inWindow(cell, onUnit(cell, 0)));
    list = cell.durationListView();
    ASSERT_TRUE(list);
    // A choice tagged with timerID 2 reaches row 1 and is dropped, leaving 60 s.
    cell.timerDurationListView(*list, Dictionary{{"timerID", Value(2)}, {"timeInterval", Value(600.0)}});
    EXPECT_DOUBLE_EQ(cell.timer()->timeInterval(), 60);
    tap(inWindow(cell, onUnit(cell, 0)));
    ASSERT_TRUE(cell.durationListView());
    tap({2, 470});
    EXPECT_FALSE(cell.durationListView());
    EXPECT_DOUBLE_EQ(cell.timer()->timeInterval(), 60);
}

TEST_F(TimerCellTest, AStoredPresetIndexOutsideThePresetsGivesTheFirstPreset) {
    // Stored indices 99 and -3 fall outside the presets and give the first one, 5 s. Index 16 lies
    // inside and gives 86400 s.
    gTimerSettings[0] = Dictionary{{kSettingTimerDefaultDuration, Value(99)}};
    gTimerSettings[1] = Dictionary{{kSettingTimerDefaultDuration, Value(-3)}};
    gTimerSettings[2] = Dictionary{{kSettingTimerDefaultDuration, Value(16)}};
    openScreen();
    EXPECT_DOUBLE_EQ(row(0).timer()->timeInterval(), 5);
    EXPECT_DOUBLE_EQ(row(1).timer()->timeInterval(), 5);
    EXPECT_DOUBLE_EQ(row(2).timer()->timeInterval(), 86400);
}

TEST_F(TimerCellTest, SessionsComeBackRunningUnlessTheSettingSaysOtherwise) {
    // The screen is destroyed 2 s into the 5 s and reopened 1 s later, and the row is still
    // running with 5 - 3 = 2 s left. With retention off, the next reopening shows the row stopped
    // at its 5 s default.
    openScreen();
    start(0);
    advance(2);
    leave();
    controller.reset();
    frame();
    advance(1);
    openScreen();
    EXPECT_TRUE(row(0).timer()->isRunning());
    EXPECT_NEAR(row(0).timer()->remainedSeconds(), 2, 0.05);

    leave();
    controller.reset();
    gSettings->set(kSettingTimerRetainEnable, Value(false));
    openScreen();
    EXPECT_TRUE(row(0).timer()->isStopped());
    EXPECT_DOUBLE_EQ(row(0).timer()->timeInterval(), 5);
}

TEST_F(TimerCellTest, TheReadOutStaysWithinItsDigitsWhateverTheModelHolds) {
    openScreen();
    // 1e12 s, a negative value, NaN and exactly 360000 s (100 hours) must each show a value in [0,
    // 360000).
    for (double duration : {1e12, -50.0, std::nan(""), 360000.0}) {
        SCOPED_TRACE(duration);
        row(0).timer()->setTimeInterval(duration);
        row(0).updateLED();
        EXPECT_GE(row(0).shownSeconds(), 0);
        EXPECT_LT(row(0).shownSeconds(), 360000);
    }
}

TEST_F(TimerCellTest, AChosenSoundThatIsInTheBundleRingsFromItsFolder) {
    gTimerSettings[0] = Dictionary{{kSettingTimerAlarmSound, Value("bell.mp3")}};
    openScreen();
    start(0);
    // The bundle override points at a temporary folder holding timer_alarm/bell.mp3, and only for
    // the save. The sound name is therefore that path inside the bundle rather than the default.
    testing_support::TempDir bundle;
    ASSERT_TRUE(foundation::createFolder(bundle.file("timer_alarm")));
    ASSERT_TRUE(foundation::writeFileAtomically(bundle.file("timer_alarm/bell.mp3"), std::string("x")));
    foundation::Paths::setBundleOverride(bundle.path());
    screen().saveSession();
    foundation::Paths::setBundleOverride("");
    ASSERT_EQ(pending(), 1u);
    EXPECT_EQ(service->pending()[0].soundName, "/timer_alarm/bell.mp3");
}

} // namespace
