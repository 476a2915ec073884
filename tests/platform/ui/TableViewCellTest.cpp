/*
 * Checks how a table row cell places its image, title, detail text and accessory view, and how
 * highlighting, selection and reuse change what it draws. Each test builds a cell on a one-cell
 * screen, sets its contents, makes it lay out and then reads frames or samples pixels. Layout runs
 * only when the cell's layoutIfNeeded is called or the window lays out its tree.
 */
#include "ClockedUiTest.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "tests/support/Pixels.h"

#include <cmath>

using graphics::Rect;
using ui::TableViewCell;
using ui::TableViewCellStyle;

namespace {

class TableViewCellTest : public uitest::ClockedUiTest {
protected:
    void SetUp() override {
        ClockedUiTest::SetUp();
        // The screen is exactly one 320 by 44 row at scale 1, so window points and pixels coincide
        // and a cell framed at the origin fills it.
        useScreen(ui::Screen({320, 44}, 1));
    }
};

TEST_F(TableViewCellTest, LabelsImageAndAccessoryFindTheirPlaces) {
    struct Case {
        const char* name;
        TableViewCellStyle style;
        bool image;         // a 24 x 20 image on the left
        bool accessory;     // a 30 x 20 accessory view
        double textX;       // where the title begins
        double detailRight; // where the detail ends (Value1 only)
    };
    // Worked numbers with a 10-point margin: the image sits at x 10 and is 24 wide, so the title
    // starts at 10 + 24 + 10 = 44. A 30-wide accessory ends at the right margin, 320 - 10 = 310,
    // so it starts at 280, and the detail then ends 10 before it, at 270.
    const Case cases[] = {
        {"default: the title from the margin", TableViewCellStyle::Default, false, false, 10, 0},
        {"an image moves the title right of it", TableViewCellStyle::Default, true, false, 44, 0},
        {"value 1: the detail ends at the right margin", TableViewCellStyle::Value1, false, false, 10, 310},
        {"value 1 with an accessory: the detail ends before it", TableViewCellStyle::Value1, true, true, 44,
         270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh cell for each case, so no frame or subview is left over from the previous one.
        auto cell = TableViewCell::create(c.style, "cell");
        cell->setFrame({0, 0, 320, 44});
        cell->textLabel()->setText("Calibration");
        // Only some styles have a detail label, so this checks for it rather than assuming one.
        if (cell->detailTextLabel())
            cell->detailTextLabel()->setText("+2.5 dB");
        if (c.image)
            cell->imageView()->setImage(testsupport::solidImage(24, 20, testsupport::kRed));
        if (c.accessory)
            cell->setAccessoryView(ui::View::create({0, 0, 30, 20}));
        // Frames are read only after this call, because setting texts, images and the accessory
        // does not lay the cell out by itself.
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->imageView()->isHidden(), !c.image);
        if (c.image) {
            // The image is centred vertically: (44 - 20) / 2 = 12.
            EXPECT_EQ(cell->imageView()->frame(), Rect(10, 12, 24, 20));
        }
        EXPECT_EQ(cell->textLabel()->frame().x(), c.textX);
        if (c.style == TableViewCellStyle::Value1) {
            Rect detail = cell->detailTextLabel()->frame();
            EXPECT_EQ(detail.maxX(), c.detailRight);
            // The right-aligned detail must not overlap the title, whatever widths the two texts
            // measure.
            EXPECT_GE(detail.x(), cell->textLabel()->frame().maxX());
            EXPECT_EQ(cell->detailTextLabel()->textAlignment(), graphics::TextAlignment::Right);
        }
        if (c.accessory) {
            // The accessory is centred the same way as the image, at y 12, and ends at the right
            // margin.
            EXPECT_EQ(cell->accessoryView()->frame(), Rect(280, 12, 30, 20));
        }
    }
}

// A row laid out once and then given longer texts (a value chosen elsewhere, the row shown again)
// makes room for them at the next layout of the window, without anyone asking.
TEST_F(TableViewCellTest, ANewTextLaysTheRowOutAgain) {
    auto cell = TableViewCell::create(TableViewCellStyle::Value1, "cell");
    cell->setFrame({0, 0, 320, 44});
    window->addSubview(cell);
    cell->textLabel()->setText("Duration");
    cell->detailTextLabel()->setText("5 seconds");
    window->layoutTree();
    // Both texts grow after the first layout; nothing here calls layoutIfNeeded, so only the
    // window's next layout pass can give the labels their new widths.
    cell->detailTextLabel()->setText("45 seconds");
    cell->textLabel()->setText("Default duration");
    window->layoutTree();
    // Each label must end up exactly as wide as its text measures with no size limit, so neither
    // is left at the width of its shorter, earlier text.
    for (const auto& label : {cell->textLabel(), cell->detailTextLabel()})
        EXPECT_EQ(label->frame().width(), label->sizeThatFits({}).width) << label->text();
}

TEST_F(TableViewCellTest, HighlightShowsTheSelectedBackgroundAndLabelColours) {
    auto cell = TableViewCell::create<TableViewCell>(TableViewCellStyle::Value1, "cell");
    cell->setFrame({0, 0, 320, 44});
    auto back = ui::View::create();
    back->setBackgroundColor(graphics::Color(0, 1, 0));
    cell->setBackgroundView(back);
    cell->textLabel()->setTextColor(graphics::Color::black());
    window->addSubview(cell);
    // The point 300,5 lies inside the cell but clear of both labels, so its pixel shows whichever
    // background is on top.
    EXPECT_EQ(pixelAt(300, 5), testsupport::kGreen);

    // The second argument turns animation off, so the change shows in the very next frame that is
    // drawn.
    cell->setHighlighted(true, false);
    EXPECT_TRUE(cell->textLabel()->isHighlighted());
    // While highlighted, the selected background covers the cell's own background with this
    // colour.
    EXPECT_EQ(pixelAt(300, 5), graphics::Color::rgb255(5, 140, 245).premultipliedARGB());
    cell->setHighlighted(false, false);
    EXPECT_EQ(pixelAt(300, 5), testsupport::kGreen);

    // No selection style: nothing shows and the text keeps its colour.
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // With the None style, selecting changes neither the label's highlight nor the pixels.
    cell->setSelected(true, false);
    EXPECT_FALSE(cell->textLabel()->isHighlighted());
    EXPECT_EQ(pixelAt(300, 5), testsupport::kGreen);

    // Made ready for another row: plain again.
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    cell->setHighlighted(true, false);
    // Reuse must clear both highlight and selection, even though the cell was highlighted just
    // before, so the next row starts plain.
    cell->prepareForReuse();
    EXPECT_FALSE(cell->isSelected());
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_EQ(pixelAt(300, 5), testsupport::kGreen);
}

} // namespace
