#pragma once
// A view that shows a stack of pages, one on top at a time, sliding pages in and out as they are
// pushed and popped. Each push remembers which way its later pop slides the page out and how long it
// takes, so popView takes no arguments. Pushes and pops made while a slide runs are refused.

#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIViewStackManagerDelegate {
public:
    virtual ~UIViewStackManagerDelegate() = default;
};

class UIViewStackManager : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;

    // Directions: 0 placed at once; 1 in from the left; 2 in from the right; 3 in from above; 4 in from
    // below; 5 as 2 but without sliding. Other values act as 1.
    bool pushView(const std::shared_ptr<ui::View>& view, int direction, float duration);
    bool popView();
    std::shared_ptr<ui::View> headView() const;
    int count() const;
    void clearAllViews();

    void animationWillStart(const std::string& animationID);
    void animationDidStop(const std::string& animationID, bool finished);

    bool transitioning() const { return mTransitioning; }
    std::shared_ptr<UIViewStackManagerDelegate> delegate() const { return mDelegate.lock(); }
    void setDelegate(const std::shared_ptr<UIViewStackManagerDelegate>& delegate) { mDelegate = delegate; }

private:
    void openAnimation(const char* name, float duration);

    bool mTransitioning = false;
    std::optional<std::vector<std::shared_ptr<ui::View>>> mViewStack;
    std::vector<int> mTransitionDirection;
    std::vector<float> mTransitionDuration;
    std::weak_ptr<UIViewStackManagerDelegate> mDelegate;
};
