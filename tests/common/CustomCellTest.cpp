// The row of the tools' pop-up lists: title-and-detail whatever style is asked, drawn backgrounds,
// one arrow placed again on every call, the check mark on and off.
#include "common/CustomCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "common/CellBackgroundView.h"
#include "tests/common/PopupKitFixture.h"

#include <algorithm>

using graphics::Rect;

namespace {

// Uses the shared fixture as is.
class CustomCellTest : public PopupKitTest {};

TEST_F(CustomCellTest, IsATitleAndDetailRowWithDrawnBackgrounds) {
    auto cell = ui::TableViewCell::create<CustomCell>(ui::TableViewCellStyle::Default, "preset");
    // Default is asked for, but the cell reports Value1, which gives it a detail label.
    EXPECT_EQ(cell->style(), ui::TableViewCellStyle::Value1);
    EXPECT_TRUE(cell->detailTextLabel());
    EXPECT_EQ(cell->reuseIdentifier(), "preset");
    ASSERT_EQ(cell->backgroundView(), cell->cellBackground());
    ASSERT_EQ(cell->selectedBackgroundView(), cell->selectedCellBackground());
    EXPECT_FALSE(cell->cellBackground()->isSelect());
    EXPECT_TRUE(cell->selectedCellBackground()->isSelect());
    // The unselected background fills the cell's bounds from the origin.
    EXPECT_EQ(cell->cellBackground()->frame(), Rect(0, 0, cell->bounds().width(), cell->bounds().height()));
    // As a list sets them up once per new cell.
    cell->cellBackground()->setPosition(4);
    cell->selectedCellBackground()->setPosition(5);
    EXPECT_EQ(cell->cellBackground()->position(), 4);
}

TEST_F(CustomCellTest, TheArrowIsOneViewPlacedAgainAndTheCheckMarkComesAndGoes) {
    auto cell = ui::TableViewCell::create<CustomCell>(ui::TableViewCellStyle::Subtitle, "id");
    cell->setFrame({0, 0, 300, 44});
    cell->setIndicator();
    const graphics::Size arrow = cell->indicator()->bounds().size;
    ASSERT_GT(arrow.width, 0);
    // The arrow sits 20 points in from the right edge and is centred vertically with rounding. For
    // this 300 by 44 cell and an arrow w by h, x is 280 - w and y is round((44 - h) / 2).
    EXPECT_EQ(cell->indicator()->frame(),
              Rect(300 - arrow.width - 20, std::round((44 - arrow.height) / 2), arrow.width, arrow.height));
    cell->setFrame({0, 0, 200, 44});
    // After the resize, a second call moves the same view to 200 - w - 20 rather than adding
    // another; the count below checks that it appears once among the subviews.
    cell->setIndicator();
    EXPECT_EQ(cell->indicator()->frame().x(), 200 - arrow.width - 20);
    EXPECT_EQ(std::count(cell->subviews().begin(), cell->subviews().end(), cell->indicator()), 1);

    cell->setCheckMark();
    EXPECT_EQ(cell->accessoryView(), cell->checkmark());
    // Unchecking clears the accessory view, and checking again restores the same check mark view.
    cell->setUnCheck();
    EXPECT_FALSE(cell->accessoryView());
    cell->setCheckMark();
    EXPECT_EQ(cell->accessoryView(), cell->checkmark());
}

} // namespace
