/*
 * Paints the bar itself and recentres its children vertically after the base class has laid them
 * out.
 */
#include "settings/UINavigationBar_CustomBackground.h"

#include "platform/graphics/Context.h"

// The bar's grey fill, then two one-point rows at its foot: the darker row second from the bottom,
// the lighter row at the very bottom.
void UINavigationBar_CustomBackground::drawRect(graphics::Context& context, const graphics::Rect&) {
    const graphics::Rect b = bounds();
    context.setFillColor(graphics::Color::gray(45 / 255.0));
    context.fillRect(b);
    context.setFillColor(graphics::Color::gray(16 / 255.0));
    context.fillRect({b.x(), b.maxY() - 2, b.width(), 1});
    context.setFillColor(graphics::Color::gray(92 / 255.0));
    context.fillRect({b.x(), b.maxY() - 1, b.width(), 1});
}

// Only y changes, so the base layout's x and sizes stand. Example: bar height 44, button height
// 30, y = 22 - 15 = 7.
void UINavigationBar_CustomBackground::layoutSubviews() {
    ui::NavigationBar::layoutSubviews();
    const double mid = bounds().height() / 2;
    for (const auto& view : subviews()) {
        graphics::Rect f = view->frame();
        f.origin.y = mid - f.height() / 2;
        view->setFrame(f);
    }
}
