/*
 * Draws a dark placeholder screen showing a tool's name and a ringed "i" in the bottom-right
 * corner. The controller builds it at screen size, with width and height swapped for landscape
 * tools. A touch that ends on the "i" asks the app delegate, on the next run-loop turn, to switch
 * to this tool's settings.
 */
#include "tools/carried/CarriedToolView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "common/ToolHost.h"

void CarriedToolView::initWithTitle(const graphics::Rect& frame, std::string title) {
    BaseView::initWithFrame(frame);
    mTitle = std::move(title);
    // The tag marks this view as a tool view for the shell.
    setTag(ViewTagToolView);
    setBackgroundColor(graphics::Color::rgb255(28, 30, 34));
}

graphics::Rect CarriedToolView::infoButtonFrame() const {
    // The info button is a 44-point square in the bottom-right corner; the drawn ring sits 11
    // points inside it, which makes a 22-point circle.
    return {bounds().width() - 44, bounds().height() - 44, 44, 44};
}

void CarriedToolView::drawRect(graphics::Context& context, const graphics::Rect&) {
    graphics::Font font = graphics::Font::boldSystemFont(22);
    context.setFillColor(graphics::Color::white(0.85));
    double lineHeight = font.lineHeight();
    // The title is centred vertically on one line, and its tail is truncated when it is too wide.
    graphics::drawText(context, mTitle, font,
                       graphics::Rect(0, (bounds().height() - lineHeight) / 2, bounds().width(), lineHeight),
                       graphics::LineBreakMode::TruncateTail, graphics::TextAlignment::Center);
    // The info button: a ringed "i".
    graphics::Rect info = infoButtonFrame().insetBy(11, 11);
    context.setStrokeColor(graphics::Color::white(0.85));
    context.setLineWidth(1.5);
    context.strokeEllipseInRect(info);
    graphics::Font small = graphics::Font::boldSystemFont(15);
    graphics::drawText(
        context, "i", small,
        graphics::Rect(info.x(), info.midY() - small.lineHeight() / 2, info.width(), small.lineHeight()),
        graphics::LineBreakMode::Clip, graphics::TextAlignment::Center);
}

void CarriedToolView::touchEnded(const ui::Touch& touch) {
    // Touches outside the info button are ignored.
    if (!infoButtonFrame().contains(touch.locationInView(this)))
        return;
    auto controller = getController();
    // The flip starts at the next turn, as the info buttons of the tools do it.
    foundation::RunLoop::main().post([controller] {
        // Both the app delegate and the controller are checked when the posted block runs, not
        // when it was posted.
        if (gAppDelegate && controller)
            gAppDelegate->switchToSettingsFromTool(controller);
    });
}

void CarriedToolViewController::loadView() {
    graphics::Rect bounds = ui::Screen::main().bounds();
    // The ruler and the protractor lie across the screen.
    if (mLandscape)
        bounds = {0, 0, bounds.height(), bounds.width()};
    // Landscape turns a 320x568 screen into 568x320.
    auto view = ui::View::create<CarriedToolView>();
    view->initWithTitle(bounds, mTitle);
    // The controller must already be owned by a shared_ptr for shared_from_this to work here.
    view->setController(shared_from_this());
    setView(view);
}
