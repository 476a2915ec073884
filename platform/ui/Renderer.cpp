#include "platform/ui/Renderer.h"

#include "platform/graphics/Context.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Presentation.h"

#include <cairo.h>
#include <cmath>

namespace ui {

using graphics::AffineTransform;
using graphics::Point;
using graphics::Rect;

namespace {

AffineTransform placement(const View& view, const Rect& bounds) {
    Point anchor = view.anchorPoint();
    Point center = view.presentationCenter();
    double ox = bounds.x() + anchor.x * bounds.width();
    double oy = bounds.y() + anchor.y * bounds.height();
    return AffineTransform::translation(-ox, -oy)
        .concat(view.presentationTransform())
        .concat(AffineTransform::translation(center.x, center.y));
}

// The card turned about its vertical centre line by `angle` (0 facing the user, up to a quarter turn
// either way), drawn in narrow strips so that the nearer edge looks taller.
void drawTurnedImage(graphics::Context& context, const graphics::Image& image, const Rect& bounds,
                     double angle, double direction) {
    const int strips = 40;
    double w = bounds.width(), h = bounds.height();
    double focal = 2.5 * std::max(w, h);
    double cx = bounds.midX(), cy = bounds.midY();
    double c = std::cos(angle), s = std::sin(angle) * direction;
    auto project = [&](double u) { return u * c * focal / (focal + u * s); };
    for (int i = 0; i < strips; ++i) {
        double u0 = -w / 2 + w * i / strips, u1 = u0 + w / strips;
        double x0 = project(u0), x1 = project(u1);
        double um = (u0 + u1) / 2;
        double ys = focal / (focal + um * s);
        if (x1 - x0 <= 1e-6)
            continue;
        double sx = (x1 - x0) / (u1 - u0);
        context.saveState();
        // Each strip reaches a point into the next, which paints over it, so that no seam of two
        // half-covered pixels shows the background through.
        double overlap = i + 1 < strips ? 1 : 0;
        context.clipToRect(Rect(cx + x0, cy - h * ys / 2, x1 - x0 + overlap, h * ys));
        context.translate(cx + x0 - (u0 + w / 2) * sx, cy - h * ys / 2);
        context.scaleBy(sx, ys);
        context.drawImage(image, Rect(0, 0, w, h));
        context.restoreState();
    }
}

void drawFlip(graphics::Context& context, View& view, const detail::FlipState& flip, const Rect& bounds) {
    double theta = flip.progress * M_PI;
    double direction = flip.kind == ViewTransition::FlipFromLeft ? 1 : -1;
    if (theta < M_PI / 2) {
        drawTurnedImage(context, flip.before, bounds, theta, direction);
        return;
    }
    graphics::Image after = Renderer::renderContent(view, context.scale());
    drawTurnedImage(context, after, bounds, theta - M_PI, direction);
}

} // namespace

void Renderer::drawView(graphics::Context& context, View& view) {
    double alpha = view.presentationAlpha();
    if (view.isHidden() || alpha <= 0)
        return;
    Rect bounds = view.presentationBounds();
    AffineTransform m = placement(view, bounds);
    if (m.determinant() == 0)
        return;
    cairo_t* cr = context.cairo();
    context.saveState();
    context.concat(m);
    if (view.clipsToBounds()) {
        double x0, y0, x1, y1;
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        if (!Rect(x0, y0, x1 - x0, y1 - y0).intersects(bounds)) {
            context.restoreState();
            return;
        }
        context.clipToRect(bounds);
    }
    bool group = alpha < 1;
    if (group)
        cairo_push_group(cr);
    auto* p = view.presentation();
    if (p && p->flip)
        drawFlip(context, view, *p->flip, bounds);
    else
        drawContent(context, view);
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    context.restoreState();
}

void Renderer::drawContent(graphics::Context& context, View& view) {
    Rect bounds = view.presentationBounds();
    // Only the part inside the clip (the window's dirty area among others) is painted; a view wholly
    // outside it draws nothing of its own, though its subviews may still reach into it.
    double x0, y0, x1, y1;
    cairo_clip_extents(context.cairo(), &x0, &y0, &x1, &y1);
    Rect visible = bounds.intersection(Rect(x0, y0, x1 - x0, y1 - y0));
    if (!visible.isEmpty()) {
        view.drawBackground(context, visible);
        context.saveState();
        view.drawRect(context, visible);
        context.restoreState();
    }
    view.mNeedsDisplay = false;
    // A copy, so that a drawRect that changes the tree cannot invalidate the iteration.
    auto subviews = view.subviews();
    for (auto& sub : subviews)
        drawView(context, *sub);
}

graphics::Image Renderer::renderContent(View& view, double scale) {
    Rect bounds = view.presentationBounds();
    auto context = graphics::Context::bitmap(bounds.size, scale);
    if (!context.isValid())
        return {};
    context.translate(-bounds.x(), -bounds.y());
    drawContent(context, view);
    return context.makeImage();
}

void Renderer::renderWindow(Window& window, cairo_surface_t* surface, double scale, const Rect& area) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    if (!area.isEmpty()) {
        Rect r = area.integral();
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        cairo_clip(cr);
    }
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_paint(cr);
    cairo_restore(cr);
    {
        graphics::Context context(cr, scale);
        drawContent(context, window);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

} // namespace ui
