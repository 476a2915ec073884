// The settings screen's page stack and its navigation bar: titles follow the pages across pushes,
// pops, refused pushes and Done.
#include "tests/settings/SettingsScreenFixture.h"

#include "platform/foundation/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "settings/GeneralSettingsView.h"
#include "settings/PickerView.h"
#include "settings/SettingsPageRegistry.h"
#include "settings/UINavigationBar_CustomBackground.h"
#include "settings/UITableViewCellCustom.h"
#include "common/NotificationNames.h"
#include "common/UIViewStackManager.h"
#include "tools/decibel/DecibelSettingsView.h"

using foundation::Value;
using Titles = std::vector<std::string>;

namespace {

class SettingsViewControllerTest : public SettingsScreenTest {
protected:
    void SetUp() override {
        SettingsScreenTest::SetUp();
        openScreen();
    }
    // The stack, the bar and the titles hold one entry per page.
    void expectInStep(const Titles& titles) {
        EXPECT_EQ(controller->titleStack(), titles);
        EXPECT_EQ(controller->viewStack()->count(), int(titles.size()));
        EXPECT_EQ(controller->navigationBar()->items().size(), titles.size());
    }
    std::shared_ptr<ui::Button> backButton() {
        return std::dynamic_pointer_cast<ui::Button>(
            controller->navigationBar()->topItem()->leftBarButtonView());
    }
    void openGeneral() {
        post(kNotifyOpenSettings, request({{"class", "GeneralSettingsView"}, {"title", "General"}}));
    }
    void settle() { advance(0.5); }
};

TEST_F(SettingsViewControllerTest, StartsOnTheMetersPage) {
    expectInStep({"Settings"});
    EXPECT_TRUE(std::dynamic_pointer_cast<DecibelSettingsView>(controller->settingsView()));
    EXPECT_EQ(controller->viewStack()->headView(), controller->settingsView());
    EXPECT_TRUE(std::dynamic_pointer_cast<UINavigationBar_CustomBackground>(controller->navigationBar()));
    const double bar = dimensInt("NAVIGATION_BAR_HEIGHT");
    EXPECT_EQ(controller->navigationBar()->frame().height(), bar);
    EXPECT_EQ(controller->viewStack()->frame().y(), bar);
    EXPECT_EQ(SettingsViewController::getSettingsViewSize().height, root->bounds().height() - bar);
    // The root item has Done and no Back.
    EXPECT_TRUE(controller->navigationBar()->topItem()->rightBarButtonView());
    EXPECT_FALSE(controller->navigationBar()->topItem()->leftBarButtonView());
}

TEST_F(SettingsViewControllerTest, TitlesFollowPushesPopsAndRefusals) {
    auto& center = foundation::NotificationCenter::defaultCenter();
    openGeneral();
    expectInStep({"Settings", "General"});
    EXPECT_EQ(backButton()->titleForState(ui::ControlStateNormal), "  Settings ");

    // While the page slides in, another request and Back are refused; nothing is left over.
    const std::size_t observers = center.observerCount(kNotifyCloseUnitPicker);
    post(kNotifyOpenUnitPicker, request({{"pickerType", 32}, {"title", "Unit"}}));
    post(kNotifyOpenSettings, request({{"class", "SettingsView"}, {"title", "List"}}));
    controller->onBack();
    frame();
    expectInStep({"Settings", "General"});
    EXPECT_EQ(center.observerCount(kNotifyCloseUnitPicker), observers);
    EXPECT_TRUE(top<GeneralSettingsView>());

    // A picker asked for without a title still gets its item: the bar stays with the stack, and the
    // page under it keeps its own title.
    settle();
    post(kNotifyOpenUnitPicker, request({{"pickerType", 32}}));
    expectInStep({"Settings", "General", ""});
    EXPECT_EQ(backButton()->titleForState(ui::ControlStateNormal), "  General ");
    settle();
    // A closing choice pops the picker exactly as Back.
    top<PickerView>()->performWhenSelectUnit({0, 2});
    settle();
    expectInStep({"Settings", "General"});
    controller->onBack();
    settle();
    expectInStep({"Settings"});
    // Back on the first page does nothing.
    controller->onBack();
    settle();
    expectInStep({"Settings"});
}

TEST_F(SettingsViewControllerTest, AChoiceWhoseCloseIsRefusedStillMovesTheCheckMark) {
    gSettings->set(kSettingBarometerUnit, Value(1));
    post(kNotifyOpenUnitPicker, request({{"pickerType", 32}, {"title", "Unit"}}));
    auto picker = top<PickerView>();
    ASSERT_TRUE(picker);
    // Chosen while the list still slides in: the screen cannot pop it yet.
    picker->performWhenSelectUnit({0, 4});
    frame();
    expectInStep({"Settings", "Unit"});
    EXPECT_EQ((*gSettings)[kSettingBarometerUnit].intValue(), 4);
    auto cell = std::dynamic_pointer_cast<UITableViewCellCustom>(
        picker->settingsTable()->cellForRowAtIndexPath({0, 4}));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->hasCheckmark());
    settle();
    controller->onBack();
    settle();
    expectInStep({"Settings"});
}

TEST_F(SettingsViewControllerTest, TapsOpenPagesChooseOptionsAndGoBack) {
    auto centreOf = [&](const std::shared_ptr<ui::View>& view) {
        return view->convertRectToView(view->bounds(), nullptr).center();
    };
    auto rowCentre = [&](const std::shared_ptr<UIView_Settings>& page, ui::IndexPath path) {
        return centreOf(page->settingsTable()->cellForRowAtIndexPath(path));
    };
    post(kNotifyOpenSettings,
         request({{"class", "SettingsView"}, {"title", "Settings"}, {"noAnimation", true}}));
    auto list = top<UIView_Settings>();
    ASSERT_TRUE(list);
    tap(rowCentre(list, {0, 0}));
    settle();
    expectInStep({"Settings", "Settings", "General"});
    tap(centreOf(backButton()));
    settle();
    expectInStep({"Settings", "Settings"});

    gSettings->set(kSettingBarometerUnit, Value(1));
    post(kNotifyOpenUnitPicker, request({{"pickerType", 32}, {"title", "Unit"}}));
    settle();
    auto picker = top<PickerView>();
    ASSERT_TRUE(picker);
    tap(rowCentre(picker, {0, 4}));
    settle();
    EXPECT_EQ((*gSettings)[kSettingBarometerUnit].intValue(), 4);
    expectInStep({"Settings", "Settings"});
}

TEST_F(SettingsViewControllerTest, RequestsThatOpenNothing) {
    post(kNotifyOpenSettings);
    post(kNotifyOpenSettings, request({{"title", "No class"}}));
    post(kNotifyOpenSettings, request({{"class", "NoSuchSettingsView"}, {"title", "Nothing"}}));
    post(kNotifyOpenUnitPicker);
    expectInStep({"Settings"});
    // A page named without a title takes its own title from the list.
    post(kNotifyOpenSettings, request({{"class", "GeneralSettingsView"}}));
    expectInStep({"Settings", "General"});
}

TEST_F(SettingsViewControllerTest, TimerPageIndexOutsideTheTimersIsIgnored) {
    // The timers' own page where it is linked in; a stand-in otherwise, never replacing the real one
    // for the suites that run after this one in the same process.
    if (!isSettingsPageRegistered("TimerCellSettingsView"))
        registerSettingsPage("TimerCellSettingsView",
                             [](const graphics::Rect& f) { return ui::View::create<GeneralSettingsView>(f); });
    for (int index : {-1, 10, 12}) {
        post(kNotifyOpenTimerCellSettings, Value(index));
        EXPECT_EQ(gSelectedTimerIndex, -1) << index;
    }
    expectInStep({"Settings"});
    post(kNotifyOpenTimerCellSettings, Value(0));
    EXPECT_EQ(gSelectedTimerIndex, 0);
    expectInStep({"Settings", "Timer 1"});
}

TEST_F(SettingsViewControllerTest, BackButtonWidthFollowsThePreviousTitle) {
    const graphics::Image image = CS_Extensions::imageWithName("settings_button_back.png");
    ASSERT_TRUE(image);
    post(kNotifyOpenSettings, request({{"class", "GeneralSettingsView"}, {"title", "A"}}));
    settle();
    const std::string wide(40, 'W');
    post(kNotifyOpenSettings, request({{"class", "SettingsView"}, {"title", wide}}));
    // A short title below keeps the image's width.
    EXPECT_EQ(backButton()->titleForState(ui::ControlStateNormal), "  A ");
    EXPECT_EQ(backButton()->frame().width(), image.size().width);
    settle();
    post(kNotifyOpenSettings, request({{"class", "GeneralSettingsView"}, {"title", "B"}}));
    const graphics::Font font = graphics::Font::boldSystemFont(dimensInt("TABLEVIEWCELL_FONT_SIZE"));
    const double expected = std::ceil(dimensInt("NAVIGATION_BAR_BACK_BUTTON_TITLE_MARGIN") +
                                      graphics::measureText("  " + wide + " ", font).width);
    EXPECT_EQ(backButton()->frame().width(), expected);
    EXPECT_GT(expected, image.size().width);
}

TEST_F(SettingsViewControllerTest, DoneWritesTheSettingsAndFlipsBackOnce) {
    openGeneral();
    settle();
    gSettings->set(kSettingDecibelCalibration, Value(3.5f));
    controller->onDone();
    EXPECT_TRUE(foundation::fileExists(settingsFilePath()));
    // A second Done, and Back, during the flip back change nothing.
    controller->onDone();
    controller->onBack();
    advance(0.1);
    EXPECT_EQ(host->flipsBack, 1);
    expectInStep({"Settings", "General"});
}

TEST_F(SettingsViewControllerTest, ReleaseTellsTheToolsToReadTheSettings) {
    NotificationLog log;
    std::weak_ptr<SettingsViewController> weak = controller;
    controller->view()->removeFromSuperview();
    controller.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(log.names, Titles{kNotifyUpdateSettingsChanged});
    // The screen no longer answers page requests.
    EXPECT_EQ(foundation::NotificationCenter::defaultCenter().observerCount(kNotifyOpenSettings), 0u);
}

TEST_F(SettingsViewControllerTest, BarDrawsItsBevelAndCentresItsViews) {
    auto bar = controller->navigationBar();
    const double h = bar->bounds().height();
    EXPECT_EQ(pixelAt({5, 5}), 0xff2d2d2du);
    EXPECT_EQ(pixelAt({5, h - 1.5}), 0xff101010u);
    EXPECT_EQ(pixelAt({5, h - 0.5}), 0xff5c5c5cu);
    for (const auto& view : bar->subviews()) {
        if (!view->isHidden()) {
            EXPECT_NEAR(view->frame().midY(), h / 2, 0.01);
        }
    }
}

} // namespace
