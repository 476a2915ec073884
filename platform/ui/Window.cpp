#include "platform/ui/Window.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace ui {

using graphics::Point;
using graphics::Rect;

Window::Window() = default;

Window::~Window() {
    // The copy beneath the movers goes with the window that named them.
    if (!mBackdropMovers.empty())
        Renderer::releaseBackdrop();
    if (mSurface)
        cairo_surface_destroy(mSurface);
}

std::shared_ptr<Window> Window::create(const Screen& screen) {
    auto window = std::make_shared<Window>();
    window->mScreen = screen;
    window->initWithFrame(screen.bounds());
    return window;
}

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller) {
    if (mRootViewController == controller)
        return;
    if (mRootViewController && mRootViewController->isViewLoaded())
        mRootViewController->view()->removeFromSuperview();
    mRootViewController = controller;
    if (!controller)
        return;
    auto view = controller->view();
    view->setFrame(bounds());
    if (mVisible)
        controller->viewWillAppear(false);
    addSubview(view);
    if (mVisible)
        controller->viewDidAppear(false);
}

void Window::makeKeyAndVisible() {
    if (mVisible)
        return;
    mVisible = true;
    if (mRootViewController) {
        mRootViewController->viewWillAppear(false);
        mRootViewController->viewDidAppear(false);
    }
    LayerContext::current().markAllDirty();
}

bool Window::pointInside(Point point) const {
    return bounds().contains(point);
}

// --- input --------------------------------------------------------------------------------------

void Window::sendTouch(const TouchInput& input) {
    mPendingTouches.push_back(input);
}

// --- keyboard -------------------------------------------------------------------------------------

std::shared_ptr<View> Window::firstResponder() const {
    auto view = mFirstResponder.lock();
    return view && view->window() == this ? view : nullptr;
}

void Window::setFirstResponder(const std::shared_ptr<View>& view) {
    auto old = mFirstResponder.lock();
    if (old == view)
        return;
    mFirstResponder.reset();
    if (old)
        old->didResignFirstResponder();
    // The one losing the focus may have handed it on already.
    if (view && mFirstResponder.expired() && view->window() == this) {
        mFirstResponder = view;
        view->didBecomeFirstResponder();
    }
    updateTextInputWanted();
}

void Window::checkFirstResponder() {
    auto view = mFirstResponder.lock();
    if (view && view->window() == this)
        return;
    // Removed from the window, or gone: the focus goes with it.
    mFirstResponder.reset();
    if (view)
        view->didResignFirstResponder();
    updateTextInputWanted();
}

TextInput* Window::textInput() const {
    return dynamic_cast<TextInput*>(firstResponder().get());
}

bool Window::isTextInputWanted() const {
    return textInput() != nullptr;
}

graphics::Rect Window::textInputRect() const {
    auto* input = textInput();
    return input ? input->caretRectInWindow() : graphics::Rect();
}

void Window::updateTextInputWanted() {
    const bool wanted = isTextInputWanted();
    if (wanted == mTextInputWanted && !wanted)
        return;
    mTextInputWanted = wanted;
    if (mTextInputObserver)
        mTextInputObserver(wanted, textInputRect());
}

void Window::insertText(const std::string& utf8) {
    checkFirstResponder();
    if (auto* input = textInput())
        input->insertText(utf8);
}

void Window::setMarkedText(const std::string& utf8, int cursor) {
    checkFirstResponder();
    if (auto* input = textInput())
        input->setMarkedText(utf8, cursor);
}

bool Window::keyDown(Key key, unsigned modifiers) {
    checkFirstResponder();
    auto* input = textInput();
    return input && input->keyDown(key, modifiers);
}

void Window::deliverPendingTouches() {
    while (!mPendingTouches.empty()) {
        TouchInput input = mPendingTouches.front();
        mPendingTouches.pop_front();
        dispatchTouch(input);
    }
}

std::size_t Window::activeTouchCount() const {
    return LayerContext::current().activeTouches().size();
}

void Window::dispatchTouch(const TouchInput& input) {
    auto& touches = LayerContext::current().activeTouches();
    auto found = touches.find(input.id);

    if (input.phase == TouchPhase::Began) {
        if (found != touches.end()) {
            // A finger that never ended: close it before starting again.
            TouchInput cancel = input;
            cancel.phase = TouchPhase::Cancelled;
            cancel.location = found->second.touch.location;
            dispatchTouch(cancel);
        }
        LayerContext::ActiveTouch active;
        Touch& t = active.touch;
        t.id = input.id;
        t.phase = TouchPhase::Began;
        t.location = t.previousLocation = t.startLocation = input.location;
        t.timestamp = t.startTimestamp = input.timestamp;
        auto hit = hitTest(input.location);
        t.view = hit;
        // A finger outside the view with the focus takes the focus away, unless it lands on another
        // view that takes the focus itself when tapped (text input then stays on).
        if (auto focused = firstResponder(); focused && !(hit && hit->isDescendantOfView(focused.get()))) {
            bool handsOn = false;
            for (View* v = hit.get(); v && !handsOn; v = v->superview().get())
                handsOn = v->canBecomeFirstResponder();
            if (!handsOn)
                focused->resignFirstResponder();
        }
        for (View* v = hit.get(); v; v = v->superview().get())
            for (auto& r : v->gestureRecognizers())
                if (r->isEnabled())
                    active.recognizers.push_back(r);
        auto& stored = touches[input.id] = std::move(active);
        // Copies: handlers may end the touch or change the tree.
        auto recognizers = stored.recognizers;
        Touch touch = stored.touch;
        for (auto& r : recognizers)
            r->deliver(touch);
        if (hit)
            hit->touchBegan(touch);
        return;
    }

    if (found == touches.end())
        return;
    LayerContext::ActiveTouch& active = found->second;
    Touch& t = active.touch;
    t.previousLocation = t.location;
    t.location = input.location;
    t.timestamp = input.timestamp;
    t.phase = input.phase;
    Touch touch = t;
    auto recognizers = active.recognizers;
    bool viewCancelled = active.viewCancelled;
    bool ending = input.phase == TouchPhase::Ended || input.phase == TouchPhase::Cancelled;
    if (ending)
        touches.erase(found);

    bool taken = false;
    for (auto& r : recognizers)
        taken = r->deliver(touch) || taken;

    auto view = touch.view.lock();
    if (!view || viewCancelled)
        return;
    if (taken) {
        if (!ending)
            if (auto again = touches.find(input.id); again != touches.end())
                again->second.viewCancelled = true;
        Touch cancel = touch;
        cancel.phase = TouchPhase::Cancelled;
        view->touchCancelled(cancel);
        return;
    }
    switch (input.phase) {
    case TouchPhase::Moved:
        view->touchMoved(touch);
        break;
    case TouchPhase::Ended:
        view->touchEnded(touch);
        break;
    case TouchPhase::Cancelled:
        view->touchCancelled(touch);
        break;
    case TouchPhase::Began:
        break;
    }
}

bool Window::scrollWheel(Point windowPoint, double dx, double dy) {
    if (dx == 0 && dy == 0)
        return false;
    // The innermost list that can still move that way takes the wheel; one at its end passes it on
    // to the list around it.
    for (auto v = hitTest(windowPoint); v; v = v->superview())
        if (auto* scroll = dynamic_cast<ScrollView*>(v.get()); scroll && scroll->canScrollByWheel(dx, dy))
            return scroll->scrollByWheel(dx, dy);
    return false;
}

bool Window::zoomWheel(Point windowPoint, double factor) {
    for (auto v = hitTest(windowPoint); v; v = v->superview())
        if (auto* scroll = dynamic_cast<ScrollView*>(v.get()); scroll && scroll->canZoom())
            return scroll->zoomByWheel(factor, scroll->convertPointFromView(windowPoint, nullptr));
    return false;
}

void Window::cancelAllTouches(double timestamp) {
    std::vector<TouchInput> cancels;
    for (auto& [id, active] : LayerContext::current().activeTouches())
        cancels.push_back({id, TouchPhase::Cancelled, active.touch.location, timestamp});
    for (auto& c : cancels)
        dispatchTouch(c);
}

// --- the frame step -------------------------------------------------------------------------------

void Window::runEvents(foundation::RunLoop& loop) {
    deliverPendingTouches();
    checkFirstResponder();
    loop.runOnce(0);
}

bool Window::runFrame(foundation::RunLoop& loop) {
    runEvents(loop);
    LayerContext::current().advanceAnimations(loop.now());
    layoutTree();
    return renderIfNeeded();
}

void Window::layoutTree() {
    // Most frames move or repaint something without changing any view's layout: no walk then.
    if (LayerContext::current().takeLayoutRequest())
        layoutIfNeeded();
}

Rect Window::dirtyRect() const {
    auto& context = LayerContext::current();
    if (context.isAllDirty())
        return bounds();
    return context.dirtyRect().intersection(bounds());
}

bool Window::renderIfNeeded() {
    auto& context = LayerContext::current();
    if (!context.isDirty() && mSurface)
        return false;
    render();
    return true;
}

void Window::setTargetSurface(cairo_surface_t* surface) {
    if (mSurface)
        cairo_surface_destroy(mSurface);
    mSurface = nullptr;
    if (surface && cairo_image_surface_get_width(surface) == mScreen.pixelWidth() &&
        cairo_image_surface_get_height(surface) == mScreen.pixelHeight()) {
        mSurface = cairo_surface_reference(surface);
        mSurfaceWidth = mScreen.pixelWidth();
        mSurfaceHeight = mScreen.pixelHeight();
    }
    mStaleRect = {};
    mLastShownMove.reset();
    LayerContext::current().markAllDirty();
}

bool Window::ensureSurface() {
    int w = mScreen.pixelWidth(), h = mScreen.pixelHeight();
    if (mSurface && mSurfaceWidth == w && mSurfaceHeight == h)
        return false;
    if (mSurface)
        cairo_surface_destroy(mSurface);
    mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, w), std::max(1, h));
    mSurfaceWidth = cairo_image_surface_get_width(mSurface);
    mSurfaceHeight = cairo_image_surface_get_height(mSurface);
    return true;
}

void Window::render() {
    // A new surface holds nothing yet; an old one keeps what is not dirty.
    if (ensureSurface())
        LayerContext::current().markAllDirty();
    auto& context = LayerContext::current();
    const auto& move = context.pendingPixelMove();
    // The front end moves its copy only where the render before moved the same part: what it sent of
    // the part then came from copies of its own, which this render cannot draw over before they are
    // shown.
    const Rect movedBefore = mLastMovedRect;
    const bool movesShown = mMovesShownPixels && move && !context.isAllDirty() && !movedBefore.isEmpty() &&
                            move->area.intersection(bounds()) == movedBefore;
    if (context.isAllDirty()) {
        mStaleRect = {};
    } else if (!mStaleRect.isEmpty() && !(movesShown && movedBefore.unionWith(mStaleRect) == movedBefore)) {
        // Stale pixels that this frame's move does not carry on the front end's copy are painted again
        // (and shown: the same pixels as shown already, where nothing else changed).
        context.markDirty(mStaleRect);
        mStaleRect = {};
    }
    Rect area = dirtyRect();
    mLastRenderedRects.clear();
    mLastRenderedMarkers.clear();
    mLastMovedRect = {};
    mLastShownMove.reset();
    const bool whole = area.isEmpty() || area == bounds();
    if (!whole) {
        const auto& parts = context.dirtyRects();
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (Rect clipped = parts[i].intersection(bounds()); !clipped.isEmpty()) {
                mLastRenderedRects.push_back(clipped);
                mLastRenderedMarkers.push_back(context.dirtyRectMarkers()[i]);
            }
    }
    // A scrolled part moves the pixels it shows; only what it uncovers is drawn below.
    if (move && !context.isAllDirty()) {
        mLastMovedRect = move->area.intersection(bounds());
        if (!whole && !movesShown)
            movePixels(move->area, move->dx, move->dy, mLastRenderedRects);
        else if (!whole && (mLastShownMove = pixelsMoved(move->area, move->dx, move->dy)))
            mStaleRect = mStaleRect.unionWith(mLastMovedRect);
    }
    if (whole)
        mStaleRect = {};
    if (whole) {
        // Nothing marked (a caller asking for a frame), or everything: the whole window.
        Renderer::renderWindow(*this, mSurface, mScreen.scale(), Rect());
        mLastRenderedRects.push_back(bounds());
    } else {
        if (!mLastRenderedRects.empty())
            Renderer::renderWindow(*this, mSurface, mScreen.scale(), mLastRenderedRects,
                                   mLastMovedRect.isEmpty() || move->together, &mLastRenderedMarkers,
                                   !mLastMovedRect.isEmpty() && move->together);
    }
    mLastRenderedRect = {};
    for (const Rect& part : mLastRenderedRects)
        mLastRenderedRect = mLastRenderedRect.unionWith(part);
    context.clearDirty();
    ++mFrameCount;
}

std::optional<Window::ShownMove> Window::pixelsMoved(const Rect& area, double dx, double dy) const {
    const double scale = mScreen.scale();
    const int w = cairo_image_surface_get_width(mSurface), h = cairo_image_surface_get_height(mSurface);
    // The whole pixels inside the part: a pixel its edge cuts is repainted, not moved.
    const int x0 = std::clamp(int(std::ceil(area.minX() * scale - 1e-6)), 0, w);
    const int y0 = std::clamp(int(std::ceil(area.minY() * scale - 1e-6)), 0, h);
    const int x1 = std::clamp(int(std::floor(area.maxX() * scale + 1e-6)), 0, w);
    const int y1 = std::clamp(int(std::floor(area.maxY() * scale + 1e-6)), 0, h);
    const int sx = int(std::lround(dx * scale)), sy = int(std::lround(dy * scale));
    const int width = x1 - x0 - std::abs(sx), height = y1 - y0 - std::abs(sy);
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return ShownMove{sx > 0 ? x0 : x0 - sx, sy > 0 ? y0 : y0 - sy, width, height, sx, sy};
}

void Window::movePixels(const Rect& area, double dx, double dy, const std::vector<Rect>& repainted) {
    const std::optional<ShownMove> move = pixelsMoved(area, dx, dy);
    if (!move)
        return;
    const double scale = mScreen.scale();
    const int width = move->width, height = move->height, sy = move->dy;
    cairo_surface_flush(mSurface);
    unsigned char* data = cairo_image_surface_get_data(mSurface);
    const int stride = cairo_image_surface_get_stride(mSurface);
    const int fromX = move->x, toX = fromX + move->dx;
    const int fromY = move->y, toY = fromY + sy;
    const std::size_t bytes = std::size_t(width) * 4;
    // The rows moved into that a repaint covers from side to side (the repaint's whole pixels, as
    // the renderer paints them), counted from the first row moved into.
    std::vector<std::pair<int, int>> replaced;
    for (const Rect& part : repainted)
        if (std::floor(part.minX() * scale) <= toX && std::ceil(part.maxX() * scale) >= toX + width)
            replaced.emplace_back(int(std::floor(part.minY() * scale)) - toY,
                                  int(std::ceil(part.maxY() * scale)) - toY);
    auto isReplaced = [&](int row) {
        return std::any_of(replaced.begin(), replaced.end(),
                           [row](const auto& rows) { return row >= rows.first && row < rows.second; });
    };
    // Rows are copied in the order that reads each before it is overwritten; a row left as it is reads
    // nothing that another row still needs.
    for (int i = 0; i < height; ++i) {
        const int row = sy > 0 ? height - 1 - i : i;
        if (!replaced.empty() && isReplaced(row))
            continue;
        std::memmove(data + std::size_t(toY + row) * stride + std::size_t(toX) * 4,
                     data + std::size_t(fromY + row) * stride + std::size_t(fromX) * 4, bytes);
    }
    cairo_surface_mark_dirty(mSurface);
}

void Window::keepBackdropBeneath(const std::vector<std::shared_ptr<View>>& movers) {
    mBackdropMovers.assign(movers.begin(), movers.end());
    if (movers.empty())
        Renderer::releaseBackdrop();
}

cairo_surface_t* Window::surface() {
    ensureSurface();
    return mSurface;
}

void Window::setMovesShownPixels(bool moves) {
    if (moves == mMovesShownPixels)
        return;
    mMovesShownPixels = moves;
    mLastShownMove.reset();
    // The front end's copy may not have the stale pixels right any more either: drawn and shown anew.
    if (!moves && !mStaleRect.isEmpty())
        LayerContext::current().markDirty(std::exchange(mStaleRect, {}));
}

void Window::restoreMovedPixels() {
    if (mStaleRect.isEmpty() || !mSurface)
        return;
    Renderer::renderWindow(*this, mSurface, mScreen.scale(), {mStaleRect}, false);
    mStaleRect = {};
}

graphics::Image Window::snapshot() {
    if (!ensureSurface())
        restoreMovedPixels();
    auto image = graphics::Image::create(cairo_image_surface_get_width(mSurface),
                                         cairo_image_surface_get_height(mSurface), mScreen.scale());
    if (!image)
        return {};
    cairo_t* cr = cairo_create(image.surface());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, mSurface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(image.surface());
    return image;
}

} // namespace ui
