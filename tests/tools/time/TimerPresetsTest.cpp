/*
 * Checks the duration presets by index and by title, and where the preset list places its arrow
 * for a row. Indexes outside the list give an empty title and a zero interval.
 */
#include <gtest/gtest.h>

#include "common/SettingsStore.h"
#include "tools/time/TimerDurationListView.h"

namespace {

TEST(TimerPresets, SeventeenPresetsFromFiveSecondsToADay) {
    struct Preset {
        double seconds;
        const char* title;
    };
    const Preset presets[] = {
        {5, "5 seconds"},    {10, "10 seconds"},   {15, "15 seconds"},   {30, "30 seconds"},
        {45, "45 seconds"},  {60, "1 minute"},     {300, "5 minutes"},   {600, "10 minutes"},
        {900, "15 minutes"}, {1800, "30 minutes"}, {2700, "45 minutes"}, {3600, "1 hour"},
        {7200, "2 hours"},   {10800, "3 hours"},   {21600, "6 hours"},   {43200, "12 hours"},
        {86400, "24 hours"},
    };
    // Stops here if the count is wrong, since the loop below indexes the presets array directly.
    ASSERT_EQ(TimerDurationListView::getStringIntervalCount(), 17);
    for (int i = 0; i < 17; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TimerDurationListView::getIntervalFromIndex(i), presets[i].seconds);
        EXPECT_EQ(TimerDurationListView::getStringIntervalFromIndex(i), presets[i].title);
    }
    // Index 17 is one past the end, and -1 is one before the start.
    EXPECT_EQ(TimerDurationListView::getStringIntervalFromIndex(17), "");
    EXPECT_EQ(TimerDurationListView::getIntervalFromIndex(-1), 0);
}

// With 10 rows, the first two put the arrow near the top (0.08), the last two near the bottom
// (0.92), and every row between at the middle.
TEST(TimerPresets, TheListsArrowStaysNearTheRowsEndOfTheScreen) {
    const int rows = 10;
    for (int row : {0, 1})
        EXPECT_FLOAT_EQ(TimerDurationListView::arrowPositionForRow(row, rows), 0.08f);
    for (int row = 2; row <= 7; ++row)
        EXPECT_FLOAT_EQ(TimerDurationListView::arrowPositionForRow(row, rows), 0.5f);
    for (int row : {8, 9})
        EXPECT_FLOAT_EQ(TimerDurationListView::arrowPositionForRow(row, rows), 0.92f);
}

} // namespace
