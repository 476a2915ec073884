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
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/KeypadToolView.h"
#include "common/SettingsStore.h"
#include "platform/ui/ScrollView.h"

namespace foundation {
class Dictionary;
} // namespace foundation
namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui
class LedScreenView;
class LineView;
class RulerHandView;
class RulerImageView;

class RulerView : public KeypadToolView, public ui::ScrollViewDelegate {
public:
    void initInfo() override;
    void initSubviews() override;
    void relayoutSubviews() override;

    // --- paging -------------------------------------------------------------------------------------
    void preparePagesWithIndex(int page);
    void clearPagesWithIndex(int page);
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // --- read-outs ----------------------------------------------------------------------------------
    std::string readoutText(int unit) const;
    void setTextLabels();
    void layoutLabels() override;
    void updateSettingsChanged() override;

    // --- buttons ------------------------------------------------------------------------------------
    void onVSwitch();
    void onHSwitch();
    void onReset();
    void onToogleLock();

    // --- touches ------------------------------------------------------------------------------------
    void touchBegan(const ui::Touch& touch) override;
    void touchMoved(const ui::Touch& touch) override;
    void touchEnded(const ui::Touch& touch) override;
    void touchCancelled(const ui::Touch& touch) override;

    // --- state, for tests and the help ------------------------------------------------------------------
    int currentPage() const { return mCurrentPage; }
    graphics::Point currentPoint() const { return mCurrentPoint; }
    double pointsPerInch() const { return mPointsPerInch; }
    double pageWidth() const;
    // The measured length in points.
    double measuredLength() const;
    bool editsPrimary() const { return mEditPrimary; }
    std::shared_ptr<ui::ImageView> handView() const;
    const std::shared_ptr<LineView>& lineView() const { return mLineView; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return mScrollView; }
    const std::shared_ptr<ui::Label>& valueLabel(int readout) const override {
        return mLabelArray[readout][0];
    }
    const std::shared_ptr<ui::Label>& unitLabel(int readout) const { return mLabelArray[readout][1]; }
    const std::shared_ptr<LedScreenView>& ledFrame(int readout) const { return mLedFrameView[readout]; }
    const std::array<std::shared_ptr<ui::Button>, 3>& functionButtons() const { return mFunctionButton; }
    std::shared_ptr<RulerImageView> pageView(int page) const;
    int rulerTop() const { return mRulerTop; }
    int rulerHeight() const { return mRulerHeight; }

protected:
    std::vector<HelpBubble> helpBubbles() override;
    // --- typed lengths ------------------------------------------------------------------------------
    std::shared_ptr<NumpadView> makeNumpadView() override;
    int editedUnit() const override;
    bool appendKey(std::string& text, bool& firstInput, const std::string& key, int unit) const override;
    void showReadouts() override { setTextLabels(); }
    void endEditingValue() override;
    std::vector<int> movingHelpBubbles() const override { return {9981}; }

private:
    // The settings that the screen reads at each step of a drag, read once and kept while the settings
    // store holds what they were read from: a change made anywhere (the settings screen, a picker, a
    // button here) reaches the next step.
    struct Settings {
        int primaryUnit = 0;
        int secondaryUnit = 0;
        int snapUnit = 0;
        // Snapping is on and its unit is one of the two shown.
        bool snapping = false;
        // The step of the snap unit that the hand's ticks (or, snapping, its jumps) follow.
        double step = 0;
        bool flipped = false;
        bool locked = false;
        // The help is shown: its bubble on the hand follows the hand.
        bool help = false;
    };
    const Settings& settings() const;
    // Keeps the hand's place in the settings; the kept settings stay, as it is none of them.
    void storeHandX(double x);

    // Lays the read-outs out (layoutLabels), setting their values first when given.
    void layoutReadouts(const std::array<std::string, 2>* values);
    void placeHand(double x, bool animated);
    // The box the hand's artwork takes in the layout (the hand's view holds only its lit part).
    graphics::Rect handInLayout() const;
    // Lets the window's copy beneath the dragged hand go.
    void releaseBackdrop();
    void setLockImage(bool locked);

    std::array<std::shared_ptr<ui::Button>, 3> mFunctionButton;
    std::shared_ptr<LineView> mLineView;
    std::shared_ptr<ui::ScrollView> mScrollView;
    int mCurrentPage = 0;
    std::shared_ptr<RulerHandView> mHandView;
    graphics::Point mCurrentPoint;
    std::array<std::shared_ptr<LedScreenView>, 2> mLedFrameView;
    std::array<std::array<std::shared_ptr<ui::Label>, 2>, 2> mLabelArray;
    // The value each read-out was last laid out with.
    std::array<std::string, 2> mLaidValues;
    // The unit each read-out was last laid out with, and the right edge it was set against.
    std::array<std::string, 2> mLaidUnits;
    std::array<double, 2> mLaidUnitRight{-1, -1};
    bool mByPassScrollDidStop = false;
    double mLastPoint = 0;
    double mPointsPerInch = 163;
    mutable Settings mSettings;
    mutable SettingsWatch mSettingsWatch;
    int mRulerTop = 0;
    int mRulerHeight = 0;
};
