#pragma once
// Everything the view layer changes as it runs, in one object: the screen, the animation engine with
// its open transactions, the fingers on the screen and what needs repainting. The application uses
// one; every test builds a fresh one (LayerContext::setCurrent) so that nothing leaks between tests.

#include "platform/graphics/Geometry.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ui {

namespace detail {
class AnimationEngine;
}

class LayerContext {
public:
    LayerContext();
    explicit LayerContext(const Screen& screen);
    ~LayerContext();
    LayerContext(const LayerContext&) = delete;
    LayerContext& operator=(const LayerContext&) = delete;

    static LayerContext& current();
    static std::shared_ptr<LayerContext> currentShared();
    // Null installs a new default context.
    static void setCurrent(std::shared_ptr<LayerContext> context);

    const Screen& screen() const { return mScreen; }
    void setScreen(const Screen& screen) {
        mScreen = screen;
        ++mShapeChanges;
        ++mPlaceChanges;
    }

    detail::AnimationEngine& animations() { return *mAnimations; }
    // Advances every animation to now, runs the handlers that came due, then the frame steps; true
    // while animating or while a frame step is kept (as hasAnimations).
    bool advanceAnimations(double now);
    bool hasAnimations() const;
    // Whether an animation step at the given time would draw anything: false while every animation is
    // a move still too small to show since it was last drawn, and no frame step is kept.
    bool stepShowsAt(double now) const;
    // Work done at each animation step with the step's time, for what moves with time itself rather
    // than by an animation (a trace that scrolls on between its samples). While one is kept the window
    // draws at its frame rate, as it does while something animates; it runs until its handle is
    // dropped, and may drop it while it runs.
    using FrameStep = std::function<void(double now)>;
    [[nodiscard]] std::shared_ptr<FrameStep> addFrameStep(FrameStep step);
    // Animation steps that move no point of a view as far as this (window points; one device pixel is
    // 1 / scale) are not drawn: the view stays where it was drawn until its moves add up to that much
    // or its animation ends, and a frame with nothing else to show is not drawn at all. 0, the
    // default, draws every step.
    void setSmallestShownMove(double points);

    // Some view was marked for layout (or added to a tree) since the last takeLayoutRequest: a frame
    // walks the tree to lay out only then.
    void requestLayout() { mLayoutRequested = true; }
    bool takeLayoutRequest() { return std::exchange(mLayoutRequested, false); }

    // Repainting, in window points. `by`, when given, is the view whose change the mark shows.
    void markDirty(const graphics::Rect& windowRect, const View* by = nullptr);
    void markAllDirty() {
        mAllDirty = true;
        ++mShapeChanges;
        ++mPlaceChanges;
    }
    // Something that decides where views are drawn may have changed (a place, a size, a turn, what is
    // shown, the tree): where an animated view was left after the last step is then worked out afresh.
    void noteShapeChange() {
        ++mShapeChanges;
        ++mPlaceChanges;
    }
    // What a view draws moved inside it (its bounds' origin), and no view with it.
    void noteContentMove() { ++mShapeChanges; }
    // A view drawn live among its rasterizing ancestor's pictures moved (a lamp following each sample):
    // only it and its subviews are placed anew.
    void noteLiveMove() {
        noteShapeChange();
        ++mLiveMoves;
    }
    // Counts the changes that may move where views are (a place, a size, a turn, what is shown, the tree,
    // an animation's values), though not what they draw there: where views were found in the window
    // holds while it stays the same, however often they are marked for drawing again.
    std::uint64_t placeStamp() const;
    // The same less the moves of views drawn live in pictures: where the other views are drawn holds
    // while it stays the same.
    std::uint64_t placeStampBesideLiveMoves() const { return placeStamp() - mLiveMoves; }
    // The one view whose changes made every mark since the last clearDirty: null when nothing is
    // marked, or marks came from several views or from none named (a part marked by hand, a move of
    // pixels, the whole window).
    std::shared_ptr<const View> onlyMarkedBy() const {
        return mAllDirty || mMarkedByOthers ? nullptr : mMarkedBy.lock();
    }
    // The first view named by a mark since the last clearDirty, whether others marked as well or not.
    std::shared_ptr<const View> firstMarkedBy() const { return mAllDirty ? nullptr : mMarkedBy.lock(); }
    bool isDirty() const { return mAllDirty || !mDirty.isEmpty(); }
    bool isAllDirty() const { return mAllDirty; }
    const graphics::Rect& dirtyRect() const { return mDirty; }
    // The dirty parts kept apart, so that changes far from each other (a graph at the top, digits at
    // the bottom) repaint only themselves and not everything between them. Whole points, disjoint.
    const std::vector<graphics::Rect>& dirtyRects() const { return mDirtyRects; }
    // For each dirty part, the one view whose changes made every mark in it; null where several
    // views or none named marked it. Compared only, never followed: a view may be gone by now.
    const std::vector<const View*>& dirtyRectMarkers() const { return mDirtyRectMarkers; }
    void clearDirty();
    // How many marks have been made so far, less the steps of flips: what a flip shows of the screen it
    // turns to needs drawing again only when this has changed.
    std::uint64_t contentChanges() const { return mContentChanges; }

    // Has the next render move the pixels already drawn in a part of the window (window points) by
    // (dx, dy) points before it repaints what is dirty, instead of repainting that part: a list
    // scrolled by whole pixels. Parts marked dirty before follow the pixels they marked; the strip
    // the move uncovers and the edges of the part off whole pixels are marked here. Marks made after
    // the call are where things are after the move. False when the move cannot be made (not whole
    // device pixels, another part already moving): the caller marks the part dirty instead.
    // `together`: what is drawn in the window comes out the same through a clip of several of the
    // frame's parts as through each alone (strokes are drawn through one part at a time), so the parts
    // may share walks of the tree (those that start at the same place, however far apart: the strips
    // at the moved part's edges); without it each is painted on its own.
    bool movePixels(const graphics::Rect& area, double dx, double dy, bool together = false);
    struct PixelMove {
        graphics::Rect area;
        double dx = 0, dy = 0;
        bool together = false;
    };
    const std::optional<PixelMove>& pendingPixelMove() const { return mPixelMove; }

    // A finger in progress and the recognisers that watch it.
    struct ActiveTouch {
        Touch touch;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        // A recogniser took the touch: the view got a cancel and sees nothing more of it.
        bool viewCancelled = false;
    };
    std::map<int, ActiveTouch>& activeTouches() { return mActiveTouches; }

private:
    bool hasFrameSteps() const;

    Screen mScreen;
    std::unique_ptr<detail::AnimationEngine> mAnimations;
    std::vector<std::weak_ptr<FrameStep>> mFrameSteps;
    // Counts every change that may move what views draw, with those the animation engine makes.
    std::uint64_t shapeStamp() const;

    struct StepLists {
        std::vector<std::shared_ptr<View>> views, changed;
        std::vector<std::vector<graphics::Rect>> drawn;
        // Where each view of the last step was left, and the shape stamp it holds for (kNoStamp: none).
        std::vector<const View*> keptViews;
        std::vector<std::vector<graphics::Rect>> kept;
        std::uint64_t keptAt = kNoStamp;
    };
    static constexpr std::uint64_t kNoStamp = ~std::uint64_t(0);
    StepLists mStepLists;
    std::uint64_t mShapeChanges = 0;
    std::uint64_t mPlaceChanges = 0;
    std::uint64_t mLiveMoves = 0;
    // The marks of a step's own moves say nothing new about where views are.
    bool mMarkingStep = false;
    graphics::Rect mDirty;
    std::vector<graphics::Rect> mDirtyRects;
    std::vector<const View*> mDirtyRectMarkers;
    std::uint64_t mContentChanges = 0;
    const View* mMarker = nullptr;
    std::weak_ptr<const View> mMarkedBy;
    bool mMarkedByOthers = false;
    bool mAllDirty = true;
    bool mLayoutRequested = true;
    std::optional<PixelMove> mPixelMove;
    std::map<int, ActiveTouch> mActiveTouches;
};

} // namespace ui
