/*
 * Keeps the pages in an optional vector, with two parallel vectors holding, for each push, the
 * direction and duration its pop will use. pushView and popView set mTransitioning; a sliding one
 * opens a named animation whose stop handler, animationDidStop, clears the flag and, after a pop,
 * removes the top page. Unanimated pushes and pops finish before returning. Until initWithFrame
 * creates the stack, push and pop refuse and count returns −1.
 */
#include "common/UIViewStackManager.h"

#include "platform/graphics/Color.h"
#include "platform/ui/Animation.h"
#include "common/CS_Extensions.h"

#include <algorithm>
#include <cmath>

using graphics::Point;
using graphics::Rect;

namespace {
// animationDidStop treats any ID other than the push name as the end of a pop.
constexpr const char* kPushAnimation = "pushView:direction:duration:";
constexpr const char* kPopAnimation = "popView";
} // namespace

void UIViewStackManager::initWithFrame(const Rect& frame) {
    ui::View::initWithFrame(frame);
    if (graphics::Image pattern = CS_Extensions::loadImageWithName("settings_background.png"))
        setBackgroundColor(graphics::Color::pattern(pattern));
    setClipsToBounds(true);
    mTransitioning = false;
    // Creates the empty stack that push and pop require.
    mViewStack.emplace();
    mTransitionDirection.clear();
    // The parallel vectors start empty with the stack, so their entries line up with the stack's
    // pages.
    mTransitionDuration.clear();
}

void UIViewStackManager::openAnimation(const char* name, float duration) {
    // The animation holds the manager until it ends, so its end always finds the stack.
    auto self = std::static_pointer_cast<UIViewStackManager>(shared_from_this());
    ui::Animation::begin(name);
    ui::Animation::setBeginsFromCurrentState(true);
    ui::Animation::setWillStartHandler([self](const std::string& id) { self->animationWillStart(id); });
    ui::Animation::setDidStopHandler(
        [self](const std::string& id, bool finished) { self->animationDidStop(id, finished); });
    // A float carries about seven digits: 0.3f is taken as 0.3 s, not 0.30000001 s.
    ui::Animation::setDuration(std::round(static_cast<double>(duration) * 1e6) / 1e6);
}

bool UIViewStackManager::pushView(const std::shared_ptr<ui::View>& view, int direction, float duration) {
    // Refused during a slide, for a null view, or before initialisation.
    if (mTransitioning || !view || !mViewStack)
        return false;
    mTransitioning = true;
    auto previous = headView();
    // Directions outside the table slide in from the left.
    if (direction > 5 || direction < 0)
        direction = 1;
    // A negative duration becomes 0.
    duration = std::max(duration, 0.0f);

    const double w = bounds().width(), h = bounds().height();
    const graphics::Size size = view->frame().size;
    const double pw = previous ? previous->frame().width() : 0;
    const double ph = previous ? previous->frame().height() : 0;
    Point start;
    Rect previousEnd;
    int popDirection = 0;
    // Each case picks where the new page starts, where the previous page ends, and the opposite
    // pop direction. For example, direction 2 in bounds 320 wide starts the page at x 320, sends
    // the previous page to −pw and records pop direction 1.
    switch (direction) {
    case 0:
        start = {0, 0};
        // An unanimated push collapses the previous page to an empty rectangle.
        previousEnd = Rect(0, 0, 0, 0);
        popDirection = 0;
        break;
    case 1:
        start = {-size.width, 0};
        previousEnd = Rect({w, 0}, size);
        popDirection = 2;
        break;
    case 2:
    case 5:
        start = {w, 0};
        previousEnd = Rect({-pw, 0}, size);
        popDirection = 1;
        break;
    case 3:
        start = {0, -size.height};
        previousEnd = Rect({0, h}, size);
        popDirection = 4;
        break;
    case 4:
        start = {0, h};
        previousEnd = Rect({0, -ph}, size);
        popDirection = 3;
        break;
    }
    // Sets the start frame without animation, so the slide runs from the start point rather than
    // from the view's old frame.
    ui::Animation::performWithoutAnimation([&] { view->setFrame(Rect(start, size)); });
    // Direction and duration are pushed once per page, so popView reads the matching pair.
    mTransitionDirection.push_back(popDirection);
    addSubview(view);
    mViewStack->push_back(view);
    mTransitionDuration.push_back(duration);

    // Direction 5 starts the page off to the right but, unanimated, it lands at the origin at
    // once.
    const bool animated = direction != 0 && direction != 5;
    if (animated)
        openAnimation(kPushAnimation, duration);
    // Frames set between openAnimation and commit are the ones that slide.
    if (previous)
        previous->setFrame(previousEnd);
    view->setFrame(Rect({0, 0}, size));
    if (animated)
        ui::Animation::commit();
    else
        mTransitioning = false;
    return true;
}

bool UIViewStackManager::popView() {
    if (mTransitioning || !mViewStack || mViewStack->empty())
        return false;
    mTransitioning = true;
    int direction = mTransitionDirection.back();
    mTransitionDirection.pop_back();
    float duration = mTransitionDuration.back();
    mTransitionDuration.pop_back();
    auto head = mViewStack->back();
    auto below = mViewStack->size() > 1 ? (*mViewStack)[mViewStack->size() - 2] : nullptr;

    // Only pop directions 1–4 slide; 0, saved by direction-0 pushes, removes the page at once.
    if (direction >= 1 && direction <= 4) {
        const double w = bounds().width(), h = bounds().height();
        Rect f = head->frame();
        Point end;
        switch (direction) {
        case 1:
            end = {w, 0};
            break;
        case 2:
            end = {-f.width(), 0};
            break;
        case 3:
            end = {0, h};
            break;
        case 4:
            end = {0, -f.height()};
            break;
        }
        openAnimation(kPopAnimation, duration);
        head->setFrame(Rect(end, f.size));
        if (below)
            below->setFrame(Rect({0, 0}, below->frame().size));
        ui::Animation::commit();
        // For a slide, the top page is removed later, in animationDidStop.
        return true;
    }
    // Unanimated: the top page is collapsed, the page below is restored to the origin, and the top
    // page is removed.
    head->setFrame(Rect(0, 0, 0, 0));
    if (below)
        below->setFrame(Rect({0, 0}, below->frame().size));
    head->removeFromSuperview();
    mViewStack->pop_back();
    mTransitioning = false;
    return true;
}

std::shared_ptr<ui::View> UIViewStackManager::headView() const {
    return mViewStack && !mViewStack->empty() ? mViewStack->back() : nullptr;
}

int UIViewStackManager::count() const {
    // −1 tells an uninitialised manager apart from an empty stack.
    return mViewStack ? static_cast<int>(mViewStack->size()) : -1;
}

void UIViewStackManager::clearAllViews() {
    if (!mViewStack || mViewStack->empty())
        return;
    // Takes the top page out of the view, then empties the stack and both parallel vectors
    // together.
    mViewStack->back()->removeFromSuperview();
    mViewStack->clear();
    mTransitionDirection.clear();
    mTransitionDuration.clear();
}

void UIViewStackManager::animationWillStart(const std::string&) {}

void UIViewStackManager::animationDidStop(const std::string& animationID, bool) {
    // A stopped pop removes the top page; a stopped push only clears the flag.
    if (animationID != kPushAnimation && mViewStack && !mViewStack->empty()) {
        mViewStack->back()->removeFromSuperview();
        mViewStack->pop_back();
    }
    mTransitioning = false;
}
