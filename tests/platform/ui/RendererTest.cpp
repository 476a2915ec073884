#include "UiTestSupport.h"

#include <cairo.h>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/TextGlow.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "tests/support/FreshRepaint.h"
#include "tests/support/Pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <tuple>

using graphics::Color;
using ui::View;

namespace {

class RendererTest : public uitest::UiTest {};

// A read-out's glowing label over a dark panel, put in the window: the frames, the font's size and the
// glow's radius.
std::pair<std::shared_ptr<View>, std::shared_ptr<ui::Label>>
glowingLabelOnPanel(ui::Window& window, const graphics::Rect& panelFrame, const graphics::Rect& labelFrame,
                    double fontSize, double glow) {
    auto panel = View::create(panelFrame);
    panel->setBackgroundColor(Color(0.05, 0.1, 0.15));
    auto label = View::create<ui::Label>(labelFrame);
    label->setFont(graphics::Font::systemFont(fontSize));
    label->setTextColor(Color(0.4, 0.7, 1));
    label->setGlow(graphics::TextGlow{Color(0.4, 0.7, 1), glow, 0.8});
    panel->addSubview(label);
    window.addSubview(panel);
    return {panel, label};
}

TEST_F(RendererTest, DrawsBackgroundsInOrderWithClipAlphaAndTransforms) {
    auto back = View::create({0, 0, 20, 20});
    back->setBackgroundColor(Color(1, 0, 0));
    back->setClipsToBounds(true);
    auto front = View::create({10, 10, 20, 20}); // half outside its clipping parent
    front->setBackgroundColor(Color(0, 0, 1));
    back->addSubview(front);
    window->addSubview(back);
    auto faded = View::create({30, 0, 10, 10});
    faded->setBackgroundColor(Color(1, 1, 1));
    faded->setAlpha(0.5);
    window->addSubview(faded);
    auto turned = View::create({25, 20, 10, 4});
    turned->setBackgroundColor(Color(0, 1, 0));
    turned->setTransform(graphics::AffineTransform::rotation(M_PI / 2)); // now 4 wide and 10 tall
    window->addSubview(turned);

    EXPECT_EQ(pixelAt(5, 5), 0xffff0000u);
    EXPECT_EQ(pixelAt(15, 15), 0xff0000ffu);
    EXPECT_EQ(pixelAt(22, 12), 0xff000000u); // the clipped-off part of `front`
    EXPECT_EQ(pixelAt(25, 15), 0xff000000u);
    EXPECT_TRUE(testsupport::near(pixelAt(35, 5), 0xff808080u));
    EXPECT_EQ(pixelAt(30, 25), 0xff00ff00u); // the turned bar spans x 28 to 32, y 17 to 27
    EXPECT_EQ(pixelAt(33, 21), 0xff000000u);
    EXPECT_EQ(pixelAt(26, 21), 0xff000000u);
}

TEST_F(RendererTest, CallsDrawRectInBoundsCoordinatesAtScreenScale) {
    useScreen(ui::Screen({10, 10}, 2));
    struct Dot : View {
        graphics::Rect seen;
        void drawRect(graphics::Context& c, const graphics::Rect& rect) override {
            seen = rect;
            c.setFillColor(Color(0, 1, 0));
            c.fillRect({bounds().x(), bounds().y(), 1, 1});
        }
    };
    auto dot = View::create<Dot>({4, 4, 4, 4});
    dot->setBounds({10, 10, 4, 4});
    window->addSubview(dot);
    window->render();
    auto image = window->snapshot();
    EXPECT_EQ(image.pixelWidth(), 20);
    EXPECT_EQ(dot->seen, graphics::Rect(10, 10, 4, 4));
    EXPECT_EQ(image.pixel(8, 8), 0xff00ff00u);
    EXPECT_EQ(image.pixel(9, 9), 0xff00ff00u);
    EXPECT_EQ(image.pixel(10, 10), 0xff000000u);
}

TEST_F(RendererTest, RendersOnlyWhenSomethingChanged) {
    auto v = View::create({0, 0, 5, 5});
    window->addSubview(v);
    foundation::RunLoop loop(std::make_shared<foundation::VirtualClock>());
    EXPECT_TRUE(window->runFrame(loop));
    EXPECT_FALSE(window->runFrame(loop));
    v->setBackgroundColor(Color(1, 1, 1));
    EXPECT_TRUE(window->runFrame(loop));
    EXPECT_EQ(window->frameCount(), 2);
}

} // namespace

namespace {

// Counts what each view is asked to draw; its colour can be changed behind the renderer's back, so a
// repaint shows as the new colour.
struct RenderProbe : View {
    Color colour{1, 0, 0};
    int draws = 0;
    graphics::Rect lastRect;
    void drawRect(graphics::Context& c, const graphics::Rect& rect) override {
        ++draws;
        lastRect = rect;
        c.setFillColor(colour);
        c.fillRect(bounds());
    }
};

class PartialRepaintTest : public uitest::UiTest {
protected:
    // A wide row drawn red, whose next drawing is blue.
    std::shared_ptr<RenderProbe> drawnRow() {
        auto row = View::create<RenderProbe>({0, 0, 40, 10});
        window->addSubview(row);
        window->render();
        row->colour = Color(0, 0, 1);
        return row;
    }
};

TEST_F(PartialRepaintTest, ChangesFarApartRepaintOnlyThemselves) {
    // A change at each end leaves the middle alone.
    auto row = drawnRow();
    row->setNeedsDisplayInRect({0, 0, 5, 5});
    row->setNeedsDisplayInRect({35, 0, 5, 5});
    row->setNeedsDisplayInRect({4.5, 2, 3, 3}); // overlaps the first: merged with it
    ASSERT_EQ(ui::LayerContext::current().dirtyRects().size(), 2u);
    window->render();
    EXPECT_EQ(row->draws, 3);
    EXPECT_EQ(window->lastRenderedRects().size(), 2u);
    auto image = window->snapshot();
    EXPECT_EQ(image.pixel(1, 1), testsupport::kBlue);
    EXPECT_EQ(image.pixel(6, 3), testsupport::kBlue);
    EXPECT_EQ(image.pixel(36, 1), testsupport::kBlue);
    EXPECT_EQ(image.pixel(20, 1), testsupport::kRed); // between them: kept
}

TEST_F(PartialRepaintTest, PartsCloseTogetherAreDrawnInOneWalkAndOnlyTheirPixelsChange) {
    // Pieces along a slanted line: one walk of the tree draws both, through a clip of their pixels.
    auto row = drawnRow();
    row->setNeedsDisplayInRect({0, 0, 5, 4});
    row->setNeedsDisplayInRect({6, 4, 5, 4});
    ASSERT_EQ(ui::LayerContext::current().dirtyRects().size(), 2u);
    window->render();
    EXPECT_EQ(row->draws, 2);
    EXPECT_EQ(window->lastRenderedRects().size(), 2u);
    auto image = window->snapshot();
    EXPECT_EQ(image.pixel(1, 1), testsupport::kBlue);
    EXPECT_EQ(image.pixel(8, 6), testsupport::kBlue);
    EXPECT_EQ(image.pixel(8, 1), testsupport::kRed); // inside their box, outside both: kept
    EXPECT_EQ(image.pixel(1, 6), testsupport::kRed);
    EXPECT_EQ(image.pixel(5, 3), testsupport::kRed);
}

TEST_F(PartialRepaintTest, PartsTouchingAlongALongSlantAreDrawnInOneWalkAndOnlyTheirPixelsChange) {
    // A long string swinging aslant: pieces each touching the next, too far apart as a whole to be
    // one group, are still one walk of the tree.
    auto row = View::create<RenderProbe>({0, 0, 40, 30});
    window->addSubview(row);
    window->render();
    row->colour = Color(0, 0, 1);
    for (int i = 0; i < 6; ++i)
        row->setNeedsDisplayInRect({4.0 * i, 4.0 * i, 4, 4});
    ASSERT_EQ(ui::LayerContext::current().dirtyRects().size(), 6u);
    window->render();
    EXPECT_EQ(row->draws, 2);
    auto image = window->snapshot();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(image.pixel(4 * i + 1, 4 * i + 2), testsupport::kBlue) << i;
        EXPECT_EQ(image.pixel(4 * i + 6, 4 * i + 1), testsupport::kRed) << i; // beside the stairs: kept
    }
}

// A read-out of glowing texts side by side and one above the other, their glows reaching into each
// other's bounds, at a fraction of a pixel down (rows laid out to share a height).
struct GlowingReadout {
    std::shared_ptr<View> texts;
    std::shared_ptr<ui::Label> caption, value, unit, below;
};
GlowingReadout glowingReadout(ui::Window& window) {
    GlowingReadout r;
    r.texts = View::create({2, 2, 60, 34});
    r.texts->setBackgroundColor(Color(0.05, 0.1, 0.15));
    r.texts->setClipsToBounds(true);
    const auto label = [&](const graphics::Rect& frame, const std::string& text, double size) {
        auto l = View::create<ui::Label>(frame);
        l->setFont(graphics::Font::systemFont(size));
        l->setTextColor(Color(0.4, 0.7, 1));
        l->setGlow(graphics::TextGlow{Color(0.4, 0.7, 1), 3, 0.8});
        l->setNumberOfLines(0);
        l->setText(text);
        r.texts->addSubview(l);
        return l;
    };
    r.caption = label({1, 3.6667, 9, 12}, "X:", 9);
    r.value = label({12, 2.6667, 34, 13}, "12.3", 12);
    r.unit = label({48, 4.6667, 8, 12}, "~", 9);
    r.below = label({12, 18.3333, 34, 13}, "45.6", 12);
    window.addSubview(r.texts);
    return r;
}

// A glowing text is drawn for a repaint that its glow reaches though its bounds miss it: the part is
// painted as a fresh drawing paints it, not with the glow left out.
TEST_F(PartialRepaintTest, AGlowReachingAPartItsBoundsMissIsDrawnThere) {
    useScreen(ui::Screen({64, 40}, 2));
    const GlowingReadout r = glowingReadout(*window);
    window->render();
    // Between the caption and the value, and below the value: each in the glows alone.
    for (const graphics::Rect part : {graphics::Rect(10, 4, 2, 8), graphics::Rect(20, 16, 6, 2)}) {
        r.texts->setNeedsDisplayInRect(part);
        window->render();
        const auto [left, fresh] = testsupport::leftAndFresh(*window);
        EXPECT_EQ(testsupport::largestDifference(left, fresh, window->bounds()), 0) << part.x();
        window->render();
    }
}

// A new value in the same place repaints from its first glyph that differs on, with what its glow
// reaches, and the glyphs before it and the texts beside it come out as drawn whole.
TEST_F(PartialRepaintTest, ANewValueRepaintsFromItsFirstChangedGlyphAsAFreshDrawingShowsIt) {
    struct Step {
        const char* text;
        // Whether the repaint leaves the caption (well left of the value's last glyphs) alone.
        bool spareCaption;
    };
    for (const double scale : {1.0, 2.0}) {
        useScreen(ui::Screen({64, 40}, scale));
        const GlowingReadout r = glowingReadout(*window);
        window->render();
        for (const Step& step :
             {Step{"12.4", true}, Step{"12.9", true}, Step{"13.0", false}, Step{"3.0", false},
              Step{"-3.1", false}, Step{"12.35", false}, Step{"12.3", true}}) {
            SCOPED_TRACE(std::string(step.text) + " at scale " + std::to_string(scale));
            const ui::Label::TextPlace before = r.value->textPlace();
            r.value->setTextUnmarked(step.text);
            r.texts->setNeedsDisplayInRect(
                r.value->convertRectToView(r.value->changedTextArea(before), r.texts.get()));
            window->render();
            const graphics::Rect caption = r.caption->convertRectToView(r.caption->bounds(), nullptr);
            const bool captionRepainted =
                std::any_of(window->lastRenderedRects().begin(), window->lastRenderedRects().end(),
                            [&](const graphics::Rect& part) { return part.intersects(caption); });
            EXPECT_TRUE(!step.spareCaption || !captionRepainted);
            const auto [left, fresh] = testsupport::leftAndFresh(*window);
            EXPECT_EQ(testsupport::largestDifference(left, fresh, window->bounds()), 0);
            // Drawn whole again, before the next value repaints its part.
            window->render();
        }
    }
}

TEST_F(PartialRepaintTest, OnlyTheDirtyRectangleIsRepaintedAndViewsOutsideItDrawNothing) {
    auto left = View::create<RenderProbe>({0, 0, 20, 30});
    auto right = View::create<RenderProbe>({20, 0, 20, 30});
    window->addSubview(left);
    window->addSubview(right);
    window->render();
    ASSERT_EQ(left->draws, 1);
    left->colour = right->colour = Color(0, 0, 1);
    right->setNeedsDisplayInRect({0, 10, 5, 5});
    EXPECT_EQ(window->dirtyRect(), graphics::Rect(20, 10, 5, 5));
    window->render();
    EXPECT_EQ(left->draws, 1);
    EXPECT_EQ(right->draws, 2);
    EXPECT_EQ(right->lastRect, graphics::Rect(0, 10, 5, 5));
    auto image = window->snapshot();
    EXPECT_EQ(image.pixel(22, 12), testsupport::kBlue);
    EXPECT_EQ(image.pixel(22, 20), testsupport::kRed); // outside the dirty rectangle: kept
    EXPECT_EQ(image.pixel(5, 12), testsupport::kRed);
}

TEST_F(PartialRepaintTest, HidingAViewRepaintsWhereItWas) {
    auto spot = View::create({5, 5, 10, 10});
    spot->setBackgroundColor(Color(0, 1, 0));
    window->addSubview(spot);
    EXPECT_EQ(pixelAt(8, 8), testsupport::kGreen);
    spot->setHidden(true);
    EXPECT_EQ(pixelAt(8, 8), testsupport::kBlack);
}

// A glowing label lights past its bounds. A new text repaints its bounds alone, as its caller marks no
// more; a part marked beside them, inside the light, must then show the glow as a whole repaint does,
// whether the label is drawn plainly or live over its panel's kept pictures.
TEST_F(PartialRepaintTest, APartMeetingOnlyALabelsGlowShowsTheGlow) {
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "live over kept pictures" : "plain");
        useScreen(ui::Screen({40, 30}, 2));
        const auto [panel, label] = glowingLabelOnPanel(*window, {0, 0, 40, 30}, {12, 10, 16, 8}, 6, 2);
        if (kept)
            panel->keepStillPartsAsPictures({label});
        window->render();
        label->setText("88");
        window->render();
        const graphics::Rect beside(5, 8, 6, 12);
        ui::LayerContext::current().markDirty(beside, panel.get());
        window->render();
        const graphics::Image shown = window->snapshot();
        ui::LayerContext::current().markAllDirty();
        window->render();
        const graphics::Image whole = window->snapshot();
        const graphics::Rect pixels(2 * beside.x(), 2 * beside.y(), 2 * beside.width(), 2 * beside.height());
        // The glow does light there: the whole repaint is not the bare panel.
        const graphics::Image bare =
            testsupport::solidImage(whole.pixelWidth(), whole.pixelHeight(), whole.pixel(2, 2));
        ASSERT_GT(testsupport::largestDifference(whole, bare, pixels), 8);
        EXPECT_EQ(testsupport::largestDifference(shown, whole, pixels), 0);
        panel->removeFromSuperview();
    }
}

TEST_F(PartialRepaintTest, AnAnimationRepaintsOnlyWhereTheMovingViewWasAndIs) {
    auto still = View::create<RenderProbe>({0, 0, 10, 30});
    auto needle = View::create();
    needle->setAnchorPoint({0.5, 1});
    needle->setFrame({20, 5, 4, 20});
    needle->setBackgroundColor(Color(1, 1, 1));
    window->addSubview(still);
    window->addSubview(needle);
    window->render();
    ui::Animation::begin("turn");
    ui::Animation::setDuration(1);
    ui::Animation::setCurve(ui::AnimationCurve::Linear);
    needle->setTransform(graphics::AffineTransform::rotation(M_PI / 2));
    ui::Animation::commit();
    window->render();
    int before = still->draws;
    stepTo(0);
    stepTo(0.5);
    graphics::Rect dirty = window->dirtyRect();
    EXPECT_FALSE(dirty.isEmpty());
    EXPECT_FALSE(dirty.intersects(still->frame())) << dirty.x() << "," << dirty.width();
    window->render();
    EXPECT_EQ(still->draws, before);
    // Half way: the bar points up and to the right at 45 degrees from its pivot (22, 25).
    auto image = window->snapshot();
    EXPECT_EQ(image.pixel(29, 18), testsupport::kWhite);
    EXPECT_EQ(image.pixel(21, 10), testsupport::kBlack); // where it stood: repainted
    stepTo(1.0);
    window->render();
    image = window->snapshot();
    EXPECT_EQ(image.pixel(36, 25), testsupport::kWhite);
    EXPECT_EQ(image.pixel(29, 18), testsupport::kBlack);
}

// Stripes across the window, so that a part left unpainted or painted wrongly shows.
struct Stripes : View {
    void drawRect(graphics::Context& c, const graphics::Rect&) override {
        for (int y = 0; y < int(bounds().height()); y += 3) {
            c.setFillColor(Color(0.2, 0.3 + 0.1 * (y % 5), 0.6));
            c.fillRect({0, double(y), bounds().width(), 2});
        }
    }
};

TEST_F(PartialRepaintTest, ASwingingStringRepaintsABandAlongItAndShowsWhatAFullRepaintShows) {
    // A bob on a long string hanging from a container that draws nothing itself, swung about its top.
    useScreen(ui::Screen({100, 240}, 2));
    window->addSubview(View::create<Stripes>({0, 0, 100, 240}));
    auto hanger = View::create();
    hanger->setBackgroundColor(std::nullopt);
    hanger->setAnchorPoint({0.5, 0});
    hanger->setFrame({45, 0, 10, 220});
    auto string = View::create({4, 0, 2, 210});
    string->setBackgroundColor(Color(1, 1, 1));
    auto bob = View::create({0, 210, 10, 10});
    bob->setBackgroundColor(Color(1, 0.8, 0));
    hanger->addSubview(string);
    hanger->addSubview(bob);
    window->addSubview(hanger);
    hanger->setTransform(graphics::AffineTransform::rotation(0.25));
    window->render();
    // On to a little further, in steps of a 60th of a second.
    ui::Animation::animate(
        0.1, [&] { hanger->setTransform(graphics::AffineTransform::rotation(0.28)); }, {},
        ui::AnimationCurve::Linear, true);
    stepTo(0);
    for (int frame = 1; frame <= 6; ++frame) {
        const double t = frame / 60.0;
        stepTo(t);
        window->render();
        // The hanger's box is some 60 x 220 points; the string's band is a fraction of it.
        double painted = 0;
        for (const auto& r : window->lastRenderedRects())
            painted += r.width() * r.height();
        EXPECT_LT(painted, 0.4 * 60 * 220) << "at " << t;
        auto shown = window->snapshot();
        ui::LayerContext::current().markAllDirty();
        window->render();
        EXPECT_EQ(testsupport::neighbourhoodDifference(shown, window->snapshot()), 0) << "at " << t;
    }
}

// Paper ruled a point a row, each row of its own shade, pulled down by whole points.
struct PulledPaper : View {
    double pulled = 0;
    void drawRect(graphics::Context& c, const graphics::Rect&) override {
        for (int y = 0; y < int(bounds().height()); ++y) {
            const int row = ((y - int(pulled)) % 7 + 7) % 7;
            c.setFillColor(Color(0.1 * row, 0.8 - 0.1 * row, 0.5));
            c.fillRect({0, double(y), bounds().width(), 1});
        }
    }
};

TEST_F(PartialRepaintTest, MovedPixelsAndRepaintsAcrossThemShowWhatAFullRepaintShows) {
    // Rows that a repaint crosses from side to side are not moved; those it crosses in part are.
    useScreen(ui::Screen({60, 60}, 2));
    auto paper = View::create<PulledPaper>({0, 0, 60, 60});
    window->addSubview(paper);
    // Over the paper and standing still while it moves: one across all of it, one across half of it.
    auto across = View::create<RenderProbe>({0, 20, 60, 4});
    auto half = View::create<RenderProbe>({0, 40, 30, 4});
    window->addSubview(across);
    window->addSubview(half);
    window->render();
    auto& layers = ui::LayerContext::current();
    for (int frame = 1; frame <= 3; ++frame) {
        ASSERT_TRUE(layers.movePixels({0, 0, 60, 60}, 0, frame));
        paper->pulled += frame;
        // Their pixels went down with the paper: drawn again where they are and where the copies are.
        for (auto* view : {across.get(), half.get()}) {
            view->colour = Color(0.2 * frame, 0.5, 1 - 0.2 * frame);
            view->setNeedsDisplay();
            layers.markDirty(view->frame().offsetBy(0, frame));
        }
        window->render();
        EXPECT_FALSE(window->lastMovedRect().isEmpty());
        auto shown = window->snapshot();
        layers.markAllDirty();
        window->render();
        EXPECT_EQ(testsupport::neighbourhoodDifference(shown, window->snapshot()), 0) << "frame " << frame;
    }
}

// Paper moving under a screen kept as pictures, whose shaded ends stay over it: the strips at both
// ends are far apart but start at the same place (the opaque paper). A move whose views draw through
// one part at a time paints them in one walk, any other move one walk for each; both show what
// drawing everything afresh shows.
TEST_F(PartialRepaintTest, FarStripsOfAMovedPartShareAWalkWhereTheMoveAllows) {
    for (const bool together : {true, false}) {
        useScreen(ui::Screen({60, 100}, 2));
        auto screen = View::create({0, 0, 60, 80});
        screen->setBackgroundColor(Color(0.1, 0.1, 0.4));
        auto paper = View::create<PulledPaper>({0, 0, 60, 80});
        paper->setOpaque(true);
        screen->addSubview(paper);
        std::vector<std::shared_ptr<View>> shades;
        for (const double y : {0.0, 70.0}) {
            shades.push_back(View::create({0, y, 60, 8}));
            shades.back()->setBackgroundColor(Color(0.9, 0.2, 0.1, 0.5));
            screen->addSubview(shades.back());
        }
        window->addSubview(screen);
        screen->keepStillPartsAsPictures({paper});
        window->render();
        auto& layers = ui::LayerContext::current();
        for (int frame = 1; frame <= 3; ++frame) {
            ASSERT_TRUE(layers.movePixels({0, 0, 60, 80}, 0, 1, together));
            paper->pulled += 1;
            // The shades stayed: drawn again where they are and where their copies went.
            for (const auto& shade : shades) {
                layers.markDirty(shade->frame());
                layers.markDirty(shade->frame().offsetBy(0, 1));
            }
            const std::uint64_t walks = ui::Renderer::walksPainted();
            window->render();
            ASSERT_EQ(window->lastRenderedRects().size(), 2u) << together;
            EXPECT_EQ(ui::Renderer::walksPainted() - walks, together ? 1u : 2u) << together;
            const auto [left, fresh] = testsupport::leftAndFresh(*window);
            EXPECT_EQ(testsupport::largestDifference(left, fresh, {0, 0, 120, 200}), 0)
                << together << " frame " << frame;
            window->render();
        }
        screen->removeFromSuperview();
    }
}

TEST_F(PartialRepaintTest, AHandWithClearSidesRepaintsAlongWhatItHoldsAndShowsWhatAFullRepaintShows) {
    // A stretched hand turning about its foot: a narrow soft-edged shaft in the middle of clear columns
    // and a knob as wide as the picture at its foot, or a picture that fills its bounds; drawn at
    // several densities from a picture denser than the screen. Returns what the turns repainted.
    auto turnHand = [&](double scale, bool clearSides) {
        useScreen(ui::Screen({200, 220}, scale));
        window->addSubview(View::create<Stripes>({0, 0, 200, 220}));
        auto picture = graphics::Context::bitmap({30, 40}, 2);
        if (!clearSides) {
            picture.setFillColor(Color(0.2, 0.8, 0.2, 0.5));
            picture.fillRect({0, 0, 30, 40});
        }
        picture.setFillColor(Color(0.9, 0.1, 0.1, 0.7));
        picture.fillRect({12.5, 0, 5, 30});
        picture.setFillColor(Color(1, 0.9, 0.2));
        picture.fillRect({13.25, 2, 3.5, 26});
        picture.fillEllipseInRect({1.5, 27, 27, 12.5});
        auto hand = ui::ImageView::createWithImage(ui::ResizableImage(picture.takeImage(), {6, 0, 14, 0}));
        hand->setFrame({85, 10, 30, 190});
        hand->setAnchorPoint({0.5, 0.95});
        window->addSubview(hand);
        hand->setTransformMarkingParts(graphics::AffineTransform::rotation(-0.6));
        window->render();
        double painted = 0;
        for (int step = 1; step <= 12; ++step) {
            const double angle = -0.6 + 0.1 * step;
            hand->setTransformMarkingParts(graphics::AffineTransform::rotation(angle));
            window->render();
            for (const auto& r : window->lastRenderedRects())
                painted += r.width() * r.height();
            auto shown = window->snapshot();
            ui::LayerContext::current().markAllDirty();
            window->render();
            // The picture that fills its bounds is drawn as before, and only as a measure here.
            if (clearSides) {
                EXPECT_EQ(testsupport::neighbourhoodDifference(shown, window->snapshot()), 0)
                    << "at " << angle;
            }
        }
        return painted;
    };
    for (const double scale : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(scale);
        // Along the shaft the parts are a fraction of those of a picture as wide as its bounds.
        const double filled = turnHand(scale, false);
        EXPECT_LT(turnHand(scale, true), 0.75 * filled);
    }
}

// What an image view finds it draws is what a fresh view finds for the same picture, bounds and density:
// through densities that change from frame to frame (a bob swinging through its scales), another
// picture, other caps and other bounds.
TEST_F(PartialRepaintTest, DrawnPartsFollowThePictureItsCapsAndTheDensity) {
    auto picture = [](double shaftX) {
        auto c = graphics::Context::bitmap({30, 40}, 2);
        c.setFillColor(Color(0.9, 0.1, 0.1, 0.7));
        c.fillRect({shaftX, 0, 5, 30});
        c.fillRect({shaftX - 1, 30, 7, 8});
        return c.takeImage();
    };
    const graphics::Image left = picture(3), middle = picture(12.5);
    struct Step {
        graphics::Image image;
        graphics::EdgeInsets caps;
        graphics::Rect frame;
        double density;
    };
    const graphics::EdgeInsets caps{6, 0, 14, 0}, none{};
    const graphics::Rect tall{85, 10, 30, 190}, wide{20, 10, 160, 60};
    auto view = ui::ImageView::createWithImage(ui::ResizableImage(middle, caps));
    const Step steps[] = {{middle, caps, tall, 1},    {middle, caps, tall, 1.13}, {middle, caps, tall, 0.97},
                          {left, caps, tall, 0.97},   {left, none, tall, 0.97},   {left, none, wide, 2},
                          {middle, caps, wide, 2}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.density);
        view->setImage(ui::ResizableImage(step.image, step.caps));
        view->setFrame(step.frame);
        auto fresh = ui::ImageView::createWithImage(ui::ResizableImage(step.image, step.caps));
        fresh->setFrame(step.frame);
        const auto parts = view->drawnPartsOfBounds(step.density);
        EXPECT_FALSE(parts.empty());
        EXPECT_EQ(parts, fresh->drawnPartsOfBounds(step.density));
    }
}

TEST_F(PartialRepaintTest, DirtyPartsMergeOnlyWhereTheirBoxWastesLittle) {
    auto& context = ui::LayerContext::current();
    context.clearDirty();
    // Where a piece was and where it is now, a hair apart: one part.
    context.markDirty({10, 0, 4, 10});
    context.markDirty({10.5, 0, 4, 10});
    EXPECT_EQ(context.dirtyRects().size(), 1u);
    // Pieces along a slanted line, corner to corner: apart.
    context.clearDirty();
    for (int i = 0; i < 4; ++i)
        context.markDirty({double(4 * i), double(10 * i), 5, 10});
    EXPECT_EQ(context.dirtyRects().size(), 4u);
    // More parts than are kept apart: the nearest become one, the far ones stay as they are.
    context.clearDirty();
    for (int i = 0; i < 9; ++i)
        context.markDirty({double(4 * i), double(3 * i), 2, 2});
    context.markDirty({0, 28, 1, 1});
    ASSERT_EQ(context.dirtyRects().size(), 8u);
    EXPECT_EQ(context.dirtyRects().back(), graphics::Rect(0, 28, 1, 1));
    graphics::Rect all;
    double area = 0;
    for (const auto& r : context.dirtyRects()) {
        all = all.isEmpty() ? r : all.unionWith(r);
        area += r.width() * r.height();
    }
    EXPECT_EQ(all, graphics::Rect(0, 0, 34, 29));
    EXPECT_LT(area, 100); // one box round them all: 986
}

} // namespace

namespace {

// A dial with a needle under glass: a stack of artwork that a rasterizing view keeps as pictures,
// with the needle drawn live between them.
struct Dial : View {
    int draws = 0;
    Color colour{0.2, 0.6, 0.3};
    void drawRect(graphics::Context& c, const graphics::Rect&) override {
        ++draws;
        c.setFillColor(colour);
        c.fillEllipseInRect(bounds().insetBy(2, 2)); // antialiased edges, unlike the plain backgrounds
    }
};

// A dark panel that clips what it holds: the screen a tool keeps.
std::shared_ptr<View> clippingScreen() {
    auto screen = View::create({3, 2, 30, 24});
    screen->setBackgroundColor(Color(0.1, 0.1, 0.4));
    screen->setClipsToBounds(true);
    return screen;
}

class RasterCacheTest : public uitest::UiTest {
protected:
    void build() {
        screen = clippingScreen();
        dial = View::create<Dial>({2, 2, 26, 20});
        screen->addSubview(dial);
        needle = View::create({14, 4, 2, 14});
        needle->setBackgroundColor(Color(1, 0.3, 0.2));
        needle->setAnchorPoint({0.5, 1});
        needle->setTransform(graphics::AffineTransform::rotation(-0.6));
        screen->addSubview(needle);
        glass = View::create({0, 0, 30, 12});
        glass->setBackgroundColor(Color(1, 1, 1, 0.25));
        screen->addSubview(glass);
        auto bezel = View::create<Dial>({0, 14, 30, 10});
        bezel->colour = Color(0.9, 0.9, 0.9, 0.5);
        screen->addSubview(bezel);
        window->addSubview(screen);
        screen->setShouldRasterize(true);
        needle->setDrawsLiveInRasterizedAncestor(true);
    }
    // The window as it is, and drawn again from scratch without any kept picture.
    std::pair<graphics::Image, graphics::Image> shownAndFresh() {
        auto images = testsupport::shownAndFresh(*window);
        window->render();
        return images;
    }
    void TearDown() override {
        ui::Renderer::setCachesEnabled(true);
        UiTest::TearDown();
    }

    std::shared_ptr<View> screen, needle, glass;
    std::shared_ptr<Dial> dial;
};

TEST_F(RasterCacheTest, KeptPicturesShowWhatDrawingAfreshShowsAtEveryScaleAndChange) {
    struct Case {
        double scale;
        graphics::Point origin; // half points put the pictures off whole pixels at scale 1
        bool clips;
        int quarterTurns = 0; // a screen held sideways or upside down keeps its pictures too
    } cases[] = {{1, {3, 2}, true},       {2, {3.5, 2.5}, true}, {3, {3, 2}, true},
                 {1, {3.5, 2.5}, false},  {1, {3.5, 2.5}, true}, {2, {3.5, 2.5}, true, 1},
                 {1, {3.5, 2}, false, 2}, {3, {3, 2.5}, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " origin " << c.origin.x << " clips "
                                        << c.clips << " quarter turns " << c.quarterTurns);
        useScreen(ui::Screen({40, 30}, c.scale));
        build();
        screen->setClipsToBounds(c.clips);
        screen->setCenter({c.origin.x + 15, c.origin.y + 12});
        screen->setTransform(graphics::AffineTransform::rotation(c.quarterTurns * M_PI / 2));
        const std::function<void()> changes[] = {
            [] {},
            [&] { needle->setTransform(graphics::AffineTransform::rotation(0.4)); }, // live: only itself
            [&] { glass->setBackgroundColor(Color(1, 0.8, 0.8, 0.4)); },             // above the needle
            [&] {
                dial->colour = Color(0.8, 0.2, 0.2);
                dial->setNeedsDisplay(); // below the needle
            },
            [&] { needle->setHidden(true); },
        };
        for (std::size_t i = 0; i < std::size(changes); ++i) {
            changes[i]();
            const int drawn = dial->draws;
            window->render();
            // The live needle turning is drawn over the kept pictures: what lies beneath is not drawn.
            if (i == 1) {
                EXPECT_EQ(dial->draws, drawn);
            }
            auto [shown, fresh] = shownAndFresh();
            // A partial repaint through a clip off whole pixels rounds a few units apart from a full
            // one, pictures or not.
            EXPECT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3) << "after change " << i;
        }
    }
}

// A live view moving well inside an opaque screen is drawn over the screen's kept picture, upright or
// held sideways: nothing beneath the screen is drawn, and the pixels are those of a fresh drawing.
TEST_F(RasterCacheTest, ALiveViewInsideAnOpaqueScreenDrawsNothingBeneathItAtEveryQuarterTurn) {
    for (int turns = 0; turns < 4; ++turns) {
        SCOPED_TRACE(testing::Message() << "quarter turns " << turns);
        useScreen(ui::Screen({40, 40}, 2));
        auto floor = View::create<RenderProbe>({0, 0, 40, 40});
        window->addSubview(floor);
        auto opaque = View::create({5, 5, 30, 30});
        opaque->setBackgroundColor(Color(0.1, 0.1, 0.4));
        auto marker = View::create<Dial>({2, 2, 12, 8}); // shows which way the screen is turned
        opaque->addSubview(marker);
        auto hand = View::create({14, 10, 2, 8});
        hand->setBackgroundColor(Color(1, 0.3, 0.2));
        hand->setAnchorPoint({0.5, 1});
        opaque->addSubview(hand);
        opaque->setTransform(graphics::AffineTransform::rotation(turns * M_PI / 2));
        window->addSubview(opaque);
        opaque->keepStillPartsAsPictures({hand}, {});
        window->render();
        const int floorDrawn = floor->draws;
        hand->setTransform(graphics::AffineTransform::rotation(0.3));
        window->render();
        EXPECT_EQ(floor->draws, floorDrawn);
        auto [shown, fresh] = shownAndFresh();
        EXPECT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3);
        floor->removeFromSuperview();
        opaque->removeFromSuperview();
    }
}

// A light over the whole window fading over an opaque screen kept as pictures (a flash): every frame
// repaints the whole window, from the screen's picture on, drawing nothing beneath it, and shows what
// a fresh drawing shows; with the screen's picture no longer opaque everywhere, the floor is drawn.
TEST_F(RasterCacheTest, AWholeWindowRepaintStartsAtAnOpaqueScreenOverEverything) {
    useScreen(ui::Screen({40, 40}, 2));
    auto floor = View::create<RenderProbe>({0, 0, 40, 40});
    window->addSubview(floor);
    auto opaque = View::create({0, 0, 40, 40});
    opaque->setBackgroundColor(Color(0.1, 0.1, 0.4));
    opaque->addSubview(View::create<Dial>({4, 4, 20, 12}));
    auto light = View::create({0, 0, 40, 40});
    light->setBackgroundColor(Color(1, 1, 0.8, 0.9));
    opaque->addSubview(light);
    window->addSubview(opaque);
    opaque->keepStillPartsAsPictures({light}, {});
    window->render();
    for (double alpha : {0.8, 0.45, 0.1}) {
        const int floorDrawn = floor->draws;
        light->setAlpha(alpha);
        window->render();
        EXPECT_EQ(window->lastRenderedRect(), window->bounds()) << alpha;
        EXPECT_EQ(floor->draws, floorDrawn) << alpha;
        auto [shown, fresh] = shownAndFresh();
        EXPECT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3) << alpha;
    }
    const int floorDrawn = floor->draws;
    opaque->setBackgroundColor(Color(0.1, 0.1, 0.4, 0.5));
    light->setAlpha(0.6);
    window->render();
    EXPECT_GT(floor->draws, floorDrawn);
    auto [shown, fresh] = shownAndFresh();
    EXPECT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3) << "see-through";
}

// A screen held live between a rasterizing view's pictures, deep under views the pictures hold: a
// repaint inside it starts at the screen's own picture, found along the way down to it, so nothing
// beneath is drawn; once a view on that way is hidden, the screen covers nothing and the repaint shows
// what is beneath. The pixels are those of a fresh drawing throughout.
TEST_F(RasterCacheTest, ARepaintStartsAtALiveScreenFoundOnTheWayDownToIt) {
    useScreen(ui::Screen({40, 40}, 2));
    auto floor = View::create<RenderProbe>({0, 0, 40, 40});
    window->addSubview(floor);
    auto outer = View::create({2, 2, 36, 36});
    window->addSubview(outer);
    std::vector<std::shared_ptr<Dial>> still;
    for (int i = 0; i < 4; ++i) {
        still.push_back(View::create<Dial>({double(i * 9), 0, 8, 8}));
        outer->addSubview(still.back());
    }
    auto way = View::create({3, 9, 30, 26});
    way->setClipsToBounds(true);
    outer->addSubview(way);
    auto inner = View::create({2, 2, 26, 22});
    inner->setBackgroundColor(Color(0.1, 0.1, 0.4));
    inner->addSubview(View::create<Dial>({1, 1, 10, 8}));
    auto hand = View::create({12, 6, 2, 12});
    hand->setBackgroundColor(Color(1, 0.3, 0.2));
    hand->setAnchorPoint({0.5, 1});
    inner->addSubview(hand);
    way->addSubview(inner);
    outer->keepStillPartsAsPictures({hand}, {inner});
    window->render();
    for (int i = 1; i <= 3; ++i) {
        const int floorDrawn = floor->draws, stillDrawn = still[0]->draws;
        hand->setTransform(graphics::AffineTransform::rotation(0.3 * i));
        window->render();
        EXPECT_EQ(floor->draws, floorDrawn) << "turn " << i;
        EXPECT_EQ(still[0]->draws, stillDrawn) << "turn " << i;
        auto [shown, fresh] = shownAndFresh();
        EXPECT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3) << "turn " << i;
    }
    way->setHidden(true);
    window->render();
    hand->setTransform(graphics::AffineTransform::rotation(-0.5));
    window->render();
    auto [shown, fresh] = shownAndFresh();
    EXPECT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3) << "hidden";
    EXPECT_EQ(shown.pixel(40, 40), fresh.pixel(40, 40));
}

// Two read-outs side by side in a clipping panel, drawn live, change together beside a long hand turned
// aslant before them, whose box reaches over the panel. Where the hand passes the panel by, the repaint
// starts from the copy beneath the first read-out and the hand is not drawn; where it crosses the panel,
// it is. The pixels are those of a fresh drawing either way.
TEST_F(RasterCacheTest, ReadoutsChangedBesideAHandTurnedAslantAreRepaintedFromTheCopyBeneathThem) {
    useScreen(ui::Screen({40, 40}, 2));
    auto tool = View::create({0, 0, 40, 40});
    tool->setBackgroundColor(Color(0.1, 0.1, 0.4));
    tool->setClipsToBounds(true);
    // Pivoted at (30.5, 34): turned by -1 it passes five points below the panel's corner with its tip
    // beyond the panel's left edge; turned by -0.6 it crosses the second read-out.
    auto hand = View::create<Dial>({28, -16, 5, 50});
    hand->setAnchorPoint({0.5, 1});
    hand->setCenter({30.5, 34});
    tool->addSubview(hand);
    auto panel = View::create({2, 2, 14, 8});
    panel->setBackgroundColor(Color(0.3, 0.5, 0.6, 0.5));
    panel->setClipsToBounds(true);
    auto first = View::create({1, 1, 5, 6}), second = View::create({8, 1, 5, 6});
    panel->addSubview(first);
    panel->addSubview(View::create<Dial>({6, 1, 2, 6}));
    panel->addSubview(second);
    tool->addSubview(panel);
    window->addSubview(tool);
    tool->keepStillPartsAsPictures({hand, first, second}, {});
    for (const auto& [angle, crosses] : std::vector<std::pair<double, bool>>{{-1, false}, {-0.6, true}}) {
        SCOPED_TRACE(testing::Message() << "angle " << angle);
        hand->setTransform(graphics::AffineTransform::rotation(angle));
        window->render();
        ASSERT_TRUE(hand->drawnRectInWindow().intersects(panel->convertRectToView(panel->bounds(), nullptr)));
        for (int i = 1; i <= 3; ++i) {
            const int handDrawn = hand->draws;
            first->setBackgroundColor(Color(0.2 + 0.2 * i, 0.9, 0.4, 0.7));
            second->setBackgroundColor(Color(0.9, 0.2 + 0.2 * i, 0.4, 0.6));
            window->render();
            EXPECT_EQ(hand->draws > handDrawn, crosses) << "change " << i;
            auto [shown, fresh] = shownAndFresh();
            EXPECT_LE(testsupport::largestDifference(shown, fresh, {0, 0, 80, 80}), 3) << "change " << i;
        }
    }
}

// Paper held live under a turning pen in a screen whose pictures are clear where the paper lies, the
// paper pulled down by moving its pixels: where the paper promises to cover its bounds (and is drawn
// whole, upright or held sideways), a repaint inside it starts at the paper and draws nothing beneath
// it; without the promise, or with the paper faded, what lies beneath is drawn. The pixels are those of
// a fresh drawing throughout.
TEST_F(RasterCacheTest, ARepaintInsideAnOpaqueLiveViewStartsAtItAndDrawsNothingBeneath) {
    struct Case {
        bool opaque;
        double alpha;
        int quarterTurns;
        bool floorDrawn;
    } cases[] = {{true, 1, 0, false}, {true, 1, 1, false}, {false, 1, 0, true}, {true, 0.8, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "opaque " << c.opaque << " alpha " << c.alpha << " quarter turns " << c.quarterTurns);
        useScreen(ui::Screen({40, 40}, 2));
        auto floor = View::create<RenderProbe>({0, 0, 40, 40});
        window->addSubview(floor);
        auto screen = View::create({2, 2, 36, 36});
        screen->addSubview(View::create<Dial>({0, 0, 36, 8}));
        auto paper = View::create<PulledPaper>({4, 10, 28, 24});
        paper->setOpaque(c.opaque);
        paper->setAlpha(c.alpha);
        screen->addSubview(paper);
        auto pen = View::create({17, 14, 2, 10});
        pen->setBackgroundColor(Color(1, 0.3, 0.2));
        pen->setAnchorPoint({0.5, 0});
        screen->addSubview(pen);
        screen->setTransform(graphics::AffineTransform::rotation(c.quarterTurns * M_PI / 2));
        window->addSubview(screen);
        screen->keepStillPartsAsPictures({paper, pen}, {});
        window->render();
        auto& layers = ui::LayerContext::current();
        for (int frame = 1; frame <= 3; ++frame) {
            const int floorDrawn = floor->draws;
            // Upright, the paper is pulled down: its pixels move with it, and the pen's copy is drawn
            // again. Otherwise only the pen turns.
            if (c.quarterTurns == 0 && c.alpha == 1) {
                ASSERT_TRUE(layers.movePixels(paper->convertRectToView(paper->bounds(), nullptr), 0, 1));
                layers.markDirty(pen->drawnRectInWindow().offsetBy(0, 1));
                paper->pulled += 1;
            }
            pen->setTransform(graphics::AffineTransform::rotation(0.2 * frame));
            window->render();
            EXPECT_EQ(floor->draws > floorDrawn, c.floorDrawn) << "frame " << frame;
            auto [shown, fresh] = shownAndFresh();
            EXPECT_EQ(testsupport::neighbourhoodDifference(shown, fresh), 0) << "frame " << frame;
        }
        floor->removeFromSuperview();
        screen->removeFromSuperview();
    }
}

// A screen taken out of the window and put back (a flip away and back) keeps its pictures; a live
// view taken out of it is no longer drawn over them.
// A glowing read-out drawn live keeps a picture of each text; moved by whole pixels with the same text
// (a unit beside a value that loses a digit and back), it shows that picture at its new place.
TEST_F(RasterCacheTest, AGlowingLabelMovedByWholePixelsShowsItsKeptTextWhereItIsNow) {
    useScreen(ui::Screen({80, 40}, 2));
    const auto [panel, label] = glowingLabelOnPanel(*window, {0, 0, 80, 40}, {4, 10, 30, 16}, 12, 3);
    label->setText("~");
    panel->keepStillPartsAsPictures({label});
    for (const double x : {4.0, 21.0, 40.0, 4.0}) {
        label->setFrame({x, 10, 30, 16});
        window->render();
        auto [shown, fresh] = shownAndFresh();
        // A fresh drawing draws its text through a picture too: the same bits.
        EXPECT_EQ(testsupport::neighbourhoodDifference(shown, fresh), 0) << "at " << x;
    }
    EXPECT_EQ(label->keptTextCount(), 1u);
}

// A read-out whose values are nearly all new keeps only a few of their pictures, and shows the rest all
// the same; once the ones it kept are shown again (a hand turned back), it keeps every new one again.
TEST_F(RasterCacheTest, AGlowingLabelOfEverNewTextsKeepsFewOfThemUntilKeptOnesComeBack) {
    useScreen(ui::Screen({80, 40}, 2));
    const auto [panel, label] = glowingLabelOnPanel(*window, {0, 0, 80, 40}, {4, 10, 60, 16}, 12, 3);
    panel->keepStillPartsAsPictures({label});
    auto show = [this, shown = label](int value) {
        shown->setText(std::to_string(value));
        window->render();
    };
    for (int value = 0; value < 400; ++value)
        show(value);
    const std::size_t sparse = label->keptTextCount();
    EXPECT_GE(sparse, 100u);
    EXPECT_LE(sparse, 200u);
    auto [shown, fresh] = shownAndFresh();
    EXPECT_EQ(testsupport::neighbourhoodDifference(shown, fresh), 0) << "a value not kept";
    for (int value = 0; value < 40; ++value)
        show(value);
    EXPECT_EQ(label->keptTextCount(), sparse);
    for (int value = 1000; value < 1040; ++value)
        show(value);
    EXPECT_EQ(label->keptTextCount(), sparse + 40);
}

TEST_F(RasterCacheTest, AMovedScreenKeepsItsPicturesAndALiveViewTakenOutIsGone) {
    build();
    window->render();
    const int first = dial->draws;
    screen->removeFromSuperview();
    window->render();
    window->addSubview(screen);
    window->render();
    EXPECT_EQ(dial->draws, first);
    auto [shown, fresh] = shownAndFresh();
    EXPECT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3);
    needle->removeFromSuperview();
    std::tie(shown, fresh) = shownAndFresh();
    EXPECT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3);
    EXPECT_EQ(shown.pixel(17, 14), fresh.pixel(17, 14));
}

TEST_F(RasterCacheTest, AMovingLiveViewDrawsOnlyItselfAndChangesBelowItDrawTheStackAgain) {
    build();
    window->render();
    const int first = dial->draws;
    EXPECT_GE(first, 1);
    for (int i = 0; i < 5; ++i) {
        needle->setTransform(graphics::AffineTransform::rotation(-0.6 + 0.2 * i));
        window->render();
    }
    EXPECT_EQ(dial->draws, first);
    glass->setAlpha(0.5);
    window->render();
    EXPECT_EQ(dial->draws, first + 1);
    // A view that leaves the stack is gone from its pictures.
    glass->removeFromSuperview();
    EXPECT_EQ(pixelAt(18, 6), [&] {
        ui::Renderer::setCachesEnabled(false);
        ui::LayerContext::current().markAllDirty();
        const uint32_t fresh = pixelAt(18, 6);
        ui::Renderer::setCachesEnabled(true);
        return fresh;
    }());
}

// A live view inside a view that fades or hides on the way down from the screen fades and hides with
// it, as the rest of that view does in the pictures.
TEST_F(RasterCacheTest, ALiveViewInsideAFadedOrHiddenViewFadesAndHidesWithIt) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        useScreen(ui::Screen({40, 30}, scale));
        build();
        auto holder = View::create({0, 0, 30, 24});
        auto mark = View::create({2, 16, 6, 4}); // the holder's own drawing, kept in the pictures
        mark->setBackgroundColor(Color(0.9, 0.9, 0.2));
        holder->addSubview(mark);
        screen->insertSubviewAboveSubview(holder, dial.get());
        holder->addSubview(needle);
        needle->setDrawsLiveInRasterizedAncestor(true);
        window->render();
        const std::function<void()> changes[] = {
            [&] { holder->setAlpha(0.5); },
            [&] { needle->setTransform(graphics::AffineTransform::rotation(0.3)); }, // turning while faded
            [&] { holder->setAlpha(0.2); },
            [&] { holder->setHidden(true); },
            [&] { needle->setTransform(graphics::AffineTransform::rotation(-0.2)); }, // turning while hidden
            [&] {
                holder->setHidden(false);
                holder->setAlpha(1);
            },
        };
        for (std::size_t i = 0; i < std::size(changes); ++i) {
            changes[i]();
            window->render();
            auto [shown, fresh] = shownAndFresh();
            EXPECT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3) << "after change " << i;
        }
    }
}

// A live view that keeps its own picture (a dragged hand): moved by whole pixels it is copied, not drawn
// again; moved to another place within the pixel, or changed, it is drawn again. It shows what drawing
// afresh shows throughout, upright and turned.
TEST_F(RasterCacheTest, AMovedViewKeepsItsPictureWhileItsPlaceInThePixelStays) {
    struct Case {
        double scale;
        int quarterTurns;
    };
    for (const Case c : {Case{1, 0}, Case{2, 1}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " quarter turns " << c.quarterTurns);
        useScreen(ui::Screen({40, 30}, c.scale));
        build();
        screen->setTransform(graphics::AffineTransform::rotation(c.quarterTurns * M_PI / 2));
        auto hand = View::create<Dial>({4, 4, 9, 7});
        hand->colour = Color(0.9, 0.7, 0.1, 0.8);
        screen->addSubview(hand);
        hand->setDrawsLiveInRasterizedAncestor(true);
        hand->setShouldRasterize(true);
        window->render();
        struct Step {
            graphics::Point by;
            bool recolour;
            bool drawnAgain;
        };
        const Step steps[] = {{{3, 0}, false, false},
                              {{4, 5}, false, false},
                              {{0.5, 0.25}, false, true},
                              {{-2, 0}, false, false},
                              {{0, 0}, true, true}};
        for (const Step& step : steps) {
            const int before = hand->draws;
            hand->setCenter({hand->center().x + step.by.x, hand->center().y + step.by.y});
            if (step.recolour) {
                hand->colour = Color(0.3, 0.9, 0.9, 0.6);
                hand->setNeedsDisplay();
            }
            window->render();
            EXPECT_EQ(hand->draws, before + (step.drawnAgain ? 1 : 0))
                << "moved by " << step.by.x << ", " << step.by.y;
            auto [shown, fresh] = shownAndFresh();
            EXPECT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3);
        }
    }
}

// A needle image turned over a dial inside a clipping gauge, under glass, in a screen that keeps its
// still parts as pictures: as a tool shows one. A frame in which only the needle turns is painted from
// what lies beneath it, without the walk through the tree; it must leave the very pixels the walk leaves.
class LiveImageTest : public uitest::UiTest {
protected:
    void build(double scale, int quarterTurns) {
        useScreen(ui::Screen({40, 30}, scale));
        screen = clippingScreen();
        auto gauge = View::create({4, 3, 16, 18});
        gauge->setClipsToBounds(true);
        screen->addSubview(gauge);
        auto dial = View::create<Dial>({0, 0, 16, 18});
        gauge->addSubview(dial);
        auto context = graphics::Context::bitmap({3, 16}, 2);
        context.setFillColor(Color(0.9, 0.2, 0.1, 0.85));
        context.beginPath();
        context.moveTo({1.5, 0});
        context.lineTo({2.8, 16});
        context.lineTo({0.2, 16});
        context.closePath();
        context.fillPath();
        needle = ui::ImageView::createWithImage(context.takeImage());
        needle->setFrame({6.5, 1, 3, 16});
        needle->setAnchorPoint({0.5, 1});
        needle->setTransform(graphics::AffineTransform::rotation(-0.6));
        gauge->addSubview(needle);
        glass = View::create({0, 0, 30, 12});
        glass->setBackgroundColor(Color(1, 1, 1, 0.25));
        screen->addSubview(glass);
        window->addSubview(screen);
        screen->keepStillPartsAsPictures({needle});
        live = needle;
        // Held sideways, its box still on whole points.
        screen->setTransform(graphics::AffineTransform::rotation(quarterTurns * M_PI / 2));
        window->render();
    }
    void TearDown() override {
        ui::Renderer::setCachesEnabled(true);
        UiTest::TearDown();
    }
    // The same twelve frames three times, each step(i) built afresh by makeScreen, after a first frame
    // of the live view alone: alone, all painted without the walk; with a change far away in each, which
    // the walk paints beside the live view's parts painted as before; and with the live view's parts
    // marked by hand as well, which has the walk paint them. Every frame must come out the same, and the
    // window show what drawing afresh shows.
    void expectFramesAsTheWalkPaintsThem(double scale, const std::function<void()>& makeScreen,
                                         const std::function<void(int)>& step) {
        enum Mode { Alone, Beside, Walked };
        std::vector<graphics::Image> frames[3];
        for (int mode = Alone; mode <= Walked; ++mode) {
            makeScreen();
            far = View::create<RenderProbe>({36, 0, 4, 3});
            window->addSubview(far);
            window->render();
            step(12);
            window->render();
            const auto framesBefore = ui::Renderer::liveImageFramesPainted();
            const auto partsBefore = ui::Renderer::liveImagePartsPainted();
            auto markByHand = [this] {
                for (const auto& part : live->drawnPartsInWindow())
                    ui::LayerContext::current().markDirty(part);
            };
            for (int i = 1; i <= 12; ++i) {
                if (mode == Walked)
                    markByHand();
                step(i);
                if (mode != Alone)
                    far->setNeedsDisplay();
                if (mode == Walked)
                    markByHand();
                window->render();
                frames[mode].push_back(window->snapshot());
            }
            EXPECT_EQ(ui::Renderer::liveImageFramesPainted() - framesBefore, mode == Alone ? 12u : 0u);
            EXPECT_EQ(ui::Renderer::liveImagePartsPainted() - partsBefore, mode == Beside ? 12u : 0u);
            auto [shown, fresh] = testsupport::shownAndFresh(*window);
            EXPECT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3);
            screen->removeFromSuperview();
            far->removeFromSuperview();
        }
        for (int mode : {Alone, Beside})
            for (std::size_t i = 0; i < frames[mode].size(); ++i)
                EXPECT_EQ(testsupport::largestDifference(frames[mode][i], frames[Walked][i],
                                                         {0, 0, 40 * scale, 30 * scale}),
                          0)
                    << (mode == Alone ? "alone" : "beside") << ", frame " << i;
    }
    std::shared_ptr<View> screen, glass;
    std::shared_ptr<ui::ImageView> needle;
    // The view whose frames are painted from what lies beneath it: the needle, or another.
    std::shared_ptr<View> live;
    std::shared_ptr<RenderProbe> far;
};

TEST_F(LiveImageTest, ANeedleTurningAloneLeavesThePixelsTheWalkLeavesAtEveryScaleAndTurn) {
    struct Case {
        double scale;
        int quarterTurns;
    };
    for (const Case c : {Case{1, 0}, Case{2, 0}, Case{3, 0}, Case{2, 1}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " quarter turns " << c.quarterTurns);
        expectFramesAsTheWalkPaintsThem(
            c.scale, [&] { build(c.scale, c.quarterTurns); },
            [&](int i) { needle->setTransform(graphics::AffineTransform::rotation(-0.6 + 0.11 * i)); });
    }
}

// Parts that the needle marked and that overlap one another where it is drawn are painted without the
// walk, each pixel once, and leave the very pixels that the walk leaves through the same parts.
TEST_F(LiveImageTest, OverlappingPartsOfTheNeedleLeaveThePixelsTheWalkLeaves) {
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        std::vector<graphics::Image> frames[2];
        for (const bool walked : {false, true}) {
            build(scale, 0);
            // A first turn alone finds what lies beneath the needle.
            needle->setTransform(graphics::AffineTransform::rotation(-0.6));
            window->render();
            const auto painted =
                ui::Renderer::liveImageFramesPainted() + ui::Renderer::liveImagePartsPainted();
            for (int i = 1; i <= 8; ++i) {
                const Rect was = needle->drawnRectInWindow();
                needle->setTransform(graphics::AffineTransform::rotation(-0.6 + 0.13 * i));
                const Rect box = was.unionWith(needle->drawnRectInWindow());
                // Two strips across the gauge, each crossing the needle and the part it marked: too wide to
                // be joined with that part, they overlap it where the needle is drawn.
                const Rect gauge =
                    needle->superview()->convertRectToView(needle->superview()->bounds(), nullptr);
                const Rect parts[] = {{gauge.x(), std::floor(box.midY()) - 1, gauge.width(), 2},
                                      {gauge.x(), std::floor(box.y()) + 2, gauge.width(), 2}};
                // By hand (no view), the needle's own part marked again with them, everything is walked.
                if (walked)
                    ui::LayerContext::current().markDirty(box);
                for (const Rect& part : parts)
                    ui::LayerContext::current().markDirty(part, walked ? nullptr : needle.get());
                window->render();
                frames[walked].push_back(window->snapshot());
            }
            const auto after = ui::Renderer::liveImageFramesPainted() + ui::Renderer::liveImagePartsPainted();
            EXPECT_EQ(after - painted, walked ? 0u : 8u);
            screen->removeFromSuperview();
        }
        for (std::size_t i = 0; i < frames[0].size(); ++i)
            EXPECT_EQ(
                testsupport::largestDifference(frames[0][i], frames[1][i], {0, 0, 40 * scale, 30 * scale}), 0)
                << "frame " << i;
    }
}

// Whatever else changes in a frame, or lies over the needle, has the walk paint it, and the window
// shows what drawing afresh shows.
TEST_F(LiveImageTest, AnyOtherChangeOrAViewOverTheNeedleIsLeftToTheWalk) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool alone; // the needle's own change, which it still paints
    };
    const Case cases[] = {
        {"glass recoloured", [this] { glass->setBackgroundColor(Color(1, 0.8, 0.8, 0.4)); }, false},
        {"a view put over the needle",
         [this] {
             auto over = View::create({8, 4, 10, 10});
             over->setBackgroundColor(Color(0, 1, 0, 0.5));
             window->addSubview(over);
         },
         false},
        {"the screen moved",
         [this] {
             screen->setCenter({screen->center().x + 1, 14});
         },
         false},
        {"the needle hidden", [this] { needle->setHidden(true); }, true},
        {"the needle faded", [this] { needle->setAlpha(0.5); }, false},
        // and it goes on turning in the faded gauge, which the walk fades it with
        {"the gauge around it faded", [this] { needle->superview()->setAlpha(0.5); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(1, 0);
        needle->setTransform(graphics::AffineTransform::rotation(0.1));
        window->render();
        auto before = ui::Renderer::liveImageFramesPainted();
        c.change();
        needle->setTransform(graphics::AffineTransform::rotation(0.3));
        window->render();
        EXPECT_EQ(ui::Renderer::liveImageFramesPainted() - before, c.alone ? 1u : 0u);
        // The needle turning on, with what the change left.
        needle->setTransform(graphics::AffineTransform::rotation(0.5));
        auto [shown, fresh] = testsupport::shownAndFresh(*window);
        EXPECT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3);
        for (auto view : std::vector<std::shared_ptr<View>>(window->subviews()))
            view->removeFromSuperview();
    }
}

// A bubble sliding along a band of a screen held sideways, no view on its way down clipping it: the
// first live view, over the first picture alone, with a mark above drawn live after it. Frames in which
// only the bubble moves are painted from that picture, leaving the very pixels the walk leaves.
TEST_F(LiveImageTest, AFirstLiveImageOverTheFirstPictureLeavesThePixelsTheWalkLeaves) {
    struct Case {
        double scale;
        int quarterTurns;
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{2, 3}, Case{3, 1}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " quarter turns " << c.quarterTurns);
        std::shared_ptr<ui::ImageView> bubble;
        auto makeLevel = [&] {
            useScreen(ui::Screen({40, 30}, c.scale));
            screen = View::create({5, 3, 30, 24});
            screen->setBackgroundColor(Color(0.1, 0.1, 0.4));
            auto band = View::create({0, 7, 30, 10});
            band->setBackgroundColor(Color(0.5, 0.4, 0.2));
            screen->addSubview(band);
            band->addSubview(View::create<Dial>({6, 1, 18, 8}));
            auto context = graphics::Context::bitmap({5, 5}, c.scale);
            context.setFillColor(Color(0.7, 0.95, 0.6, 0.8));
            context.fillEllipseInRect({0.3, 0.3, 4.4, 4.4});
            bubble = ui::ImageView::createWithImage(context.takeImage());
            bubble->setFrame({4, 2.5, 5, 5});
            band->addSubview(bubble);
            auto mark = View::create({26, 3, 1, 4});
            mark->setBackgroundColor(Color(1, 1, 1, 0.6));
            band->addSubview(mark);
            window->addSubview(screen);
            screen->keepStillPartsAsPictures({bubble, mark});
            live = bubble;
            screen->setTransform(graphics::AffineTransform::rotation(c.quarterTurns * M_PI / 2));
        };
        expectFramesAsTheWalkPaintsThem(c.scale, makeLevel, [&](int i) {
            bubble->setCenter({6.5 + 1.07 * i, 5 + 0.21 * (i % 3)});
        });
    }
}

// A lamp fading out on an LED screen that keeps its still parts as pictures, upright, a lit lamp beside
// it drawn live before it and glass over both: frames in which only the lamp's alpha changes are painted
// from the picture beneath it and from what the lamp's group holds, kept, laid on at the alpha. They
// must leave the very pixels the walk leaves, with the lamp's image on whole pixels or between them
// (filtered, its edges cut through pixels).
TEST_F(LiveImageTest, AnUprightLampFadingLeavesThePixelsTheWalkLeaves) {
    std::shared_ptr<ui::ImageView> lamp;
    auto makeScreen = [&](double scale, double lampX, double lampY) {
        useScreen(ui::Screen({40, 30}, scale));
        screen = View::create({5, 3, 30, 24});
        screen->setBackgroundColor(Color(0.05, 0.1, 0.15));
        screen->addSubview(View::create<Dial>({2, 2, 26, 20}));
        auto context = graphics::Context::bitmap({5, 5}, scale);
        context.setFillColor(Color(0.3, 0.6, 1, 0.9));
        context.fillEllipseInRect({0.4, 0.4, 4.2, 4.2});
        const graphics::Image lit = context.takeImage();
        auto other = ui::ImageView::createWithImage(lit);
        other->setFrame({3, 6, 5, 5});
        screen->addSubview(other);
        lamp = ui::ImageView::createWithImage(lit);
        lamp->setFrame({lampX, lampY, 5, 5});
        screen->addSubview(lamp);
        glass = View::create({0, 0, 30, 9});
        glass->setBackgroundColor(Color(1, 1, 1, 0.2));
        screen->addSubview(glass);
        window->addSubview(screen);
        screen->keepStillPartsAsPictures({other, lamp});
        live = lamp;
    };
    struct Case {
        double scale, lampX, lampY;
    };
    for (const Case c :
         {Case{1, 11, 6}, Case{2, 11, 6}, Case{3, 11, 6}, Case{1, 11.5, 6.25}, Case{2, 11.25, 6.75}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " at " << c.lampX << ", " << c.lampY);
        expectFramesAsTheWalkPaintsThem(
            c.scale, [&] { makeScreen(c.scale, c.lampX, c.lampY); },
            [&](int i) { lamp->setAlpha(1 - i / 12.5); });
    }
}

// A zoomed window puts points between pixels (0.95 and 1.5 times a density of 2 or 3). Repaint after
// repaint where changes meet over shapes that stay, the window must show what one full repaint shows.
TEST_F(PartialRepaintTest, RepaintsAtAScaleOffWholePixelsLeaveNoSeams) {
    for (double scale : {1.9, 2.85, 3.0, 4.5}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        useScreen(ui::Screen({40, 30}, scale));
        auto field = View::create({0, 0, 40, 30});
        field->setBackgroundColor(Color(0.9, 0.9, 0.9));
        window->addSubview(field);
        auto dial = View::create<Dial>({3.3, 2.7, 30.4, 21.9});
        window->addSubview(dial);
        auto needle = View::create<RenderProbe>({17.5, 4.2, 1.3, 15});
        needle->setAnchorPoint({0.5, 1});
        window->addSubview(needle);
        window->render();
        for (int i = 0; i < 12; ++i) {
            needle->setTransform(graphics::AffineTransform::rotation(-0.9 + 0.15 * i));
            dial->setNeedsDisplayInRect({double(i), double(i % 5), 7, 9});
            window->render();
        }
        const graphics::Image partial = window->snapshot();
        ui::LayerContext::current().markAllDirty();
        window->render();
        // Where a repaint's edge cuts an antialiased outline, Cairo's coverage may round a few
        // levels apart from a full repaint's; a seam is tens of levels darker.
        EXPECT_LE(testsupport::neighbourhoodDifference(partial, window->snapshot()), 8);
    }
}

} // namespace

namespace {

// A view and its subviews seen through an image's alpha: a mask of 10 x 10 points whose left half is
// opaque (at 2 pixels a point), over a backdrop of blue.
class MaskTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        backdrop = View::create<RenderProbe>({0, 0, 40, 30});
        backdrop->colour = Color(0, 0, 1);
        window->addSubview(backdrop);
        masked = View::create({10, 10, 20, 10});
        masked->setBackgroundColor(Color(1, 0, 0));
        child = View::create({0, 0, 20, 10});
        child->setBackgroundColor(Color(0, 1, 0));
        masked->addSubview(child);
        std::vector<std::vector<uint32_t>> rows(20, std::vector<uint32_t>(20, testsupport::kClear));
        for (auto& row : rows)
            std::fill(row.begin(), row.begin() + 10, testsupport::kWhite);
        masked->setMaskImage(testsupport::imageFromPixels(rows, 2));
        window->addSubview(masked);
    }
    std::shared_ptr<RenderProbe> backdrop;
    std::shared_ptr<View> masked, child;
};

TEST_F(MaskTest, TheViewAndItsSubviewsShowOnlyWhereTheMaskIsOpaque) {
    EXPECT_EQ(pixelAt(12, 15), testsupport::kGreen); // opaque half: the child over the view
    EXPECT_EQ(pixelAt(17, 15), testsupport::kBlue);  // clear half: the backdrop
    EXPECT_EQ(pixelAt(25, 15), testsupport::kBlue);  // beyond the mask's size: nothing of the view
    // Moving the child moves what shows through the fixed mask.
    child->setFrame({3, 0, 20, 10});
    EXPECT_EQ(pixelAt(11, 15), testsupport::kRed);
    masked->setMaskImage({});
    EXPECT_EQ(pixelAt(25, 15), testsupport::kGreen);
}

TEST_F(MaskTest, AnOpaquePictureInsideAMaskedViewDoesNotHideWhatIsBehindIt) {
    // The child keeps an opaque picture of itself. A repaint of a small area inside it must draw the
    // backdrop there as it is now, for the backdrop shows through the mask's clear half.
    child->setShouldRasterize(true);
    window->render();
    backdrop->colour = Color(1, 1, 0);
    auto spot = View::create({6, 2, 2, 2});
    spot->setBackgroundColor(Color(0, 1, 0));
    masked->addSubview(spot);
    window->render();
    const graphics::Image shown = window->snapshot();
    EXPECT_EQ(shown.pixel(17, 13), 0xffffff00u);
    EXPECT_EQ(shown.pixel(12, 13), testsupport::kGreen);
}

} // namespace

namespace {

// A list of dials on an opaque ground, scrolled under a bar that reaches down over its top, in a
// window of 40 x 30 points.
std::shared_ptr<ui::ScrollView> addScrolledList(ui::Window& window, int rows) {
    auto list = View::create<ui::ScrollView>({2.5, 4, 30, 24});
    list->setClipsToBounds(true);
    list->setBackgroundColor(Color(0.1, 0.1, 0.3));
    list->setContentSize({30, rows * 10.0});
    window.addSubview(list);
    for (int i = 0; i < rows; ++i) {
        auto row = View::create<Dial>({1.5, i * 10.0 + 0.5, 26, 9});
        row->colour = Color(0.2 + 0.8 * i / rows, 0.6, 0.9 - 0.8 * i / rows);
        list->addSubview(row);
    }
    auto bar = View::create({0, 0, 40, 6});
    bar->setBackgroundColor(Color(1, 1, 1, 0.6));
    window.addSubview(bar);
    return list;
}

// A list scrolled by whole pixels moves the pixels already drawn and paints only the strip that
// comes into view; what is drawn over it (a bar reaching down over its top) is drawn again. Frame
// after frame, the window must show what drawing everything afresh shows, at scales 2 and 3 and at a
// zoom that puts points between pixels (where the moves are rarely whole pixels and the list is
// drawn again instead).
TEST_F(PartialRepaintTest, AScrolledListMovesItsPixelsAndShowsWhatAFreshDrawingShows) {
    for (double scale : {2.0, 3.0, 2.85}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        useScreen(ui::Screen({40, 30}, scale));
        auto list = addScrolledList(*window, 20);
        window->render();
        const double steps[] = {1, 2, 1.0 / scale, 5, -3, 7, 0.5, 4, -2.0 / scale, 9};
        double y = 0;
        int moved = 0;
        for (double step : steps) {
            y += step;
            list->setContentOffset({0, y});
            window->render();
            moved += !window->lastMovedRect().isEmpty();
            const graphics::Image shown = window->snapshot();
            ui::Renderer::setCachesEnabled(false);
            ui::LayerContext::current().markAllDirty();
            window->render();
            const graphics::Image fresh = window->snapshot();
            ui::Renderer::setCachesEnabled(true);
            ASSERT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3) << "at offset " << y;
        }
        if (scale == 2 || scale == 3) {
            EXPECT_GE(moved, 6);
        }
        // A row that changes as the list moves is drawn where its pixels went.
        auto row = std::static_pointer_cast<Dial>(list->subviews()[3]);
        row->colour = Color(1, 0.2, 0.2);
        row->setNeedsDisplay();
        list->setContentOffset({0, y + 2});
        window->render();
        const graphics::Image shown = window->snapshot();
        ui::Renderer::setCachesEnabled(false);
        ui::LayerContext::current().markAllDirty();
        window->render();
        ui::Renderer::setCachesEnabled(true);
        EXPECT_LE(testsupport::neighbourhoodDifference(shown, window->snapshot()), 3);
    }
}

// What a front end that moves the pixels it shows itself (an X server's window) shows: it makes each
// move the window leaves to it on its own copy, then takes the parts the window repainted.
class ShownCopy {
public:
    explicit ShownCopy(ui::Window& window) : mWindow(window) { takeAll(); }
    void takeAll() {
        cairo_surface_t* surface = mWindow.surface();
        mImage = graphics::Image::create(cairo_image_surface_get_width(surface),
                                         cairo_image_surface_get_height(surface), mWindow.screen().scale());
        copy(0, 0, mImage.pixelWidth(), mImage.pixelHeight());
    }
    void follow() {
        if (const auto& move = mWindow.lastShownMove()) {
            unsigned char* data = cairo_image_surface_get_data(mImage.surface());
            const int stride = cairo_image_surface_get_stride(mImage.surface());
            std::vector<unsigned char> moved(std::size_t(move->width) * 4 * std::size_t(move->height));
            for (int y = 0; y < move->height; ++y)
                std::memcpy(&moved[std::size_t(y) * move->width * 4],
                            data + (move->y + y) * stride + move->x * 4, std::size_t(move->width) * 4);
            for (int y = 0; y < move->height; ++y)
                std::memcpy(data + (move->y + move->dy + y) * stride + (move->x + move->dx) * 4,
                            &moved[std::size_t(y) * move->width * 4], std::size_t(move->width) * 4);
            ++mMoves;
        }
        // Where the window moved its own pixels, the whole part is shown again.
        std::vector<graphics::Rect> parts = mWindow.lastRenderedRects();
        if (!mWindow.lastShownMove())
            parts.push_back(mWindow.lastMovedRect());
        const double scale = mWindow.screen().scale();
        for (const graphics::Rect& part : parts) {
            const int x0 = std::max(0, int(std::floor(part.minX() * scale)));
            const int y0 = std::max(0, int(std::floor(part.minY() * scale)));
            const int x1 = std::min(mImage.pixelWidth(), int(std::ceil(part.maxX() * scale)));
            const int y1 = std::min(mImage.pixelHeight(), int(std::ceil(part.maxY() * scale)));
            if (x1 > x0 && y1 > y0)
                copy(x0, y0, x1 - x0, y1 - y0);
        }
    }
    const graphics::Image& image() const { return mImage; }
    int moves() const { return mMoves; }

private:
    void copy(int x, int y, int width, int height) {
        cairo_surface_t* surface = mWindow.surface();
        cairo_surface_flush(surface);
        const unsigned char* from = cairo_image_surface_get_data(surface);
        const int fromStride = cairo_image_surface_get_stride(surface);
        unsigned char* to = cairo_image_surface_get_data(mImage.surface());
        const int toStride = cairo_image_surface_get_stride(mImage.surface());
        for (int row = y; row < y + height; ++row)
            std::memcpy(to + row * toStride + x * 4, from + row * fromStride + x * 4, std::size_t(width) * 4);
        cairo_surface_mark_dirty(mImage.surface());
    }
    ui::Window& mWindow;
    graphics::Image mImage;
    int mMoves = 0;
};

// The window drawn afresh without kept pictures, and then again with them for the frames to come.
graphics::Image freshDrawing(ui::Window& window) {
    graphics::Image fresh = testsupport::leftAndFresh(window).second;
    window.render();
    return fresh;
}

TEST_F(PartialRepaintTest, AScrolledListMovedByTheFrontEndShowsWhatAFreshDrawingShows) {
    for (double scale : {2.0, 2.85}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        useScreen(ui::Screen({40, 30}, scale));
        auto list = addScrolledList(*window, 40);
        window->setMovesShownPixels(true);
        window->render();
        ShownCopy shown(*window);
        const double steps[] = {1, 2, 1.0 / scale, 5, -3, 7, 0.5, 4, -2.0 / scale, 9};
        double y = 0;
        // Runs of frames, a row changing in the middle of each: after the first move of a run, which
        // moves the surface's pixels, those in the list are stale all along, and what is shown comes
        // of the moves and the repainted parts alone.
        for (int run = 0; run < 3; ++run) {
            for (std::size_t i = 0; i < std::size(steps); ++i) {
                y += steps[i];
                list->setContentOffset({0, y});
                if (i == 4) {
                    auto row = std::static_pointer_cast<Dial>(list->subviews()[std::size_t(5 + run * 3)]);
                    row->colour = Color(1, 0.2, 0.2 * run);
                    row->setNeedsDisplay();
                }
                window->render();
                shown.follow();
            }
            ASSERT_LE(testsupport::neighbourhoodDifference(shown.image(), freshDrawing(*window)), 3)
                << "run " << run;
            shown.takeAll();
        }
        if (scale == 2) {
            EXPECT_GE(shown.moves(), 18);
        }

        // A frame that moves nothing paints the stale pixels again: the surface itself shows it all.
        for (double step : {6 / scale, 8 / scale}) {
            list->setContentOffset({0, y += step});
            window->render();
            shown.follow();
        }
        ASSERT_TRUE(window->lastShownMove());
        window->subviews().back()->setNeedsDisplay(); // the bar
        window->render();
        shown.follow();
        EXPECT_FALSE(window->lastShownMove());
        ShownCopy surface(*window);
        const graphics::Image fresh = freshDrawing(*window);
        EXPECT_LE(testsupport::neighbourhoodDifference(shown.image(), fresh), 3);
        EXPECT_LE(testsupport::neighbourhoodDifference(surface.image(), fresh), 3);

        // Back to moving the surface's pixels: the stale part is drawn and shown again at once.
        for (double step : {10 / scale, 2 / scale}) {
            list->setContentOffset({0, y += step});
            window->render();
            shown.follow();
        }
        ASSERT_TRUE(window->lastShownMove());
        window->setMovesShownPixels(false);
        EXPECT_TRUE(ui::LayerContext::current().isDirty());
        window->render();
        shown.follow();
        EXPECT_LE(testsupport::neighbourhoodDifference(shown.image(), freshDrawing(*window)), 3);
    }
}

} // namespace

namespace {

class GlobalAlphaTest : public uitest::UiTest {};

// Paints a picture with soft and solid parts once, over the whole bounds; it may or may not ask for
// its alpha as the global alpha.
struct OnePicture : View {
    graphics::Image picture;
    bool once = true;
    void drawRect(graphics::Context& c, const graphics::Rect&) override { c.drawImage(picture, bounds()); }
    bool drawsOnceAtGlobalAlpha() const override { return once; }
};

TEST_F(GlobalAlphaTest, AViewDrawnOnceAtItsAlphaShowsWhatATransparencyGroupShows) {
    using namespace testsupport;
    const auto picture = imageFromPixels({{kWhite, 0x80808080, 0x40004000, kClear},
                                          {kRed, 0xc0c0c0c0, 0x20200000, kBlue},
                                          {0x80008000, kGreen, 0xff808080, 0x10101010},
                                          {kBlack, 0x60006060, kWhite, 0xe0e0e0e0}});
    // Alone it paints at the alpha; with a subview or a background the group is kept, as both are
    // seen through it together.
    struct Case {
        const char* name;
        bool subview, background;
    };
    for (const Case& c : {Case{"alone", false, false}, Case{"with a subview", true, false},
                          Case{"with a background", false, true}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<uint32_t>> shown[2];
        for (int once = 0; once < 2; ++once) {
            const auto before = window->subviews();
            for (const auto& sub : before)
                sub->removeFromSuperview();
            auto under = View::create({0, 0, 8, 8});
            under->setBackgroundColor(Color(0.2, 0.5, 0.9));
            window->addSubview(under);
            auto view = View::create<OnePicture>({2, 2, 4, 4});
            view->picture = picture;
            view->once = once;
            view->setAlpha(0.37);
            if (c.background)
                view->setBackgroundColor(Color(1, 0, 0, 0.5));
            if (c.subview) {
                auto dot = View::create({1, 1, 2, 2});
                dot->setBackgroundColor(Color(0, 1, 0, 0.5));
                view->addSubview(dot);
            }
            window->addSubview(view);
            window->render();
            shown[once] = pixelsOf(window->snapshot());
        }
        EXPECT_EQ(shown[1], shown[0]);
    }
}

// Draws past its bounds on every side, as a glow or a shadow does: a soft disc six points wider.
struct Halo : View {
    void drawRect(graphics::Context& c, const graphics::Rect&) override {
        c.setFillColor(Color(1, 0.8, 0.2, 0.6));
        c.fillEllipseInRect(bounds().insetBy(-6, -6));
        c.setFillColor(Color(0.1, 0.3, 1));
        c.fillRect(bounds().insetBy(1.5, 1.5));
    }
};

TEST_F(GlobalAlphaTest, AFadedViewDrawingPastItsBoundsShowsWhatAWindowSizedGroupShows) {
    using namespace testsupport;
    // The same small views at an alpha, faded on their own (a group as large as what they draw) and
    // inside a window-sized container that holds the alpha instead (a group as large as the clip),
    // over a full repaint and a repaint of a part that cuts through the halo, at whole and fractional
    // scales.
    struct Case {
        const char* name;
        double scale;
        std::function<std::shared_ptr<View>()> make;
    };
    const auto halo = [] { return View::create<Halo>({12.3, 9.6, 8, 6}); };
    const auto glowing = [] {
        auto label = View::create<ui::Label>({12, 8, 10, 8});
        label->setText("88");
        label->setFont(graphics::Font::systemFont(9));
        label->setTextColor(Color(1, 0.2, 0.1));
        label->setTextAlignment(graphics::TextAlignment::Left);
        label->setGlow(graphics::TextGlow{Color(1, 0.3, 0.1), 4, 0.9});
        return std::shared_ptr<View>(label);
    };
    const auto nested = [halo] {
        auto outer = View::create<Halo>({6, 6, 6, 4});
        auto inner = halo();
        inner->setCenter({20, 3});
        inner->setAlpha(0.6);
        outer->addSubview(inner);
        return std::shared_ptr<View>(outer);
    };
    for (const Case& c :
         {Case{"a halo", 1, halo}, Case{"a halo at scale 2", 2, halo}, Case{"a halo at scale 1.5", 1.5, halo},
          Case{"a glowing label", 2, glowing}, Case{"a faded halo inside a halo", 1, nested}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<uint32_t>> shown[2][2];
        std::pair<int, int> left;
        for (int windowSized = 0; windowSized < 2; ++windowSized) {
            useScreen(ui::Screen({40, 30}, c.scale));
            auto under = View::create({0, 0, 40, 30});
            under->setBackgroundColor(Color(0.2, 0.5, 0.4));
            window->addSubview(under);
            auto view = c.make();
            if (windowSized) {
                auto holder = View::create({0, 0, 40, 30});
                holder->setAlpha(0.45);
                holder->addSubview(view);
                window->addSubview(holder);
            } else {
                view->setAlpha(0.45);
                window->addSubview(view);
            }
            window->render();
            shown[windowSized][0] = pixelsOf(window->snapshot());
            left = {int((view->frame().minX() - 1) * c.scale), int(view->frame().midY() * c.scale)};
            // Half of the view and what it draws beyond it, the rest of the window kept.
            under->setNeedsDisplayInRect({0, 0, 40, 12.5});
            view->setNeedsDisplay();
            window->render();
            shown[windowSized][1] = pixelsOf(window->snapshot());
        }
        EXPECT_EQ(shown[0][0], shown[1][0]);
        EXPECT_EQ(shown[0][1], shown[1][1]);
        // What the views draw reaches past their bounds, a point left of them: the comparison covers it.
        const auto& full = shown[0][0];
        EXPECT_NE(full[left.second][left.first], full.back().back());
    }
}

} // namespace

namespace {

// Each frame of a run over kept pictures leaves exactly the pixels of the same frame walked, in a
// window of 40 x 30 points at the scale.
void expectFramesAsWalked(const std::vector<graphics::Image>& kept, const std::vector<graphics::Image>& walked,
                          double scale) {
    ASSERT_EQ(kept.size(), walked.size());
    for (std::size_t i = 0; i < walked.size(); ++i)
        EXPECT_EQ(testsupport::largestDifference(kept[i], walked[i], {0, 0, 40 * scale, 30 * scale}), 0)
            << "frame " << i + 1;
}

// A hand and its line dragged over a still strip, beside a read-out that changes with every step (the
// ruler's screen): with the hand and line named as the window's backdrop movers, the frames must
// leave exactly the pixels that the walk leaves without them, the read-out crossed by the line
// included, at each scale and turn, and the window show what drawing afresh shows.
class BackdropTest : public uitest::UiTest {
protected:
    void build(double scale, int quarterTurns) {
        useScreen(ui::Screen({40, 30}, scale));
        screen = clippingScreen();
        strip = View::create({2, 4, 26, 16});
        strip->setBackgroundColor(Color(0.5, 0.5, 0.45));
        // A page of the strip, kept as its own picture as the ruler's pages are.
        auto mark = View::create<Dial>({3, 2, 10, 12});
        mark->setShouldRasterize(true);
        strip->addSubview(mark);
        screen->addSubview(strip);
        line = View::create({0, 0, 30, 1});
        line->setBackgroundColor(Color(0.9, 0.3, 0.2, 0.8));
        screen->addSubview(line);
        readout = View::create<RenderProbe>({22, 1, 6, 5});
        screen->addSubview(readout);
        hand = View::create<Dial>({0, 0, 8, 6});
        hand->colour = Color(0.8, 0.8, 0.9, 0.5);
        screen->addSubview(hand);
        window->addSubview(screen);
        screen->keepStillPartsAsPictures({strip, readout}, {line, hand});
        screen->setTransform(graphics::AffineTransform::rotation(quarterTurns * M_PI / 2));
        place(0);
        window->render();
    }
    // Step i: the hand and line down the strip and back up past the read-out, which changes colour.
    void place(int i) {
        const double y = 16 - std::abs(i - 6) * 2;
        hand->setCenter({10, y});
        line->setCenter({15, y});
        readout->colour = Color(0.1 * (i % 7), 0.8, 0.3);
        readout->setNeedsDisplay();
    }
    void TearDown() override {
        if (window)
            window->keepBackdropBeneath({});
        UiTest::TearDown();
    }
    std::shared_ptr<View> screen, strip, line;
    std::shared_ptr<Dial> hand;
    std::shared_ptr<RenderProbe> readout;
};

TEST_F(BackdropTest, DraggedViewsOverTheirBackdropLeaveThePixelsTheWalkLeaves) {
    // Scales and quarter turns.
    for (const auto& [scale, turns] : std::vector<std::pair<double, int>>{{1, 0}, {2, 0}, {2, 1}, {3, 3}}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale << " quarter turns " << turns);
        std::vector<graphics::Image> frames[2];
        std::uint64_t painted[2] = {};
        for (int kept = 0; kept < 2; ++kept) {
            build(scale, turns);
            if (kept)
                window->keepBackdropBeneath({line, hand});
            const auto before = ui::Renderer::backdropPartsPainted();
            for (int i = 1; i <= 12; ++i) {
                place(i);
                window->render();
                frames[kept].push_back(window->snapshot());
            }
            painted[kept] = ui::Renderer::backdropPartsPainted() - before;
            auto [shown, fresh] = testsupport::shownAndFresh(*window);
            EXPECT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3);
            window->keepBackdropBeneath({});
            screen->removeFromSuperview();
        }
        EXPECT_EQ(painted[0], 0u);
        // Most steps paint from the copy; those where the line crosses the read-out, drawn over it,
        // are walked.
        EXPECT_GE(painted[1], 12u);
        expectFramesAsWalked(frames[1], frames[0], scale);
    }
}

// A turned screen's rounding puts a dragged hand's corner a hair short of a whole pixel on some steps
// and on it on others: the hand's picture is the same one all along, every step is painted over the
// copy, and each frame leaves the pixels that the walk leaves.
TEST_F(BackdropTest, AMoverAHairShortOfAWholePixelKeepsItsPicture) {
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        std::vector<graphics::Image> frames[2];
        for (int kept = 0; kept < 2; ++kept) {
            build(scale, 0);
            if (kept)
                window->keepBackdropBeneath({line, hand});
            hand->setCenter({10, 11});
            line->setCenter({15, 11});
            window->render();
            const int draws = hand->draws;
            const auto before = ui::Renderer::backdropPartsPainted();
            for (int i = 0; i < 6; ++i) {
                const double y = 9 + 2 * (i % 3) - (i % 2 ? 1e-9 / scale : 0);
                hand->setCenter({10, y});
                line->setCenter({15, y});
                window->render();
                frames[kept].push_back(window->snapshot());
            }
            EXPECT_EQ(hand->draws, draws) << (kept ? "over the copy" : "walked");
            if (kept) {
                EXPECT_GE(ui::Renderer::backdropPartsPainted() - before, 6u);
            }
            auto [shown, fresh] = testsupport::shownAndFresh(*window);
            EXPECT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3);
            window->keepBackdropBeneath({});
            screen->removeFromSuperview();
        }
        expectFramesAsWalked(frames[1], frames[0], scale);
    }
}

} // namespace

namespace {

// A read-out's glowing value, drawn live in a screen of its own that is itself drawn live in the tool's
// pictures, changing with every step of a hand dragged over a still panel (the ruler's screen). The
// parts that the value alone marks (its old and new place and the glow around them) are painted over
// the read-out's kept picture without the walk; they must leave exactly the pixels that the walk leaves
// at each scale and turn, and where the hand passes over the read-out the walk paints them.
class LiveTextTest : public uitest::UiTest {
protected:
    // `lineBeneath`: the line is drawn before the read-out's screen, hidden where that is opaque, as the
    // ruler's is.
    // `handLive`: the hand is drawn live in the screen's pictures too, and moved only as such.
    void build(double scale, int quarterTurns, bool lineBeneath = false, bool handLive = false) {
        useScreen(ui::Screen({40, 30}, scale));
        screen = clippingScreen();
        line = View::create({0, 0, 30, 1});
        line->setBackgroundColor(Color(0.9, 0.3, 0.2, 0.8));
        if (lineBeneath)
            screen->addSubview(line);
        led = View::create({2, 2, 24, 9});
        led->setBackgroundColor(Color(0.05, 0.1, 0.15));
        value = View::create<ui::Label>({1, 1, 14, 7});
        unit = View::create<ui::Label>({16, 2, 7, 6});
        for (const auto& label : {value, unit}) {
            label->setFont(graphics::Font::systemFont(label == value ? 6 : 4));
            label->setTextColor(Color(0.4, 0.7, 1));
            label->setBackgroundColor(std::nullopt);
            label->setGlow(graphics::TextGlow{Color(0.4, 0.7, 1), kGlow, 0.8});
            led->addSubview(label);
        }
        unit->setText("cm");
        screen->addSubview(led);
        if (!lineBeneath)
            screen->addSubview(line);
        hand = View::create<Dial>({0, 0, 8, 6});
        hand->colour = Color(0.8, 0.8, 0.9, 0.5);
        screen->addSubview(hand);
        window->addSubview(screen);
        if (handLive)
            screen->keepStillPartsAsPictures({value, hand}, {led, line});
        else
            screen->keepStillPartsAsPictures({value}, {led, line, hand});
        screen->setTransform(graphics::AffineTransform::rotation(quarterTurns * M_PI / 2));
        window->keepBackdropBeneath(handLive ? std::vector<std::shared_ptr<View>>{line}
                                             : std::vector<std::shared_ptr<View>>{line, hand});
        place(0, true);
        window->render();
    }
    // Where the hand and its line are at step i: up the panel over the read-out and back down.
    static double handY(int i) { return 4 + std::abs(i - 6) * 4; }
    // Step i: the hand moves; the value gains and loses digits, laid against the unit as the ruler lays
    // it, and repaints its glow on both sides, named as its own change or not.
    void place(int i, bool named) {
        const double y = handY(i);
        hand->setCenter({10, y});
        line->setCenter({15, y});
        const Rect before = value->frame();
        value->setText(std::to_string(i * i * 7 % 1000));
        const graphics::Size size = value->sizeThatFits(value->bounds().size);
        value->setFrame({15 - size.width, 1, size.width, size.height});
        const Rect lit =
            before.unionWith(value->frame()).insetBy(-2 * kGlow, -2 * kGlow).intersection(led->bounds());
        ui::LayerContext::current().markDirty(led->convertRectToView(lit, nullptr),
                                              named ? value.get() : nullptr);
    }
    void TearDown() override {
        if (window)
            window->keepBackdropBeneath({});
        UiTest::TearDown();
    }
    static constexpr double kGlow = 1.5;
    std::shared_ptr<View> screen, led, line;
    std::shared_ptr<ui::Label> value, unit;
    std::shared_ptr<Dial> hand;
};

using graphics::Rect;

TEST_F(LiveTextTest, AValueOverItsKeptScreenLeavesThePixelsTheWalkLeaves) {
    for (const auto& [scale, turns] : std::vector<std::pair<double, int>>{{1, 0}, {2, 0}, {2, 1}, {3, 3}}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale << " quarter turns " << turns);
        std::vector<graphics::Image> frames[2];
        for (const bool named : {false, true}) {
            build(scale, turns);
            for (int i = 1; i <= 12; ++i) {
                const auto before = ui::Renderer::liveTextPartsPainted();
                place(i, named);
                window->render();
                frames[named].push_back(window->snapshot());
                // Unnamed, or with the hand over it, the walk paints the value; named, and with the hand
                // well away, it is painted over its screen.
                const auto painted = ui::Renderer::liveTextPartsPainted() - before;
                if (!named || handY(i) <= 8) {
                    EXPECT_EQ(painted, 0u) << "step " << i;
                } else if (handY(i) >= 20) {
                    EXPECT_EQ(painted, 1u) << "step " << i;
                }
            }
            auto [shown, fresh] = testsupport::shownAndFresh(*window);
            EXPECT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3);
            window->keepBackdropBeneath({});
            screen->removeFromSuperview();
        }
        expectFramesAsWalked(frames[1], frames[0], scale);
    }
}

// The line drawn beneath the read-out's screen, as the ruler's is, passes just beside the value's parts
// and across them while the hand stays away: the value is painted over its screen where the line only
// comes near, and the copy beneath the movers follows what is painted, so that where the line has gone
// the frames still leave what the walk leaves.
TEST_F(LiveTextTest, ALineBeneathTheScreenNearAndAcrossTheValueLeavesWhatTheWalkLeaves) {
    const double lineYs[] = {20, 16, 13, 12, 13, 9, 6, 9, 12, 14, 18, 20};
    for (const auto& [scale, turns] : std::vector<std::pair<double, int>>{{1, 0}, {2, 1}}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale << " quarter turns " << turns);
        std::vector<graphics::Image> frames[2];
        std::uint64_t painted[2] = {};
        for (const bool named : {false, true}) {
            build(scale, turns, true);
            const auto before = ui::Renderer::liveTextPartsPainted();
            for (int i = 0; i < 12; ++i) {
                place(i + 1, named);
                hand->setCenter({25, 25});
                line->setCenter({15, lineYs[i]});
                window->render();
                frames[named].push_back(window->snapshot());
            }
            painted[named] = ui::Renderer::liveTextPartsPainted() - before;
            window->keepBackdropBeneath({});
            screen->removeFromSuperview();
        }
        EXPECT_EQ(painted[0], 0u);
        EXPECT_GE(painted[1], 4u);
        expectFramesAsWalked(frames[1], frames[0], scale);
    }
}

// A live hand drawn after the value, while nothing else moves, at each scale and turn:
// - moved over the value, and left there as the value changes again: the value's part is left to the
//   walk, which draws the hand over it (what the frame kept for the value since the hand was away knows
//   of the hand is looked at again);
// - long, thin and turned aslant, its box over the value's part while the hand itself passes by it: the
//   value is painted over its screen all the same, until the hand crosses it.
TEST_F(LiveTextTest, AValueChangedNearALiveViewIsLeftToTheWalkWhereTheViewReachesIt) {
    // A step moves the hand, sets a new value, or both.
    struct Step {
        std::optional<graphics::Point> hand;
        std::optional<int> value;
    };
    struct Case {
        const char* what;
        std::function<void(Dial&)> setUp;
        std::vector<Step> steps;
        std::uint64_t painted;
    };
    const Case cases[] = {
        {"moved over the value", [](Dial&) {},
         // Away: painted over its screen; over the value; the value under it; away again.
         {{{}, 1}, {graphics::Point{8, 6}, {}}, {{}, 2}, {graphics::Point{8, 7}, 3}, {graphics::Point{10, 24}, {}},
          {{}, 4}},
         2},
        {"turned aslant beside the value",
         [](Dial& hand) {
             hand.setBounds({0, 0, 40, 5});
             hand.setTransform(graphics::AffineTransform::rotation(M_PI / 4));
             hand.setCenter({34, 4});
         },
         // Beside the value twice, then across it.
         {{{}, 1}, {{}, 2}, {graphics::Point{12, 6}, {}}, {{}, 3}},
         2},
    };
    for (const Case& c : cases)
        for (const auto& [scale, turns] : std::vector<std::pair<double, int>>{{1, 0}, {2, 1}}) {
            SCOPED_TRACE(testing::Message() << c.what << ", scale " << scale << " quarter turns " << turns);
            std::vector<graphics::Image> frames[2];
            std::uint64_t painted[2] = {};
            for (const bool named : {false, true}) {
                build(scale, turns, false, true);
                c.setUp(*hand);
                window->render();
                const auto before = ui::Renderer::liveTextPartsPainted();
                for (const Step& step : c.steps) {
                    if (step.hand)
                        hand->setCenter(*step.hand);
                    if (step.value) {
                        // As a read-out sets its values: its marks are its lit area's.
                        value->setTextUnmarked(std::to_string(*step.value * 37 % 1000));
                        ui::LayerContext::current().markDirty(
                            led->convertRectToView(
                                value->frame().insetBy(-2 * kGlow, -2 * kGlow).intersection(led->bounds()),
                                nullptr),
                            named ? value.get() : nullptr);
                    }
                    window->render();
                    frames[named].push_back(window->snapshot());
                }
                painted[named] = ui::Renderer::liveTextPartsPainted() - before;
                window->keepBackdropBeneath({});
                screen->removeFromSuperview();
            }
            EXPECT_EQ(painted[0], 0u);
            EXPECT_EQ(painted[1], c.painted);
            expectFramesAsWalked(frames[1], frames[0], scale);
        }
}

// A value painted over its screen on one step, then hidden, its screen hidden, or taken out of its screen,
// and named again on the next step: that step is walked, and leaves what the walk leaves.
TEST_F(LiveTextTest, AValueHiddenOrTakenAwayAfterItsLiveStepsIsLeftToTheWalk) {
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"value hidden", [this] { value->setHidden(true); }},
        {"screen hidden", [this] { led->setHidden(true); }},
        {"value taken out", [this] { value->removeFromSuperview(); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        graphics::Image frames[2];
        for (const bool named : {false, true}) {
            build(1, 0);
            for (int i = 7; i <= 11; ++i) {
                const auto before = ui::Renderer::liveTextPartsPainted();
                place(i, named);
                window->render();
                if (named && i == 11) {
                    EXPECT_EQ(ui::Renderer::liveTextPartsPainted() - before, 1u);
                }
            }
            const auto before = ui::Renderer::liveTextPartsPainted();
            change();
            place(12, named);
            window->render();
            EXPECT_EQ(ui::Renderer::liveTextPartsPainted() - before, 0u);
            frames[named] = window->snapshot();
            window->keepBackdropBeneath({});
            screen->removeFromSuperview();
        }
        EXPECT_EQ(testsupport::largestDifference(frames[1], frames[0], {0, 0, 40, 30}), 0);
    }
}

} // namespace
