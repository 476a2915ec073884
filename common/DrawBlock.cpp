/*
 * Renders a drawing callback once into a bitmap the size of the view, and shows it in a clear,
 * non-interactive image view added on top of the view's other subviews.
 */
#include "common/DrawBlock.h"

#include "platform/graphics/Context.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

namespace DrawBlock {

void drawInsideWithResult(ui::View& view, const Drawing& drawing, const Result& result) {
    // An empty drawing adds no image view and never calls result.
    if (!drawing)
        return;
    auto drawView = ui::View::create<ui::ImageView>(view.bounds());
    drawView->setUserInteractionEnabled(false);
    drawView->setBackgroundColor(graphics::Color::clear());
    view.addSubview(drawView);
    // Pinned to the four edges.
    drawView->setAutoresizingMask(ui::View::AutoresizingFlexibleWidth | ui::View::AutoresizingFlexibleHeight);
    // Pending layout runs before the bounds are read, so the bitmap is sized after it.
    view.layoutIfNeeded();
    graphics::Rect bounds = view.bounds();
    // At screen scale 2, a 100 by 50 point view gets a 200 by 100 pixel bitmap.
    auto context = graphics::Context::bitmap(bounds.size, ui::Screen::main().scale());
    drawing(context, bounds);
    drawView->setImage(context.makeImage());
    if (result)
        result(drawView);
}

} // namespace DrawBlock
