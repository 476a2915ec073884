#include "platform/ui/LayerContext.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/detail/AnimationEngine.h"
#include "platform/ui/detail/Presentation.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
std::shared_ptr<LayerContext>& currentSlot() {
    static std::shared_ptr<LayerContext> slot;
    return slot;
}

// The whole points around a marked rectangle. An edge a hair past a whole point (the rounding of a view
// turned by quarters, a read-out on a screen held sideways) counts as on it: else the part would reach
// a point further, past the screen that covers it, and be drawn from further down the tree.
graphics::Rect wholePointsAround(const graphics::Rect& r) {
    constexpr double kHair = 1e-6;
    const double x0 = std::floor(r.minX() + kHair), y0 = std::floor(r.minY() + kHair);
    const double x1 = std::ceil(r.maxX() - kHair), y1 = std::ceil(r.maxY() - kHair);
    if (x1 <= x0 || y1 <= y0)
        return r.integral();
    return {x0, y0, x1 - x0, y1 - y0};
}
} // namespace

LayerContext::LayerContext() : LayerContext(Screen()) {}
LayerContext::LayerContext(const Screen& screen)
    : mScreen(screen), mAnimations(std::make_unique<detail::AnimationEngine>()) {}
LayerContext::~LayerContext() = default;

LayerContext& LayerContext::current() {
    // Asked for many times a frame: no count of owners is taken for it.
    auto& slot = currentSlot();
    if (!slot)
        slot = std::make_shared<LayerContext>();
    return *slot;
}

std::shared_ptr<LayerContext> LayerContext::currentShared() {
    auto& slot = currentSlot();
    if (!slot)
        slot = std::make_shared<LayerContext>();
    return slot;
}

void LayerContext::setCurrent(std::shared_ptr<LayerContext> context) {
    currentSlot() = std::move(context);
}

std::uint64_t LayerContext::shapeStamp() const {
    return mShapeChanges + mAnimations->shapeChanges();
}

std::uint64_t LayerContext::placeStamp() const {
    return mPlaceChanges + mAnimations->shapeChanges();
}

bool LayerContext::advanceAnimations(double now) {
    // What an animation moves is repainted where it was drawn and where it is drawn now; a view whose
    // step was too small to show stays as it was drawn and costs nothing.
    // The lists of a step are kept for the next one, empty: a step of a swinging needle takes no
    // memory for them. Taken out while in use, so that a step inside a step makes lists of its own.
    auto views = std::move(mStepLists.views);
    auto drawn = std::move(mStepLists.drawn);
    auto changed = std::move(mStepLists.changed);
    auto keptViews = std::move(mStepLists.keptViews);
    auto kept = std::move(mStepLists.kept);
    const bool keptHolds = mStepLists.keptAt == shapeStamp();
    mStepLists.keptAt = kNoStamp;
    views.clear();
    changed.clear();
    mAnimations->animatedViews(views);
    drawn.resize(views.size());
    for (std::size_t i = 0; i < views.size(); ++i) {
        // Where the last step left a view is where it is drawn, while nothing that places it has
        // changed since: each walk up the tree reads every view on the way, on every frame.
        const auto found =
            keptHolds ? std::find(keptViews.begin(), keptViews.end(), views[i].get()) : keptViews.end();
        if (found != keptViews.end())
            drawn[i].swap(kept[std::size_t(found - keptViews.begin())]);
        else
            views[i]->drawnPartsInWindow(drawn[i]);
    }
    const std::uint64_t stamp = shapeStamp();
    bool animating = mAnimations->advance(now);
    for (const auto& weak : mAnimations->changedViews())
        if (auto view = weak.lock(); view && std::find(changed.begin(), changed.end(), view) == changed.end())
            changed.push_back(std::move(view));
    mMarkingStep = true;
    keptViews.clear();
    kept.resize(views.size());
    for (std::size_t i = 0; i < views.size(); ++i) {
        keptViews.push_back(views[i].get());
        auto found = std::find(changed.begin(), changed.end(), views[i]);
        if (found == changed.end()) {
            kept[i].swap(drawn[i]);
            continue;
        }
        changed.erase(found);
        // A flip's own step changes nothing that the flip shows.
        const bool flipStep = views[i]->presentation() && views[i]->presentation()->flip;
        const std::uint64_t changes = mContentChanges;
        for (const auto& part : drawn[i])
            markDirty(part, views[i].get());
        views[i]->drawnPartsInWindow(kept[i]);
        for (const auto& part : kept[i])
            markDirty(part, views[i].get());
        if (flipStep)
            mContentChanges = changes;
        views[i]->invalidateRasterizedAncestors();
    }
    mMarkingStep = false;
    // Where the views were left holds only if nothing but the step itself moved them (a stop handler
    // may have moved anything).
    const std::uint64_t keptAt = shapeStamp() == stamp ? stamp : kNoStamp;
    // Started by a handler after the step: drawn where its animation begins.
    for (const auto& view : changed) {
        for (const auto& part : view->drawnPartsInWindow())
            markDirty(part, view.get());
        view->invalidateRasterizedAncestors();
    }
    // What the lists hold is let go of now, not with the next step.
    views.clear();
    changed.clear();
    mStepLists = {std::move(views),     std::move(changed), std::move(drawn),
                  std::move(keptViews), std::move(kept),    keptAt};
    std::erase_if(mFrameSteps, [](const auto& step) { return step.expired(); });
    // From a copy: a step may add one or drop its own.
    const auto steps = mFrameSteps;
    for (const auto& weak : steps)
        if (auto step = weak.lock())
            (*step)(now);
    return animating || hasFrameSteps();
}

std::shared_ptr<LayerContext::FrameStep> LayerContext::addFrameStep(FrameStep step) {
    auto kept = std::make_shared<FrameStep>(std::move(step));
    mFrameSteps.push_back(kept);
    return kept;
}

bool LayerContext::hasFrameSteps() const {
    return std::any_of(mFrameSteps.begin(), mFrameSteps.end(),
                       [](const auto& step) { return !step.expired(); });
}

void LayerContext::setSmallestShownMove(double points) {
    mAnimations->setSmallestShownMove(points);
}

bool LayerContext::hasAnimations() const {
    return !mAnimations->isIdle() || hasFrameSteps();
}

bool LayerContext::stepShowsAt(double now) const {
    return hasFrameSteps() || mAnimations->stepShowsAt(now);
}

void LayerContext::markDirty(const graphics::Rect& windowRect, const View* by) {
    if (!mMarkingStep)
        ++mShapeChanges;
    if (windowRect.isEmpty())
        return;
    ++mContentChanges;
    if (!by || (mMarker && mMarker != by)) {
        mMarkedByOthers = true;
    } else if (!mMarker) {
        mMarker = by;
        mMarkedBy = by->weak_from_this();
    }
    mDirty = mDirty.unionWith(windowRect.standardized());
    // Overlapping or touching parts become one where their box is hardly larger than the two (a part
    // marked where a view was and again where it is now); pieces along a slanted line stay apart. Past
    // a handful, the two whose box adds least become one, and so on.
    constexpr std::size_t kMostRects = 8;
    auto area = [](const graphics::Rect& r) { return r.width() * r.height(); };
    graphics::Rect added = wholePointsAround(windowRect.standardized());
    const View* addedBy = by;
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < mDirtyRects.size(); ++i) {
            const graphics::Rect& part = mDirtyRects[i];
            // Most parts lie apart: their box is worked out only for those that meet.
            if (!part.insetBy(-1, -1).intersects(added))
                continue;
            const graphics::Rect both = added.unionWith(part);
            if (area(both) <= 1.25 * (area(added) + area(part))) {
                added = both;
                if (mDirtyRectMarkers[i] != addedBy)
                    addedBy = nullptr;
                mDirtyRects.erase(mDirtyRects.begin() + std::ptrdiff_t(i));
                mDirtyRectMarkers.erase(mDirtyRectMarkers.begin() + std::ptrdiff_t(i));
                merged = true;
                break;
            }
        }
    }
    mDirtyRects.push_back(added);
    mDirtyRectMarkers.push_back(addedBy);
    while (mDirtyRects.size() > kMostRects) {
        std::size_t first = 0, second = 1;
        double least = 0;
        bool found = false;
        for (std::size_t i = 0; i < mDirtyRects.size(); ++i)
            for (std::size_t j = i + 1; j < mDirtyRects.size(); ++j) {
                const double cost = area(mDirtyRects[i].unionWith(mDirtyRects[j])) - area(mDirtyRects[i]) -
                                    area(mDirtyRects[j]);
                if (!found || cost < least) {
                    found = true;
                    least = cost;
                    first = i;
                    second = j;
                }
            }
        mDirtyRects[first] = mDirtyRects[first].unionWith(mDirtyRects[second]);
        mDirtyRects.erase(mDirtyRects.begin() + std::ptrdiff_t(second));
        if (mDirtyRectMarkers[first] != mDirtyRectMarkers[second])
            mDirtyRectMarkers[first] = nullptr;
        mDirtyRectMarkers.erase(mDirtyRectMarkers.begin() + std::ptrdiff_t(second));
    }
}

void LayerContext::clearDirty() {
    mDirty = {};
    mDirtyRects.clear();
    mDirtyRectMarkers.clear();
    mAllDirty = false;
    mPixelMove.reset();
    mMarker = nullptr;
    mMarkedBy.reset();
    mMarkedByOthers = false;
}

bool LayerContext::movePixels(const graphics::Rect& area, double dx, double dy, bool together) {
    using graphics::Rect;
    // Everything is drawn anew anyway.
    if (mAllDirty)
        return true;
    const double scale = mScreen.scale();
    auto whole = [scale](double v) { return std::abs(v * scale - std::round(v * scale)) < 1e-6; };
    if (area.isEmpty() || !whole(dx) || !whole(dy) || (mPixelMove && mPixelMove->area != area))
        return false;
    if (!mPixelMove)
        mPixelMove = PixelMove{area, 0, 0, together};
    // Painted together only when every move of the frame allows it.
    mPixelMove->together = mPixelMove->together && together;
    mPixelMove->dx += dx;
    mPixelMove->dy += dy;
    // What was stale before the move is stale where its pixels go.
    const std::vector<Rect> before = mDirtyRects;
    for (const Rect& r : before)
        if (Rect inside = r.intersection(area); !inside.isEmpty())
            markDirty(inside.offsetBy(dx, dy).intersection(area));
    // The strips the move uncovers.
    if (dy > 0)
        markDirty(Rect(area.x(), area.y(), area.width(), dy));
    else if (dy < 0)
        markDirty(Rect(area.x(), area.maxY() + dy, area.width(), -dy));
    if (dx > 0)
        markDirty(Rect(area.x(), area.y(), dx, area.height()));
    else if (dx < 0)
        markDirty(Rect(area.maxX() + dx, area.y(), -dx, area.height()));
    // Pixels that the part's edge cuts hold what lies outside it as well: drawn again, never moved.
    auto onPixel = [scale](double v) { return std::abs(v * scale - std::round(v * scale)) < 1e-6; };
    if (!onPixel(area.minX()))
        markDirty(Rect(area.minX(), area.y(), 0, area.height()).insetBy(-1 / scale, 0));
    if (!onPixel(area.maxX()))
        markDirty(Rect(area.maxX(), area.y(), 0, area.height()).insetBy(-1 / scale, 0));
    if (!onPixel(area.minY()))
        markDirty(Rect(area.x(), area.minY(), area.width(), 0).insetBy(0, -1 / scale));
    if (!onPixel(area.maxY()))
        markDirty(Rect(area.x(), area.maxY(), area.width(), 0).insetBy(0, -1 / scale));
    return true;
}

} // namespace ui
