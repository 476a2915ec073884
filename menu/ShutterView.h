#pragma once
// The camera-iris cover of the tool menu's wheel: six blades that close over the wheel's window while
// the menu slides in and out and open when it is ready, the frame round the window, and a fake rim
// that stands in for the blades' edge while the iris is open. Touches fall through to the wheel. Closed
// and at rest, the iris is opaque: nothing of the wheel shows between the blades.

#include "platform/ui/View.h"
#include "menu/AnimationStopDelegate.h"

#include <array>
#include <memory>
#include <string>

namespace ui {
class ImageView;
}

// The end of each movement ("shutterDidOpen", "shutterDidClose") goes to the superview when it is an
// AnimationStopDelegate.
class ShutterView : public ui::View {
public:
    static constexpr int kBladeCount = 6;

    void initWithFrame(const graphics::Rect& rect) override;
    void initInfo() {}
    void initSubviews();

    void showIrises();
    void hideIrises();
    void showFakeRim();
    void hideFakeRim();
    void openShutter();
    void closeShutter();

    // The turn of blade k, in radians clockwise: closed or open.
    static double bladeAngle(int k, bool open);
    const std::shared_ptr<ui::ImageView>& blade(int k) const { return mIrisViews[std::size_t(k)]; }
    const std::shared_ptr<ui::ImageView>& fakeRim() const { return mFakeRimView; }
    // The plate under the point where the closed blades meet; shown only while they rest closed.
    const std::shared_ptr<ui::View>& centreCap() const { return mCentreCap; }

private:
    void move(const std::string& identifier, bool open);
    void updateCentreCap();

    std::array<std::shared_ptr<ui::ImageView>, kBladeCount> mIrisViews;
    std::shared_ptr<ui::ImageView> mFakeRimView;
    std::shared_ptr<ui::View> mCentreCap;
    bool mRestsClosed = true;
};
