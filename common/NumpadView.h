#pragma once
// The slide-in numeric keypad that a tool view owns as a hidden subview and shows while the user types
// a number. It reports each key as its title ("0" to "9", ".", "C", "Done") and the end of its closing
// slide to its delegate; the delegate applies the keys to its own value and decides when to hide it.
// The keys fire on touch down. A tap on the transparent margin above or below the key panel reports
// "Done".
//
// Mode 0 lays out three columns without a decimal point; any other mode four columns with one.

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "common/BaseView.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace ui {
class Button;
class Control;
} // namespace ui

class NumpadView;

class NumpadViewDelegate {
public:
    virtual ~NumpadViewDelegate() = default;
    virtual void numpadKeycode(NumpadView&, const std::string& /*keycode*/) {}
    // The hide slide has ended and the keypad is hidden.
    virtual void numpadDidClosed() {}
};

class NumpadView : public BaseView {
public:
    static std::shared_ptr<NumpadView> create(int mode, int width, int height, int topMargin,
                                              int bottomMargin);
    static std::shared_ptr<NumpadView> create(int mode, const graphics::Rect& rect, int topMargin,
                                              int bottomMargin);
    void initWithModeWidthHeightTopMarginBottomMargin(int mode, int width, int height, int topMargin,
                                                      int bottomMargin);
    void initWithModeRectTopMarginBottomMargin(int mode, const graphics::Rect& rect, int topMargin,
                                               int bottomMargin);

    std::shared_ptr<NumpadViewDelegate> delegate() const { return mDelegate.lock(); }
    void setDelegate(const std::weak_ptr<NumpadViewDelegate>& delegate) { mDelegate = delegate; }
    int numpadMode() const { return mNumpadMode; }
    const graphics::Rect& clientFrame() const { return mClientFrame; }
    // 0 slides in from below, 1 from the left.
    int transitionDirection() const { return mTransitionDirection; }
    void setTransitionDirection(int direction) { mTransitionDirection = direction; }
    bool isSoundEnable() const { return mSoundEnable; }
    void setSoundEnable(bool enable) { mSoundEnable = enable; }
    bool isAnimating() const { return mAnimating; }
    void setMAnimating(bool animating) { mAnimating = animating; }

    void initSubviews() override;
    // Slides the keypad in (0.3 s) or out (0.45 s); false, with nothing done, while a slide runs or
    // when it is already shown (hidden).
    bool show();
    bool hide();
    void onButton(ui::Control& key);
    void animationStopped(const std::string& name, bool finished);

    void touchBegan(const ui::Touch& touch) override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

private:
    // Moves the keypad by the offset in a named animation that ends in animationStopped.
    void slide(const std::string& name, double duration, graphics::Point by);

    std::weak_ptr<NumpadViewDelegate> mDelegate;
    int mNumpadMode = 0;
    graphics::Rect mClientFrame;
    int mTransitionDirection = 0;
    bool mSoundEnable = false;
    bool mAnimating = false;
};
