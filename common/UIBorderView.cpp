#include "common/UIBorderView.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Window.h"
#include "common/CS_Extensions.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

using graphics::Image;
using graphics::Point;
using graphics::Rect;

std::shared_ptr<UIBorderView> UIBorderView::create(const Rect& frame, int anchorType, float anchorPos) {
    auto view = std::make_shared<UIBorderView>();
    view->initWithFrame(frame, anchorType, anchorPos);
    return view;
}

void UIBorderView::initWithFrame(const Rect& frame, int anchorType, float anchorPos) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(graphics::Color::clear());
    mAnchorType = anchorType;
    mAnchorPos = anchorPos;
    mArrowPos = anchorPos;
    initImageAndCapSizes();
}

void UIBorderView::initImageAndCapSizes() {
    mCapPoints = {};
    mContentPoints = {};
    mFrameBitmap = {};
    const Image image = CS_Extensions::imageWithName("tooltip_background.png");
    const int w = image.pixelWidth(), h = image.pixelHeight();
    // Without its marker border there is no frame to draw: the view stays an empty box with zero caps.
    if (!image || w < 2 || h < 3)
        return;
    const float s = float(image.scale());
    auto marked = [&](int x, int y) { return (image.pixel(x, y) >> 24) != 0; };
    // Two marked runs on the top row: corner to plain edge end, then the far side of the arrow.
    int state = 0;
    for (int i = 0; i <= w - 2 && state < 4; ++i) {
        const bool mark = marked(i + 1, 0);
        if ((state % 2 == 0) == mark)
            mCapPoints[size_t(state++)] = float(i) / s;
    }
    for (int i = 0; i <= w - 2; ++i)
        if (marked(i + 1, h - 1)) {
            mContentPoints[0] = float(i) / s;
            break;
        }
    // The marker border is one pixel wide at every density, so the crop is in pixels, not points.
    mFrameBitmap = CS_Extensions::imageByTrim1PixelBorder(image);
}

namespace {

// Where a frame of the given length starts along one axis so that it lies inside [low, high] with the
// margin where it can: a frame longer than the area starts at the area's start.
double slideInto(double start, double length, double low, double high) {
    const double margin = std::min(UIBorderView::kEdgeMargin, std::max(0.0, (high - low - length) / 2));
    return std::max(low + margin, std::min(start, high - margin - length));
}

} // namespace

void UIBorderView::setAnchorPosition(Point point) {
    mAnchorPosition = point;
    mPlaced = true;
    place();
}

void UIBorderView::place() {
    const Rect area = confinement();
    if (!area.isEmpty())
        fitWithin(area);
    const Point point = mAnchorPosition;
    const Rect b = bounds();
    const double W = b.width(), H = b.height();
    const double c0 = getCornerCapSize(), A = getArrowCapSize();
    const bool alongX = mAnchorType == AnchorTop || mAnchorType == AnchorBottom;
    const bool alongY = mAnchorType == AnchorLeft || mAnchorType == AnchorRight;
    // The length the arrow can travel along its edge, and its offset from the edge's start for a fraction.
    const double travel = (alongX ? W : H) - 2 * c0 - A;
    auto offset = [&](double f) { return travel * f + c0 + A / 2; };
    mArrowPos = mAnchorPos;
    Point origin = point;
    switch (mAnchorType) {
    case AnchorLeft:
        origin.y = point.y - offset(mAnchorPos);
        break;
    case AnchorTop:
        origin.x = point.x - offset(mAnchorPos);
        break;
    case AnchorRight:
        origin.x = point.x - W;
        origin.y = point.y - offset(mAnchorPos);
        break;
    case AnchorBottom:
        origin.x = point.x - offset(mAnchorPos);
        origin.y = point.y - H;
        break;
    default:
        break;
    }
    if (!area.isEmpty()) {
        if (alongX || !alongY)
            origin.x = slideInto(origin.x, W, area.minX(), area.maxX());
        if (alongY || !alongX)
            origin.y = slideInto(origin.y, H, area.minY(), area.maxY());
        if ((alongX || alongY) && travel > 0) {
            // The arrow moves back by what the frame slid; where it cannot go that far, the frame
            // follows it so that it still points at the point.
            const double along = alongX ? point.x - origin.x : point.y - origin.y;
            const double f = (along - c0 - A / 2) / travel;
            mArrowPos = float(std::clamp(f, 0.0, 1.0));
            if (f < 0 || f > 1)
                (alongX ? origin.x : origin.y) = (alongX ? point.x : point.y) - offset(mArrowPos);
        }
    }
    Rect f2 = frame();
    f2.origin = origin;
    setFrame(f2);
}

Point UIBorderView::arrowTip() const {
    const Rect f = frame();
    const double c0 = getCornerCapSize(), A = getArrowCapSize();
    // As drawn: the arrow's offset along its edge is rounded to whole points.
    auto along = [&](double length) { return c0 + std::round((length - 2 * c0 - A) * mArrowPos) + A / 2; };
    switch (mAnchorType) {
    case AnchorLeft:
        return {f.minX(), f.minY() + along(f.height())};
    case AnchorTop:
        return {f.minX() + along(f.width()), f.minY()};
    case AnchorRight:
        return {f.maxX(), f.minY() + along(f.height())};
    case AnchorBottom:
        return {f.minX() + along(f.width()), f.maxY()};
    default:
        return f.origin;
    }
}

Rect UIBorderView::confinement() const {
    auto parent = superview();
    if (!mKeepsInside || !parent)
        return {};
    Rect area = parent->bounds();
    if (const ui::Window* window = parent->window())
        area = area.intersection(parent->convertRectFromView(window->bounds(), nullptr));
    return area;
}

void UIBorderView::fitWithin(const Rect&) {}

void UIBorderView::didMoveToSuperview() {
    ui::View::didMoveToSuperview();
    if (mKeepsInside && mPlaced)
        place();
}

void UIBorderView::didMoveToWindow() {
    ui::View::didMoveToWindow();
    if (mKeepsInside && mPlaced)
        place();
}

namespace {

// One edge of the frame: the plain piece stretched along it, with the arrow piece at its place when the
// edge carries the arrow. Pieces are cut along x for horizontal edges and along y for vertical ones;
// `across` is where the edge is drawn across its length, and `from` to `to` the length it fills: the
// edge's length less its corners (`inner`), its ends on whole pixels. `align` puts the arrow's ends
// on whole pixels too.
void drawEdge(graphics::Context& context, const Image& bitmap, bool horizontal, double cutAt,
              std::pair<double, double> across, double from, double to, double inner, double c0, double c1,
              double arrow, bool withArrow, float fraction, const std::function<double(double)>& align) {
    auto cut = [&](double at, double length) {
        return horizontal ? CS_Extensions::imageInRect(bitmap, {at, cutAt, length, c0})
                          : CS_Extensions::imageInRect(bitmap, {cutAt, at, c0, length});
    };
    auto place = [&](double a, double b) {
        return horizontal ? Rect{a, across.first, b - a, across.second - across.first}
                          : Rect{across.first, a, across.second - across.first, b - a};
    };
    const Image plain = cut(c0, c1 - c0);
    if (!withArrow) {
        context.drawImage(plain, place(from, to));
        return;
    }
    // The arrow's offset is rounded to whole points first, as arrowTip() reports it.
    const double S = c0 + std::round((inner - arrow) * fraction);
    const double a0 = std::clamp(align(S), from, to), a1 = std::clamp(align(S + arrow), a0, to);
    context.drawImage(cut(c1, arrow), place(a0, a1));
    context.drawImage(plain, place(from, a0));
    context.drawImage(plain, place(a1, to));
}

} // namespace

void UIBorderView::drawRect(graphics::Context& context, const Rect& rect) {
    ui::View::drawRect(context, rect);
    if (!mFrameBitmap)
        return;
    const double FW = mFrameBitmap.size().width, FH = mFrameBitmap.size().height;
    const double W = bounds().width(), H = bounds().height();
    const double c0 = mCapPoints[0], c1 = mCapPoints[1], A = getArrowCapSize();
    const Image& b = mFrameBitmap;
    // The pieces meet on whole pixels: where two of them shared a pixel, each would cover only part
    // of it and what lies beneath would show through as a line.
    auto alignX = [&](double x) { return context.alignedToPixels({x, 0}).x; };
    auto alignY = [&](double y) { return context.alignedToPixels({0, y}).y; };
    const double x1 = std::clamp(alignX(c0), 0.0, W / 2), x2 = std::clamp(alignX(W - c0), x1, W);
    const double y1 = std::clamp(alignY(c0), 0.0, H / 2), y2 = std::clamp(alignY(H - c0), y1, H);
    context.drawImage(CS_Extensions::imageInRect(b, {0, 0, c0, c0}), Rect{0, 0, x1, y1});
    context.drawImage(CS_Extensions::imageInRect(b, {FW - c0, 0, c0, c0}), Rect{x2, 0, W - x2, y1});
    context.drawImage(CS_Extensions::imageInRect(b, {0, FH - c0, c0, c0}), Rect{0, y2, x1, H - y2});
    context.drawImage(CS_Extensions::imageInRect(b, {FW - c0, FH - c0, c0, c0}),
                      Rect{x2, y2, W - x2, H - y2});
    const double IW = W - 2 * c0, IH = H - 2 * c0;
    drawEdge(context, b, true, 0, {0, y1}, x1, x2, IW, c0, c1, A, mAnchorType == AnchorTop, mArrowPos,
             alignX);
    drawEdge(context, b, true, FH - c0, {y2, H}, x1, x2, IW, c0, c1, A, mAnchorType == AnchorBottom,
             mArrowPos, alignX);
    drawEdge(context, b, false, 0, {0, x1}, y1, y2, IH, c0, c1, A, mAnchorType == AnchorLeft, mArrowPos,
             alignY);
    drawEdge(context, b, false, FW - c0, {x2, W}, y1, y2, IH, c0, c1, A, mAnchorType == AnchorRight,
             mArrowPos, alignY);
    context.drawImage(CS_Extensions::imageInRect(b, {c0, c0, c0, c0}), Rect{x1, y1, x2 - x1, y2 - y1});
}
