// Draws every image of the bundle, and each nine-patch stretched to a few sizes, onto one sheet that
// is written to the build folder (artwork-sheet.png) for a person to look at.
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Files.h"
#include "platform/graphics/Text.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/UIDeviceHardware.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace graphics;

TEST(ArtworkSheet, EveryImageLoadsAndNinePatchesStretch) {
    // The device profile and gIsIpad are saved here and put back at the end, so later tests in the
    // same process see them as they were; the sheet itself is drawn with the iphone6 profile.
    const device::DeviceProfile saved = device::DeviceProfile::current();
    const bool savedIpad = gIsIpad;
    device::DeviceProfile::setCurrent("iphone6");
    gIsIpad = UIDeviceHardware::isIpad();

    std::vector<std::string> names;
    // Each logical image name comes from its _2x.png file by cutting the seven characters of
    // "_2x.png" and adding ".png", so "knob_2x.png" gives "knob.png", the name the loader expects.
    for (const std::string& file : foundation::listFolder(METROVA_TEST_BUNDLE))
        if (file.ends_with("_2x.png"))
            names.push_back(file.substr(0, file.size() - 7) + ".png");
    ASSERT_FALSE(names.empty());

    // Columns of at most 100 images keep the sheet within the largest picture the drawing library makes.
    const std::size_t perColumn = 100, columns = (names.size() + perColumn - 1) / perColumn;
    const double rows = double(std::min(names.size(), perColumn));
    // Each column is 520 points wide and each image takes a 110-point row under a 120-point
    // margin, so 250 names make a 1560 x 11120 point sheet, drawn at scale 2.
    Context sheet = Context::bitmap({520.0 * double(columns), 120.0 + 110 * rows}, 2);
    sheet.drawTiledImage(CS_Extensions::imageWithName("tile_canvas"),
                         {0, 0, sheet.size().width, sheet.size().height});
    double y = 10;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const double column = 520.0 * double(i / perColumn);
        // Every new column starts again at the top of the sheet.
        if (i % perColumn == 0)
            y = 10;
        const Image image = CS_Extensions::loadImageWithName(name);
        ASSERT_TRUE(image) << name;
        sheet.setFillColor(Color::white());
        drawText(sheet, name, Font::systemFont(11), Point{column + 10, y});
        // An image counts as a nine-patch when any of its four cap sizes is non-zero; only those
        // get stretched copies.
        const bool ninePatch =
            CS_Extensions::getNinePatchCapSizes(image) != CS_Extensions::SizeList{0, 0, 0, 0};
        sheet.drawImage(image, Point{column + 10, y + 16});
        if (ninePatch) {
            // Three stretched copies go to the right of the original, 80 points past the column's
            // left edge and 10 points apart.
            const Size sizes[] = {{60, 40}, {120, 70}, {200, 90}};
            double x = column + 90;
            for (Size size : sizes) {
                const Image stretched = CS_Extensions::createBitmapFrom9PatchBitmap(image, size);
                ASSERT_EQ(stretched.size(), size) << name;
                sheet.drawImage(stretched, Point{x, y + 16});
                x += size.width + 10;
            }
        }
        y += 110;
    }
    ASSERT_TRUE(sheet.makeImage().writePNG(std::string(METROVA_TEST_BINARY_DIR) + "/artwork-sheet.png"));

    device::DeviceProfile::setCurrent(saved);
    gIsIpad = savedIpad;
}
