// The pages of the settings screen: the row backgrounds by position, the root list, the general page
// and the meter's page.
#include "tests/settings/SettingsScreenFixture.h"

#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "settings/GeneralSettingsView.h"
#include "settings/SettingsPageRegistry.h"
#include "settings/SettingsView.h"
#include "settings/UILabel_VerticalAlignmentSupported.h"
#include "settings/UITableViewCellCustom.h"
#include "common/NotificationNames.h"
#include "common/SettingsKeys.h"
#include "common/UICustomSlider.h"
#include "common/UICustomSwitch.h"
#include "tools/decibel/DecibelNotifications.h"
#include "tools/decibel/DecibelSettingsView.h"

using foundation::Value;
using Names = std::vector<std::string>;

namespace {

// Shows real settings pages in the fixture's root view and reads back the images their cells
// display.
class SettingsPagesTest : public SettingsScreenTest {
protected:
    // The page fills the root view, and one frame runs so its table builds its cells before the
    // test looks at them.
    template <class T> std::shared_ptr<T> showPage() {
        auto page = ui::View::create<T>(root->bounds());
        root->addSubview(page);
        frame();
        return page;
    }
    // The image a view shows, if it is an image view.
    static const graphics::Image* shownImage(const std::shared_ptr<ui::View>& view) {
        // Returns null for a missing view or one that is not an image view, so the ASSERTs catch a
        // cell without a background.
        auto imageView = std::dynamic_pointer_cast<ui::ImageView>(view);
        return imageView ? &imageView->image().image : nullptr;
    }
};

// Each position uses a pair of slots in gListItemImages: single 0/1, top 2/3, middle 4/5 and
// bottom 6/7. The two edit-box positions use slots 8 and 9, with no selected image and no
// highlight. The values -1 and 6 fall back to the single-row pair.
TEST_F(SettingsPagesTest, CellPositionChoosesItsBackground) {
    struct Case {
        int position;
        int normalSlot;
        int selectedSlot; // -1: none
    };
    const Case cases[] = {
        {CellPositionTop, 2, 3},
        {CellPositionMiddle, 4, 5},
        {CellPositionBottom, 6, 7},
        {CellPositionSingle, 0, 1},
        {CellPositionEditBox, 8, -1},
        {CellPositionDoubleEditBox, 9, -1},
        {-1, 0, 1},
        {6, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        auto cell = ui::TableViewCell::create<UITableViewCellCustom>(ui::TableViewCellStyle::Value1, "x");
        cell->setPosition(c.position, true);
        const graphics::Image* normal = shownImage(cell->backgroundView());
        ASSERT_TRUE(normal);
        // sameStorage compares shared image storage rather than pixels, so the cell must show the
        // very image held in the slot.
        EXPECT_TRUE(normal->sameStorage(gListItemImages[c.normalSlot].image));
        if (c.selectedSlot < 0) {
            EXPECT_FALSE(cell->selectedBackgroundView());
            EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
        } else {
            const graphics::Image* selected = shownImage(cell->selectedBackgroundView());
            ASSERT_TRUE(selected);
            EXPECT_TRUE(selected->sameStorage(gListItemImages[c.selectedSlot].image));
        }
        cell->setPosition(c.position, false);
        EXPECT_FALSE(cell->selectedBackgroundView());
    }
    // cellPositionForRow(row, count): the only row of one is single, and three rows run top,
    // middle, bottom.
    EXPECT_EQ(cellPositionForRow(0, 1), CellPositionSingle);
    EXPECT_EQ(cellPositionForRow(0, 3), CellPositionTop);
    EXPECT_EQ(cellPositionForRow(1, 3), CellPositionMiddle);
    EXPECT_EQ(cellPositionForRow(2, 3), CellPositionBottom);
}

// Section 0 is General, section 1 holds the 15 meter pages (rows 0 to 14), and section 2 is About.
// Row 15 of section 1 and any row of section 3 give an empty class and title.
TEST_F(SettingsPagesTest, RootListNamesEveryPage) {
    struct Case {
        ui::IndexPath path;
        const char* className;
        const char* title;
    };
    const Case cases[] = {
        {{0, 0}, "GeneralSettingsView", "General"},
        {{1, 0}, "ProtractorSettingsView", "Protractor"},
        {{1, 1}, "RulerSettingsView", "Ruler"},
        {{1, 2}, "SpiritLevelSettingsView", "Spirit Level"},
        {{1, 3}, "SurfaceLevelSettingsView", "Surface Level"},
        {{1, 4}, "PlumbBobSettingsView", "Plumb Bob"},
        {{1, 5}, "SeismometerSettingsView", "Seismometer"},
        {{1, 6}, "StopWatchSettingsView", "Stopwatch"},
        {{1, 7}, "TimerSettingsView", "Timers"},
        {{1, 8}, "MetronomeSettingsView", "Metronome"},
        {{1, 9}, "DecibelSettingsView", "Decibel"},
        {{1, 10}, "TeslameterSettingsView", "Teslameter"},
        {{1, 11}, "CompassSettingsView", "Compass"},
        {{1, 12}, "AltimeterSettingsView", "Altimeter"},
        {{1, 13}, "BarometerSettingsView", "Barometer"},
        {{1, 14}, "FlashlightSettingsView", "Flashlight"},
        {{2, 0}, "AboutView", "About"},
        {{1, 15}, "", ""},
        {{3, 0}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.path.section) + "/" + std::to_string(c.path.row));
        EXPECT_EQ(SettingsView::classFromIndex(c.path), c.className);
        EXPECT_EQ(SettingsView::titleFromIndex(c.path), c.title);
    }
    // The list shown on screen agrees with the index mapping: 3 sections, with 15 rows in the
    // meter section.
    auto list = showPage<SettingsView>();
    EXPECT_EQ(list->settingsTable()->numberOfSections(), 3);
    EXPECT_EQ(list->settingsTable()->numberOfRowsInSection(1), 15);
    // The meter's row asks for the meter's page with its title, after the click of a selectable row.
    NotificationLog log;
    // Captures the dictionary sent with the open-settings post, which must carry the class, the
    // title and the index path of the row.
    foundation::Dictionary asked;
    foundation::ObserverToken watch = foundation::NotificationCenter::defaultCenter().addObserver(
        kNotifyOpenSettings, [&](const foundation::Notification& n) { asked = n.object.dictionaryValue(); });
    list->tableViewDidSelectRowAtIndexPath(*list->settingsTable(), {1, 9});
    EXPECT_EQ(asked["class"].stringValue(), "DecibelSettingsView");
    EXPECT_EQ(asked["title"].stringValue(), "Decibel");
    EXPECT_TRUE(asked.contains("indexPath"));
    // Both names are known to the page registry, while an unknown name creates no page at all.
    EXPECT_TRUE(isSettingsPageRegistered("DecibelSettingsView"));
    EXPECT_TRUE(isSettingsPageRegistered("GeneralSettingsView"));
    EXPECT_FALSE(createSettingsPage("NoSuchSettingsView", {0, 0, 10, 10}));
}

TEST_F(SettingsPagesTest, GeneralPageSwitchesWriteAtOnce) {
    // Seeds the switches with opposite values, so the page must read each one from the store.
    gSettings->set(kGeneralShowHelp, Value(false));
    gSettings->set(kGeneralAutoLockScreenDisable, Value(true));
    auto page = showPage<GeneralSettingsView>();
    auto help = page->toggleFor(kGeneralShowHelp);
    auto autoLock = page->toggleFor(kGeneralAutoLockScreenDisable);
    ASSERT_TRUE(help && page->toggleFor(kGeneralSoundEnable) && autoLock);
    EXPECT_FALSE(help->isOn());
    EXPECT_TRUE(autoLock->isOn());
    // What the switch sends when its slide ends.
    auto flip = [](UICustomSwitch& toggle, bool on) {
        toggle.setOn(on);
        toggle.sendActionsForControlEvents(ui::ControlEventValueChanged);
    };
    NotificationLog log;
    // The store is written as the switch changes, with no separate save step.
    flip(*help, true);
    EXPECT_TRUE((*gSettings)[kGeneralShowHelp].boolValue());
    flip(*help, false);
    // Turning help on posts kNotifyShowHelp, and turning it off posts kNotifyHideHelp, in that
    // order.
    EXPECT_EQ(log.names, (Names{kNotifyShowHelp, kNotifyHideHelp}));
    // The auto-lock switch also drives the application's idle timer: off re-enables the timer, on
    // disables it.
    flip(*autoLock, false);
    EXPECT_FALSE((*gSettings)[kGeneralAutoLockScreenDisable].boolValue());
    EXPECT_FALSE(ui::Application::shared().isIdleTimerDisabled());
    flip(*autoLock, true);
    EXPECT_TRUE(ui::Application::shared().isIdleTimerDisabled());
    // A picker that closes elsewhere refreshes the switches from the store.
    gSettings->set(kGeneralSoundEnable, Value(true));
    post(kNotifyCloseUnitPicker);
    EXPECT_TRUE(page->toggleFor(kGeneralSoundEnable)->isOn());
    EXPECT_EQ(page->sectionTitle(2), "Auto-lock Screen");
}

TEST_F(SettingsPagesTest, MeterPageShowsTheRateItUses) {
    struct Case {
        float stored; // kSettingDecibelSensitivity
        double slider;
        const char* title;
    };
    const Case cases[] = {
        {0.1f, 10, "10 Hz"},
        {0.5f, 2, "2 Hz"},
        {0.25f, 4, "4 Hz"},
        // Outside the range, or no interval at all: the rate the meter clamps it to.
        {0.0f, 10, "10 Hz"},
        {3.0f, 2, "2 Hz"},
        {-1.0f, 10, "10 Hz"},
    };
    // The stored value is the inverse of the rate shown, clamped to 2–10 Hz: 0.25 gives 4 Hz. Zero
    // and negative values show 10 Hz, and 3.0 shows 2 Hz.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        gSettings->set(kSettingDecibelSensitivity, Value(c.stored));
        auto page = showPage<DecibelSettingsView>();
        ASSERT_TRUE(page->sliderFor(kSettingDecibelSensitivity));
        EXPECT_EQ(page->sliderFor(kSettingDecibelSensitivity)->value(), c.slider);
        // The rate title is the label tagged kSliderTitleTag in the first row of section 1.
        auto label = std::dynamic_pointer_cast<ui::Label>(
            page->settingsTable()->cellForRowAtIndexPath({1, 0})->viewWithTag(
                DecibelSettingsView::kSliderTitleTag));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), c.title);
        page->removeFromSuperview();
    }
}

TEST_F(SettingsPagesTest, MeterSlidersStoreWhatTheyShow) {
    auto page = showPage<DecibelSettingsView>();
    auto rate = page->sliderFor(kSettingDecibelSensitivity);
    auto calibration = page->sliderFor(kSettingDecibelCalibration);
    ASSERT_TRUE(rate && calibration);
    EXPECT_EQ(rate->minimumValue(), 2);
    EXPECT_EQ(rate->maximumValue(), 10);
    EXPECT_EQ(calibration->minimumValue(), -10);
    EXPECT_EQ(calibration->maximumValue(), 10);
    auto title = [&](int section) {
        return std::dynamic_pointer_cast<ui::Label>(page->settingsTable()
                                                        ->cellForRowAtIndexPath({section, 0})
                                                        ->viewWithTag(DecibelSettingsView::kSliderTitleTag))
            ->text();
    };
    NotificationLog log;
    // On release, 3.6 is rounded to 4, and 1/4 = 0.25 is stored.
    rate->setValue(3.6);
    rate->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_EQ(rate->value(), 4);
    EXPECT_FLOAT_EQ((*gSettings)[kSettingDecibelSensitivity].floatValue(), 0.25f);
    EXPECT_EQ(title(1), "4 Hz");
    // -2.46 is rounded to one decimal, stored as -2.5 and shown with one decimal and " dB".
    calibration->setValue(-2.46);
    calibration->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_FLOAT_EQ((*gSettings)[kSettingDecibelCalibration].floatValue(), -2.5f);
    EXPECT_EQ(title(2), "-2.5 dB");
    // -0.04 rounds to zero and shows as "0.0 dB", without a minus sign.
    calibration->setValue(-0.04);
    calibration->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_EQ(title(2), "0.0 dB");
    // Each release posts its own change: one for the rate and two for calibration.
    EXPECT_EQ(log.names, (Names{kNotifyDecibelSensitivityChanged, kNotifyDecibelCalibrationChanged,
                                kNotifyDecibelCalibrationChanged}));
}

// For a 200×40 label, the text starts at the left margin from the dimension table, and its bottom
// sits that table's bottom margin above 40.
TEST_F(SettingsPagesTest, SectionTitlesSitOnTheFootOfTheirHeaders) {
    auto label = UIView_Settings::sectionTitleLabel("Calibration");
    label->setFrame({0, 0, 200, 40});
    const graphics::Rect r = label->textRectForBounds(label->bounds(), 1);
    EXPECT_EQ(r.x(), dimensInt("SECTION_TITLE_LABEL_LEFT_MARGIN"));
    EXPECT_EQ(r.maxY(), 40 - dimensInt("SECTION_TITLE_LABEL_BOTTOM_MARGIN"));
    // Right-aligned and centred text stands against the right edge and ignores the left margin.
    for (auto alignment : {graphics::TextAlignment::Right, graphics::TextAlignment::Center}) {
        label->setTextAlignment(alignment);
        EXPECT_EQ(label->textRectForBounds(label->bounds(), 1).maxX(), 200);
    }
    // Top alignment puts the text at the top edge of the label.
    label->setVerticalAlignment(UILabel_VerticalAlignmentSupported::VerticalAlignmentTop);
    EXPECT_EQ(label->textRectForBounds(label->bounds(), 1).y(), 0);
    // An unknown alignment value (7) gives back the bounds unchanged.
    label->setVerticalAlignment(7);
    EXPECT_EQ(label->textRectForBounds(label->bounds(), 1), label->bounds());
}

// On the general page, section 0's header is taller than the others by 20 points on iPad and 10
// elsewhere, and only section 0 has no footer. A row is half as high as the list item image. The
// table is inset on each side by half the slider-row margin.
TEST_F(SettingsPagesTest, HeadersFootersAndRowsOfThePattern) {
    auto page = showPage<GeneralSettingsView>();
    auto& table = *page->settingsTable();
    const double header = dimensInt("TABLEVIEW_SECTION_HEADER_HEIGHT");
    EXPECT_EQ(page->tableViewHeightForHeaderInSection(table, 0), header + (gIsIpad ? 20 : 10));
    EXPECT_EQ(page->tableViewHeightForHeaderInSection(table, 1), header);
    EXPECT_EQ(page->tableViewHeightForFooterInSection(table, 0), 0);
    EXPECT_EQ(page->tableViewHeightForFooterInSection(table, 2),
              dimensInt("TABLEVIEW_SECTION_FOOTER_HEIGHT"));
    EXPECT_EQ(page->getRowHeightWithIndexPath({0, 0}),
              CS_Extensions::imageWithName("settings_list_item.png").size().height / 2);
    const double m = dimensInt("SLIDER_ROW_WITH_ICONS_HMARGIN") / 2;
    EXPECT_EQ(table.frame(), graphics::Rect(m, 0, root->bounds().width() - 2 * m, root->bounds().height()));
}

} // namespace
