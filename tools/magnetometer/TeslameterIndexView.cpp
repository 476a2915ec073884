/*
 * Draws the grid values in a translucent strip that ignores touches. The label texts and rects
 * come from TeslameterGraphView::gridLabels, so they line up with the graph's grid. The grid
 * height must be copied from the graph; at its default of 0, no labels are drawn.
 */
#include "tools/magnetometer/TeslameterIndexView.h"

#include "common/Dimens.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"
#include "tools/magnetometer/TeslameterGraphView.h"
#include "tools/magnetometer/TeslameterSettings.h"

namespace {

graphics::Font labelFont() {
    return graphics::Font("EurostileLT", dimensInt("TESLAMETER_INDEX_FONT_SIZE"));
}

} // namespace

void TeslameterIndexView::initWithFrame(const graphics::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(graphics::Color(24 / 255.0, 24 / 255.0, 24 / 255.0, 0.3));
    setUserInteractionEnabled(false);
}

double TeslameterIndexView::stripWidth() {
    // The width follows the label font, whose size comes from the dimensions table.
    return graphics::measureText("88888", labelFont()).width;
}

void TeslameterIndexView::drawRect(graphics::Context& context, const graphics::Rect&) {
    const graphics::Font font = labelFont();
    context.setFillColor(graphics::Color(153 / 255.0, 192 / 255.0, 1, 0.75));
    // The unit is read from settings at every draw, so a redraw shows a changed unit.
    for (const auto& label : TeslameterGraphView::gridLabels(bounds().width(), bounds().height(), mGridHeight,
                                                             teslameterUnit(), gIsIpad))
        graphics::drawText(context, label.text, font, label.rect, graphics::LineBreakMode::Clip,
                           graphics::TextAlignment::Right);
}
