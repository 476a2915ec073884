// The share sheet on a device's screen: its rows as the layout numbers build them, what each kind of
// touch posts, the rule that only its first choice or close counts, and a picture of it on each
// device class (share-<device>.png in the build folder).
#include "tests/common/PopupKitFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "tests/support/Pixels.h"
#include "common/SocialShareView.h"

using graphics::Point;

namespace {

// Installs a fresh default notification center for each test and records, in order, each selection
// and close it posts in mPosted.
class SocialShareViewTest : public PopupKitTest {
protected:
    void SetUp() override {
        PopupKitTest::SetUp();
        foundation::NotificationCenter::setDefault(std::make_shared<foundation::NotificationCenter>());
        auto& center = foundation::NotificationCenter::defaultCenter();
        mTokens.push_back(center.addObserver(kNotifySocialShareSelection, [this](const foundation::Notification& n) {
            mPosted.push_back("select " + n.object.stringValue());
        }));
        mTokens.push_back(center.addObserver(kNotifyCloseSocialShareView, [this](const foundation::Notification&) {
            mPosted.push_back("close");
        }));
    }
    void TearDown() override {
        // The sheet and the observer tokens go before the center is cleared, in the reverse order
        // of SetUp.
        mSheet.reset();
        mTokens.clear();
        foundation::NotificationCenter::setDefault(nullptr);
        PopupKitTest::TearDown();
    }
    void openSheet() {
        mSheet = ui::View::create<SocialShareView>(root->bounds());
        root->addSubview(mSheet);
        frame();
    }
    // The centre of a row's button in window points.
    Point buttonCentre(const std::shared_ptr<ui::ScrollView>& row, int index) {
        // Buttons are tagged from 1, so index 0 is tag 1.
        auto button = row->viewWithTag(index + 1);
        return row->convertPointToView(button->center(), nullptr);
    }

    std::shared_ptr<SocialShareView> mSheet;
    std::vector<foundation::ObserverToken> mTokens;
    std::vector<std::string> mPosted;
};

TEST_F(SocialShareViewTest, RowsAreBuiltFromTheSpacingTheIconsAndTheirCaptions) {
    // With a spacing of 10, icon n starts at 10 + (n - 1) * 70, as the last-icon check below works
    // out.
    gDimens.set("SONOSHOT_SHARE_BUTTON_SPACE", foundation::Value(10));
    openSheet();
    const double w = root->bounds().width(), h = root->bounds().height();
    // Tag 1 on the sheet is Cancel, pinned to the bottom across the full width.
    const auto cancel = mSheet->viewWithTag(1);
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->frame().maxY(), h);
    EXPECT_EQ(cancel->frame().width(), w);
    const struct {
        std::shared_ptr<ui::ScrollView> row;
        int count;
        double below;
    } rows[] = {{mSheet->lowerRow(), 2, cancel->frame().minY()}, {mSheet->upperRow(), 6, mSheet->lowerRow()->frame().minY()}};
    for (const auto& r : rows) {
        const auto icon = r.row->viewWithTag(1)->frame();
        // Captions are tagged 10 above their icon, so tag 11 is the first icon's caption.
        const auto caption = r.row->viewWithTag(11)->frame();
        EXPECT_EQ(icon.size, (graphics::Size{60, 60}));
        EXPECT_EQ(icon.origin, (Point{10, 10}));
        EXPECT_EQ(caption.minY(), 75);
        EXPECT_NEAR(caption.midX(), icon.midX(), 0.5);
        EXPECT_EQ(r.row->frame().height(), int(5 + 60 + 20 + caption.height()));
        EXPECT_EQ(r.row->frame().maxY(), r.below);
        // The content width is the icons plus a gap on each side and between them: for 6 icons, 6
        // * 60 + 7 * 10 = 430 points.
        EXPECT_EQ(r.row->contentSize(), (graphics::Size{double(r.count * 60 + (r.count + 1) * 10), 80}));
        EXPECT_EQ(r.row->viewWithTag(r.count)->frame().minX(), 10 + (r.count - 1) * 70);
    }
    // Tag 16 in the upper row is a label rather than a button, and reads More...
    auto more = std::dynamic_pointer_cast<ui::Label>(mSheet->upperRow()->viewWithTag(16));
    ASSERT_TRUE(more);
    EXPECT_EQ(more->text(), "More...");
    // White behind the rows and Cancel, the screen below shows through above them.
    EXPECT_EQ(pixelAt({w / 2, mSheet->upperRow()->frame().minY() + 2}), testsupport::kWhite);
    // Above the sheet only the top byte of the pixel is checked to be 0xff, not a colour.
    EXPECT_EQ(pixelAt({w / 2, mSheet->upperRow()->frame().minY() - 2}) >> 24, 0xffu);
}

TEST_F(SocialShareViewTest, OnlyTheFirstChoiceCounts) {
    openSheet();
    // Index 1 of the upper row is the Facebook button, as the posted name shows.
    tap(buttonCentre(mSheet->upperRow(), 1));
    // A second finger while the sheet slides away, and Cancel: both ignored.
    tap(buttonCentre(mSheet->upperRow(), 3));
    mSheet->close();
    // The selection posts at once; the later tap and close() add nothing.
    EXPECT_EQ(mPosted, std::vector<std::string>{"select Facebook"});
    // close is posted only once the slide-away has run, between 0.3 and 0.5 seconds after the tap,
    // leaving the sheet just below the screen.
    advance(0.3);
    EXPECT_EQ(mPosted.size(), 1u);
    advance(0.2);
    EXPECT_EQ(mPosted, (std::vector<std::string>{"select Facebook", "close"}));
    EXPECT_EQ(mSheet->frame().minY(), root->bounds().height());
}

TEST_F(SocialShareViewTest, TouchesOutsideTheTargetsCloseOrDoNothing) {
    const struct {
        const char* what;
        std::function<Point(SocialShareView&)> where;
        std::vector<std::string> posted;
    } cases[] = {
        {"Cancel", [](SocialShareView& s) { return s.viewWithTag(1)->center(); }, {"close"}},
        {"above the sheet", [](SocialShareView& s) { return Point{20, s.upperRow()->frame().minY() / 2}; },
         {"close"}},
        {"the top of the upper row, between icons",
         [](SocialShareView& s) { return Point{s.bounds().width() - 2, s.upperRow()->frame().minY() + 3}; },
         {"close"}},
        {"low in the sheet", [](SocialShareView& s) { return Point{s.bounds().width() - 5, s.lowerRow()->frame().maxY() - 3}; },
         {}},
        {"Save to Photos", [this](SocialShareView& s) { return buttonCentre(s.lowerRow(), 0); },
         {"select Save to Photos", "close"}},
    };
    // Each case opens a new sheet and clears mPosted; a touch low in the sheet, off any button,
    // posts nothing, while a button posts its selection and then close.
    for (const auto& c : cases) {
        mPosted.clear();
        openSheet();
        tap(c.where(*mSheet));
        advance(0.5);
        EXPECT_EQ(mPosted, c.posted) << c.what;
        // Removing the sheet keeps the old one from catching the next case's tap.
        mSheet->removeFromSuperview();
    }
}

class SocialShareSnapshotTest : public SocialShareViewTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SocialShareSnapshotTest, TheSheetOverTheCameraScreen) {
    useDevice(GetParam());
    root->setBackgroundColor(graphics::Color::rgb255(96, 82, 116));
    openSheet();
    // Captions stay within the screen and do not run into each other.
    for (const auto& row : {mSheet->lowerRow(), mSheet->upperRow()}) {
        // Walks neighbouring captions, tags i + 10 and i + 11, while a button i + 1 exists,
        // requiring each caption to end before the next one begins.
        for (int i = 1; row->viewWithTag(i + 1); ++i)
            EXPECT_LE(row->viewWithTag(i + 10)->frame().maxX(), row->viewWithTag(i + 11)->frame().minX()) << i;
        EXPECT_GE(row->viewWithTag(11)->frame().minX(), 0);
    }
    advance(0.1);
    window->render();
    // One PNG per device name, written under the test build folder.
    const std::string file = std::string(METROVA_TEST_BINARY_DIR) + "/share-" + GetParam() + ".png";
    ASSERT_TRUE(window->snapshot().writePNG(file)) << file;
}

// Runs the snapshot once for each listed device name.
INSTANTIATE_TEST_SUITE_P(Devices, SocialShareSnapshotTest, ::testing::Values("iphone", "iphone6", "iphone6plus", "ipad"));

} // namespace
