// The settings screen driven through the program itself, as a user would: the meter's info button,
// the calibration slider dragged to +5.0 dB, help switched on, Done. The settings file keeps both,
// and the meter reads 5 dB more from then on, without a restart.
#include "tests/settings/SettingsScreenFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/NavigationBar.h"
#include "settings/UINavigationBar_CustomBackground.h"
#include "common/UICustomSlider.h"
#include "common/UICustomSwitch.h"
#include "tests/platform/media/WavTestFiles.h"
#include "tools/decibel/DecibelSettingsView.h"

namespace {

// Where the meter's info button is on the iPhone 6 class, in points.
constexpr graphics::Point kInfoButton{346, 26};

std::string point(graphics::Point p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

graphics::Point centreInWindow(const ui::View& view) {
    return view.convertRectToView(view.bounds(), nullptr).center();
}

// The "current=" values of the printed lines whose time lies in [from, to).
std::vector<double> currentLevels(const std::string& out, double from, double to) {
    std::vector<double> levels;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        double t = 0, current = 0;
        if (std::sscanf(line.c_str(), "levels t=%lf current=%lf", &t, &current) == 2 && t >= from && t < to)
            levels.push_back(current);
    }
    return levels;
}

class SettingsScriptTest : public SettingsScreenTest {};

TEST_F(SettingsScriptTest, CalibrationAndHelpSetOnTheSettingsScreenTakeEffectAtOnce) {
    // The same screen as the program shows on this device class tells where its controls are.
    openScreen();
    auto page = std::dynamic_pointer_cast<DecibelSettingsView>(controller->settingsView());
    ASSERT_TRUE(page && page->sliderFor(kSettingDecibelCalibration) && page->toggleFor(kGeneralShowHelp));
    auto& slider = *page->sliderFor(kSettingDecibelCalibration);
    const graphics::Rect track = slider.trackRectForBounds(slider.bounds());
    auto thumbAt = [&](double value) {
        const graphics::Rect thumb = slider.thumbRectForBounds(slider.bounds(), track, value);
        return slider.convertPointToView(thumb.center(), nullptr);
    };
    const graphics::Point from = thumbAt(0), to = thumbAt(5);
    const graphics::Point help = centreInWindow(*page->toggleFor(kGeneralShowHelp));
    auto done = controller->navigationBar()->topItem()->rightBarButtonView();
    const graphics::Point doneAt = centreInWindow(*done);

    // A steady full-scale tone: every reading is the same level.
    std::vector<std::int16_t> square(44100);
    for (std::size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 50) % 2 ? std::int16_t(-32768) : std::int16_t(32767);
    testing_support::TempDir run;
    testing_support::writeWav16(run.file("tone.wav"), square);
    std::ofstream(run.file("script.txt"))
        << "wait 2\ntap " << point(kInfoButton) << "\nwait 1\ndrag " << point(from) << " " << point(to)
        << " 0.5\nwait 0.5\ntap " << point(help) << "\nwait 0.5\ntap " << point(doneAt) << "\nwait 2\n";
    const std::string command = "METROVA_HOME='" + run.path() + "' XDG_RUNTIME_DIR='" + run.path() +
                                "' " METROVA_TEST_BINARY_DIR
                                "/metrova --headless --virtual-clock --device iphone6 "
                                "--duration 20 --print-levels --audio-file '" +
                                run.file("tone.wav") + "' --script '" + run.file("script.txt") + "' >'" +
                                run.file("out") + "' 2>'" + run.file("err") + "'";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0)
        << foundation::readTextFile(run.file("err")).value_or("");

    auto saved = foundation::readDictionaryFile(run.file("Documents/settings_1.3.0.dat"));
    ASSERT_TRUE(saved);
    EXPECT_FLOAT_EQ((*saved)[kSettingDecibelCalibration].floatValue(), 5.0f);
    EXPECT_TRUE((*saved)[kGeneralShowHelp].boolValue());

    const std::string out = foundation::readTextFile(run.file("out")).value_or("");
    const auto before = currentLevels(out, 1, 2);
    const auto after = currentLevels(out, 5.5, 100);
    ASSERT_FALSE(before.empty()) << out;
    ASSERT_FALSE(after.empty()) << out;
    for (double level : after)
        EXPECT_NEAR(level, before.front() + 5, 0.01);
}

} // namespace
