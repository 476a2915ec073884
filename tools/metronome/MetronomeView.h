#pragma once
// The metronome's screen: the BPM display and the lock, setlist and info buttons at the top; the main
// LED screen with the time signature, the subdivision and their lamps; the volume; the tempo wheel
// with the tap pad and the start/stop key under it. The beat is the engine's (MetronomeEngine): the
// lamps and the flash follow the ticks as they are heard. Opening a pop-up or the keypad suspends a
// playing metronome and closing it resumes it; while one is open nothing resumes it.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "common/NumpadView.h"
#include "common/ToolView.h"
#include "tools/metronome/MetronomeEngine.h"
#include "tools/metronome/MetronomeListView.h"
#include "tools/metronome/SetlistPanels.h"

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui
class DotHoleScreenView;
class LedScreenView;
class MetronomeFlashView;
class MetronomeVolumeControl;
class MetronomeWheelView;
class NoteGlyphView;
class TapView;

class MetronomeView : public ToolView,
                      public MetronomeEngineDelegate,
                      public MetronomeListViewDelegate,
                      public NumpadViewDelegate,
                      public SetlistPanelDelegate {
public:
    ~MetronomeView() override;

    void initWithFrame(const graphics::Rect& frame) override;
    void initInfo() override;
    void initImages() override;
    void initNotifications() override;
    void initSubviews() override;
    void layoutSubviews() override;
    void relayoutSubviews() override;

    // --- the beat ------------------------------------------------------------------------------------
    void startMetronome();
    void stopMetronome();
    void resetBeatState();
    void pause() override;
    void resume() override;
    void metronomeDidTick(const MetronomeCounters& counters, const MetronomeTempo& tempo,
                          double tickSeconds) override;
    bool isPlaying() const { return mIsPlaying; }
    // Whether a pop-up or the keypad is open (the beat stays suspended).
    bool hasPopup() const;

    // --- controls ------------------------------------------------------------------------------------
    void onStartStop();
    void onLock();
    void onSave();
    void onLoad();
    void openMeterListView();
    void openSubdivisionListView();
    void openLoadView();
    void openSaveView();
    void closePopup();
    void applyLockState(bool locked);
    void doModal(bool modal);
    void changeBPM();
    void loadFromList();
    void updateScreen();
    void updateMeterLabel();
    void updateSubdivisionButtonLabel();
    void changeNode();
    void layoutMeterNodes();
    void layoutLabels();
    void slideVolume();
    void onUpdateFlashState();
    // Upright (1) or upside down (2): the whole screen turns with the device; landscape is ignored.
    void onOrientationChanged(int orientation);
    void rotateViewToOrientation(int orientation, bool animated);
    void initFlashView();
    void removeFlashView();

    // --- keypad --------------------------------------------------------------------------------------
    void showNumpadView();
    void hideNumpadView();
    void numpadKeycode(NumpadView& numpad, const std::string& keycode) override;
    void numpadDidClosed() override;

    void metronomeListViewDidChangedValue(MetronomeListView& list, bool changed) override;
    void setlistPanelDidChangedValue(SetlistPanel& panel, bool changed) override;

    void touchEnded(const ui::Touch& touch) override;
    void touchBegan(const ui::Touch& touch) override;
    std::shared_ptr<ui::View> hitTest(graphics::Point point) override;

    // --- what tests look at --------------------------------------------------------------------------
    const std::shared_ptr<MetronomeEngine>& engine() const { return mEngine; }
    const std::shared_ptr<MetronomeWheelView>& wheelView() const { return mWheelView; }
    const std::shared_ptr<TapView>& tapView() const { return mTapButton; }
    const std::shared_ptr<ui::Button>& startStopButton() const { return mStartStopButton; }
    const std::shared_ptr<ui::Button>& lockButton() const { return mLockButton; }
    const std::shared_ptr<ui::Button>& saveButton() const { return mSaveButton; }
    const std::shared_ptr<ui::Button>& loadButton() const { return mLoadButton; }
    const std::shared_ptr<ui::Button>& subdivisionButton() const { return mSubdivisionButton; }
    const std::shared_ptr<DotHoleScreenView>& mainLedScreen() const { return mMainLedScreen; }
    const std::shared_ptr<LedScreenView>& ledFrameView() const { return mLedFrameView; }
    const std::shared_ptr<MetronomeFlashView>& flashView() const { return mFlashView; }
    const std::shared_ptr<ui::View>& popup() const { return mPopup; }
    const std::shared_ptr<NumpadView>& numpad() const { return mNumpadView; }
    std::string bpmText() const;
    // The BPM display's label of the tempo (1) and of the unit (0).
    const std::shared_ptr<ui::Label>& bpmLabel(int index) const { return mLabelArray[std::size_t(index)]; }
    std::string meterText() const;
    // Which beat and sub-beat lamps are lit now.
    std::vector<bool> beatLamps() const;
    std::vector<bool> subBeatLamps() const;

protected:
    std::vector<HelpBubble> helpBubbles() override;

private:
    std::shared_ptr<MetronomeView> self();
    std::shared_ptr<ui::Button> imageButton(const std::string& picture, void (MetronomeView::*operation)());
    void setLamp(ui::ImageView& lamp, bool beatRow, int index, bool lit);
    void showLampsLive();
    void blink(ui::ImageView& lamp, double seconds);
    void flash(const MetronomeFlash& flash);
    void openPopup(std::shared_ptr<ui::View> popup);
    void keepStillArtwork();
    void keepControlsLive(bool live);

    std::shared_ptr<MetronomeEngine> mEngine;
    bool mIsPlaying = false;
    bool mCacheFlashEnable = true;
    bool mCacheFlashOnFirstBeat = true;
    int mBPM = 120;
    int mLastBPM = 120;
    int mTypedBPM = 120;
    bool mIsVirginEdit = false;

    graphics::Image mBlueDimmedImage, mBlueGlowedImage, mOrangeDimmedImage, mOrangeGlowedImage;
    std::array<std::shared_ptr<ui::ImageView>, kMetronomeBeatLamps> mNodeBlue;
    std::array<std::shared_ptr<ui::ImageView>, kMetronomeSubBeatLamps> mNodeOrange;
    std::array<bool, kMetronomeBeatLamps> mBeatLit{};
    std::array<bool, kMetronomeSubBeatLamps> mSubBeatLit{};
    std::array<std::shared_ptr<ui::ImageView>, 2> mBlinkNodeView;
    std::array<std::shared_ptr<ui::Label>, 2> mMeterLabel;
    std::array<std::shared_ptr<ui::Label>, 2> mLabelArray;
    std::shared_ptr<NoteGlyphView> mSubdivisionLabel;
    std::shared_ptr<NoteGlyphView> mSubdivisionButtonLabel;
    std::shared_ptr<ui::Label> mNoticeLabel;
    std::shared_ptr<ui::Button> mStartStopButton, mLockButton, mSaveButton, mLoadButton, mSubdivisionButton;
    std::shared_ptr<DotHoleScreenView> mMainLedScreen;
    std::shared_ptr<LedScreenView> mLedFrameView;
    std::shared_ptr<MetronomeWheelView> mWheelView;
    std::shared_ptr<TapView> mTapButton;
    std::shared_ptr<MetronomeVolumeControl> mVolumeControl;
    std::shared_ptr<MetronomeFlashView> mFlashView;
    std::shared_ptr<NumpadView> mNumpadView;
    std::shared_ptr<ui::View> mPopup;

    foundation::ObserverToken mTempoObserver, mFlashObserver, mPickerObserver, mOrientationObserver;
    bool mGeneratingOrientation = false;
    // Whether the keys, the volume and the wheel are drawn live over the plate's picture, and when a
    // finger last came down on the screen.
    bool mControlsLive = false;
    double mTouchedAt = 0;
};
