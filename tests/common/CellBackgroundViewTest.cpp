// The drawn list-row background, from a row strip whose nine pieces and separator each have their
// own colour, so every pixel tells which piece was drawn there.
#include "common/CellBackgroundView.h"
#include "platform/ui/Renderer.h"
#include "tests/common/PopupKitFixture.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestSupport.h"

#include <map>

using graphics::Point;
using graphics::Rect;

namespace {

// Pieces in reading order: top-left, top, top-right, left, centre, right, bottom-left, bottom,
// bottom-right; the normal look's colours differ from the selected look's in the green channel.
uint32_t pieceColour(int piece, bool selected) {
    return 0xff000000u | uint32_t(0x20 + piece * 0x18) << 16 | (selected ? 0xff00u : 0x0000u) | 0x40u;
}
constexpr uint32_t kSeparator = 0xffff00ffu;
constexpr uint32_t kNothing = 0;
enum { TL, T, TR, L, C, R, BL, B, BR };

class CellBackgroundViewTest : public PopupKitTest {
protected:
    void SetUp() override {
        PopupKitTest::SetUp(); // a phone at 2 pixels a point
        // A strip 6 x 12 points: each half a 3 x 3 grid of 2-point squares; a separator 1 point high.
        std::vector<std::vector<uint32_t>> rows(24, std::vector<uint32_t>(12));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 12; ++x)
                rows[size_t(y)][size_t(x)] = pieceColour((y % 12) / 4 * 3 + x / 4, y >= 12);
        ASSERT_TRUE(
            testsupport::imageFromPixels(rows, 2).writePNG(mBundle.file("settings_list_item_2x.png")));
        ASSERT_TRUE(testsupport::solidImage(12, 2, kSeparator, 2)
                        .writePNG(mBundle.file("settings_list_item_separator_2x.png")));
        foundation::Paths::setBundleOverride(mBundle.path());
    }
    // The view drawn at 30 x 20 points, read at points.
    std::map<std::pair<double, double>, uint32_t> draw(CellBackgroundView& view) {
        const graphics::Image image = ui::Renderer::renderContent(view, 2);
        std::map<std::pair<double, double>, uint32_t> at;
        for (double x : {0.5, 15.0, 29.5})
            for (double y : {0.5, 1.5, 10.0, 18.5, 19.5})
                at[{x, y}] = image.pixel(int(x * 2), int(y * 2));
        return at;
    }
    testing_support::TempDir mBundle;
};

TEST_F(CellBackgroundViewTest, EachPositionDrawsItsPartOfTheFrame) {
    struct Probe {
        double x, y;
        int piece; // a piece, or -1 for the separator, -2 for nothing
    };
    struct Case {
        int position;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {0,
         {{0.5, 0.5, TL},
          {15, 0.5, T},
          {29.5, 0.5, TR},
          {0.5, 10, L},
          {15, 10, C},
          {29.5, 10, R},
          {0.5, 19.5, BL},
          {15, 19.5, B},
          {29.5, 19.5, BR}}},
        {1, {{0.5, 0.5, TL}, {15, 0.5, T}, {29.5, 0.5, TR}, {0.5, 19.5, L}, {15, 19.5, C}, {29.5, 19.5, R}}},
        {2,
         {{15, 0.5, -1},
          {0.5, 1.5, L},
          {15, 1.5, C},
          {29.5, 1.5, R},
          {0.5, 19.5, BL},
          {15, 19.5, B},
          {29.5, 19.5, BR}}},
        {3, {{15, 0.5, -1}, {0.5, 1.5, L}, {15, 10, C}, {29.5, 18.5, R}, {15, 19.5, C}}},
        {4, {{15, 19.5, -1}, {15, 10, -2}, {0.5, 1.5, -2}, {15, 18.5, -2}}},
        {5, {{0.5, 1.5, C}, {29.5, 10, C}, {15, 18.5, C}, {15, 19.5, -1}}},
        {6, {{15, 10, -2}, {15, 19.5, -2}}},
        {-1, {{15, 10, -2}, {0.5, 0.5, -2}}},
    };
    for (bool selected : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "position " << c.position << (selected ? " selected" : ""));
            auto view = CellBackgroundView::create({0, 0, 30, 20}, selected);
            view->setPosition(c.position);
            const auto at = draw(*view);
            for (const Probe& p : c.probes) {
                const uint32_t want = p.piece == -1   ? kSeparator
                                      : p.piece == -2 ? kNothing
                                                      : pieceColour(p.piece, selected);
                EXPECT_EQ(testsupport::hex(at.at({p.x, p.y})), testsupport::hex(want))
                    << "at " << p.x << ", " << p.y;
            }
        }
}

TEST_F(CellBackgroundViewTest, StartsAsAWholeFrameAndRedrawsOnlyWhenThePositionChanges) {
    auto view = CellBackgroundView::create({0, 0, 30, 20}, false);
    EXPECT_EQ(view->position(), 0);
    EXPECT_EQ(draw(*view).at({29.5, 19.5}), pieceColour(BR, false));
    ASSERT_FALSE(view->needsDisplay());
    view->setPosition(0);
    EXPECT_FALSE(view->needsDisplay());
    view->setPosition(4);
    EXPECT_TRUE(view->needsDisplay());
}

} // namespace
