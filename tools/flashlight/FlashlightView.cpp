/*
 * Builds and runs the flashlight screen: a head holding the strobe strip, a body with the
 * brightness knob, the SOS key, the on/off switch and the grips, and a Morse panel under the body
 * that opens when the body slides down. The view owns a FlashlightLight and is its delegate. It
 * turns gestures into mode and switch changes, and takes back the LED, the switch position, alerts
 * and transmission progress. layoutSubviews places everything from image sizes and dimension keys
 * and derives mMorseOffset, the open body's top. relayoutComponents then keeps the info button and
 * the body shadow on the body as it moves. mStartPos is shared by the three pan handlers, while
 * mKnobTouch and mDownAngle carry a knob turn from touchBegan to touchMoved.
 */
#include "tools/flashlight/FlashlightView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Touch.h"
#include "common/ButtonExtensions.h"
#include "common/CS_Extensions.h"
#include "common/CustomAlertView.h"
#include "common/Dimens.h"
#include "common/DrawBlock.h"
#include "common/GlobalInfo.h"
#include "common/HoleScreenView.h"
#include "common/NinePatchImageView.h"
#include "common/NotificationNames.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "common/UIBorderView.h"
#include "common/UICustomTextField.h"
#include "common/UIDeviceHardware.h"
#include "common/WeakCall.h"
#include "tools/flashlight/BrightnessKnob.h"
#include "tools/flashlight/FlashlightSettings.h"
#include "tools/flashlight/MorseReadoutView.h"
#include "tools/flashlight/StrobeConfigurationPageView.h"

using graphics::Point;
using graphics::Rect;

namespace {

constexpr double kPi = std::numbers::pi;

std::string tr(const char* key) {
    return foundation::localizedString(key);
}

std::string upper(std::string text) {
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A picture repeated over the view's bounds from its top left corner: the grips' ribbed strips.
class FlashlightPatternView final : public ui::View {
public:
    void setPattern(graphics::Image image) {
        mPattern = std::move(image);
        // drawRect paints from mPattern, so a new picture needs a redraw.
        setNeedsDisplay();
    }
    void drawRect(graphics::Context& context, const Rect&) override {
        CS_Extensions::drawWithPatternBitmap(context, mPattern, bounds());
    }

private:
    graphics::Image mPattern;
};

double angleFromPoint(Point p, Point centre) {
    // Gives the clockwise angle from straight up, with screen y growing downward. A point above
    // the centre gives 0, one to the right gives π/2, one below gives π, and one to the left gives
    // -π/2, moved into [0, 2π) as 3π/2.
    double a = std::atan2(p.x - centre.x, -(p.y - centre.y));
    return a < 0 ? a + 2 * kPi : a;
}

} // namespace

FlashlightView::~FlashlightView() {
    // The transmitter and the torch are let go of with the light (FlashlightLight's destructor).
    if (mLight)
        mLight->setDelegate({});
}

std::shared_ptr<FlashlightView> FlashlightView::self() {
    // Valid only once the view is held by a shared_ptr, as shared_from_this requires.
    // initWithFrame uses it for the delegate and every callback.
    return std::static_pointer_cast<FlashlightView>(shared_from_this());
}

void FlashlightView::initWithFrame(const Rect& frame) {
    ToolView::initWithFrame(frame);
    setBackgroundColor(graphics::Color(32 / 255.0, 32 / 255.0, 32 / 255.0));
    mPickerObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        kNotifyCloseUnitPicker, [](const foundation::Notification&) {});
    mLight = FlashlightLight::create();
    // The view becomes the light's delegate before any subview exists. The callbacks check their
    // subviews (mSwitchButton, mTransmitButton) before using them.
    mLight->setDelegate(std::static_pointer_cast<FlashlightLightDelegate>(self()));
    initSubviews();
    // The knob angle is stored before the first layout, and layoutSubviews applies it to the knob
    // image.
    setKnobAngle(brightness_knob::angleForBrightness(settingValue(kFlashlightBrightness)));
    relayoutSubviews();
    // A device without a torch is told after 1.5 s. The weak pointer keeps a closed screen from
    // showing the alert.
    if (!mLight->torchSupported()) {
        std::weak_ptr<FlashlightView> weak = self();
        foundation::RunLoop::main().callAfter(1.5, [weak] {
            if (auto view = weak.lock())
                view->showAlert();
        });
    }
}

void FlashlightView::initSubviews() {
    // The order of addSubview sets the stacking: the panel at the bottom, then the transmit key,
    // the body shadow, the head and the body. The head is raised above the body later, and the
    // edge shade and info button go on top last.
    mLayoutView = ui::View::create();
    mLayoutView->setBackgroundColor(std::nullopt);
    mLayoutView->setClipsToBounds(true);
    addSubview(mLayoutView);
    const double W = bounds().width();
    const auto headImage = CS_Extensions::imageWithName("flashlight_head.png");
    // The page width comes from the head picture, held to at least 1 so the strip's arithmetic
    // never works with a zero page.
    mStrip = {W, std::max(1.0, headImage.size().width)};
    const double headHeight = headImage.size().height;

    // The Morse panel, under the body.
    mMorsePanel = ui::View::create<NinePatchImageView>();
    mMorsePanel->setImageName("flashlight_morse_background.png");
    mLayoutView->addSubview(mMorsePanel);
    mTextScreen = ui::View::create<NinePatchImageView>();
    mTextScreen->setImageName("flashlight_morse_text_screen.png");
    mTextScreen->setUserInteractionEnabled(true);
    mMorsePanel->addSubview(mTextScreen);
    // Letters in a face that has them; the LED digits keep to the code.
    const graphics::Font messageFont("EurostileLT", dimensFloat("FLASHLIGHT_MORSE_TEXT_FONT_SIZE"));
    mMorseTextField = ui::View::create<ui::TextView>();
    mMorseTextField->setFont(messageFont);
    mMorseTextField->setTextColor(MorseReadoutView::bright());
    mMorseTextField->setBackgroundColor(std::nullopt);
    // As the field's delegate, the view keeps the code readout, the placeholder and the transmit
    // key in step with the text.
    mMorseTextField->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self()));
    mTextScreen->addSubview(mMorseTextField);
    mMorseTextHolder = ui::View::create<ui::Label>();
    mMorseTextHolder->setText(tr("Tap here to edit"));
    mMorseTextHolder->setFont(messageFont);
    mMorseTextHolder->setTextColor(MorseReadoutView::bright());
    mMorseTextHolder->setAlpha(0.5);
    mMorseTextHolder->setBackgroundColor(std::nullopt);
    mMorseTextHolder->setUserInteractionEnabled(false);
    mTextScreen->addSubview(mMorseTextHolder);
    // The message as it is sent, over the field while a transmission runs, laid out as the field lays
    // it out.
    mMorseTextView = ui::View::create<MorseReadoutView>();
    mMorseTextView->setBackgroundColor(std::nullopt);
    mMorseTextView->setFont(messageFont);
    // The readout uses the text view's own insets so its glyphs sit exactly over the field's.
    mMorseTextView->setTextInsets(ui::TextView::kTextInsetX, ui::TextView::kTextInsetY);
    mMorseTextView->setUserInteractionEnabled(false);
    mMorseTextView->setHidden(true);
    mTextScreen->addSubview(mMorseTextView);
    mCodeScreen = ui::View::create<LedScreenView>();
    mMorsePanel->addSubview(mCodeScreen);
    mMorseCodeView = ui::View::create<MorseReadoutView>();
    mMorseCodeView->setBackgroundColor(std::nullopt);
    mMorseCodeView->setFont(graphics::Font(gDigitFontName, dimensFloat("FLASHLIGHT_MORSE_CODE_FONT_SIZE")));
    mMorseCodeView->setDrawsCodeAsLamps(true);
    mMorseCodeView->setUserInteractionEnabled(false);
    mCodeScreen->addSubview(mMorseCodeView);
    mTransmitButton = ui::View::create<ui::Button>();
    const auto transmitImage = CS_Extensions::imageWithName("flashlight_morse_button_transmit.png");
    Extensions::setBackgroundImage(*mTransmitButton, transmitImage);
    mTransmitButton->titleLabel()->setFont(
        graphics::Font("EurostileLT-Demi", dimensFloat("FLASHLIGHT_TRANSMIT_BUTTON_FONT_SIZE")));
    mTransmitButton->setTitleColor(graphics::Color::white());
    mTransmitButton->setTitleColor(graphics::Color(0.75, 0.75, 0.75), ui::ControlStateDisabled);
    mTransmitButton->setTitle(upper(tr("Transmit")));
    // Disabled until the field holds text. updateTransmitButtonState keeps it in step.
    mTransmitButton->setEnabled(false);
    mTransmitButton->addTarget(ui::ControlEventTouchUpInside, weakCall(self(), &FlashlightView::onToggleTransmit));
    mLayoutView->addSubview(mTransmitButton);

    // The shadows the head, the body and the case's sides cast on the panel.
    const auto shadow = CS_Extensions::imageWithName("flashlight_morse_shadow.png");
    auto shadowView = [](const graphics::Image& image) {
        auto view = ui::ImageView::createWithImage(image);
        view->setUserInteractionEnabled(false);
        return view;
    };
    // One shadow picture serves all four: turned 90° each way for the panel's sides, and flipped
    // upside down for the body's top edge.
    mHeadShadowView = shadowView(shadow);
    mMorsePanel->addSubview(mHeadShadowView);
    mSideShadowViews[0] = shadowView(CS_Extensions::imageRotatedByDegrees(shadow, 90));
    mSideShadowViews[1] = shadowView(CS_Extensions::imageRotatedByDegrees(shadow, -90));
    for (const auto& side : mSideShadowViews)
        mMorsePanel->addSubview(side);
    // The body shadow lives in the layout view rather than the panel, because relayoutComponents
    // moves it with the body.
    mBodyShadowView = shadowView(CS_Extensions::imageByVFlipping(shadow));
    mLayoutView->addSubview(mBodyShadowView);

    // The head: two pages of the strip.
    mHeadView = ui::View::create();
    mHeadView->setBackgroundColor(std::nullopt);
    // The head is two strip pages wide. Its x position, set through mStrip, chooses what shows
    // under the window.
    const double page = mStrip.pageWidth();
    mHeadView->setFrame({0, 0, 2 * page, headHeight});
    for (int i = 0; i < 2; ++i) {
        mPages[i] = ui::View::create<StrobeConfigurationPageView>();
        mPages[i]->setFrame({i * page, 0, page, headHeight});
        mPages[i]->setTag(i + 1);
        // The pages take no touches, so pans on them reach the head's recogniser.
        mPages[i]->setUserInteractionEnabled(false);
        mHeadView->addSubview(mPages[i]);
    }
    std::weak_ptr<FlashlightView> weak = self();
    mHeadView->addGestureRecognizer(ui::PanGestureRecognizer::create([weak](ui::GestureRecognizer& g) {
        if (auto view = weak.lock())
            view->panningHead(g);
    }));
    mLayoutView->addSubview(mHeadView);
    // Puts the strip at the light's current mode with no animation or click.
    setStrobeConfig(mLight->strobe(), false);

    // The body.
    auto body = ui::View::create<NinePatchImageView>();
    body->setImageName("flashlight_body.png");
    body->setUserInteractionEnabled(true);
    mBodyView = body;
    mBodyView->addGestureRecognizer(ui::PanGestureRecognizer::create([weak](ui::GestureRecognizer& g) {
        if (auto view = weak.lock())
            view->panningBody(g);
    }));
    mLayoutView->addSubview(mBodyView);
    // The grips down both edges of the body, the right one the mirror of the left.
    for (int side = 0; side < 2; ++side) {
        auto top = CS_Extensions::imageWithName("flashlight_handle_top.png");
        auto rib = CS_Extensions::imageWithName("flashlight_handle_bottom.png");
        if (side == 1) {
            top = CS_Extensions::imageByHFlipping(top);
            rib = CS_Extensions::imageByHFlipping(rib);
        }
        mGripTopViews[side] = ui::ImageView::createWithImage(top);
        mGripTopViews[side]->setUserInteractionEnabled(false);
        mBodyView->addSubview(mGripTopViews[side]);
        auto strip = ui::View::create<FlashlightPatternView>();
        strip->setPattern(rib);
        strip->setBackgroundColor(std::nullopt);
        strip->setUserInteractionEnabled(false);
        mGripStripViews[side] = strip;
        mBodyView->addSubview(strip);
    }
    mArrowView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("flashlight_arrow.png"));
    mBodyView->addSubview(mArrowView);
    mWheelBkgrView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("flashlight_knob_bkg.png"));
    mWheelBkgrView->setUserInteractionEnabled(true);
    mBodyView->addSubview(mWheelBkgrView);
    mWheelView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("flashlight_knob.png"));
    mWheelView->setUserInteractionEnabled(false);
    mWheelBkgrView->addSubview(mWheelView);
    mSOSButton = ui::View::create<ui::Button>();
    const auto sos = CS_Extensions::imageWithName("flashlight_button_sos.png");
    Extensions::setBackgroundImage(*mSOSButton, sos);
    // Half the picture's height: the picture holds the button's two states stacked.
    mSOSButton->setFrame({0, 0, sos.size().width, sos.size().height / 2});
    mSOSButton->addTarget(ui::ControlEventTouchUpInside, weakCall(self(), &FlashlightView::onToggleSOS));
    mWheelBkgrView->addSubview(mSOSButton);
    mSwitchBackgroundView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("flashlight_switch_bkg.png"));
    mSwitchBackgroundView->setUserInteractionEnabled(true);
    mBodyView->addSubview(mSwitchBackgroundView);
    mSwitchButton = ui::View::create<ui::Button>();
    const auto knob = CS_Extensions::imageWithName("flashlight_switch_button.png");
    Extensions::setBackgroundImage(*mSwitchButton, knob);
    mSwitchButton->setFrame({0, 0, knob.size().width, knob.size().height / 2});
    mSwitchButton->addTarget(ui::ControlEventTouchUpInside, weakCall(self(), &FlashlightView::onToggleTorch));
    // The switch takes both a tap (toggle) and a pan (slide). panningBody ignores pans that start
    // on it.
    mSwitchButton->addGestureRecognizer(ui::PanGestureRecognizer::create([weak](ui::GestureRecognizer& g) {
        if (auto view = weak.lock())
            view->panningSwitchButton(g);
    }));
    mSwitchBackgroundView->addSubview(mSwitchButton);
    mStatusLed = ui::ImageView::createWithImage(CS_Extensions::imageWithName("flashlight_switch_led_off.png"));
    mStatusLed->setUserInteractionEnabled(false);
    // The LED is a child of the switch, so it rides along as the switch slides.
    mSwitchButton->addSubview(mStatusLed);

    // With the head raised, the body and the shadows slide under it as the panel opens.
    mLayoutView->bringSubviewToFront(mHeadView.get());

    // The case's rounded sides: darker towards both edges, over everything, drawn once.
    mEdgeShade = ui::View::create();
    mEdgeShade->setBackgroundColor(std::nullopt);
    mEdgeShade->setUserInteractionEnabled(false);
    // Falls back to the view's bounds while the layout view has no width yet. layoutSubviews sets
    // the final frame.
    mEdgeShade->setFrame(mLayoutView->bounds().size.width > 0 ? mLayoutView->bounds() : bounds());
    mLayoutView->addSubview(mEdgeShade);
    // Drawn once. The left half fades from translucent grey at the edge to clear in the middle,
    // and the right half mirrors it. With a width of 320, each half is 160 wide.
    DrawBlock::drawInsideWithResult(*mEdgeShade, [](graphics::Context& context, const Rect& r) {
        const graphics::Color grey(64 / 255.0, 64 / 255.0, 64 / 255.0, 0.45);
        const graphics::Color clear(64 / 255.0, 64 / 255.0, 64 / 255.0, 0);
        const double half = r.width() / 2;
        fillLinearGradient(context, {r.minX(), r.minY(), half, r.height()}, grey, clear, true);
        fillLinearGradient(context, {r.minX() + half, r.minY(), r.width() - half, r.height()}, clear,
                                          grey, true);
    });

    mLayoutView->addSubview(makeInfoButton());
}

void FlashlightView::layoutSubviews() {
    ToolView::layoutSubviews();
    // Layout can run before initSubviews has made anything, and then there is nothing to place.
    if (!mLayoutView)
        return;
    const Rect b = bounds();
    mLayoutView->setFrame(b);
    const double W = b.width(), H = b.height();
    const double headHeight = mHeadView->frame().height();

    // The Morse panel.
    const double margin = dimensInt("FLASHLIGHT_TEXT_VIEW_VMARGIN");
    const double space = dimensInt("FLASHLIGHT_MORSE_VIEW_SPACE");
    const bool six = UIDeviceHardware::isIphone6x();
    const double textHeight = dimensInt(six ? "FLASHLIGHT_TEXT_VIEW_BKGR_HEIGHT_IPHONE6X" : "FLASHLIGHT_TEXT_VIEW_BKGR_HEIGHT");
    const double codeHeight = dimensInt(six ? "FLASHLIGHT_MORSE_VIEW_BKGR_HEIGHT_IPHONE6X" : "FLASHLIGHT_MORSE_VIEW_BKGR_HEIGHT");
    mMorsePanel->setFrame({3, 0, W - 6, H});
    const double pw = W - 6;
    mTextScreen->setFrame({margin, headHeight + space, pw - 2 * margin, textHeight});
    mCodeScreen->setFrame({margin, mTextScreen->frame().maxY() + space, pw - 2 * margin, codeHeight});
    // The first two content sizes serve as the horizontal and vertical insets of both the text and
    // code screens.
    const auto sizes = std::static_pointer_cast<LedScreenView>(mCodeScreen)->getContentSizes();
    const double cs[] = {sizes[0], sizes[1], sizes[2], sizes[3]};
    mMorseTextField->setFrame(mTextScreen->bounds().insetBy(cs[0], cs[1]));
    const auto field = mMorseTextField->frame();
    mMorseTextView->setFrame(field);
    // One line tall, at the field's text insets, so the placeholder sits where the first typed
    // character would appear.
    const double line = mMorseTextHolder->font().lineHeight();
    mMorseTextHolder->setFrame({field.minX() + ui::TextView::kTextInsetX, field.minY() + ui::TextView::kTextInsetY,
                                field.width() - 2 * ui::TextView::kTextInsetX, line});
    mMorseCodeView->setFrame(mCodeScreen->bounds().insetBy(cs[0], cs[1]));
    const auto transmit = CS_Extensions::imageWithName("flashlight_morse_button_transmit.png").size();
    // The key is as wide as its picture, or as its title with four spaces of padding if that is
    // wider, so a long translation still fits.
    const double titleWidth =
        graphics::measureText(mTransmitButton->titleForState(ui::ControlStateNormal) + "    ", mTransmitButton->titleLabel()->font()).width;
    const double tw = std::max(transmit.width, titleWidth);
    mTransmitButton->setFrame({(W - tw) / 2, mCodeScreen->frame().maxY() + space, tw, transmit.height / 2});
    // The body's top when the panel is open: one space below the transmit key, truncated to a
    // whole number.
    mMorseOffset = std::trunc(space + mTransmitButton->frame().maxY());

    // The body, at rest closed or open.
    const double bodyY = std::clamp(mBodyView->frame().minY(), headHeight, mMorseOffset);
    mBodyView->setFrame({0, mBodyMoved ? bodyY : headHeight, W, H - headHeight});
    const double bodyHeight = H - headHeight;
    const auto arrow = mArrowView->image().image.size();
    // The terms in half the height cancel out, so the arrow's top is always at 5.
    mArrowView->setFrame({(W - arrow.width) / 2, 5 - arrow.height / 2 + arrow.height / 2, arrow.width, arrow.height});
    const auto knobBkg = mWheelBkgrView->image().image.size();
    const auto track = mSwitchBackgroundView->image().image.size();
    // Splits the body's spare height into three equal gaps: arrow to knob, knob to switch, and
    // below the switch. With a body of 400, an arrow ending at 30, a knob of 150 and a track of
    // 100, each gap is 40.
    const double g = (bodyHeight - mArrowView->frame().maxY() - knobBkg.height - track.height) / 3;
    mWheelBkgrView->setFrame({(W - knobBkg.width) / 2, mArrowView->frame().maxY() + g, knobBkg.width, knobBkg.height});
    const auto knobSize = mWheelView->image().image.size();
    // The rotation is cleared while the frame is set and applied again afterwards, so the frame is
    // that of the unrotated knob.
    mWheelView->setTransform(graphics::AffineTransform::identity());
    mWheelView->setFrame({(knobBkg.width - knobSize.width) / 2, (knobBkg.height - knobSize.height) / 2, knobSize.width,
                          knobSize.height});
    mWheelView->setTransform(graphics::AffineTransform::rotation(mKnobDegrees * kPi / 180));
    const auto sos = mSOSButton->frame().size;
    mSOSButton->setFrame({(knobBkg.width - sos.width) / 2, (knobBkg.height - sos.height) / 2, sos.width, sos.height});
    mSwitchBackgroundView->setFrame({(W - track.width) / 2, mWheelBkgrView->frame().maxY() + g, track.width, track.height});
    const auto sw = mSwitchButton->frame().size;
    // Truncated to an int like the inset in switchOnY, so the switch's x matches the spacing used
    // for its ends.
    const int inset = int(track.width - sw.width) / 2;
    mSwitchButton->setFrame({double(inset), mLight->torchOn() ? switchOnY() : switchOffY(), sw.width, sw.height});
    // The grips: the top pieces at y 80 on both edges, the ribbed strips from under them to the bottom.
    for (int side = 0; side < 2; ++side) {
        const auto top = mGripTopViews[side]->image().image.size();
        const double x = side == 0 ? 0 : W - top.width;
        mGripTopViews[side]->setFrame({x, 80, top.width, top.height});
        mGripStripViews[side]->setFrame({x, 80 + top.height, top.width, std::max(0.0, bodyHeight - 80 - top.height)});
    }
    // The panel's shadows: under the head, down both sides.
    const auto shade = mHeadShadowView->image().image.size();
    mHeadShadowView->setFrame({0, headHeight, pw, shade.height});
    // The side shadows are the picture turned a quarter turn, so their width is the picture's
    // height.
    mSideShadowViews[0]->setFrame({0, headHeight, shade.height, H - headHeight});
    mSideShadowViews[1]->setFrame({pw - shade.height, headHeight, shade.height, H - headHeight});
    mEdgeShade->setFrame(mLayoutView->bounds());
    const auto led = mStatusLed->image().image.size();
    // The LED is centred across the switch, with its top at 12% of the switch's height but never
    // above 2.
    mStatusLed->setFrame({(sw.width - led.width) / 2, std::max(2.0, sw.height * 0.12), led.width, led.height});
    // The info button and the body shadow depend on the body frame set above.
    relayoutComponents();
}

double FlashlightView::switchOnY() const {
    // i is half the slack between track and switch widths, truncated. For a track 60 wide and a
    // switch 50 wide, i is 5, so "on" is at y 10, the top of the travel.
    const double i = int(mSwitchBackgroundView->frame().width() - mSwitchButton->frame().width()) / 2;
    return 2 * i;
}

double FlashlightView::switchOffY() const {
    const double i = int(mSwitchBackgroundView->frame().width() - mSwitchButton->frame().width()) / 2;
    // Mirrors switchOnY from the bottom. A track 200 tall with an 80-tall switch and i = 5 puts
    // "off" at y 110.
    return mSwitchBackgroundView->frame().height() - 2 * i - mSwitchButton->frame().height();
}

void FlashlightView::relayoutSubviews() {
    // Forces the layout now, not at the next pass, so the views below see the final frames.
    setNeedsLayout();
    layoutIfNeeded();
    ToolView::relayoutSubviews();
}

void FlashlightView::relayoutComponents() {
    // Needs the info button from makeInfoButton. Until then there is nothing to pin.
    if (!mInfoButton)
        return;
    const auto picture = CS_Extensions::imageWithName("button_info.png").size();
    const double margin = dimensInt("FLASHLIGHT_INFO_BUTTON_MARGIN");
    // Pinned to the body's bottom left, moving with the body as the panel opens. Its height is
    // half the picture, which holds two states.
    mInfoButton->setFrame({margin, mBodyView->frame().maxY() - picture.height / 2 - margin, picture.width,
                           picture.height / 2});
    const double shade = mBodyShadowView->image().image.size().height;
    // The shadow sits just above the body's top, across the panel it covers.
    mBodyShadowView->setFrame({0, mBodyView->frame().minY() - shade, mBodyView->frame().width(), shade});
}

void FlashlightView::relayoutHelp() {
    // The bubbles of the controls on the body go where the body went; the strip's shows while the
    // panel is closed.
    if (!mLayoutView || !helpWanted())
        return;
    // 9981 to 9985 are the tags helpBubbles hands out, so every bubble it may show is refreshed.
    for (int tag = 9981; tag <= 9985; ++tag)
        refreshHelpBubble(tag);
}

void FlashlightView::pause() {
    mLight->pause();
}

void FlashlightView::resume() {
    mLight->resume();
}

// --- the light's display ----------------------------------------------------------------------------

void FlashlightView::updateStatusLed(bool on) {
    mStatusLedOn = on;
    // The flag is stored alongside the picture change.
    mStatusLed->setImage(CS_Extensions::imageWithName(on ? "flashlight_switch_led_on.png" : "flashlight_switch_led_off.png"));
}

void FlashlightView::updateSwitchButtonState() {
    // The LED shows the stored on state at once, even before a strobe or re-lighting timer has lit
    // the torch.
    updateStatusLed(mLight->torchOn());
    if (!mSwitchButton)
        return;
    Rect f = mSwitchButton->frame();
    f.origin.y = mLight->torchOn() ? switchOnY() : switchOffY();
    // The switch slides to the end for the stored state. This also undoes a slide the light
    // refused.
    ui::Animation::animate(0.15, [this, f] { mSwitchButton->setFrame(f); });
    updateTransmitButtonState();
}

void FlashlightView::showAlert() {
    mAlert = CustomAlertView::create(tr("Your device has no flashlight!"), {tr("Close")});
    mAlert->show();
}

void FlashlightView::showUnavailableAlert() {
    mAlert = CustomAlertView::create(tr("Warning!") + "\n\n" + tr("Flashlight is currently unavailable!"), {tr("Close")});
    mAlert->show();
}

std::string FlashlightView::morseText() {
    // Empty until the field exists, which also covers calls during construction.
    return mMorseTextField ? mMorseTextField->text() : std::string();
}

void FlashlightView::morseEvent(bool, bool newMorseCode, bool newCharacter) {
    // Only a Morse message is shown on the panel. SOS events light the torch and LED but leave the
    // readouts alone.
    if (mLight->strobe() != strobe_strip::kMorse)
        return;
    if (newCharacter) {
        // The cursor stands on the character being sent: what has no code (a space, a line break, a
        // letter the code lacks) is passed over and lit with the character after it.
        const std::string& text = mMorseTextView->text();
        const int length = int(text.size());
        // Steps over one UTF-8 character by skipping continuation bytes (10xxxxxx), so a
        // multi-byte letter is lit whole.
        auto next = [&text, length](int at) {
            int n = at + 1;
            while (n < length && (static_cast<unsigned char>(text[std::size_t(n)]) & 0xC0) == 0x80)
                ++n;
            return n;
        };
        auto coded = [&text, &next](int at) {
            return MorseCode::isCharacterSupportedByMorseCode(text.substr(std::size_t(at), std::size_t(next(at) - at)));
        };
        // Trace for "AB C": 'A' lights 1 and moves the cursor to 1, and 'B' lights 2. The space is
        // not coded and is skipped, so 'C' lights 4. The cursor is then 4, equal to the length, so
        // a looping message starts over at 0.
        if (mMorseTextCursor >= length)
            mMorseTextCursor = 0;
        while (mMorseTextCursor < length && !coded(mMorseTextCursor))
            mMorseTextCursor = next(mMorseTextCursor);
        // Clamping to the last character keeps the lit count within the text when the cursor has
        // run past every coded character. An empty text gives a count of 0.
        mMorseTextView->setLitCount(std::min(next(std::min(mMorseTextCursor, length - 1)), length));
        mMorseTextCursor = next(mMorseTextCursor);
    }
    if (newMorseCode) {
        const int length = int(mMorseCodeView->text().size());
        // Starts again from the first symbol once the cursor runs past the code, as a looping
        // message does.
        if (length < mMorseCodeCursor)
            mMorseCodeCursor = 1;
        mMorseCodeView->setLitCount(mMorseCodeCursor);
        ++mMorseCodeCursor;
        // Each element lights through one following space. For ".- -...", the events light 1, 3
        // (the dash and its gap), then 4.
        if (mMorseCodeCursor < length && mMorseCodeView->text()[std::size_t(mMorseCodeCursor)] == ' ')
            ++mMorseCodeCursor;
    }
}

void FlashlightView::morseStateChanged(bool on) {
    // Both readouts restart from their first character. A lit count of 0 means nothing is lit yet
    // while running, and -1 is the value used when the light is off.
    mMorseCodeCursor = 1;
    mMorseTextCursor = 0;
    mMorseCodeView->setLitCount(on ? 0 : -1);
    // The readout shows a copy of what was sent, and it replaces the field for as long as the
    // transmission runs.
    mMorseTextView->setText(mMorseTextField->text());
    mMorseTextView->setLitCount(on ? 0 : -1);
    mMorseTextView->setHidden(!on);
    mMorseTextField->setHidden(on);
    updateTransmitButtonState();
}

void FlashlightView::updateTransmitButtonState() {
    if (!mTransmitButton)
        return;
    // "Stop" shows only while a Morse message is on, and the field is locked for that time so the
    // text being sent cannot change.
    mTransmitButton->setTitle(upper(tr(mLight->torchOn() && mLight->strobe() == strobe_strip::kMorse ? "Stop" : "Transmit")));
    // Stays enabled during a run with text in the field, so the key can stop it.
    mTransmitButton->setEnabled(!mMorseTextField->text().empty());
    mMorseTextField->setUserInteractionEnabled(!(mLight->torchOn() && mLight->strobe() == strobe_strip::kMorse));
}

// --- controls ---------------------------------------------------------------------------------------

void FlashlightView::onToggleTorch() {
    mLight->onToggleTorch();
}

void FlashlightView::onToggleTransmit() {
    // The keyboard goes first. Transmit is the same on/off as the main switch, acting on the Morse
    // mode.
    mMorseTextField->resignFirstResponder();
    mLight->onToggleTorch();
}

void FlashlightView::onToggleSOS() {
    // From another mode, the panel closes and the strip moves to SOS before the light switches.
    // Closing the panel also stops a running Morse message while the mode is still Morse.
    if (mLight->strobe() != strobe_strip::kSOS) {
        openMorseMode(false, 0.25);
        setStrobeConfig(strobe_strip::kSOS, true);
    }
    mLight->onToggleSOS();
}

void FlashlightView::setStrobeConfig(int value, bool animated) {
    Rect f = mHeadView->frame();
    // mStrip turns the mode into the head's x. Animated moves end with a click when interface
    // sounds are wanted.
    f.origin.x = mStrip.stripXForStrobe(value);
    if (!animated) {
        mHeadView->setFrame(f);
        return;
    }
    ui::Animation::animate(0.15, [this, f] { mHeadView->setFrame(f); },
                           [](bool) {
                               if (interfaceSoundsWanted())
                                   playClickSound(1);
                           },
                           ui::AnimationCurve::Linear);
}

void FlashlightView::chooseStrobe(int value) {
    // The mode is normalised before the comparison, so two values that normalise alike count as
    // the same mode.
    value = strobe_strip::validMode(value);
    if (value == mLight->strobe())
        return;
    // The panel opens for Morse and closes for every other mode. Closing it while the mode is
    // still Morse stops a running message before setMode changes the mode.
    if (value == strobe_strip::kMorse)
        openMorseMode(true, 0.25);
    else
        openMorseMode(false, 0.25);
    mLight->setMode(value);
    // SOS starts at once, Morse waits for the transmit key, and every other mode keeps the on
    // state it had.
    if (value == strobe_strip::kSOS)
        mLight->toggleSwitch(true);
    else if (value == strobe_strip::kMorse)
        mLight->toggleSwitch(false);
    else
        mLight->toggleSwitch(mLight->torchOn());
}

void FlashlightView::panningHead(ui::GestureRecognizer& recognizer) {
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    const double tx = pan.translationInView(this).x;
    Rect f = mHeadView->frame();
    // The start x and the mode under the middle are taken on Began, and each later event offsets
    // from that start.
    if (pan.state() == ui::GestureState::Began) {
        mStartPos = f.minX();
        mPanningStrobe = mLight->strobe();
    }
    // mStrip.wrapped keeps the dragged x within the strip's range.
    const double x = mStrip.wrapped(mStartPos + tx);
    f.origin.x = x;
    mHeadView->setFrame(f);
    if (pan.state() == ui::GestureState::Changed) {
        const int v = mStrip.strobeUnderMiddle(x);
        // Clicks each time a different mode passes under the middle, not on every move.
        if (v != mPanningStrobe) {
            mPanningStrobe = v;
            if (interfaceSoundsWanted())
                playClickSound(1);
        }
    } else if (pan.state() == ui::GestureState::Ended || pan.state() == ui::GestureState::Cancelled) {
        // c is the strip position under the screen's middle, snapped to the nearest stop. Setting
        // x to middle minus c brings that stop to the centre.
        const double c = mStrip.nearestPositionWithPosition(mStrip.screenWidth / 2 - x);
        const int value = mStrip.strobeUnderMiddle(x);
        f.origin.x = mStrip.screenWidth / 2 - c;
        const double speed = std::fabs(pan.velocityInView(this).x);
        // A flick faster than 300 points a second settles in 0.1 s, and a slower release in 0.15
        // s.
        ui::Animation::animate(speed > 300 ? 0.1 : 0.15, [this, f] { mHeadView->setFrame(f); },
                               [](bool) {
                                   if (interfaceSoundsWanted())
                                       playClickSound(1);
                               },
                               ui::AnimationCurve::EaseOut);
        chooseStrobe(value);
    }
}

void FlashlightView::openMorseMode(bool open, double duration) {
    // From now on layoutSubviews keeps the body where it was moved, not snapped closed.
    mBodyMoved = true;
    const double headBottom = mHeadView->frame().maxY();
    Rect f = mBodyView->frame();
    if (open) {
        // Opening only moves a body that is above the open position. A body already there stays,
        // and nothing else happens.
        if (f.minY() < mMorseOffset) {
            f.origin.y = mMorseOffset;
            ui::Animation::animate(duration, [this, f] {
                mBodyView->setFrame(f);
                relayoutComponents();
            });
            relayoutHelp();
        }
        return;
    }
    // Closing acts only on a body below the head. It also ends editing and stops a running Morse
    // message, since the panel's text can no longer be seen.
    if (f.minY() > headBottom) {
        f.origin.y = headBottom;
        ui::Animation::animate(duration, [this, f] {
            mBodyView->setFrame(f);
            relayoutComponents();
        });
        relayoutHelp();
        mMorseTextField->resignFirstResponder();
        if (mLight->strobe() == strobe_strip::kMorse)
            mLight->toggleSwitch(false);
    }
}

void FlashlightView::panningBody(ui::GestureRecognizer& recognizer) {
    // A knob turn also reaches the body's recogniser, and it must not drag the body.
    if (mKnobTouch)
        return;
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    const double ty = pan.translationInView(this).y;
    const double headBottom = mHeadView->frame().maxY();
    if (pan.state() == ui::GestureState::Began) {
        // A slide of the switch is the switch's alone: the body stays, and so does the light's mode.
        const Point at = pan.locationInView(mSwitchButton.get());
        const Point moved = pan.translationInView(this);
        // The location minus the translation is where the finger went down. For example, (10, 20)
        // after a move of (0, 15) gives (10, 5). If that point lies on the switch, the whole pan
        // is left to the switch.
        mSwitchSlide = mSwitchButton->bounds().contains({at.x - moved.x, at.y - moved.y});
        mStartPos = mBodyView->frame().minY();
    }
    if (mSwitchSlide)
        return;
    // Held between closed (the head's bottom) and open (mMorseOffset).
    const double y = std::clamp(mStartPos + ty, headBottom, mMorseOffset);
    mBodyMoved = true;
    if (pan.state() == ui::GestureState::Began || pan.state() == ui::GestureState::Changed) {
        Rect f = mBodyView->frame();
        f.origin.y = y;
        mBodyView->setFrame(f);
        relayoutComponents();
        relayoutHelp();
        return;
    }
    if (pan.state() != ui::GestureState::Ended && pan.state() != ui::GestureState::Cancelled)
        return;
    const double vy = pan.velocityInView(this).y;
    // A fast flick closes only when it goes up. A slow drag closes only when it goes up by more
    // than a third of mMorseOffset; an offset of 420 needs more than 140. Anything else opens.
    const bool close = (std::fabs(vy) > 300 && ty < 0) || (std::fabs(vy) <= 300 && ty < -(int(mMorseOffset) / 3));
    const int before = mLight->strobe();
    openMorseMode(!close, 0.25);
    if (!close) {
        // Opening selects Morse, and coming from another mode it also switches the light off, so
        // the message waits for Transmit.
        mLight->setMode(strobe_strip::kMorse);
        if (before != strobe_strip::kMorse) {
            mLight->setTorchOn(false);
            mLight->toggleSwitch(false);
        }
    } else {
        // Closing goes back to steady light with the on state the light had.
        mLight->setMode(strobe_strip::kSteady);
        mLight->toggleSwitch(mLight->torchOn());
    }
    // The strip follows the mode picked here, with an animation and a click.
    setStrobeConfig(mLight->strobe(), true);
}

void FlashlightView::panningSwitchButton(ui::GestureRecognizer& recognizer) {
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    const double ty = pan.translationInView(this).y;
    if (pan.state() == ui::GestureState::Began)
        mStartPos = mSwitchButton->frame().minY();
    Rect f = mSwitchButton->frame();
    // Held between the top (on) and bottom (off) ends while it follows the finger.
    f.origin.y = std::clamp(mStartPos + ty, switchOnY(), switchOffY());
    if (pan.state() == ui::GestureState::Began || pan.state() == ui::GestureState::Changed) {
        mSwitchButton->setFrame(f);
        return;
    }
    if (pan.state() != ui::GestureState::Ended && pan.state() != ui::GestureState::Cancelled)
        return;
    const double vy = pan.velocityInView(this).y;
    const double travel = switchOffY() - switchOnY();
    // A fast flick decides by its direction. A slow release turns on only after moving up more
    // than a third of the travel; a travel of 100 needs more than 33.3.
    const bool on = std::fabs(vy) > 300 ? ty < 0 : ty < -travel / 3;
    f.origin.y = on ? switchOnY() : switchOffY();
    ui::Animation::animate(std::fabs(vy) > 300 ? 0.1 : 0.15, [this, f] { mSwitchButton->setFrame(f); });
    // Only a real change reaches the light. If the light refuses, updateSwitchButtonState sends
    // the switch back.
    if (on != mLight->torchOn())
        mLight->onToggleTorch();
}

void FlashlightView::setKnobAngle(double degrees) {
    // Kept even before the knob view exists, so layoutSubviews can apply it later.
    mKnobDegrees = degrees;
    if (mWheelView)
        mWheelView->setTransform(graphics::AffineTransform::rotation(degrees * kPi / 180));
}

void FlashlightView::touchBegan(const ui::Touch& touch) {
    mKnobTouch = false;
    auto view = touch.view.lock();
    if (view != mWheelBkgrView)
        return;
    const Point p = touch.locationInView(mWheelBkgrView.get());
    const Rect b = mWheelBkgrView->bounds();
    const double dx = p.x - b.midX(), dy = p.y - b.midY();
    // Only touches inside the knob's circle, of radius half its width, turn the knob. Touches in
    // the corners of its square picture do not.
    mKnobTouch = dx * dx + dy * dy <= b.width() * b.width() / 4;
    mDownAngle = angleFromPoint(p, {b.midX(), b.midY()});
}

void FlashlightView::touchMoved(const ui::Touch& touch) {
    if (!mKnobTouch)
        return;
    const Point p = touch.locationInView(mWheelBkgrView.get());
    const Rect b = mWheelBkgrView->bounds();
    const double now = angleFromPoint(p, {b.midX(), b.midY()});
    // Wraps the step to within half a turn, so crossing straight up is a small turn. Going from
    // 350° to 10° gives -340°, which wraps to +20°.
    double d = now - mDownAngle;
    if (d > kPi)
        d -= 2 * kPi;
    else if (d < -kPi)
        d += 2 * kPi;
    mDownAngle = now;
    // turned holds the knob at its stops, and the brightness is read back from where it stopped.
    setKnobAngle(brightness_knob::turned(mKnobDegrees, d * 180 / kPi));
    const double brightness = brightness_knob::brightnessForAngle(mKnobDegrees);
    setSettingValue(kFlashlightBrightness, brightness);
    // The stored brightness always changes, but the torch follows only while steady light is on.
    if (mLight->torchOn() && mLight->strobe() == strobe_strip::kSteady)
        mLight->setTorchToLevel(brightness);
}

void FlashlightView::textViewDidChange(ui::TextView&) {
    mMorseCodeView->setText(MorseCode::textToMorseCode(mMorseTextField->text()));
    // The placeholder shows only for an empty field that is not being edited.
    mMorseTextHolder->setHidden(!mMorseTextField->text().empty() || mMorseTextField->isFirstResponder());
    updateTransmitButtonState();
}

bool FlashlightView::textViewShouldChangeTextInRange(ui::TextView& view, ui::TextRange range, const std::string& text) {
    // Return ends editing instead of adding a line break.
    if (text == "\n") {
        view.resignFirstResponder();
        return false;
    }
    // Replacing exactly one character with ". " is refused. Any other edit is accepted.
    return !(text == ". " && range.length == 1);
}

void FlashlightView::textViewDidBeginEditing(ui::TextView& view) {
    mMorseTextHolder->setHidden(true);
    // Editing brings back the lit colour and hides the placeholder.
    view.setTextColor(MorseReadoutView::bright());
}

void FlashlightView::textViewDidEndEditing(ui::TextView& view) {
    mMorseTextHolder->setHidden(!view.text().empty());
}

std::vector<HelpBubble> FlashlightView::helpBubbles() {
    // Nothing can be placed before initSubviews has run.
    if (!mLayoutView)
        return {};
    using B = HelpBubble;
    const double W = bounds().width();
    const Rect knob = frameForHelp(*mWheelBkgrView);
    const Rect track = frameForHelp(*mSwitchBackgroundView);
    std::vector<HelpBubble> bubbles = {
        B::explaining(9982, tr("Tap for info & settings"), AnchorBottom, 0.45f, mInfoButton->frame()),
        B::pointingAt(9983, tr("Tap or slide to turn on/off"), AnchorLeft, 0.5f, {track.maxX(), track.midY()}),
        B::pointingAt(9984, tr("Rotate to change brightness"), AnchorTop, 0.5f,
                      {knob.midX(), knob.maxY() - 0.2 * knob.height()}),
        B::pointingAt(9985, tr("Slide down to open Morse mode"), AnchorTop, 0.5f,
                      {(W + knob.maxX()) / 2 - 10, knob.minY() + 0.15 * knob.height()}),
    };
    // Below the strip (above it the bubble would leave the window), while the body covers the panel:
    // an open panel's message is not hidden under it.
    if (mBodyView->frame().minY() <= mHeadView->frame().maxY() + 0.5)
        bubbles.push_back(
            B::pointingAt(9981, tr("Slide to change strobe"), AnchorTop, 0.5f, {W / 2, mHeadView->frame().maxY()}));
    // A control the open panel pushed out of the window, wholly or in part, has no bubble.
    const Rect shown = mLayoutView->bounds().insetBy(-0.5, -0.5);
    // A rectangle counts as cut when its top-left or bottom-right corner lies outside the window,
    // with half a point of tolerance.
    auto cut = [&shown](const Rect& r) { return !shown.contains(r.origin) || !shown.contains({r.maxX(), r.maxY()}); };
    const Rect info = mInfoButton->frame();
    std::erase_if(bubbles, [&](const HelpBubble& b) {
        return (b.tag == 9982 && cut(info)) || (b.tag == 9983 && cut(track)) || ((b.tag == 9984 || b.tag == 9985) && cut(knob));
    });
    return bubbles;
}
