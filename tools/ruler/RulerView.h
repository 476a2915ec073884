#pragma once
// The ruler's screen: an endless strip of scale pages in physical units laid along the long side of
// the device, a hand whose dashed line marks the measured length, and two LED read-outs of that
// length in the primary and the secondary unit. The hand is dragged (ticking at each step of the snap
// unit, jumping between marks when snapping is on) or placed by typing a length on the keypad; the
// buttons swap the units, flip the ruler's direction, return it to its first page and lock it.
//
// The screen is landscape-shaped and turned into the portrait window. Lengths are page x W + the
// hand's distance from the zero edge (its x, or W - x when the ruler is flipped).

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/KeypadEntry.h"
#include "common/NumpadView.h"
#include "common/ToolView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ScrollView.h"

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui
class LedScreenView;
class LineView;
class RulerImageView;

class RulerView : public ToolView, public ui::ScrollViewDelegate, public NumpadViewDelegate {
public:
    // Takes the portrait screen's frame and lays itself across it.
    void initWithFrame(const graphics::Rect& frame) override;
    void initInfo() override;
    void initSubviews() override;
    // Turns the landscape screen into the window for a device orientation: 3 and 4 turn it a quarter
    // turn either way, others leave it.
    void rotateViewToOrientation(int orientation, bool animated);
    void relayoutSubviews() override;

    // --- paging -------------------------------------------------------------------------------------
    void preparePagesWithIndex(int page);
    void clearPagesWithIndex(int page);
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // --- read-outs ----------------------------------------------------------------------------------
    std::string readoutText(int unit) const;
    void setTextLabels();
    void layoutLabels();
    void updateSettingsChanged();

    // --- buttons ------------------------------------------------------------------------------------
    void onVSwitch();
    void onHSwitch();
    void onReset();
    void onToogleLock();

    // --- touches ------------------------------------------------------------------------------------
    void touchBegan(const ui::Touch& touch) override;
    void touchMoved(const ui::Touch& touch) override;
    void touchEnded(const ui::Touch& touch) override;

    // --- typed lengths ------------------------------------------------------------------------------
    bool showNumpadView();
    bool hideNumpadView();
    void numpadDidClosed() override;
    void numpadKeycode(NumpadView& numpad, const std::string& key) override;
    void beginEditting();
    void endEditing();
    void endEditingLength();

    // --- state, for tests and the help ------------------------------------------------------------------
    int currentPage() const { return mCurrentPage; }
    graphics::Point currentPoint() const { return mCurrentPoint; }
    double pointsPerInch() const { return mPointsPerInch; }
    double pageWidth() const;
    // The measured length in points.
    double measuredLength() const;
    bool isEditing() const { return mEntry.isEditing(); }
    bool editsPrimary() const { return mEditPrimary; }
    const std::shared_ptr<ui::ImageView>& handView() const { return mHandView; }
    const std::shared_ptr<LineView>& lineView() const { return mLineView; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return mScrollView; }
    const std::shared_ptr<NumpadView>& numpadView() const { return mNumpadView; }
    const std::shared_ptr<ui::Label>& valueLabel(int readout) const { return mLabelArray[readout][0]; }
    const std::shared_ptr<ui::Label>& unitLabel(int readout) const { return mLabelArray[readout][1]; }
    const std::shared_ptr<LedScreenView>& ledFrame(int readout) const { return mLedFrameView[readout]; }
    const std::array<std::shared_ptr<ui::Button>, 3>& functionButtons() const { return mFunctionButton; }
    const std::shared_ptr<ui::Button>& lockButton() const { return mLockButton; }
    std::shared_ptr<RulerImageView> pageView(int page) const;
    int rulerTop() const { return mRulerTop; }
    int rulerHeight() const { return mRulerHeight; }

protected:
    std::vector<HelpBubble> helpBubbles() override;

private:
    void placeHand(double x, bool animated);
    void relayoutHelp();
    graphics::Rect inLayout(const ui::View& view) const;
    void setLockImage(bool locked);
    void playTick(float volume);

    std::array<std::shared_ptr<ui::Button>, 3> mFunctionButton;
    std::shared_ptr<ui::Button> mLockButton;
    std::shared_ptr<LineView> mLineView;
    std::shared_ptr<ui::ScrollView> mScrollView;
    int mCurrentPage = 0;
    std::shared_ptr<ui::ImageView> mHandView;
    graphics::Point mCurrentPoint;
    std::array<std::shared_ptr<LedScreenView>, 2> mLedFrameView;
    std::array<std::array<std::shared_ptr<ui::Label>, 2>, 2> mLabelArray;
    bool mByPassScrollDidStop = false;
    std::shared_ptr<NumpadView> mNumpadView;
    // The length being typed while a read-out is edited.
    KeypadEntry mEntry;
    bool mEditPrimary = true;
    double mLastPoint = 0;
    double mPointsPerInch = 163;
    int mRulerTop = 0;
    int mRulerHeight = 0;
    foundation::ObserverToken mPickerObserver;
    foundation::ObserverToken mOrientationObserver;
};
