/*
 * Calls targets' actions for touch events and keeps the enabled, selected and highlighted flags
 * whose bitmask state() returns. Each setter calls stateDidChange only when its flag changes. A
 * touch is followed by its id from touchBegan to touchEnded or touchCancelled: the highlight
 * follows whether the finger is near the bounds, the tracking hooks run in between, and the lift
 * sends touch up inside or outside.
 */
#include "platform/ui/Control.h"

namespace ui {

namespace {
// How far outside its bounds a finger may stray and still count as over the control.
constexpr double kTouchSlop = 70;
} // namespace

void Control::addTarget(unsigned events, Action action) {
    if (action)
        mTargets.push_back({events, std::move(action)});
}

void Control::sendActionsForControlEvents(unsigned events) {
    // A copy: an action may add targets or remove the control.
    auto self = shared_from_this();
    auto targets = mTargets;
    for (auto& t : targets)
        if (t.events & events)
            t.action(*this);
}

void Control::setEnabled(bool enabled) {
    if (mEnabled == enabled)
        return;
    mEnabled = enabled;
    // A disabled control cannot look pressed; clearing the flag here means a single stateDidChange
    // covers both changes.
    if (!enabled)
        mHighlighted = false;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (mSelected == selected)
        return;
    mSelected = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (mHighlighted == highlighted)
        return;
    mHighlighted = highlighted;
    stateDidChange();
}

unsigned Control::state() const {
    // Flags combine: pressed and selected gives 1 | 4 = 5.
    unsigned s = ControlStateNormal;
    if (mHighlighted)
        s |= ControlStateHighlighted;
    if (!mEnabled)
        s |= ControlStateDisabled;
    if (mSelected)
        s |= ControlStateSelected;
    return s;
}

bool Control::isTouchInside(const Touch& touch) const {
    // The negative inset grows the bounds by 70 points on each side, so a 44×44 button counts a
    // finger anywhere in 184×184 as inside.
    return bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(touch.locationInView(this));
}

void Control::touchBegan(const Touch& touch) {
    // A second finger cannot take over a touch already tracked; mTrackedTouch keeps the first one.
    if (!mEnabled || mTracking)
        return;
    mTrackedTouch = touch.id;
    mTracking = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEventTouchDown);
    // The begin hook runs after touch down has been sent; refusing it stops the hooks, but the
    // touch id stays tracked, so highlight and drag events go on.
    if (!beginTrackingWithTouch(touch))
        mTracking = false;
}

void Control::touchMoved(const Touch& touch) {
    if (touch.id != mTrackedTouch)
        return;
    bool inside = isTouchInside(touch);
    if (mEnabled)
        setHighlighted(inside);
    if (mTracking && !continueTrackingWithTouch(touch))
        mTracking = false;
    sendActionsForControlEvents(inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside);
}

void Control::touchEnded(const Touch& touch) {
    if (touch.id != mTrackedTouch)
        return;
    mTrackedTouch = -1;
    bool inside = isTouchInside(touch);
    setHighlighted(false);
    if (mTracking)
        endTrackingWithTouch(touch);
    mTracking = false;
    // A control disabled during the touch sends no up event at all.
    if (mEnabled)
        sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Control::touchCancelled(const Touch& touch) {
    if (touch.id != mTrackedTouch)
        return;
    mTrackedTouch = -1;
    setHighlighted(false);
    if (mTracking)
        cancelTrackingWithTouch(touch);
    mTracking = false;
    // Cancellation is sent whether or not the control is enabled.
    sendActionsForControlEvents(ControlEventTouchCancel);
}

bool Control::beginTrackingWithTouch(const Touch&) {
    return true;
}
bool Control::continueTrackingWithTouch(const Touch&) {
    return true;
}
void Control::endTrackingWithTouch(const Touch&) {}
void Control::cancelTrackingWithTouch(const Touch&) {}

} // namespace ui
