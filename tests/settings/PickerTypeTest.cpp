// The picker's option table as data: which key each type stores under, how many rows it lists, what
// a row stores and whether the picker stays open.
#include <gtest/gtest.h>

#include "settings/PickerType.h"
#include "common/SettingsKeys.h"

namespace {

// Walks every picker type id from 0 to 32 in order, so the literal numbers in the first column pin
// the numeric value of each type as well as its stored key, its row count, whether it stays open
// and its first title.
TEST(PickerType, TableOfTypes) {
    // rows and firstTitle describe the fixed option list; a sound type has no fixed list, so it
    // carries -1 and a null title, and the loop checks a folder for it instead.
    struct Case {
        int type;
        const char* key;
        int rows; // -1: listed from a sound folder
        bool staysOpen;
        const char* firstTitle;
    };
    const Case cases[] = {
        {0, kSettingProtractorPrimaryUnit, 4, false, "Degree"},
        {1, kSettingProtractorSecondaryUnit, 4, false, "Degree"},
        {2, kSettingProtractorUnitToSnap, 4, false, "Degree"},
        {3, kSettingProtractorDegreeSnap, 3, false, "1"},
        {4, kSettingProtractorGradianSnap, 3, false, "1"},
        {5, kSettingProtractorRadianSnap, 3, false, "0.01"},
        {6, kSettingProtractorRevolutionSnap, 3, false, "1/36"},
        {7, kSettingRulerPrimaryUnit, 4, false, "Centimeter"},
        {8, kSettingRulerSecondaryUnit, 4, false, "Centimeter"},
        {9, kSettingRulerUnitToSnap, 4, false, "Centimeter"},
        {10, kSettingRulerCentimeterSnap, 3, false, "0.1 cm"},
        {11, kSettingRulerInchSnap, 3, false, "1/16 inch"},
        {12, kSettingRulerPixelSnap, 3, false, "10 pixels"},
        {13, kSettingRulerPicaSnap, 3, false, "1 picas"},
        {14, kSettingSurfaceLevelUnit, 4, false, "Degree"},
        {15, kSettingSurfaceLevelSkin, 2, false, "Bubble"},
        {16, kSettingSpiritLevelUnit, 4, false, "Degree"},
        {17, kSettingSpiritLevelSkin, 2, false, "Bubble"},
        {18, kSettingPlumbBobUnit, 4, false, "Degree"},
        {19, kSettingSeismometerScaleType, 2, false, "Linear"},
        {20, kSettingSeismometerAlarmLevel, 3, false, "High"},
        {21, kSettingSeismometerAlarmSound, -1, true, nullptr},
        {22, kSettingTimerAlarmSound, -1, true, nullptr},
        {23, kSettingTimerDefaultDuration, 17, false, "5 seconds"},
        {24, kSettingMetronomeFlashType, 2, false, "Every Beat"},
        {25, kSettingMetronomeSoundFirstBeat, -1, true, nullptr},
        {26, kSettingMetronomeSoundMainBeat, -1, true, nullptr},
        {27, kSettingMetronomeSoundSubBeat, -1, true, nullptr},
        {28, kSettingTeslameterUnit, 2, false, "Micro Tesla (\u00b5T)"},
        {29, kSettingTeslameterAlertSound, -1, true, nullptr},
        {30, kSettingCompassHeadingType, 2, false, "True north"},
        {31, kSettingAltimeterMeasurementSystem, 2, false, "Meter"},
        {32, kSettingBarometerUnit, 7, false, "hPa"},
    };
    // Fails as soon as a type is added or removed without a matching row here, so no type can go
    // unchecked; with 33 rows it also fixes kPickerTypeCount at 33.
    ASSERT_EQ(std::size(cases), std::size_t(kPickerTypeCount));
    for (const auto& c : cases) {
        // Each failure inside the loop is reported with the type number it came from.
        SCOPED_TRACE(c.type);
        EXPECT_EQ(pickerSettingKey(c.type), c.key);
        EXPECT_EQ(pickerStaysOpen(c.type), c.staysOpen);
        // Sound types are exactly the rows marked -1, so the sound flag is checked against the
        // table rather than a separate list.
        EXPECT_EQ(isSoundPickerType(c.type), c.rows < 0);
        const auto titles = pickerOptionTitles(c.type);
        // A sound type must return no fixed titles and must name a non-empty folder to list its
        // files from.
        if (c.rows < 0) {
            EXPECT_TRUE(titles.empty());
            EXPECT_FALSE(pickerSoundFolder(c.type).empty());
        } else {
            // ASSERT rather than EXPECT, so front() is never called on an empty list when the
            // count is wrong.
            ASSERT_EQ(int(titles.size()), c.rows);
            EXPECT_EQ(titles.front(), c.firstTitle);
        }
    }
}

// Probes both sides of the range: -1 below it, 33 one past the last id, and 1000 far beyond. Each
// must be invalid, have an empty key and no titles, and not count as a sound type.
TEST(PickerType, TypesOutsideTheTableHaveNothing) {
    for (int type : {-1, 33, 1000}) {
        EXPECT_FALSE(isValidPickerType(type));
        EXPECT_EQ(pickerSettingKey(type), "");
        EXPECT_TRUE(pickerOptionTitles(type).empty());
        EXPECT_FALSE(isSoundPickerType(type));
    }
}

// Spot-checks rows past the first, with the exact spelling and capitals the user sees. The timer
// list runs from row 0 to row 16, where "24 hours" is its 17th and last row.
TEST(PickerType, TitlesAsTheUserReadsThem) {
    EXPECT_EQ(pickerOptionTitles(PickerRulerPicaSnap)[0], "1 picas");
    EXPECT_EQ(pickerOptionTitles(PickerTeslameterUnit)[1], "Mili Gauss (mG)");
    EXPECT_EQ(pickerOptionTitles(PickerProtractorPrimaryUnit)[3], "Revolution");
    EXPECT_EQ(pickerOptionTitles(PickerTimerDefaultDuration)[5], "1 minute");
    EXPECT_EQ(pickerOptionTitles(PickerTimerDefaultDuration)[16], "24 hours");
    EXPECT_EQ(pickerOptionTitles(PickerBarometerUnit)[6], "inHg");
}

// In the three protractor unit lists (types 0, 1 and 2), Revolution is row 3 but is stored as 4,
// and stored 4 maps back to row 3. Row 2 still stores 2, so no row in these lists stores 3.
TEST(PickerType, RevolutionIsStoredAsFourInTheProtractorUnitLists) {
    for (int type : {0, 1, 2}) {
        EXPECT_EQ(pickerStoredValueForRow(type, 3), 4);
        EXPECT_EQ(pickerRowForStoredValue(type, 4), 3);
        EXPECT_EQ(pickerStoredValueForRow(type, 2), 2);
    }
    // Every other list stores its row.
    EXPECT_EQ(pickerStoredValueForRow(PickerSurfaceLevelUnit, 3), 3);
    EXPECT_EQ(pickerRowForStoredValue(PickerBarometerUnit, 4), 4);
}

// The title is the file name without its extension. Seismometer, timer and metronome sounds
// capitalise each word, also after a slash ("loud/siren.mp3" gives "Loud/Siren"). Teslameter
// sounds keep the name as written ("sound 4"). kPickerNoSound always reads "No sound".
TEST(PickerType, SoundTitles) {
    struct Case {
        int type;
        const char* file;
        const char* title;
    };
    const Case cases[] = {
        {PickerSeismometerAlarmSound, "alarm 3.mp3", "Alarm 3"},
        {PickerTimerAlarmSound, "BELL ring.mp3", "Bell Ring"},
        {PickerTimerAlarmSound, "loud/siren.mp3", "Loud/Siren"},
        {PickerMetronomeSoundFirstBeat, "Wood 6.mp3", "Wood 6"},
        {PickerTeslameterAlertSound, "sound 4.mp3", "sound 4"},
        {PickerTeslameterAlertSound, kPickerNoSound, "No sound"},
    };
    // The file name is printed with any mismatch, because one type appears with several files.
    for (const auto& c : cases)
        EXPECT_EQ(pickerSoundTitle(c.type, c.file), c.title) << c.file;
    // Only some sound lists add a "No sound" row: the metronome sub beat and the teslameter do,
    // while the timer and seismometer alarms do not.
    EXPECT_TRUE(pickerListsNoSound(PickerMetronomeSoundSubBeat));
    EXPECT_TRUE(pickerListsNoSound(PickerTeslameterAlertSound));
    EXPECT_FALSE(pickerListsNoSound(PickerTimerAlarmSound));
    EXPECT_FALSE(pickerListsNoSound(PickerSeismometerAlarmSound));
}

} // namespace
