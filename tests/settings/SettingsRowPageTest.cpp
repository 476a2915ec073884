// The settings row kit: pages made of rows bound to typed settings. Sliders show and store their
// values within range, at their stops, with their titles and notifications; switches store, run their
// hooks and bring rows in and out; choice rows show the option stored and open its list.
#include "tests/settings/SettingsScreenFixture.h"

#include <functional>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "settings/PickerType.h"
#include "settings/SettingsRowPage.h"
#include "settings/UITableViewCellCustom.h"
#include "common/CommonFunctions.h"
#include "common/Dimens.h"
#include "common/NotificationNames.h"
#include "common/UICustomSlider.h"
#include "common/UICustomSwitch.h"

using foundation::Value;
using Names = std::vector<std::string>;

namespace {

// The rows of the page under test; read whenever the page reads its sections.
std::function<std::vector<SettingsSection>()> gRows;

// Stands in for a real settings page so each test can give the row kit whatever sections it needs,
// through gRows.
class RowPage : public SettingsRowPage {
public:
    // Builds the sections afresh on every read, so rows that depend on stored settings follow the
    // store; with no gRows set it gives no sections.
    std::vector<SettingsSection> sections() override {
        return gRows ? gRows() : std::vector<SettingsSection>{};
    }
};

class SettingsRowPageTest : public SettingsScreenTest {
protected:
    // The page is released before gRows is cleared, so nothing the page does while going away
    // reads sections from a lambda whose captures belonged to the finished test.
    void TearDown() override {
        page.reset();
        gRows = nullptr;
        SettingsScreenTest::TearDown();
    }
    // Can be called more than once in a test: the old page is taken out of root first, so only the
    // newest RowPage is shown and read from.
    void show(std::function<std::vector<SettingsSection>()> rows) {
        if (page)
            page->removeFromSuperview();
        // The rows are set before the page is created, so the page's first read of its sections
        // finds this call's rows.
        gRows = std::move(rows);
        page = ui::View::create<RowPage>(root->bounds());
        root->addSubview(page);
        frame();
    }
    // Row cells come from the page's own table, as a user would see them.
    std::shared_ptr<ui::TableViewCell> cell(ui::IndexPath path) {
        return page->settingsTable()->cellForRowAtIndexPath(path);
    }
    // Gives "(none)" when the cell has no label under the slider-title tag, which is what a slider
    // without a title shows.
    std::string sliderTitle(ui::IndexPath path) {
        auto label =
            std::dynamic_pointer_cast<ui::Label>(cell(path)->viewWithTag(SettingsRowPage::kSliderTitleTag));
        return label ? label->text() : "(none)";
    }
    // The list-item slot a cell's background shows.
    static int backgroundSlot(const ui::TableViewCell& cell) {
        auto image = std::dynamic_pointer_cast<ui::ImageView>(cell.backgroundView());
        // Matches by shared image storage, not by pixels; a background that is not an image view,
        // or matches no built image, gives -1.
        for (int slot = 0; image && slot < int(gListItemImages.size()); ++slot)
            if (image->image().image.sameStorage(gListItemImages[slot].image))
                return slot;
        return -1;
    }
    // Setting a control's value alone fires nothing; sending ValueChanged makes the page react as
    // it would to the user's touch. slide does the same for sliders.
    static void flip(UICustomSwitch& toggle, bool on) {
        toggle.setOn(on);
        toggle.sendActionsForControlEvents(ui::ControlEventValueChanged);
    }
    static void slide(UICustomSlider& slider, double to) {
        slider.setValue(to);
        slider.sendActionsForControlEvents(ui::ControlEventValueChanged);
    }

    std::shared_ptr<RowPage> page;
};

// Every slider case stores under this one key; a fresh store per case keeps values from carrying
// over.
constexpr const char* kRowKey = "kTestValue";

TEST_F(SettingsRowPageTest, SlidersShowAndStoreWithinRangeAtTheirStops) {
    // The interval is stored in [0.1, 0.5] with 0.1 as its default, and shown as a rate from 2 to
    // 10 Hz, one stop per hertz.
    const FloatSetting interval{kRowKey, 0.1, 0.5, 0.1};
    auto rate = [&] {
        SliderSpec spec;
        spec.setting = interval;
        spec.minimum = 2;
        spec.maximum = 10;
        // For example, a stored 0.25 shows round(1 / 0.25) = 4 Hz, and moving to 3.6 stops at 4
        // and stores 1 / 4 = 0.25.
        spec.shownFromStored = [](double s) { return std::round(1 / s); };
        spec.storedFromShown = [](double hz) { return 1 / hz; };
        spec.stopsPerUnit = 1;
        spec.title = sliderTitleFormat("%.f Hz");
        return spec;
    };
    auto offset = [] {
        SliderSpec spec;
        spec.setting = FloatSetting{kRowKey, -10, 10, 0};
        spec.minimum = -10;
        spec.maximum = 10;
        spec.stopsPerUnit = 10;
        spec.title = sliderTitleFormat("%.1f dB");
        return spec;
    };
    auto speed = [] {
        SliderSpec spec;
        spec.setting = IntSetting{kRowKey, 1, 30, 8};
        spec.minimum = 1;
        spec.maximum = 30;
        spec.stopsPerUnit = 1;
        spec.title = sliderTitleFormat("%.f");
        spec.layout = SliderLayout::BesideNumber;
        return spec;
    };
    auto frequency = [] {
        SliderSpec spec;
        spec.setting = FloatSetting{kRowKey, 20, 100, 30};
        spec.minimum = 20;
        spec.maximum = 100;
        spec.layout = SliderLayout::WithIcons;
        return spec;
    };
    // Each case gives the value stored first, what the slider and title show, where the slider is
    // moved, the stop it lands on, the value then stored and the title after.
    struct Case {
        const char* what;
        SliderSpec spec;
        std::optional<Value> stored;
        double shown;
        const char* title;
        double movedTo;
        double stops;
        Value kept;
        const char* titleAfter;
    };
    // No stored interval shows the default 0.1 as 10 Hz. Tenths keep a shown 2.46 but title it
    // "2.5 dB", and -2.46 lands on -2.5. An IntSetting stores 30 as an int. A spec with no stops
    // keeps 20.25 as given, and a spec with no title has no label.
    const Case cases[] = {
        {"rate in hertz over an interval", rate(), Value(0.25f), 4, "4 Hz", 3.6, 4, Value(0.25f), "4 Hz"},
        {"an interval outside the range", rate(), Value(3.0f), 2, "2 Hz", 9.7, 10, Value(0.1f), "10 Hz"},
        {"no interval at all", rate(), std::nullopt, 10, "10 Hz", 2.2, 2, Value(0.5f), "2 Hz"},
        {"tenths", offset(), Value(2.46f), 2.46f, "2.5 dB", -2.46, -2.5, Value(-2.5f), "-2.5 dB"},
        {"whole numbers stored as such", speed(), std::nullopt, 8, "8", 29.6, 30, Value(30), "30"},
        {"anywhere, with icons", frequency(), Value(35.5f), 35.5, "(none)", 20.25, 20.25, Value(20.25f),
         "(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the fixture's store of registered defaults, so an unset key falls back to the
        // spec's own default.
        gSettings = std::make_shared<foundation::Dictionary>();
        if (c.stored)
            gSettings->set(kRowKey, *c.stored);
        show([&] {
            return std::vector<SettingsSection>{
                settingsSection("", {sliderRow(c.spec).notifying("changed")})};
        });
        // Sliders are found by the key they store, not by their place in the table.
        auto slider = page->sliderFor(kRowKey);
        ASSERT_TRUE(slider);
        EXPECT_DOUBLE_EQ(slider->value(), c.shown);
        EXPECT_EQ(sliderTitle({0, 0}), c.title);

        // Made after show, so only what the slide posts is logged.
        NotificationLog log;
        slide(*slider, c.movedTo);
        EXPECT_DOUBLE_EQ(slider->value(), c.stops);
        EXPECT_EQ((*gSettings)[kRowKey], c.kept);
        EXPECT_EQ(sliderTitle({0, 0}), c.titleAfter);
        // One move posts the row's name exactly once.
        EXPECT_EQ(log.names, Names{"changed"});
    }
}

TEST_F(SettingsRowPageTest, SlidersStandWhereTheirLayoutPutsThem) {
    struct Case {
        SliderLayout layout;
        double left;
        double right; // from the table's right edge
        bool icons;
    };
    // Margins come from the real layout table, so the checks follow it rather than fixed numbers.
    const double beside = dimensInt("SLIDER_ROW_WITH_LEFT_LABEL_LEFT_MARGIN");
    const double rightMargin = dimensInt("SLIDER_ROW_WITH_LEFT_LABEL_RIGHT_MARGIN");
    const double iconMargin = dimensInt("SLIDER_ROW_WITH_ICONS_HMARGIN");
    // BesideNumber starts at half the title margin, halved in whole points: an odd margin of 15
    // gives 7.
    const Case cases[] = {
        {SliderLayout::BesideTitle, beside, rightMargin, false},
        {SliderLayout::BesideNumber, double(int(beside) / 2), rightMargin, false},
        {SliderLayout::WithIcons, iconMargin, iconMargin, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.layout));
        SliderSpec spec;
        spec.setting = FloatSetting{kRowKey, 0, 1, 0};
        spec.layout = c.layout;
        show([&] { return std::vector<SettingsSection>{settingsSection("", {sliderRow(spec)})}; });
        auto slider = page->sliderFor(kRowKey);
        ASSERT_TRUE(slider);
        const double width = page->settingsTable()->bounds().width();
        EXPECT_EQ(slider->frame().x(), c.left);
        EXPECT_EQ(slider->frame().maxX(), width - c.right);
        // A slider fills its row's height less 4 points, whatever its layout.
        EXPECT_EQ(slider->frame().height(), page->getRowHeightWithIndexPath({0, 0}) - 4);
        EXPECT_EQ(slider->hideIcons(), !c.icons);
    }
}

// A switch whose rows follow it, as a page shows "Flash on" only while flashing is on.
TEST_F(SettingsRowPageTest, SwitchesStoreRunTheirHookNotifyAndBringTheirRows) {
    // Flashing starts off, so the page starts with the switch's row alone; a flash type of 1 is
    // what the added row later shows as "First Beat".
    gSettings->set(kSettingMetronomeFlashEnable, Value(false));
    gSettings->set(kSettingMetronomeFlashType, Value(1));
    std::vector<std::string> order;
    show([&] {
        std::vector<SettingsRow> rows = {toggleRow("Enable", {kSettingMetronomeFlashEnable})
                                             .thenRun([&] { order.push_back("hook"); })
                                             .notifying("flash")
                                             .reloadingPage()};
        // Read on each build of the sections, so the choice row is there only while the stored
        // switch is on.
        if (settingValue(BoolSetting{kSettingMetronomeFlashEnable}))
            rows.push_back(choiceRow("Flash on", PickerMetronomeFlashType, "Flash Type"));
        return std::vector<SettingsSection>{settingsSection("Flashing", std::move(rows))};
    });
    auto& table = *page->settingsTable();
    ASSERT_EQ(table.numberOfRowsInSection(0), 1);
    EXPECT_EQ(page->sectionTitle(0), "Flashing");
    EXPECT_EQ(backgroundSlot(*cell({0, 0})), 0); // single
    foundation::ObserverToken watch = foundation::NotificationCenter::defaultCenter().addObserver(
        "flash", [&](const foundation::Notification&) { order.push_back("flash"); });

    // The page reloads itself, and frame() then lets the table take up the sections read again.
    flip(*page->toggleFor(kSettingMetronomeFlashEnable), true);
    frame();
    EXPECT_TRUE((*gSettings)[kSettingMetronomeFlashEnable].boolValue());
    // The hook runs before the notification is posted.
    EXPECT_EQ(order, (Names{"hook", "flash"}));
    ASSERT_EQ(table.numberOfRowsInSection(0), 2);
    EXPECT_EQ(cell({0, 1})->detailTextLabel()->text(), "First Beat");
    // The switch's row is now the top of two; the new row the bottom, and it can be chosen.
    EXPECT_EQ(backgroundSlot(*cell({0, 0})), 2);
    EXPECT_EQ(backgroundSlot(*cell({0, 1})), 6);
    EXPECT_NE(cell({0, 1})->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    EXPECT_TRUE(page->toggleFor(kSettingMetronomeFlashEnable)->isOn());

    // Turned off again, the choice row leaves and the switch's row goes back to the single-row
    // background.
    flip(*page->toggleFor(kSettingMetronomeFlashEnable), false);
    frame();
    EXPECT_EQ(table.numberOfRowsInSection(0), 1);
    EXPECT_EQ(backgroundSlot(*cell({0, 0})), 0);
}

TEST_F(SettingsRowPageTest, ChoiceRowsShowTheStoredOptionAndOpenItsList) {
    struct Case {
        int type;
        Value stored;
        const char* shown;
    };
    // Each case stores a value under its picker's key and expects the text shown on the row.
    const Case cases[] = {
        {PickerBarometerUnit, Value(2), "mmHg"},
        // An option the list does not have shows the nearest end of the list.
        {PickerBarometerUnit, Value(99), "inHg"},
        {PickerBarometerUnit, Value(-5), "hPa"},
        {PickerBarometerUnit, Value("x"), "hPa"},
        // The protractor's fourth unit is stored as 4.
        {PickerProtractorPrimaryUnit, Value(4), "Revolution"},
        // Sounds show their names capitalised, without the extension.
        {PickerMetronomeSoundFirstBeat, Value("No sound"), "No Sound"},
        {PickerMetronomeSoundFirstBeat, Value("wood 6.mp3"), "Wood 6"},
        {PickerSeismometerAlarmSound, Value("alarm 3.mp3"), "Alarm 3"},
    };
    for (const auto& c : cases) {
        // The trace names the key and the stored value, so a failing case can be told apart.
        SCOPED_TRACE(pickerSettingKey(c.type) + " " + c.stored.stringValue());
        gSettings->set(pickerSettingKey(c.type), c.stored);
        show([&] {
            return std::vector<SettingsSection>{
                settingsSection("", {choiceRow("Unit", c.type, "Barometer Unit")})};
        });
        EXPECT_EQ(cell({0, 0})->detailTextLabel()->text(), c.shown);
        // Every choice row carries an accessory view, whatever its value.
        EXPECT_TRUE(cell({0, 0})->accessoryView());
    }
    // Chosen, the row opens its list with its title.
    foundation::Dictionary asked;
    // The observer keeps working as long as watch is alive, to the end of the test.
    foundation::ObserverToken watch = foundation::NotificationCenter::defaultCenter().addObserver(
        kNotifyOpenUnitPicker,
        [&](const foundation::Notification& n) { asked = n.object.dictionaryValue(); });
    // The page shown now is the last case's, so the request names the seismometer alarm sound
    // picker, with the title the row was given.
    page->tableViewDidSelectRowAtIndexPath(*page->settingsTable(), {0, 0});
    EXPECT_EQ(asked["pickerType"].intValue(), PickerSeismometerAlarmSound);
    EXPECT_EQ(asked["title"].stringValue(), "Barometer Unit");
}

TEST_F(SettingsRowPageTest, TimerListsReadTheSelectedTimerAndOtherRowsShowWhatTheyAreGiven) {
    const auto saved = gTimerSettings;
    // Only the third timer is filled in; gTimerSettings is put back at the end for the tests that
    // follow.
    gTimerSettings[2] = foundation::Dictionary{{kSettingTimerDefaultDuration, Value(4)},
                                               {kSettingTimerAlarmSound, Value("alarm 1.mp3")}};
    int opened = 0;
    // The same rows are shown twice, once with the third timer selected and once with none.
    auto rows = [&] {
        auto name = [] { return std::string("Tea"); };
        return std::vector<SettingsSection>{
            settingsSection("", {choiceRow("Duration", PickerTimerDefaultDuration, "Timer Duration"),
                                 choiceRow("Sound", PickerTimerAlarmSound, "Alarm Sound"),
                                 linkRow("Timer 3", name, [&] { ++opened; }), versionRow()})};
    };
    gSelectedTimerIndex = 2;
    show(rows);
    // A stored duration of 4 shows as "45 seconds".
    EXPECT_EQ(cell({0, 0})->detailTextLabel()->text(), "45 seconds");
    EXPECT_EQ(cell({0, 1})->detailTextLabel()->text(), "Alarm 1");
    EXPECT_EQ(cell({0, 2})->textLabel()->text(), "Timer 3");
    EXPECT_EQ(cell({0, 2})->detailTextLabel()->text(), "Tea");
    EXPECT_EQ(cell({0, 3})->detailTextLabel()->text(), versionString());
    // The version row cannot be chosen.
    EXPECT_EQ(cell({0, 3})->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    // Choosing the link row runs its action once.
    page->tableViewDidSelectRowAtIndexPath(*page->settingsTable(), {0, 2});
    EXPECT_EQ(opened, 1);
    // No timer selected: the first option, and no sound.
    gSelectedTimerIndex = -1;
    show(rows);
    // With no timer selected the sound row shows empty text.
    EXPECT_EQ(cell({0, 1})->detailTextLabel()->text(), "");
    gTimerSettings = saved;
}

} // namespace
