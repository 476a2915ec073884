/*
 * Draws one page of the ruler strip. initWithFrame stores the density and page width, loads the
 * plate pieces, groove and hole images once, and subscribes to kNotifyRefreshRuler. drawRect
 * paints the plate, the groove and two hole bands, then calls drawScale twice: the primary unit
 * from the top edge and the secondary from the bottom, both mirrored when the flip setting is on.
 * drawScale takes tick places and lengths from ruler::scaleMarks and baselines and label offsets
 * from ruler::scaleLook. It skips ticks and labels that fall outside the rectangle being
 * repainted.
 */
#include "tools/ruler/RulerImageView.h"

#include <cmath>

#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/GlobalInfo.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Text.h"
#include "tools/ruler/RulerModel.h"
#include "tools/ruler/RulerNotifications.h"

using graphics::Color;
using graphics::Rect;

// Must run before the page is drawn: the density and width kept here are what drawScale hands to
// ruler::scaleMarks, and the images it loads are what drawRect paints.
void RulerImageView::initWithFrame(const Rect& frame, double pointsPerInch, double pageWidth) {
    ui::View::initWithFrame(frame);
    mPointsPerInch = pointsPerInch;
    mPageWidth = pageWidth;
    mBackground = CS_Extensions::cutNinePatchPieces(CS_Extensions::imageWithName("tile_base.png"));
    mDitchImage = CS_Extensions::imageWithName("tile_ditch.png");
    mHoleImage = CS_Extensions::imageWithName("tile_hole.png");
    // No fill of its own: the nine-patch plate drawn in drawRect covers the whole bounds.
    setBackgroundColor(std::nullopt);
    // The observer holds only a weak link, so the notification centre never keeps a page alive.
    // shared_from_this needs the page to be owned by a shared_ptr before this call.
    std::weak_ptr<ui::View> weak = shared_from_this();
    mRefreshObserver =
        foundation::NotificationCenter::defaultCenter().addObserver(kNotifyRefreshRuler, [weak](auto&&...) {
            if (auto page = weak.lock())
                page->setNeedsDisplay();
        });
}

// Negative indices are held to 0, so a page never measures left of the ruler's zero.
void RulerImageView::setRulerPage(int page) {
    mRulerPage = std::max(0, page);
    setNeedsDisplay();
}

void RulerImageView::drawRect(graphics::Context& context, const Rect& rect) {
    // Without the ninth plate piece the page draws nothing at all, scales included.
    if (!mBackground.images[8])
        return;
    const Rect page = bounds();
    CS_Extensions::drawNinePatchPieces(context, mBackground, page);
    // A groove along the middle, and two bands of holes at equal distance above and below it.
    if (mDitchImage) {
        // Centred and rounded to a whole point: a 200-point page with a 20-point groove puts it at
        // y 90.
        const double h = mDitchImage.size().height;
        context.drawImage(mDitchImage, Rect(0, std::round((page.height() - h) / 2), page.width(), h));
    }
    if (mHoleImage) {
        // Each band is twice the hole image's height, truncated to whole points. The upper band
        // ends o above the rounded middle and the lower band starts o below it. With height 201, o
        // 10 and a 12-point hole, middle is 101 and band is 24, so the bands span 67 to 91 and 111
        // to 135.
        const double o = dimensInt("RULER_STRIPE_OFFSET_FROM_CENTER");
        const double band = int(2 * mHoleImage.size().height);
        const double middle = std::round(page.height() / 2);
        CS_Extensions::drawWithPatternBitmap(context, mHoleImage,
                                             Rect(0, middle - o - band, page.width(), band));
        CS_Extensions::drawWithPatternBitmap(context, mHoleImage, Rect(0, o + middle, page.width(), band));
    }
    // Read once per repaint, so both scales mirror the same way.
    const bool hflip = settingValue(kRulerHFlipped);
    drawScale(context, settingValue(kRulerPrimaryUnit), false, hflip, rect);
    drawScale(context, settingValue(kRulerSecondaryUnit), true, hflip, rect);
}

void RulerImageView::drawScale(graphics::Context& context, int unit, bool bottom, bool hflip,
                               const Rect& rect) const {
    // The tablet flag picks both the tick lengths (full on tablet, half on phone) and the label
    // sizes.
    const bool tablet = gIsIpad;
    const double W = mPageWidth;
    const double H = bounds().height();
    const ruler::ScaleLook look = ruler::scaleLook(unit, tablet, hflip);
    const auto marks = ruler::scaleMarks(unit, mRulerPage, W, mPointsPerInch, tablet);
    const double b = look.baseline;
    context.saveState();
    context.setShouldAntialias(false);
    context.setLineWidth(1);
    // The one-point ticks are drawn without antialiasing, so they stay a single grey column.
    context.setStrokeColor(Color(122 / 255.0, 122 / 255.0, 122 / 255.0, 1));
    // Ticks fall on whole points, so their one-point lines are sharp.
    // Only what reaches the repainted part is drawn: a hand moving over the page repaints a sliver.
    const auto across = [&rect](double from, double to) { return to >= rect.minX() && from <= rect.maxX(); };
    for (const ruler::ScaleMark& mark : marks) {
        // Mirroring is W minus x. floor plus 0.5 puts the line on the centre of a point column: a
        // mark at 37.8 on a 320-point page, flipped, gives 282.2, which is drawn at 282.5.
        const double x = std::floor(hflip ? W - mark.x : mark.x) + 0.5;
        if (!across(x - 1, x + 1))
            continue;
        // Bottom-scale ticks grow upward from H minus the baseline; top-scale ticks grow downward
        // from the baseline.
        if (bottom)
            context.strokeLine({x, H - b}, {x, H - b - mark.length});
        else
            context.strokeLine({x, b}, {x, b + mark.length});
    }
    // Guide lines run the full page width at the baseline and at the two short tick lengths,
    // whatever part is being repainted.
    if (look.guideLines)
        for (double y : {b, b + look.oddTick, b + look.evenTick}) {
            const double at = std::floor(bottom ? H - y : y) + 0.5;
            context.strokeLine({0, at}, {W, at});
        }
    context.setShouldAntialias(true);
    context.setFillColor(Color(200 / 255.0, 200 / 255.0, 200 / 255.0, 1));
    // No label is wider than this many points: one further away is not measured.
    constexpr double kWidestLabel = 120;
    for (const ruler::ScaleMark& mark : marks) {
        if (mark.label.empty())
            continue;
        const double x = hflip ? W - mark.x : mark.x;
        // Captions are exempt from the reach test because they are pinned to the page edge, not to
        // their mark's x.
        if (!mark.caption && !across(x - kWidestLabel / 2, x + kWidestLabel / 2))
            continue;
        double size = tablet ? 20 : 15;
        // Tablet centimetre labels of four or more characters shrink to 17 so long numbers fit
        // between marks.
        if (tablet && unit == RulerUnitCentimeter && !mark.caption && mark.label.size() >= 4)
            size = 17;
        const graphics::Font font(mark.caption ? "EurostileLT-Demi" : "EurostileLT", size);
        const graphics::Size text = graphics::measureText(mark.label, font);
        double left = x - text.width / 2;
        // The unit caption sits 5 points in from the left edge, or from the right edge when the
        // page is mirrored.
        if (mark.caption)
            left = hflip ? W - 5 - text.width : 5;
        const double top =
            bottom ? H - b - look.longestTick - text.height + look.bottomAdjust : b + look.topLabelOffset;
        // The label is drawn only if its measured box, plus a point each side, meets the repainted
        // part.
        if (across(left - 1, left + text.width + 1))
            graphics::drawText(context, mark.label, font, graphics::Point{left, top});
    }
    // Restores the antialiasing, line width and colours changed above, so the next drawing on this
    // context is unaffected.
    context.restoreState();
}
