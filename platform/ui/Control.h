#pragma once
// The base of views that report what the user does to them as events to targets: touch down, touch up
// inside (the finger lifted over the control, with 70 points of leeway around it, as fingers are
// broad), value changed and a few more. Controls track the touch that began in them and show it as
// their highlighted state.

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

enum ControlEvent : unsigned {
    ControlEventTouchDown = 1u << 0,
    ControlEventTouchDragInside = 1u << 2,
    ControlEventTouchDragOutside = 1u << 3,
    ControlEventTouchUpInside = 1u << 6,
    ControlEventTouchUpOutside = 1u << 7,
    ControlEventTouchCancel = 1u << 8,
    ControlEventValueChanged = 1u << 12,
    ControlEventEditingDidBegin = 1u << 16,
    ControlEventEditingChanged = 1u << 17,
    ControlEventEditingDidEnd = 1u << 18,
    ControlEventEditingDidEndOnExit = 1u << 19,
    ControlEventAllTouchEvents = 0x0fffu,
    ControlEventAllEditingEvents = 0x000f0000u,
    ControlEventAllEvents = 0xffffffffu,
};

enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1u << 0,
    ControlStateDisabled = 1u << 1,
    ControlStateSelected = 1u << 2,
};

class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;

    // The action holds what it captures: capture the target weakly when it owns the control.
    void addTarget(unsigned events, Action action);
    // Calls target->method(sender) while the target lives.
    template <class T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*method)(Control&), unsigned events) {
        std::weak_ptr<T> weak = target;
        addTarget(events, [weak, method](Control& sender) {
            if (auto t = weak.lock())
                (t.get()->*method)(sender);
        });
    }
    void removeAllTargets() { mTargets.clear(); }
    void sendActionsForControlEvents(unsigned events);

    bool isEnabled() const { return mEnabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return mSelected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return mHighlighted; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;
    bool isTracking() const { return mTracking; }

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

    // Tracking hooks for subclasses; returning false from begin or continue stops tracking.
    virtual bool beginTrackingWithTouch(const Touch& touch);
    virtual bool continueTrackingWithTouch(const Touch& touch);
    virtual void endTrackingWithTouch(const Touch& touch);
    virtual void cancelTrackingWithTouch(const Touch& touch);

protected:
    // After enabled, selected or highlighted changed.
    virtual void stateDidChange() { setNeedsDisplay(); }
    bool isTouchInside(const Touch& touch) const;

private:
    struct Target {
        unsigned events;
        Action action;
    };
    std::vector<Target> mTargets;
    bool mEnabled = true;
    bool mSelected = false;
    bool mHighlighted = false;
    bool mTracking = false;
    int mTrackedTouch = -1;
};

} // namespace ui
