#include "tools/magnetometer/TeslameterSettingsView.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// The level is typed in the unit shown and stored in microtesla, within the page's limits; the
// decimal mark is "." whatever the user's locale, and what is not a finite number is the lowest.
TEST(TeslameterSettingsViewTest, TheThresholdFieldParsesAndHoldsTheLevel) {
    struct Case {
        const char* text;
        TeslameterUnit unit;
        double stored;
        const char* shown;
    };
    const Case cases[] = {
        {"10", TeslameterUnitMicrotesla, 30, "30"},
        {"150000", TeslameterUnitMicrotesla, 99999, "99999"},
        {"250.5", TeslameterUnitMicrotesla, 250.5, "250"},
        {"100", TeslameterUnitMilligauss, 30, "300"},
        {"5000000", TeslameterUnitMilligauss, 99999.9, "999999"},
        {"2500", TeslameterUnitMilligauss, 250, "2500"},
        {"abc", TeslameterUnitMicrotesla, 30, "30"},
        {"", TeslameterUnitMicrotesla, 30, "30"},
        {"inf", TeslameterUnitMicrotesla, 30, "30"},
        {"nan", TeslameterUnitMilligauss, 30, "300"},
        {"1e400", TeslameterUnitMicrotesla, 30, "30"},
        {"250,5", TeslameterUnitMicrotesla, 250, "250"},
    };
    // A locale whose decimal mark is a comma changes nothing.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const Case& c : cases) {
        const double stored = TeslameterSettingsView::thresholdFromText(c.text, c.unit);
        EXPECT_NEAR(stored, c.stored, 1e-9) << c.text;
        EXPECT_EQ(TeslameterSettingsView::thresholdText(stored, c.unit), c.shown) << c.text;
    }
    if (previous)
        std::setlocale(LC_NUMERIC, "C");
}

TEST(TeslameterSettingsViewTest, TheUpdateRateShowsWholeHertz) {
    EXPECT_EQ(TeslameterSettingsView::sliderValueForInterval(0.2), 5);
    EXPECT_EQ(TeslameterSettingsView::sliderValueForInterval(1 / 3.7), 4);
    EXPECT_EQ(TeslameterSettingsView::sliderValueForInterval(0.1), 10);
}

} // namespace
