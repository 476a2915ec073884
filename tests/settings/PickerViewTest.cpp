// The shared option picker: what a choice stores, under which key, what it posts and in what order,
// whether the list closes, and which row carries the check mark.
#include "tests/settings/SettingsScreenFixture.h"

#include <filesystem>
#include <fstream>

#include "settings/PickerType.h"
#include "settings/PickerView.h"
#include "settings/UITableViewCellCustom.h"
#include "common/CustomAlertView.h"
#include "common/NotificationNames.h"
#include "common/SettingsKeys.h"

using foundation::Value;
using Names = std::vector<std::string>;

namespace {

// Builds pickers and fake sound bundles on top of the settings screen fixture, whose root view,
// frame() and settings store the tests use.
class PickerViewTest : public SettingsScreenTest {
protected:
    // The picker fills the root view and is attached before one frame runs, so the table has laid
    // out its visible cells before a test asks for them.
    std::shared_ptr<PickerView> makePicker(int type) {
        auto picker = PickerView::create(root->bounds(), type);
        root->addSubview(picker);
        frame();
        return picker;
    }
    // Whether the row shown for `row` carries the check mark.
    static bool checked(PickerView& picker, int row) {
        // A missing cell, or one that is not the custom cell type, counts as unchecked rather than
        // failing the cast.
        auto cell = std::dynamic_pointer_cast<UITableViewCellCustom>(
            picker.settingsTable()->cellForRowAtIndexPath({0, row}));
        return cell && cell->hasCheckmark();
    }
    // A bundle that holds only sound folders (the artwork is not needed to choose).
    void useSoundBundle(const std::vector<std::string>& files) {
        // Each name may contain a folder, such as "metronome_beat/Wood 6.mp3". The folders are
        // created first, and each file gets a single byte, since only its name is listed.
        for (const auto& file : files) {
            const std::string path = mSounds.file(file);
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream(path) << "x";
        }
        // Points the program's bundle path at the temporary folder, so every picker created
        // afterwards lists its sounds from these files. mSounds is a member, so the files stay for
        // the whole test.
        foundation::Paths::setBundleOverride(mSounds.path());
    }
    testing_support::TempDir mSounds;
};

// A plain choice posts only the close notification.
const Names kClose{kNotifyCloseUnitPicker};

// For each case the row is first highlighted in the table and then chosen. The test checks the
// stored value, the exact posts in order, the check mark on the chosen row, and that the highlight
// is cleared again.
TEST_F(PickerViewTest, ChoicesStoreAndPostInOrder) {
    struct Case {
        int type;
        int row;
        const char* key;
        int stored;
        Names posted;
    };
    const Case cases[] = {
        {PickerProtractorPrimaryUnit, 3, kSettingProtractorPrimaryUnit, 4, kClose},
        {PickerProtractorUnitToSnap, 1, kSettingProtractorUnitToSnap, 1, kClose},
        {PickerProtractorRevolutionSnap, 2, kSettingProtractorRevolutionSnap, 2, kClose},
        {PickerRulerPixelSnap, 2, kSettingRulerPixelSnap, 2, kClose},
        {PickerRulerPicaSnap, 1, kSettingRulerPicaSnap, 1, kClose},
        {PickerSurfaceLevelSkin, 0, kSettingSurfaceLevelSkin, 0, kClose},
        {PickerSeismometerAlarmLevel,
         2,
         kSettingSeismometerAlarmLevel,
         2,
         {kNotifyUpdateSettingsChanged, kNotifyCloseUnitPicker}},
        {PickerMetronomeFlashType, 0, kSettingMetronomeFlashType, 0, kClose},
        {PickerTeslameterUnit,
         1,
         kSettingTeslameterUnit,
         1,
         {kNotifyCloseUnitPicker, kNotifyUpdateSettingsChanged}},
        {PickerCompassHeadingType, 1, kSettingCompassHeadingType, 1, kClose},
        {PickerAltimeterMeasurementSystem, 1, kSettingAltimeterMeasurementSystem, 1, kClose},
        {PickerBarometerUnit, 6, kSettingBarometerUnit, 6, kClose},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto picker = makePicker(c.type);
        NotificationLog log;
        // Seeds a value that differs from the chosen row (1 for row 0, otherwise 0), so an
        // unchanged store cannot pass.
        gSettings->set(c.key, Value(c.row == 0 ? 1 : 0));
        picker->settingsTable()->selectRowAtIndexPath(ui::IndexPath{0, c.row}, false);
        picker->performWhenSelectUnit({0, c.row});
        EXPECT_EQ((*gSettings)[c.key].intValue(), c.stored);
        // Order is compared too: the seismometer alarm level posts its update before closing,
        // while the teslameter unit closes first and then posts its update.
        EXPECT_EQ(log.names, c.posted);
        EXPECT_TRUE(checked(*picker, c.row));
        EXPECT_FALSE(picker->settingsTable()->indexPathForSelectedRow());
        // Removed so the next case's picker is not stacked on top of this one.
        picker->removeFromSuperview();
    }
}

// The observer reads the store at the moment the update is posted. It still sees 0 there, although
// 1 is stored afterwards, so the post must come before the write.
TEST_F(PickerViewTest, AlarmLevelIsAnnouncedBeforeItIsStored) {
    auto picker = makePicker(PickerSeismometerAlarmLevel);
    gSettings->set(kSettingSeismometerAlarmLevel, Value(0));
    int storedWhenAnnounced = -1;
    // The token is kept in a named variable for the whole test, so the observer is still in place
    // when the choice is made.
    foundation::ObserverToken watch = foundation::NotificationCenter::defaultCenter().addObserver(
        kNotifyUpdateSettingsChanged, [&](const foundation::Notification&) {
            storedWhenAnnounced = (*gSettings)[kSettingSeismometerAlarmLevel].intValue();
        });
    picker->performWhenSelectUnit({0, 1});
    EXPECT_EQ(storedWhenAnnounced, 0);
    EXPECT_EQ((*gSettings)[kSettingSeismometerAlarmLevel].intValue(), 1);
}

// The picker is created after the value is stored. getCurrentValue returns the row, not the stored
// value, so a stored 4 (Revolution) shows as row 3.
TEST_F(PickerViewTest, CheckMarkShowsTheStoredValue) {
    gSettings->set(kSettingProtractorSecondaryUnit, Value(4));
    auto picker = makePicker(PickerProtractorSecondaryUnit);
    EXPECT_EQ(picker->getCurrentValue(), 3);
    EXPECT_TRUE(checked(*picker, 3));
    EXPECT_FALSE(checked(*picker, 0));
    // Each snap list checks its own key.
    gSettings->set(kSettingRulerPixelSnap, Value(2));
    gSettings->set(kSettingRulerPicaSnap, Value(1));
    // The two pickers report different rows (2 and 1), which proves each one reads its own key.
    EXPECT_EQ(makePicker(PickerRulerPixelSnap)->getCurrentValue(), 2);
    EXPECT_EQ(makePicker(PickerRulerPicaSnap)->getCurrentValue(), 1);
}

// Barometer has 7 rows (0 to 6). -5 lies below the list, 7 is one past it and 1000000 is far
// beyond. For each, no row is checked and the table stays scrolled to the top.
TEST_F(PickerViewTest, StoredValueOutsideTheListScrollsNowhere) {
    for (int stored : {-5, 7, 1000000}) {
        gSettings->set(kSettingBarometerUnit, Value(stored));
        auto picker = makePicker(PickerBarometerUnit);
        EXPECT_EQ(picker->settingsTable()->contentOffset().y, 0) << stored;
        for (int row = 0; row < picker->rowCount(); ++row)
            EXPECT_FALSE(checked(*picker, row));
        picker->removeFromSuperview();
    }
}

// Timer durations are stored per timer, in gTimerSettings at the selected index, not in gSettings.
// A choice posts kUpdateAxisSetting and then closes.
TEST_F(PickerViewTest, TimerListsUseTheSelectedTimer) {
    gSelectedTimerIndex = 3;
    auto picker = makePicker(PickerTimerDefaultDuration);
    EXPECT_EQ(picker->rowCount(), 17);
    EXPECT_EQ(picker->titleForRow(16), "24 hours");
    NotificationLog log;
    picker->performWhenSelectUnit({0, 5});
    EXPECT_EQ(gTimerSettings[3][kSettingTimerDefaultDuration].intValue(), 5);
    EXPECT_EQ(log.names, (Names{kUpdateAxisSetting, kNotifyCloseUnitPicker}));
    EXPECT_TRUE(checked(*picker, 5));
    // Without a selected timer nothing is stored anywhere.
    gSelectedTimerIndex = 11;
    log.names.clear();
    picker->performWhenSelectUnit({0, 6});
    EXPECT_TRUE(log.names.empty());
    // Every timer is checked, not only timer 3, so an index out of range cannot fall back to any
    // timer.
    for (const auto& timer : gTimerSettings)
        EXPECT_NE(timer[kSettingTimerDefaultDuration].intValue(), 6);
}

// The sensor flag is shared with the provider lambda, so setting it to false later changes what
// the picker sees. A compass that is present but has no heading makes row 0 (True north) refused:
// the stored 1 stays and nothing is posted.
TEST_F(PickerViewTest, TrueNorthIsRefusedWithoutAHeading) {
    auto sensor = std::make_shared<bool>(true);
    setHeadingSensorProvider([sensor] { return *sensor; });
    gHeadingAvailable = false;
    gSettings->set(kSettingCompassHeadingType, Value(1));
    auto picker = makePicker(PickerCompassHeadingType);
    NotificationLog log;
    picker->performWhenSelectUnit({0, 0});
    EXPECT_EQ((*gSettings)[kSettingCompassHeadingType].intValue(), 1);
    EXPECT_TRUE(log.names.empty());
    // The refusal is told in a message box; its Close puts it away.
    frame();
    auto close = window->viewWithTag(kAlertButtonTagBase);
    ASSERT_TRUE(close);
    tap(close->convertRectToView(close->bounds(), nullptr).center());
    advance(1);
    EXPECT_FALSE(window->viewWithTag(kAlertButtonTagBase));
    auto trueNorth = picker->settingsTable()->cellForRowAtIndexPath({0, 0});
    // After the refusal, the True north row no longer highlights when touched.
    EXPECT_EQ(trueNorth->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    // Without a compass it can be chosen at any time.
    *sensor = false;
    picker->performWhenSelectUnit({0, 0});
    EXPECT_EQ((*gSettings)[kSettingCompassHeadingType].intValue(), 0);
    EXPECT_EQ(log.names, kClose);
    // Restores the global provider and flag so later tests see a normal compass.
    setHeadingSensorProvider(nullptr);
    gHeadingAvailable = true;
}

// Only ".mp3" files in lower case are listed: "click.wav" and "alarm.MP3" are left out. The
// metronome list is sorted (Wood 5 before Wood 6), and its "No sound" row comes first.
TEST_F(PickerViewTest, SoundListsComeFromTheirFolders) {
    useSoundBundle({"metronome_beat/Wood 6.mp3", "metronome_beat/Wood 5.mp3", "metronome_beat/click.wav",
                    "timer_alarm/bell ring.mp3", "timer_alarm/alarm.MP3"});
    auto beats = makePicker(PickerMetronomeSoundFirstBeat);
    EXPECT_EQ(beats->fileList(), (Names{"No sound", "Wood 5.mp3", "Wood 6.mp3"}));
    EXPECT_EQ(beats->titleForRow(2), "Wood 6");
    NotificationLog log;
    // A sound choice stores the file name, not the row, and the stored name maps back to row 2.
    beats->performWhenSelectUnit({0, 2});
    EXPECT_EQ((*gSettings)[kSettingMetronomeSoundFirstBeat].stringValue(), "Wood 6.mp3");
    EXPECT_EQ(beats->getCurrentValue(), 2);
    // A tap on a sound is applied a tenth of a second later.
    beats->tableViewDidSelectRowAtIndexPath(*beats->settingsTable(), {0, 0});
    advance(0.05);
    EXPECT_EQ((*gSettings)[kSettingMetronomeSoundFirstBeat].stringValue(), "Wood 6.mp3");
    advance(0.1);
    EXPECT_EQ((*gSettings)[kSettingMetronomeSoundFirstBeat].stringValue(), "No sound");
    // Sound lists stay open.
    EXPECT_EQ(log.names, (Names{kUpdateAxisSetting, kUpdateAxisSetting}));

    gSelectedTimerIndex = 0;
    // The stored name differs in case from the listed file, yet it is matched to row 0, so
    // matching stored names ignores case.
    gTimerSettings[0].set(kSettingTimerAlarmSound, Value("BELL RING.mp3"));
    auto alarms = makePicker(PickerTimerAlarmSound);
    EXPECT_EQ(alarms->fileList(), Names{"bell ring.mp3"});
    EXPECT_EQ(alarms->titleForRow(0), "Bell Ring");
    EXPECT_EQ(alarms->getCurrentValue(), 0);

    // Missing folders: nothing to choose, or only "No sound".
    EXPECT_EQ(makePicker(PickerSeismometerAlarmSound)->rowCount(), 0);
    // Neither the seismometer folder nor the teslameter folder exists. The seismometer list is
    // empty, while the teslameter list still holds its "No sound" row, which is current with
    // nothing stored.
    auto tesla = makePicker(PickerTeslameterAlertSound);
    EXPECT_EQ(tesla->fileList(), Names{"No sound"});
    EXPECT_EQ(tesla->getCurrentValue(), 0);
}

} // namespace
