// The settings artwork put together as the settings screen uses it — bar, buttons, section title,
// rows of every position, switches, sliders, arrow, check mark, icons and the keypad — on a phone and on the
// tablet. The pictures are written to the build folder (settings-artwork-<device>.png) for a person
// to look at; the test checks that the pieces fit together where a mistake would show: rows of one
// section join without a seam, white text reads on the rows, the switch shows its ON or OFF end.
#include "platform/foundation/Files.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "common/CS_Extensions.h"
#include "common/CommonFunctions.h"
#include "common/Dimens.h"
#include "common/NumpadView.h"
#include "common/UICustomSlider.h"
#include "common/UICustomSwitch.h"
#include "tests/common/PopupKitFixture.h"
#include "tests/support/Pixels.h"

#include <cmath>

using graphics::Color;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

// The colour of the section titles.
const Color kTitleBlue = Color::fromHex("99c0ff");

// Weights red, green and blue as 0.3, 0.59 and 0.11 and ignores alpha; as the weights add to 1, a
// grey of 45 gives 45 and white gives 255.
int luma(uint32_t argb) {
    return int(((argb >> 16) & 0xff) * 0.3 + ((argb >> 8) & 0xff) * 0.59 + (argb & 0xff) * 0.11);
}

class SettingsArtworkTest : public PopupKitTest {
protected:
    // The list item images are built anew for each device, so they are released before the
    // fixture's own teardown.
    void TearDown() override {
        releaseListItemImages();
        PopupKitTest::TearDown();
    }

    std::shared_ptr<ui::Label> label(const std::string& text, const graphics::Font& font, Color colour) {
        auto l = ui::View::create<ui::Label>();
        l->setText(text);
        l->setFont(font);
        l->setTextColor(colour);
        l->sizeToFit();
        return l;
    }

    // The bar with Done, a back button and a title, as the settings screen lays it out.
    void addBar(double width) {
        // The bar takes its height from the layout table, and its bottom two points are a dark
        // line over a light one.
        const double barHeight = dimensInt("NAVIGATION_BAR_HEIGHT");
        const graphics::Font buttonFont =
            graphics::Font::boldSystemFont(dimensInt("TABLEVIEWCELL_FONT_SIZE"));
        auto bar = ui::View::create({0, 0, width, barHeight});
        bar->setBackgroundColor(Color::gray(45 / 255.0));
        auto dark = ui::View::create({0, barHeight - 2, width, 1});
        dark->setBackgroundColor(Color::gray(16 / 255.0));
        auto light = ui::View::create({0, barHeight - 1, width, 1});
        light->setBackgroundColor(Color::gray(92 / 255.0));
        bar->addSubview(dark);
        bar->addSubview(light);

        const graphics::Image done = CS_Extensions::loadImageWithName("settings_button_done.png");
        // Done sits 6 points from the right edge and is centred vertically, rounded to whole
        // points.
        auto doneButton = ui::View::create<ui::Button>({width - done.size().width - 6,
                                                        std::round((barHeight - done.size().height) / 2),
                                                        done.size().width, done.size().height});
        doneButton->setBackgroundImage(done);
        doneButton->setTitle("Done");
        doneButton->titleLabel()->setFont(buttonFont);
        bar->addSubview(doneButton);

        const graphics::Image back = CS_Extensions::loadImageWithName("settings_button_back.png");
        const double margin = dimensInt("NAVIGATION_BAR_BACK_BUTTON_TITLE_MARGIN");
        const std::string title = "  Settings ";
        // The back button is at least as wide as its image and widens to the margin plus the
        // title's width, rounded up: a 12-point margin and a 61.3-point title give 74.
        const double backWidth =
            std::max(back.size().width, std::ceil(margin + graphics::measureText(title, buttonFont).width));
        auto backButton = ui::View::create<ui::Button>(
            {6, std::round((barHeight - back.size().height) / 2), backWidth, back.size().height});
        // The back image is made stretchable with a cap at half its width and none vertically, so
        // it can take the wider frame.
        backButton->setBackgroundImage(
            ui::ResizableImage::stretchable(back, std::round(back.size().width / 2), 0));
        backButton->setTitle(title);
        backButton->titleLabel()->setFont(buttonFont);
        // The left inset of the margin keeps the title off the button's left end.
        backButton->setContentEdgeInsets({0, margin, 0, 0});
        bar->addSubview(backButton);

        auto heading =
            label("Decibel", graphics::Font::boldSystemFont(dimensInt("NAVIGATION_BAR_TITLE_FONT_SIZE")),
                  Color::white());
        heading->setCenter({width / 2, barHeight / 2});
        bar->addSubview(heading);
        root->addSubview(bar);
    }

    // One row: its background from the row images, a title, and an accessory at the right.
    std::shared_ptr<ui::View> addRow(double y, int slot, const std::string& title,
                                     const std::shared_ptr<ui::View>& accessory,
                                     const graphics::Image& icon = {}) {
        // Rows are inset by half of SLIDER_ROW_WITH_ICONS_HMARGIN on each side of the screen.
        const double margin = dimensInt("SLIDER_ROW_WITH_ICONS_HMARGIN") / 2;
        const double width = root->bounds().width() - 2 * margin;
        // slot indexes gListItemImages, which buildListItemImages fills for the current device;
        // the test uses slots 0, 2, 4, 5 and 6.
        auto row = ui::ImageView::createWithImage(gListItemImages[size_t(slot)]);
        row->setFrame({margin, y, width, rowHeight()});
        // The title starts 12 points in, or 10 points past the icon when there is one.
        double textX = 12;
        if (icon) {
            auto iconView = ui::ImageView::createWithImage(icon);
            iconView->setFrame({10, std::round((rowHeight() - icon.size().height) / 2), icon.size().width,
                                icon.size().height});
            row->addSubview(iconView);
            textX = iconView->frame().maxX() + 10;
        }
        auto text =
            label(title, graphics::Font::systemFont(dimensInt("TABLEVIEWCELL_FONT_SIZE")), Color::white());
        text->setFrame({textX, std::round((rowHeight() - text->bounds().height()) / 2),
                        text->bounds().width(), text->bounds().height()});
        row->addSubview(text);
        if (accessory) {
            const Size s = accessory->bounds().size;
            // The accessory's right edge is 12 points inside the row, centred vertically; the
            // switch checks below rely on this.
            accessory->setFrame(
                {width - s.width - 12, std::round((rowHeight() - s.height) / 2), s.width, s.height});
            row->addSubview(accessory);
        }
        root->addSubview(row);
        return row;
    }

    double rowHeight() const {
        // A row is half as tall as settings_list_item.png; the image is loaded again on each call.
        return CS_Extensions::loadImageWithName("settings_list_item.png").size().height / 2;
    }

    double addSectionTitle(double y, const std::string& text) {
        const double header = dimensInt("TABLEVIEW_SECTION_HEADER_HEIGHT");
        auto title =
            label(text, graphics::Font::boldSystemFont(dimensInt("TABLEVIEWCELL_FONT_SIZE")), kTitleBlue);
        const double margin = dimensInt("SLIDER_ROW_WITH_ICONS_HMARGIN") / 2;
        // The title's bottom sits SECTION_TITLE_LABEL_BOTTOM_MARGIN above the header's bottom; the
        // return value is the header's bottom, where the section's first row starts.
        title->setFrame(
            {margin + dimensInt("SECTION_TITLE_LABEL_LEFT_MARGIN"),
             y + header - dimensInt("SECTION_TITLE_LABEL_BOTTOM_MARGIN") - title->bounds().height(),
             title->bounds().width(), title->bounds().height()});
        root->addSubview(title);
        return y + header;
    }

    std::shared_ptr<UICustomSwitch> makeSwitch(bool on) {
        // Only the switch's size matters here; addRow moves it to the row's right and centres it.
        auto toggle = ui::View::create<UICustomSwitch>({0, 2, 40, 40});
        toggle->setOn(on);
        return toggle;
    }

    std::shared_ptr<ui::ImageView> imageView(const char* name) {
        return ui::ImageView::createWithImage(CS_Extensions::loadImageWithName(name));
    }
};

TEST_F(SettingsArtworkTest, TheScreenComesTogetherOnAPhoneAndTheTablet) {
    // Each device gets its own pass with a fresh window and root, and its own picture.
    for (const char* device : {"iphone", "iphone6plus", "ipad"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        // The row images are rebuilt for the device just chosen, so they match its layout.
        releaseListItemImages();
        buildListItemImages();
        const double width = root->bounds().width();
        root->setBackgroundColor(Color::pattern(CS_Extensions::loadImageWithName("settings_background.png")));
        addBar(width);

        const graphics::Image strip = CS_Extensions::loadImageWithName("settings_icon_tools.png");
        // The strip holds 17 icons side by side; icon(i) cuts out the i-th, so icon(16) is the
        // last.
        const double iconWidth = strip.size().width / 17;
        auto icon = [&](int i) {
            return CS_Extensions::imageInRect(strip, {i * iconWidth, 0, iconWidth, strip.size().height});
        };

        double y = dimensInt("NAVIGATION_BAR_HEIGHT") + 10;
        y = addSectionTitle(y, "Sound FX");
        addRow(y, 0, "Enable", makeSwitch(true));
        const double onRowY = y;
        // A single-row section is followed by half the footer height before the next title.
        y += rowHeight() + dimensInt("TABLEVIEW_SECTION_FOOTER_HEIGHT") / 2.0;
        y = addSectionTitle(y, "Calibration");
        {
            auto row = addRow(y, 0, "-2.5 dB", nullptr);
            const double left = dimensInt("SLIDER_ROW_WITH_LEFT_LABEL_LEFT_MARGIN");
            // The slider spans the row between the left and right label margins, 2 points from the
            // top and 4 points shorter than the row.
            auto slider = UICustomSlider::create(
                {left, 2, row->bounds().width() - left - dimensInt("SLIDER_ROW_WITH_LEFT_LABEL_RIGHT_MARGIN"),
                 rowHeight() - 4},
                true);
            slider->setMinimumValue(-10);
            slider->setMaximumValue(10);
            slider->setValue(-2.5);
            row->addSubview(slider);
            y += rowHeight();
        }
        y = addSectionTitle(y, "Sensitivity");
        {
            auto row = addRow(y, 0, "", nullptr);
            auto slider = UICustomSlider::create({0, 2, row->bounds().width(), rowHeight() - 4}, false);
            slider->setValue(0.7);
            row->addSubview(slider);
            y += rowHeight();
        }
        y = addSectionTitle(y, "Help");
        addRow(y, 0, "Show Tooltip", makeSwitch(false));
        const double offRowY = y;
        y += rowHeight();
        y = addSectionTitle(y, "Tools");
        const double sectionTop = y;
        addRow(y, 2, "General", imageView("settings_list_item_arrow.png"), icon(0));
        y += rowHeight();
        addRow(y, 5, "Protractor", imageView("settings_check_mark.png"), icon(1));
        y += rowHeight();
        // Tools 2, 7 and 12 give three middle rows, each with slot 4 and its own icon.
        for (int tool = 2; tool < 16; tool += 5) {
            addRow(y, 4, "Tool " + std::to_string(tool), imageView("settings_list_item_arrow.png"),
                   icon(tool));
            y += rowHeight();
        }
        addRow(y, 6, "About", imageView("settings_list_item_arrow.png"), icon(16));
        y += rowHeight();

        frame();
        window->render();
        const graphics::Image page0 = window->snapshot();
        const double scale = window->screen().scale();
        // Sampled points are turned into pixels at the screen's scale, so one point is two pixels
        // at scale 2.
        auto pixelAt = [&](Point p) { return page0.pixel(int(p.x * scale), int(p.y * scale)); };
        const double margin = dimensInt("SLIDER_ROW_WITH_ICONS_HMARGIN") / 2;
        // The bar is the grey the screen asks for.
        EXPECT_TRUE(
            testsupport::near(pixelAt({width / 2 - 60, 3}), Color::gray(45 / 255.0).premultipliedARGB(), 3));
        // The page is dark, and the rows a lighter grey than the page.
        const uint32_t page = pixelAt({margin / 2, onRowY + rowHeight() / 2});
        const uint32_t rowFill = pixelAt({width / 2, onRowY + rowHeight() / 2});
        EXPECT_LT(luma(page), 45) << testsupport::hex(page);
        EXPECT_GT(luma(rowFill), luma(page) + 8) << testsupport::hex(rowFill);
        EXPECT_LT(luma(rowFill), 80) << testsupport::hex(rowFill);
        // The switch that is on shows its blue end at the left, the one that is off its dark end at
        // the right.
        const double switchRight = width - margin - 12;
        const Size switchSize = CS_Extensions::loadImageWithName("settings_switch_mask.png").size();
        // The on end is sampled 10 points inside the switch's left edge; its blue must beat its
        // red by more than 60.
        const uint32_t onEnd = pixelAt({switchRight - switchSize.width + 10, onRowY + rowHeight() / 2});
        const uint32_t offEnd = pixelAt({switchRight - 10, offRowY + rowHeight() / 2});
        EXPECT_GT(int(onEnd & 0xff), int((onEnd >> 16) & 0xff) + 60) << testsupport::hex(onEnd);
        EXPECT_LT(luma(offEnd), 70) << testsupport::hex(offEnd);
        // The rows of a section join without a gap: down the middle of the section every pixel is
        // a row's fill or the line between two rows, never the page.
        for (double at = sectionTop + 3; at < std::min(y - 3, root->bounds().height()); at += 0.5)
            EXPECT_GT(luma(pixelAt({width / 2, at})), luma(page)) << at;

        auto keypad =
            NumpadView::create(1, Rect(0, 0, width, std::round(root->bounds().height() * 0.36)), 10, 0);
        root->addSubview(keypad);
        frame();
        keypad->show();
        // Half a second passes after show() before the second snapshot, which is the one written
        // out.
        advance(0.5);

        window->render();
        const graphics::Image shot = window->snapshot();
        ASSERT_TRUE(
            shot.writePNG(std::string(METROVA_TEST_BINARY_DIR) + "/settings-artwork-" + device + ".png"));

        // The window and root are dropped so the next device's pass starts from nothing.
        window.reset();
        root.reset();
    }
}

} // namespace
