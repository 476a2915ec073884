#pragma once
// The flashlight's screen, a flashlight seen from above: the strobe strip as its head (drag it to pick
// steady light, a strobe rate, SOS or Morse), the body with the brightness knob carrying the SOS key
// and the on/off slide switch with its status LED, and under the body the Morse panel (the message,
// its code on an LED screen, the transmit key), uncovered by sliding the body down. The light itself
// is FlashlightLight's; the screen shows it and passes the user's actions on.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextView.h"
#include "common/ToolView.h"
#include "tools/flashlight/FlashlightLight.h"
#include "tools/flashlight/StrobeStrip.h"

namespace ui {
class Button;
class ImageView;
class Label;
class PanGestureRecognizer;
class GestureRecognizer;
} // namespace ui
class MorseReadoutView;
class NinePatchImageView;
class StrobeConfigurationPageView;
class CustomAlertView;

class FlashlightView : public ToolView, public FlashlightLightDelegate, public ui::TextViewDelegate {
public:
    ~FlashlightView() override;

    void initWithFrame(const graphics::Rect& frame) override;
    void initSubviews() override;
    void layoutSubviews() override;
    void relayoutSubviews() override;
    void relayoutComponents();

    void pause() override;
    void resume() override;

    // --- the light's display ------------------------------------------------------------------------
    void updateStatusLed(bool on) override;
    void updateSwitchButtonState() override;
    void showAlert() override;
    void showUnavailableAlert() override;
    std::string morseText() override;
    void morseEvent(bool lightOn, bool newMorseCode, bool newCharacter) override;
    void morseStateChanged(bool on) override;

    // --- controls -----------------------------------------------------------------------------------
    void onToggleTorch();
    void onToggleSOS();
    void onToggleTransmit();
    void setStrobeConfig(int value, bool animated);
    // A drag of the strip ending on a value (what panningHead does at its end).
    void chooseStrobe(int value);
    void openMorseMode(bool open, double duration);
    // Moves the bubbles of the body's controls with the body.
    void relayoutHelp();
    void setKnobAngle(double degrees);
    void panningHead(ui::GestureRecognizer& recognizer);
    void panningBody(ui::GestureRecognizer& recognizer);
    void panningSwitchButton(ui::GestureRecognizer& recognizer);
    void touchBegan(const ui::Touch& touch) override;
    void touchMoved(const ui::Touch& touch) override;

    // The message: every change shows its code and enables the transmit key; a line break typed
    // (Return) gives up the keyboard instead, one pasted stays; the keyboard's double-space full stop
    // is refused; the placeholder stands over an empty message while it is not edited.
    void textViewDidChange(ui::TextView& view) override;
    bool textViewShouldChangeTextInRange(ui::TextView& view, ui::TextRange range, const std::string& text) override;
    void textViewDidBeginEditing(ui::TextView& view) override;
    void textViewDidEndEditing(ui::TextView& view) override;

    // --- what tests look at -------------------------------------------------------------------------
    const std::shared_ptr<FlashlightLight>& light() const { return mLight; }
    const strobe_strip::Geometry& strip() const { return mStrip; }
    const std::shared_ptr<ui::View>& headView() const { return mHeadView; }
    const std::shared_ptr<ui::View>& bodyView() const { return mBodyView; }
    const std::shared_ptr<ui::View>& edgeShade() const { return mEdgeShade; }
    const std::shared_ptr<ui::ImageView>& bodyShadowView() const { return mBodyShadowView; }
    // The grip pieces of an edge (0 left, 1 right): the top piece and the ribbed strip under it.
    const std::shared_ptr<ui::ImageView>& gripTop(int side) const { return mGripTopViews[side]; }
    const std::shared_ptr<ui::View>& gripStrip(int side) const { return mGripStripViews[side]; }
    const std::shared_ptr<ui::ImageView>& knobBackground() const { return mWheelBkgrView; }
    const std::shared_ptr<ui::ImageView>& knob() const { return mWheelView; }
    const std::shared_ptr<ui::Button>& switchButton() const { return mSwitchButton; }
    const std::shared_ptr<ui::Button>& sosButton() const { return mSOSButton; }
    const std::shared_ptr<ui::Button>& transmitButton() const { return mTransmitButton; }
    const std::shared_ptr<ui::TextView>& messageField() const { return mMorseTextField; }
    const std::shared_ptr<ui::Label>& messagePlaceholder() const { return mMorseTextHolder; }
    const std::shared_ptr<MorseReadoutView>& morseCodeView() const { return mMorseCodeView; }
    const std::shared_ptr<MorseReadoutView>& morseTextView() const { return mMorseTextView; }
    bool statusLedOn() const { return mStatusLedOn; }
    double knobDegrees() const { return mKnobDegrees; }
    double morseOffset() const { return mMorseOffset; }
    // The switch knob's y at rest on and off.
    double switchOnY() const;
    double switchOffY() const;

protected:
    std::vector<HelpBubble> helpBubbles() override;
    bool isRunning() const override { return false; }

private:
    std::shared_ptr<FlashlightView> self();
    void updateTransmitButtonState();

    std::shared_ptr<FlashlightLight> mLight;
    strobe_strip::Geometry mStrip;
    std::shared_ptr<ui::View> mHeadView;
    std::shared_ptr<StrobeConfigurationPageView> mPages[2];
    std::shared_ptr<NinePatchImageView> mMorsePanel;
    std::shared_ptr<NinePatchImageView> mTextScreen;
    std::shared_ptr<ui::View> mCodeScreen;
    std::shared_ptr<ui::TextView> mMorseTextField;
    std::shared_ptr<ui::Label> mMorseTextHolder;
    std::shared_ptr<MorseReadoutView> mMorseCodeView;
    std::shared_ptr<MorseReadoutView> mMorseTextView;
    std::shared_ptr<ui::Button> mTransmitButton;
    std::shared_ptr<ui::View> mBodyView;
    std::shared_ptr<ui::ImageView> mArrowView;
    std::shared_ptr<ui::ImageView> mWheelBkgrView;
    std::shared_ptr<ui::ImageView> mWheelView;
    std::shared_ptr<ui::Button> mSOSButton;
    std::shared_ptr<ui::ImageView> mSwitchBackgroundView;
    std::shared_ptr<ui::Button> mSwitchButton;
    std::shared_ptr<ui::ImageView> mStatusLed;
    std::shared_ptr<ui::View> mEdgeShade;
    // The shadows on the Morse panel: below the head, above the body (it follows the body), down both
    // sides; and the grips down the body's edges (top pieces, then the ribbed strips under them).
    std::shared_ptr<ui::ImageView> mHeadShadowView, mBodyShadowView, mSideShadowViews[2];
    std::shared_ptr<ui::ImageView> mGripTopViews[2];
    std::shared_ptr<ui::View> mGripStripViews[2];
    std::shared_ptr<CustomAlertView> mAlert;
    bool mStatusLedOn = false;
    double mKnobDegrees = 0;
    double mDownAngle = 0;
    bool mKnobTouch = false;
    double mMorseOffset = 0;
    double mStartPos = 0;
    int mPanningStrobe = 0;
    bool mBodyMoved = false;
    // The body's drag began on the switch knob: it is the switch's slide and moves nothing else.
    bool mSwitchSlide = false;
    int mMorseCodeCursor = 1;
    int mMorseTextCursor = 0;
    foundation::ObserverToken mPickerObserver;
};
