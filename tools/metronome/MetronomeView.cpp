/*
 * Builds and runs the metronome screen: a plate of buttons, the tempo display, the main LED screen
 * with its lamps, the wheel, tap pad, volume and subdivision key, with pop-up lists, setlist
 * panels and a keypad shown over it. The settings store is the state it shares with those pop-ups
 * and with the engine. They write tempo, meter and subdivision to it, the screen redraws from it,
 * and the engine takes it at its next start or on tempoChanged. The engine's ticks come back
 * through metronomeDidTick to light the lamps and the flash. mIsPlaying is what the user asked
 * for: pop-ups and the keypad stop the beat without clearing it, and closing them resumes it.
 */
#include "tools/metronome/MetronomeView.h"

#include <algorithm>
#include <cmath>

#include "common/ButtonExtensions.h"
#include "common/CS_Extensions.h"
#include "common/CommonFunctions.h"
#include "common/Dimens.h"
#include "common/GlobalInfo.h"
#include "common/HoleScreenView.h"
#include "common/LedLabel.h"
#include "common/NinePatchImageView.h"
#include "common/NotificationNames.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "common/UIBorderView.h"
#include "common/UIDeviceHardware.h"
#include "common/WeakCall.h"
#include "platform/device/OrientationManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Touch.h"
#include "tools/metronome/LoadView.h"
#include "tools/metronome/MetronomeFlashView.h"
#include "tools/metronome/MetronomeNotifications.h"
#include "tools/metronome/MetronomeVolumeControl.h"
#include "tools/metronome/MetronomeWheelView.h"
#include "tools/metronome/NoteGlyphView.h"
#include "tools/metronome/SaveView.h"
#include "tools/metronome/Setlist.h"
#include "tools/metronome/TapView.h"

using graphics::Color;
using graphics::Point;
using graphics::Rect;

namespace {

std::string viewText(const char* key) {
    return foundation::localizedString(key);
}

const Color kScreenBlue(77 / 255.0, 128 / 255.0, 179 / 255.0);

using Insets = std::array<double, 4>;
// The layout reads the four content sizes as the left, top, right and bottom insets.
Insets insets(const CS_Extensions::SizeList& sizes) {
    return {sizes[0], sizes[1], sizes[2], sizes[3]};
}
// With no content sizes, there are no insets.
Insets insets(const std::optional<CS_Extensions::SizeList>& sizes) {
    return sizes ? insets(*sizes) : Insets{0, 0, 0, 0};
}

// How long after a finger came down the keys, the volume and the wheel stay live: a turn of the wheel
// to a tempo tapped or let go of ends well within it.
constexpr double kControlsSettleSeconds = 1.5;

// Rounds away from zero to a multiple of three, and turns zero into 3. For example, 100 gives 102,
// -100 gives -102, and 99 stays 99.
double roundAwayToThree(double x) {
    if (x > 0)
        return std::ceil(x / 3) * 3;
    if (x < 0)
        return std::floor(x / 3) * 3;
    return 3;
}

} // namespace

// Each step balances one from setup: the orientation notifications begun in initNotifications, the
// beat the screen started, and the Setlist::load in initInfo.
MetronomeView::~MetronomeView() {
    if (mGeneratingOrientation)
        device::OrientationManager::shared()->endGeneratingNotifications();
    if (mEngine)
        mEngine->stop();
    Setlist::release();
}

// Valid only once the view is owned by a shared pointer; the observers, targets and delegates set
// up below all go through it.
std::shared_ptr<MetronomeView> MetronomeView::self() {
    return std::static_pointer_cast<MetronomeView>(shared_from_this());
}

// Order matters here. initInfo loads the setlist and reads mBPM, which the tempo label shows,
// before initSubviews runs. The first layout comes only after every subview exists.
void MetronomeView::initWithFrame(const Rect& frame) {
    ToolView::initWithFrame(frame);
    initInfo();
    initNotifications();
    initSubviews();
    mViewOrientation = 1;
    rotateViewToOrientation(1, false);
    relayoutSubviews();
}

// The setlist loaded here is released in the destructor.
void MetronomeView::initInfo() {
    Setlist::load();
    mBPM = metronomeBPM();
    mIsPlaying = false;
    mEngine = MetronomeEngine::create();
    // The engine holds the screen only weakly, as its delegate.
    mEngine->setDelegate(std::static_pointer_cast<MetronomeEngineDelegate>(self()));
}

void MetronomeView::initImages() {
    // Dimmed and glowing pictures. setLamp uses the orange pair for the first beat lamp only and
    // the blue pair for every other lamp.
    mBlueDimmedImage = CS_Extensions::imageWithName("metronome_beat_blue_dimmed.png");
    mBlueGlowedImage = CS_Extensions::imageWithName("metronome_beat_blue_glowed.png");
    mOrangeDimmedImage = CS_Extensions::imageWithName("metronome_beat_orange_dimmed.png");
    mOrangeGlowedImage = CS_Extensions::imageWithName("metronome_beat_orange_glowed.png");
}

void MetronomeView::initNotifications() {
    auto& center = foundation::NotificationCenter::defaultCenter();
    mTempoObserver = center.addObserver(kNotifyMetronomeTempoChanged, weakCall(self(), &MetronomeView::changeBPM));
    mFlashObserver = center.addObserver(kNotifyUpdateFlashState, weakCall(self(), &MetronomeView::onUpdateFlashState));
    // The observer holds the screen only weakly, so a notification that arrives after the screen
    // is gone does nothing.
    mOrientationObserver = center.addObserver(device::kDeviceOrientationDidChangeNotification,
                                              [weak = std::weak_ptr<MetronomeView>(self())](const auto& note) {
                                                  if (auto view = weak.lock())
                                                      view->onOrientationChanged(note.object.intValue());
                                              });
    // Paired with endGeneratingNotifications in the destructor, which checks
    // mGeneratingOrientation before calling it.
    device::OrientationManager::shared()->beginGeneratingNotifications();
    mGeneratingOrientation = true;
    // The beat sounds and volume chosen on the settings page are taken at the next start.
    mPickerObserver = center.addObserver(kNotifyCloseUnitPicker, [](const foundation::Notification&) {});
}

std::shared_ptr<ui::Button> MetronomeView::imageButton(const std::string& picture,
                                                       void (MetronomeView::*operation)()) {
    auto button = ui::View::create<ui::Button>();
    const auto image = CS_Extensions::imageWithName(picture);
    Extensions::setBackgroundImage(*button, image);
    // The button takes the picture's full width and half its height.
    button->setFrame({0, 0, image.size().width, image.size().height / 2});
    button->addTarget(ui::ControlEventTouchUpInside, weakCall(self(), operation));
    return button;
}

void MetronomeView::initSubviews() {
    mLayoutView = ui::View::create();
    mLayoutView->setBackgroundColor(std::nullopt);
    // Clips to its bounds, so pop-ups and panels added to it never draw past the screen.
    mLayoutView->setClipsToBounds(true);
    addSubview(mLayoutView);

    mLayoutView->addSubview(makeInfoButton());
    mLoadButton = imageButton("button_setlist_load.png", &MetronomeView::onLoad);
    mSaveButton = imageButton("button_setlist_save.png", &MetronomeView::onSave);
    // mIsLocked picks the first picture, and onLock swaps it.
    mLockButton = imageButton(mIsLocked ? "button_lock.png" : "button_unlock.png", &MetronomeView::onLock);
    for (const auto& b : {mLoadButton, mSaveButton, mLockButton})
        mLayoutView->addSubview(b);

    mFrameView = ui::View::create<NinePatchImageView>();
    mFrameView->setImageName("tile_base.png");
    mLayoutView->addSubview(mFrameView);

    mWheelView = std::make_shared<MetronomeWheelView>();
    const double w = bounds().width();
    // The wheel is a square as wide as the screen; layoutSubviews places it.
    mWheelView->initWithFrame({0, 0, w, w});
    mFrameView->addSubview(mWheelView);

    mTapButton = std::make_shared<TapView>();
    const auto tapSize = CS_Extensions::imageWithName("metronome_button_tap.png").size();
    mTapButton->initWithFrame({0, 0, tapSize.width, tapSize.height / 2});
    mFrameView->addSubview(mTapButton);

    mStartStopButton = imageButton("metronome_button_start.png", &MetronomeView::onStartStop);
    mFrameView->addSubview(mStartStopButton);

    mLedFrameView = ui::View::create<LedScreenView>();
    mLedFrameView->setUserInteractionEnabled(true);
    mLayoutView->addSubview(mLedFrameView);
    const double unitSize = dimensFloat("METRONOME_LED_SCREEN_UNIT_FONT_SIZE");
    const double valueSize = dimensFloat("METRONOME_LED_SCREEN_VALUE_FONT_SIZE");
    // Label 0 is the unit "BPM". Label 1 is the tempo value, which layoutLabels sizes and the
    // keypad edits.
    for (int i = 0; i < 2; ++i) {
        auto label = ui::View::create<ui::Label>();
        // The unit in letters the LED digits do not have.
        label->setFont(i == 0 ? graphics::Font("EurostileLT-Demi", unitSize) : graphics::Font(gDigitFontName, valueSize));
        label->setTextColor(kLedInk);
        label->setBackgroundColor(std::nullopt);
        label->setUserInteractionEnabled(false);
        label->setGlow(graphics::TextGlow{kLedInk, 5, 0.8});
        label->setTextAlignment(graphics::TextAlignment::Right);
        mLedFrameView->addSubview(label);
        mLabelArray[std::size_t(i)] = label;
    }
    mLabelArray[0]->setText("BPM");
    mLabelArray[1]->setText(std::to_string(mBPM));

    mMainLedScreen = ui::View::create<DotHoleScreenView>();
    mMainLedScreen->setUserInteractionEnabled(true);
    mFrameView->addSubview(mMainLedScreen);
    mNoticeLabel = ui::View::create<ui::Label>();
    mNoticeLabel->setText(viewText("Tap here to change time signature"));
    mNoticeLabel->setFont(graphics::Font("EurostileLT", dimensFloat("METRONOME_MAIN_LED_NOTICE_FONT_SIZE")));
    mNoticeLabel->setTextColor(kScreenBlue.withAlpha(0.6));
    mNoticeLabel->setTextAlignment(graphics::TextAlignment::Center);
    mNoticeLabel->setBackgroundColor(std::nullopt);
    mNoticeLabel->setUserInteractionEnabled(false);
    mMainLedScreen->addSubview(mNoticeLabel);
    for (auto& label : mMeterLabel) {
        label = ui::View::create<ui::Label>();
        label->setFont(graphics::Font("EurostileLT-Demi", dimensFloat("METRONOME_MAIN_LED_METER_FONT_SIZE") * 0.62));
        label->setTextAlignment(graphics::TextAlignment::Center);
        label->setTextColor(kScreenBlue);
        label->setBackgroundColor(std::nullopt);
        label->setUserInteractionEnabled(false);
        mMainLedScreen->addSubview(label);
    }
    mSubdivisionLabel = std::make_shared<NoteGlyphView>();
    mSubdivisionLabel->initWithFrame({});
    mSubdivisionLabel->setColor(kScreenBlue);
    mMainLedScreen->addSubview(mSubdivisionLabel);
    // mNodeBlue is the beat row: its first lamp is orange and the rest are blue. mNodeOrange,
    // below, is the tick row and is blue throughout.
    for (std::size_t i = 0; i < mNodeBlue.size(); ++i) {
        mNodeBlue[i] = ui::ImageView::createWithImage(i == 0 ? mOrangeDimmedImage : mBlueDimmedImage);
        mNodeBlue[i]->setUserInteractionEnabled(false);
        mMainLedScreen->addSubview(mNodeBlue[i]);
    }
    for (auto& node : mNodeOrange) {
        node = ui::ImageView::createWithImage(mBlueDimmedImage);
        node->setUserInteractionEnabled(false);
        mMainLedScreen->addSubview(node);
    }
    // Blinking lamp 0 glows orange over the first beat lamp, and lamp 1 glows blue over the first
    // tick lamp. Both start transparent and are shown only at a meter or subdivision of 1.
    mBlinkNodeView[0] = ui::ImageView::createWithImage(mOrangeGlowedImage);
    mBlinkNodeView[1] = ui::ImageView::createWithImage(mBlueGlowedImage);
    for (auto& blink : mBlinkNodeView) {
        blink->setAlpha(0);
        blink->setUserInteractionEnabled(false);
        mMainLedScreen->addSubview(blink);
    }

    mVolumeControl = std::make_shared<MetronomeVolumeControl>();
    // Set from the slider picture's height less 1, times 1.5. For example, a slider 21 high gives
    // a control 30 high.
    const double volumeHeight =
        (CS_Extensions::imageWithName("metronome_volume_slider.png").size().height - 1) * 1.5;
    mVolumeControl->initWithFrame({0, 0, w, volumeHeight});
    mVolumeControl->slider()->setValue(settingValue(kMetronomeVolume));
    mVolumeControl->slider()->addTarget(ui::ControlEventValueChanged, weakCall(self(), &MetronomeView::slideVolume));
    mFrameView->addSubview(mVolumeControl);

    mSubdivisionButton = imageButton("metronome_button_sub_div.png", &MetronomeView::openSubdivisionListView);
    mFrameView->addSubview(mSubdivisionButton);
    mSubdivisionButtonLabel = std::make_shared<NoteGlyphView>();
    mSubdivisionButtonLabel->initWithFrame({});
    mSubdivisionButton->addSubview(mSubdivisionButtonLabel);

    // The wheel goes beneath the plate's other parts, which draw over it where they overlap.
    mFrameView->sendSubviewToBack(mWheelView.get());
    // The flash view exists only while the flash setting is on; onUpdateFlashState makes or
    // removes it later.
    if (settingValue(kMetronomeFlashEnable))
        initFlashView();
    keepStillArtwork();
    updateScreen();
}

// The plate, the buttons and the screens' glass stay still while the metronome plays: they are kept as
// pictures, so that the flash, which is blended over the whole screen for a few frames of every bar,
// costs a copy of them rather than their drawing, and a lamp that changes costs only the lamp. The
// screens keep pictures of their own, drawn again only when their text changes.
void MetronomeView::keepStillArtwork() {
    keepStillPartsAsPictures({}, {mMainLedScreen, mLedFrameView});
    keepControlsLive(true);
    showLampsLive();
}

// The keys, the volume and the wheel change only under a finger (and the wheel for a moment after it,
// or after a tempo tapped): while the beat plays untouched they are kept in the plate's picture, and
// each frame of the flash over the whole screen copies them with it instead of drawing each. A finger
// coming down anywhere on the screen draws them live again, before it reaches them.
void MetronomeView::keepControlsLive(bool live) {
    // Called on every hit and every tick, so a call that changes nothing returns at once.
    if (mControlsLive == live)
        return;
    mControlsLive = live;
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             mWheelView, mTapButton, mStartStopButton, mVolumeControl})
        view->setDrawsLiveInRasterizedAncestor(live);
}

std::shared_ptr<ui::View> MetronomeView::hitTest(Point point) {
    auto hit = ToolView::hitTest(point);
    // Any touch that lands on the screen restarts the settle time and makes the controls live
    // before the touch is delivered.
    if (hit) {
        mTouchedAt = foundation::RunLoop::main().now();
        keepControlsLive(true);
    }
    return hit;
}

// Only the lamps that change are live: each live view splits the screen's picture into one more layer
// that every frame composes, and a hidden lamp draws nothing (a lamp shown or hidden redraws the
// picture). A row of one lamp never lights it: the blinking lamp over it does, and with the lamp
// beneath it in the picture, the blinking lamp's frames are painted from the picture alone.
void MetronomeView::showLampsLive() {
    // A hidden lamp is never live, whatever its row. For example, with meter 4 and subdivision 1,
    // the four beat lamps shown are live, no tick lamp is, and both blinking lamps are.
    auto live = [](ui::View& view, bool changes) {
        view.setDrawsLiveInRasterizedAncestor(changes && !view.isHidden());
    };
    const bool beats = metronomeMeter() != 1, ticks = metronomeSubdivision() != 1;
    for (const auto& lamp : mNodeBlue)
        live(*lamp, beats);
    for (const auto& lamp : mNodeOrange)
        live(*lamp, ticks);
    for (const auto& blink : mBlinkNodeView)
        live(*blink, true);
}

void MetronomeView::layoutSubviews() {
    ToolView::layoutSubviews();
    // Layout can come before initSubviews has made the views; then there is nothing to place.
    if (!mLayoutView)
        return;
    const Rect b = bounds();
    mLayoutView->setFrame(b);
    const double W = b.width(), H = b.height();
    const double v = dimensInt("GENERAL_BUTTON_VMARGIN");
    const auto infoImage = CS_Extensions::imageWithName("button_info.png").size();
    const graphics::Size info{infoImage.width, infoImage.height / 2};
    const double displayWidth =
        (CS_Extensions::imageWithName("led_screen_hole_small_ninepatch.png").size().width - 2) * 3.5;
    const double margin = dimensInt("METRONOME_LED_SCREEN_LEFT_MARGIN");
    const double gap = dimensInt("GENERAL_BUTTON_SPACE");
    double s = gap;
    // The four buttons share the room to the right of the tempo display, and the gap between them
    // shrinks when four widths and five gaps do not fit. For example, with width 320, display 150,
    // margin 10 and buttons 36 wide, 144 + 50 is more than 160, so the gap becomes (160 - 144) / 5
    // = 3.2, truncated to 3.
    if (4 * info.width + 5 * gap > W - displayWidth - margin)
        s = (W - displayWidth - margin - 4 * info.width) / 5;
    s = std::trunc(s);
    int slot = 1;
    // Placed from the right edge leftward in this order, each one slot of width plus gap further
    // along, so the info button is rightmost.
    for (const auto& button : {mInfoButton, mLoadButton, mSaveButton, mLockButton}) {
        button->setFrame({W - slot * (info.width + s), v, info.width, info.height});
        ++slot;
    }
    // The plate begins below the button row and the margin above and below it.
    const double barBottom = info.height + 2 * v;
    mFrameView->setFrame({0, barBottom, W, H - barBottom});
    const auto cs = insets(mFrameView->getContentSizes());
    const double fw = W, fh = H - barBottom;

    const double scale = ui::Screen::main().scale();
    // The hole picture's height less two device pixels (2 / scale points). The tempo display is
    // centred on the buttons' height.
    const double e = CS_Extensions::imageWithName("led_screen_hole_small_ninepatch.png").size().height - 2 / scale;
    mLedFrameView->setFrame({margin, v + (info.height - e) / 2, displayWidth, e});
    layoutLabels();

    // On small screens the main screen is 15% lower, then rounded to a multiple of three. For
    // example, 100 gives 102, and on a small screen 85 gives 87.
    double g = CS_Extensions::imageWithName("led_screen_hole_ninepatch.png").size().height - 2 / scale;
    if (UIDeviceHardware::isSmallScreen())
        g *= 0.85;
    mMainLedScreen->setFrame({cs[0], cs[1], fw - 2 * cs[0], roundAwayToThree(g)});
    const Rect screen = mMainLedScreen->frame();
    // Stacked down the plate: the main screen, the volume directly below it, then the subdivision
    // key at the volume's left edge, with its glyph inset by 18% and 16% of the key.
    mVolumeControl->setFrame({cs[0], screen.maxY(), fw - 2 * cs[0], mVolumeControl->frame().height()});
    const Rect volume = mVolumeControl->frame();
    const auto sub = mSubdivisionButton->frame().size;
    mSubdivisionButton->setFrame({volume.minX(), volume.maxY(), sub.width, sub.height});
    mSubdivisionButtonLabel->setFrame(Rect{0, 0, sub.width, sub.height}.insetBy(sub.width * 0.18, sub.height * 0.16));
    updateSubdivisionButtonLabel();
    const auto tap = mTapButton->frame().size;
    // The tap pad sits at the bottom left and the start key at the bottom right, both inside the
    // plate's insets.
    mTapButton->setFrame({cs[0], fh - cs[3] - tap.height, tap.width, tap.height});
    const auto start = mStartStopButton->frame().size;
    mStartStopButton->setFrame({fw - cs[2] - start.width, fh - cs[3] - start.height, start.width, start.height});
    // The square wheel is centred between the volume's bottom and the start key's bottom, and may
    // reach past either. For example, a volume ending at 200, a start key ending at 600 and a
    // width of 320 give a wheel from 240 to 560.
    const double wheelY = volume.maxY() + (mStartStopButton->frame().maxY() - volume.maxY() - W) / 2;
    mWheelView->setFrame({0, wheelY, W, W});

    // The main LED screen: the time signature and its lamps above the middle, the subdivision below.
    const auto lcs = insets(mMainLedScreen->getContentSizes());
    const double sw = screen.width(), sh = screen.height();
    // M is half the screen's height. The upper half holds the time signature and the beat lamps;
    // the lower half holds the subdivision glyph and the tick lamps.
    const double M = sh / 2;
    const double x0 = lcs[0] + (gIsIpad ? 6 : 3);
    mNoticeLabel->setFrame({lcs[0], lcs[1], sw - 2 * lcs[0], graphics::measureText("T", mNoticeLabel->font()).height});
    // The time signature's two numbers stacked in the upper half, the note in the lower.
    const auto digits = graphics::measureText("13", mMeterLabel[0]->font());
    const double half = (M - lcs[1]) / 2;
    mMeterLabel[0]->setFrame({x0, lcs[1] + half - digits.height * 0.92, digits.width * 1.15, digits.height});
    mMeterLabel[1]->setFrame({x0, lcs[1] + half - digits.height * 0.08, digits.width * 1.15, digits.height});
    const double noteHeight = dimensFloat("METRONOME_MAIN_LED_MUSIC_FONT_SIZE") * 1.2;
    // The note glyph is centred in the lower half, between the middle and the bottom inset, and is
    // as wide as a meter label.
    mSubdivisionLabel->setFrame({x0, M + (sh - lcs[3] - M - noteHeight) / 2, digits.width * 1.15, noteHeight});
    const auto lamp = mOrangeDimmedImage.size();
    // Only the heights are set here; layoutMeterNodes gives each lamp its x. Tick lamps are half
    // the size of the beat lamps.
    for (auto& node : mNodeBlue)
        node->setFrame({0, lcs[1] + (M - lcs[1] - lamp.height) / 2, lamp.width, lamp.height});
    for (auto& node : mNodeOrange)
        node->setFrame({0, M + (M - lcs[1] - lamp.height / 2) / 2, lamp.width / 2, lamp.height / 2});
    layoutMeterNodes();
}

// Lays out at once, before ToolView's own relayout.
void MetronomeView::relayoutSubviews() {
    setNeedsLayout();
    layoutIfNeeded();
    ToolView::relayoutSubviews();
}

void MetronomeView::layoutLabels() {
    if (!mLedFrameView)
        return;
    const auto lcs = insets(mLedFrameView->getContentSizes());
    const Rect d = mLedFrameView->bounds();
    const auto unit = graphics::measureText(mLabelArray[0]->text(), mLabelArray[0]->font());
    // The unit sits against the right inset, and the value sits 5 points to its left on iPad, 3
    // elsewhere.
    const double unitRight = d.width() - lcs[2];
    const double valueRight = unitRight - unit.width - (gIsIpad ? 5 : 3);
    // The tempo shrinks to the room left of the unit (to a font of 10 at least) rather than run out of
    // the display, as a label with a minimum scale factor does.
    const double fullSize = dimensFloat("METRONOME_LED_SCREEN_VALUE_FONT_SIZE");
    // The font starts from full size each time, so a shorter tempo grows back. A text too wide
    // shrinks in proportion: size 40, text 120 wide and room 90 give floor(40 x 90 / 120) = 30. A
    // text of no width is left alone.
    graphics::Font valueFont = mLabelArray[1]->font().withSize(fullSize);
    const double wide = graphics::measureText(mLabelArray[1]->text(), valueFont).width;
    const double room = valueRight - lcs[0];
    if (wide > room && wide > 0)
        valueFont = valueFont.withSize(std::max(10.0, std::floor(fullSize * room / wide)));
    mLabelArray[1]->setFont(valueFont);
    const auto value = graphics::measureText(mLabelArray[1]->text(), valueFont);
    const double valueY = (d.height() - 2 * lcs[1] - value.height) / 2 + lcs[1];
    // The unit's bottom sits 2 points above the value's bottom.
    mLabelArray[0]->setFrame({unitRight - unit.width, valueY + (value.height - unit.height) - 2, unit.width, unit.height});
    mLabelArray[1]->setFrame({valueRight - value.width, valueY, value.width, value.height});
}

void MetronomeView::layoutMeterNodes() {
    if (!mMainLedScreen)
        return;
    const double W = mMainLedScreen->frame().width();
    const auto lcs = insets(mMainLedScreen->getContentSizes());
    // Lamp positions come from lampPositions, given the screen width, where the labels end and the
    // right inset. Lamps past the meter or subdivision are hidden.
    const int meter = metronomeMeter();
    const int subdivision = metronomeSubdivision();
    const auto beatX = lampPositions<kMetronomeBeatLamps>(W, mMeterLabel[0]->frame().maxX(), lcs[2], meter,
                                                          mNodeBlue[0]->frame().width());
    for (std::size_t i = 0; i < mNodeBlue.size(); ++i) {
        Rect f = mNodeBlue[i]->frame();
        f.origin.x = beatX[i];
        mNodeBlue[i]->setFrame(f);
        mNodeBlue[i]->setHidden(int(i) >= meter);
    }
    // The blinking lamp lies over the first beat lamp and shows only at meter 1, when the row
    // itself never lights in metronomeDidTick. The tick row works the same way at subdivision 1.
    mBlinkNodeView[0]->setFrame(mNodeBlue[0]->frame());
    mBlinkNodeView[0]->setHidden(meter != 1);
    const auto subX = lampPositions<kMetronomeSubBeatLamps>(W, mSubdivisionLabel->frame().maxX(), lcs[2],
                                                            subdivision, mNodeOrange[0]->frame().width());
    for (std::size_t i = 0; i < mNodeOrange.size(); ++i) {
        Rect f = mNodeOrange[i]->frame();
        f.origin.x = subX[i];
        mNodeOrange[i]->setFrame(f);
        mNodeOrange[i]->setHidden(int(i) >= subdivision);
    }
    mBlinkNodeView[1]->setFrame(mNodeOrange[0]->frame());
    mBlinkNodeView[1]->setHidden(subdivision != 1);
    // Hiding lamps changed which of them are live, so the live flags are set again, but only while
    // the screen keeps a picture.
    if (mMainLedScreen->shouldRasterize())
        showLampsLive();
}

// --- the beat -------------------------------------------------------------------------------------------

void MetronomeView::startMetronome() {
    // Never a second beat, and none while a pop-up or the keypad holds the screen.
    if (hasPopup())
        return;
    // The flash settings are read once per start rather than on every tick, so a change on the
    // settings page shows from the next start. The engine reads its own settings as it starts.
    mCacheFlashEnable = settingValue(kMetronomeFlashEnable);
    mCacheFlashOnFirstBeat = settingValue(kMetronomeFlashType) == 1;
    Extensions::setBackgroundImage(*mStartStopButton, CS_Extensions::imageWithName("metronome_button_stop.png"));
    if (!mEngine->start())
        foundation::logError("the metronome could not start its beat");
}

void MetronomeView::stopMetronome() {
    // The engine keeps its place in the bar; onStartStop and changeNode are what reset it.
    // mIsPlaying is left alone so that resume can start the beat again. A flash still fading is
    // hidden at once.
    mEngine->stop();
    saveSettings();
    Extensions::setBackgroundImage(*mStartStopButton, CS_Extensions::imageWithName("metronome_button_start.png"));
    if (mFlashView)
        mFlashView->setHidden(true);
}

void MetronomeView::resetBeatState() {
    // Goes back to the bar's first beat with every lamp dark; setLamp repaints only the lamps that
    // were lit.
    mEngine->reset();
    for (std::size_t i = 0; i < mNodeOrange.size(); ++i)
        setLamp(*mNodeOrange[i], false, int(i), false);
    for (std::size_t i = 0; i < mNodeBlue.size(); ++i)
        setLamp(*mNodeBlue[i], true, int(i), false);
    for (auto& blink : mBlinkNodeView)
        blink->setAlpha(0);
}

bool MetronomeView::hasPopup() const {
    // True while a pop-up list, a setlist panel or the keypad holds the screen.
    return mPopup != nullptr || mNumpadView != nullptr;
}

void MetronomeView::pause() {
    stopMetronome();
}

void MetronomeView::resume() {
    // Starts again only when the user left the beat playing and nothing holds the screen.
    if (mIsPlaying && !hasPopup())
        startMetronome();
}

void MetronomeView::setLamp(ui::ImageView& lamp, bool beatRow, int index, bool lit) {
    // A lamp that stays as it is costs no repaint.
    const bool was = beatRow ? mBeatLit[std::size_t(index)] : mSubBeatLit[std::size_t(index)];
    if (was == lit)
        return;
    if (beatRow) {
        mBeatLit[std::size_t(index)] = lit;
        if (index == 0)
            lamp.setImage(lit ? mOrangeGlowedImage : mOrangeDimmedImage);
        else
            lamp.setImage(lit ? mBlueGlowedImage : mBlueDimmedImage);
    } else {
        mSubBeatLit[std::size_t(index)] = lit;
        lamp.setImage(lit ? mBlueGlowedImage : mBlueDimmedImage);
    }
}

void MetronomeView::blink(ui::ImageView& lamp, double seconds) {
    // Lit at once with no animation, then faded to dark over the given time. A blink that arrives
    // while another fades starts again from full.
    ui::Animation::performWithoutAnimation([&] { lamp.setAlpha(1); });
    ui::Animation::animate(seconds, [&lamp] { lamp.setAlpha(0); });
}

void MetronomeView::flash(const MetronomeFlash& f) {
    if (!mFlashView || f.kind == MetronomeFlash::Kind::None)
        return;
    // A full flash starts at full brightness; any other kind fades from whatever alpha the view
    // has now.
    if (f.kind == MetronomeFlash::Kind::Full)
        ui::Animation::performWithoutAnimation([this] { mFlashView->setAlpha(1); });
    auto view = mFlashView;
    // Dark again, the glow goes out of the picture: a view over the whole screen at alpha 0 would
    // still be blended over every lamp that changes under it.
    ui::Animation::animate(f.seconds, [view] { view->setAlpha(0); },
                           [weak = std::weak_ptr<MetronomeFlashView>(view)](bool finished) {
                               auto flash = weak.lock();
                               if (finished && flash && flash->alpha() == 0)
                                   flash->setHidden(true);
                           });
}

void MetronomeView::metronomeDidTick(const MetronomeCounters& counters, const MetronomeTempo& tempo,
                                     double tickSeconds) {
    // The controls go into the picture once no finger has been on the screen for a while.
    const double now = foundation::RunLoop::main().now();
    // A finger on the screen restarts the settle time. With no finger for more than
    // kControlsSettleSeconds, the controls go back into the plate's picture.
    if (!ui::LayerContext::current().activeTouches().empty())
        mTouchedAt = now;
    else if (mControlsLive && now - mTouchedAt > kControlsSettleSeconds)
        keepControlsLive(false);
    // Clamped so that every index below stays within the lamp arrays.
    const int S = std::clamp(tempo.subdivision, 1, kMetronomeSubBeatLamps);
    const int M = std::clamp(tempo.meter, 1, kMetronomeBeatLamps);
    // At meter 1 the first beat of each bar blinks for half a tick. For example, 120 BPM with two
    // ticks to the beat gives ticks of 0.25 s and a blink of 0.125 s.
    if (counters.tick == 0 && M == 1)
        blink(*mBlinkNodeView[0], tickSeconds * 0.5);
    // Lights the lamp of the current tick and darkens the rest. With one tick to the beat none is
    // lit, and the blinking lamp flashes on every tick instead.
    for (int i = 0; i < S; ++i)
        setLamp(*mNodeOrange[std::size_t(i)], false, i, S != 1 && i == counters.tick);
    if (S == 1)
        blink(*mBlinkNodeView[1], tickSeconds * 0.5);
    // The beat row works the same way, using the beat counter.
    for (int i = 0; i < M; ++i)
        setLamp(*mNodeBlue[std::size_t(i)], true, i, M != 1 && i == counters.beat);
    if (mCacheFlashEnable && mFlashView) {
        // flashOfTick uses the cached flash type, the counters and the subdivision to decide
        // whether and how this tick flashes.
        const MetronomeFlash f = flashOfTick(mCacheFlashOnFirstBeat, counters, S, tickSeconds);
        if (f.kind != MetronomeFlash::Kind::None) {
            // The flash must be the front subview to cover the screen, so it moves only when
            // something was added over it.
            if (subviews().back() != mFlashView) {
                bringSubviewToFront(mFlashView.get());
                // The pictures kept of the screen hold their live views in order: the flash's place
                // among them moved.
                setNeedsDisplay();
            }
            mFlashView->setHidden(false);
            flash(f);
        }
    }
}

// --- controls ---------------------------------------------------------------------------------------

void MetronomeView::onStartStop() {
    // Only stopping beeps.
    if (interfaceSoundsWanted() && mIsPlaying)
        playBeepSound(1);
    if (mIsPlaying) {
        // A stop from this key also goes back to the bar's first beat, unlike a stop for a pop-up
        // or the keypad.
        stopMetronome();
        resetBeatState();
        mIsPlaying = false;
    } else {
        // mIsPlaying is set first, so a start refused while a pop-up holds the screen still
        // happens when the pop-up closes.
        mIsPlaying = true;
        startMetronome();
    }
    saveSettings();
}

void MetronomeView::onLock() {
    if (interfaceSoundsWanted())
        playLockSound(1);
    mIsLocked = !mIsLocked;
    Extensions::setBackgroundImage(*mLockButton,
                                   CS_Extensions::imageWithName(mIsLocked ? "button_lock.png" : "button_unlock.png"));
    // Locking leaves the start key, the volume and the lock key itself working.
    applyLockState(mIsLocked);
}

void MetronomeView::onSave() {
    if (interfaceSoundsWanted())
        playClickSound(1);
    openSaveView();
}

void MetronomeView::onLoad() {
    if (interfaceSoundsWanted())
        playClickSound(1);
    openLoadView();
}

void MetronomeView::applyLockState(bool locked) {
    // The start key, the volume and the lock key are not in this list, so a locked screen can
    // still play, stop and change volume.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             mSaveButton, mLoadButton, mInfoButton, mMainLedScreen, mSubdivisionButton, mWheelView, mTapButton,
             mLedFrameView})
        view->setUserInteractionEnabled(!locked);
}

void MetronomeView::doModal(bool modal) {
    // While modal, every key listed is off; afterwards they come back only if the screen is not
    // locked. The lock key follows the modal state alone.
    const bool enabled = !modal && !mIsLocked;
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             mLedFrameView, mSaveButton, mLoadButton, mInfoButton, mMainLedScreen, mStartStopButton, mWheelView,
             mTapButton, mSubdivisionButton})
        view->setUserInteractionEnabled(enabled);
    mLockButton->setUserInteractionEnabled(!modal);
}

void MetronomeView::changeBPM() {
    // Reads the tempo that the wheel or tap pad stored.
    mBPM = metronomeBPM();
    mLabelArray[1]->setText(std::to_string(mBPM));
    layoutLabels();
    // The beat takes the new tempo from its next tick; the place in the bar is kept.
    if (mIsPlaying && !mNumpadView)
        mEngine->tempoChanged();
}

void MetronomeView::loadFromList() {
    // After a setlist is loaded, redraws the tempo display and the main screen from the stored
    // values.
    mBPM = metronomeBPM();
    mLabelArray[1]->setText(std::to_string(mBPM));
    layoutLabels();
    changeNode();
    updateScreen();
}

void MetronomeView::updateScreen() {
    // Redraws both glyphs and the meter labels, then lays out and resets the lamps.
    updateSubdivisionButtonLabel();
    updateMeterLabel();
    changeNode();
}

void MetronomeView::updateMeterLabel() {
    const int meter = metronomeMeter();
    mMeterLabel[0]->setText(std::to_string(meter));
    mMeterLabel[1]->setText(std::to_string(metronomeSubBeat()));
}

void MetronomeView::updateSubdivisionButtonLabel() {
    mSubdivisionButtonLabel->setSubdivision(metronomeSubdivision());
}

void MetronomeView::changeNode() {
    // Lamps are laid out for the new meter or subdivision before the beat state is reset, so they
    // start dark and the engine starts from the bar's first beat.
    mSubdivisionLabel->setSubdivision(metronomeSubdivision());
    layoutMeterNodes();
    resetBeatState();
}

void MetronomeView::slideVolume() {
    // Stored and saved on every change; the engine takes the volume from its next tick. The help
    // bubble that points at the thumb (tag 9989) is refreshed to follow it while shown.
    setSettingValue(kMetronomeVolume, mVolumeControl->slider()->value());
    saveSettings();
    mEngine->volumeChanged();
    if (mLayoutView->viewWithTag(9989))
        refreshHelpBubble(9989);
}

void MetronomeView::onUpdateFlashState() {
    // Makes or removes the flash at once, as the settings page's switch asks.
    if (settingValue(kMetronomeFlashEnable))
        initFlashView();
    else
        removeFlashView();
}

void MetronomeView::onOrientationChanged(int orientation) {
    // Only orientations 1 and 2 turn the screen; any other value is ignored.
    if (orientation == 1 || orientation == 2)
        rotateViewToOrientation(orientation, true);
}

void MetronomeView::rotateViewToOrientation(int orientation, bool animated) {
    turnToPortraitOrientation(orientation, animated);
}

void MetronomeView::initFlashView() {
    // Made once and kept hidden until a tick flashes. It is added to the screen itself rather than
    // the layout view, so it covers everything, and it draws live over the kept pictures.
    if (mFlashView)
        return;
    mFlashView = std::make_shared<MetronomeFlashView>();
    mFlashView->initWithFrame(bounds());
    mFlashView->setHidden(true);
    mFlashView->setDrawsLiveInRasterizedAncestor(true);
    addSubview(mFlashView);
}

void MetronomeView::removeFlashView() {
    // Removed from the screen and released; ticks then skip the flash, because they check
    // mFlashView first.
    if (mFlashView)
        mFlashView->removeFromSuperview();
    mFlashView.reset();
}

// --- pop-ups ----------------------------------------------------------------------------------------

void MetronomeView::openPopup(std::shared_ptr<ui::View> popup) {
    // The beat stops but mIsPlaying stays set, so closing the pop-up resumes it. Any pop-up
    // already open is closed first, so only one is open at a time.
    if (mIsPlaying)
        stopMetronome();
    closePopup();
    mPopup = std::move(popup);
    // Lists scroll and fields are typed into: the screen's pictures beneath stay as they are.
    mPopup->setDrawsLiveInRasterizedAncestor(true);
    mLayoutView->addSubview(mPopup);
}

void MetronomeView::closePopup() {
    // Closing a pop-up brings the keys back (unless locked) and restarts the beat if the user had
    // left it playing.
    if (!mPopup)
        return;
    mPopup->removeFromSuperview();
    mPopup.reset();
    doModal(false);
    resume();
}

void MetronomeView::openMeterListView() {
    // The screen's frame is in the plate's coordinates, so it is converted to the layout view's,
    // where the list is built with its arrow at the screen's middle.
    const Rect screen = mFrameView->convertRectToView(mMainLedScreen->frame(), mLayoutView.get());
    auto list = MetronomeListView::create(MetronomeListView::Kind::Meter, mLayoutView->bounds(),
                                          {screen.midX(), screen.minY() + screen.height() / 2});
    list->setDelegate(std::static_pointer_cast<MetronomeListViewDelegate>(self()));
    openPopup(list);
}

void MetronomeView::openSubdivisionListView() {
    if (interfaceSoundsWanted())
        playClickSound(1);
    const Rect button = mFrameView->convertRectToView(mSubdivisionButton->frame(), mLayoutView.get());
    // The arrow points at the key's right edge, halfway down.
    auto list = MetronomeListView::create(MetronomeListView::Kind::Subdivision, mLayoutView->bounds(),
                                          {button.maxX(), button.midY()});
    list->setDelegate(std::static_pointer_cast<MetronomeListViewDelegate>(self()));
    openPopup(list);
}

void MetronomeView::openLoadView() {
    // The setlist buttons are subviews of the layout view, so their frames need no conversion. The
    // panel's arrow points at the button's bottom middle.
    const Rect button = mLoadButton->frame();
    auto panel = LoadView::create(mLayoutView->bounds(), {button.midX(), button.maxY()});
    panel->setDelegate(std::static_pointer_cast<SetlistPanelDelegate>(self()));
    openPopup(panel);
}

void MetronomeView::openSaveView() {
    const Rect button = mSaveButton->frame();
    auto panel = SaveView::create(mLayoutView->bounds(), {button.midX(), button.maxY()});
    panel->setDelegate(std::static_pointer_cast<SetlistPanelDelegate>(self()));
    openPopup(panel);
}

void MetronomeView::metronomeListViewDidChangedValue(MetronomeListView&, bool changed) {
    // Only a change redraws the screen; a touch outside the list simply closes it.
    if (changed)
        updateScreen();
    closePopup();
}

void MetronomeView::setlistPanelDidChangedValue(SetlistPanel& panel, bool changed) {
    // Only a load that changed something reloads the screen; a save does not. closePopup has
    // already resumed the beat, so a stop and start makes the engine read the settings again.
    const bool loaded = changed && dynamic_cast<LoadView*>(&panel) != nullptr;
    closePopup();
    if (loaded) {
        loadFromList();
        // The wheel turns to the loaded tempo.
        mWheelView->animationWheel();
        // The tempo loaded is the beat's from its next start (the close above resumed it before).
        if (mIsPlaying) {
            stopMetronome();
            startMetronome();
        }
    }
}

void MetronomeView::touchEnded(const ui::Touch& touch) {
    auto view = touch.view.lock();
    // A tap on the main LED screen opens the time signatures, unless the screen is locked or
    // something already holds it.
    if (view && view == mMainLedScreen && !mIsLocked && !hasPopup()) {
        if (interfaceSoundsWanted())
            playClickSound(1);
        openMeterListView();
    }
}

// --- keypad -----------------------------------------------------------------------------------------

void MetronomeView::touchBegan(const ui::Touch& touch) {
    auto view = touch.view.lock();
    // A finger on the tempo display opens the keypad, except when locked or while anything else is
    // open.
    if (!view || view != mLedFrameView || mNumpadView || mPopup || mIsLocked)
        return;
    if (interfaceSoundsWanted())
        playNumpadSound();
    showNumpadView();
    // Keeps the tempo from before to fall back on, and highlights the value while it is edited.
    mLastBPM = mTypedBPM = metronomeBPM();
    mLabelArray[1]->setBackgroundColor(kLedInk);
    mLabelArray[1]->setTextColor(Color::white());
}

void MetronomeView::showNumpadView() {
    if (mIsPlaying)
        stopMetronome();
    doModal(true);
    // The first key replaces the tempo shown instead of adding to it.
    mIsVirginEdit = true;
    const Rect f = mFrameView->frame();
    mNumpadView = NumpadView::create(0, int(f.width()), int(f.height()), int(mVolumeControl->frame().maxY()), 0);
    mNumpadView->setDelegate(std::static_pointer_cast<NumpadViewDelegate>(self()));
    mNumpadView->setDrawsLiveInRasterizedAncestor(true);
    mFrameView->addSubview(mNumpadView);
    mNumpadView->show();
}

void MetronomeView::numpadKeycode(NumpadView&, const std::string& keycode) {
    // Keys arrive as localized text, so Done and C are matched against their translations. Done
    // takes whatever number the label shows.
    if (keycode == viewText("Done")) {
        mTypedBPM = std::atoi(mLabelArray[1]->text().c_str());
        hideNumpadView();
        return;
    }
    // The first key of an edit clears the display to 0 before it acts.
    if (mIsVirginEdit) {
        mIsVirginEdit = false;
        mLabelArray[1]->setText("0");
    }
    if (keycode == viewText("C")) {
        mLabelArray[1]->setText("0");
    } else if (keycode.size() == 1 && keycode[0] >= '0' && keycode[0] <= '9') {
        // A digit is appended and the whole text read again, so a leading 0 drops: "0" then 5
        // shows 5. The digit is refused above 208 or past four characters: "20" then 9 is 209 and
        // stays "20", while "12" then 0 gives 120.
        const int v = std::atoi((mLabelArray[1]->text() + keycode).c_str());
        if (v <= kMetronomeFastestBPM && mLabelArray[1]->text().size() < 4)
            mLabelArray[1]->setText(std::to_string(v));
    }
    layoutLabels();
}

void MetronomeView::hideNumpadView() {
    if (!mNumpadView)
        return;
    mNumpadView->hide();
    if (interfaceSoundsWanted())
        playNumpadSound();
    // Too slow a tempo typed gives the one from before the keypad opened.
    setMetronomeBPM(mTypedBPM < kMetronomeSlowestBPM ? mLastBPM : mTypedBPM);
    saveSettings();
    // The label is reset from what was stored, not from what was typed.
    mBPM = metronomeBPM();
    mLabelArray[1]->setText(std::to_string(mBPM));
    layoutLabels();
    mLabelArray[1]->setBackgroundColor(std::nullopt);
    mLabelArray[1]->setTextColor(kLedInk);
    // The wheel turns to the new tempo. The keypad is hidden here but removed only in
    // numpadDidClosed.
    foundation::NotificationCenter::defaultCenter().post(kNotifyMetronomeTapFinished);
}

void MetronomeView::numpadDidClosed() {
    // Removal and resume happen when the keypad reports it has closed; a restarted beat then reads
    // the new tempo as it starts.
    if (mNumpadView)
        mNumpadView->removeFromSuperview();
    mNumpadView.reset();
    doModal(false);
    resume();
}

// --- help and tests ---------------------------------------------------------------------------------

std::vector<HelpBubble> MetronomeView::helpBubbles() {
    // There is nothing to explain before the views exist. Each bubble has its own tag from 9981 to
    // 9990; slideVolume refreshes 9989 because its arrow follows the volume thumb.
    if (!mLayoutView)
        return {};
    using B = HelpBubble;
    const bool pad = gIsIpad;
    const Rect volume = frameForHelp(*mVolumeControl);
    return {
        B::explaining(9981, viewText("Metronome_tool: Tap for info & settings"), AnchorTop, pad ? 0.05f : 0.4f,
                      mInfoButton->frame()),
        B::explaining(9982, viewText("Tap to open setlist"), AnchorTop, pad ? 0.38f : 0.7f, mLoadButton->frame()),
        B::explaining(9983, viewText("Tap to save setlist"), AnchorTop, pad ? 0.7f : 0.8f, mSaveButton->frame()),
        B::explaining(9984, viewText("Metronome: Tap to lock or unlock the tool"), AnchorTop, 0.98f, mLockButton->frame()),
        B::explaining(9985, viewText("Tap to start/stop the tool"), AnchorBottom, pad ? 0.83f : 0.9f,
                      frameForHelp(*mStartStopButton)),
        B::explaining(9986, viewText("Tap multiple times for tap tempo"), AnchorBottom, pad ? 0.17f : 0.1f,
                      frameForHelp(*mTapButton)),
        B::explaining(9987, viewText("Tap to change subdivision"), AnchorTop, pad ? 0.1f : 0.21f,
                      frameForHelp(*mSubdivisionButton)),
        B::pointingAt(9988, viewText("Rotate to change tempo"), AnchorBottom, 0.8f,
                      {frameForHelp(*mWheelView).maxX() - mWheelView->frame().width() / 3,
                       frameForHelp(*mWheelView).midY()}),
        B::pointingAt(9989, viewText("Drag to change sound volume"), AnchorTop, 0.5f,
                      {double(mVolumeControl->getThumbMidX()) + volume.minX() - mVolumeControl->frame().minX(),
                       volume.maxY()}),
        B::explaining(9990,
                      viewText(pad ? "Tap to show keyboard for manual input"
                             : "Metronome_iPhone: Tap to show keyboard for manual input"),
                      AnchorTop, pad ? 0.4f : 0.6f, mLedFrameView->frame()),
    };
}

std::string MetronomeView::bpmText() const {
    // Report the tempo, the meter and the lamp states as the screen shows them.
    return mLabelArray[1]->text();
}

std::string MetronomeView::meterText() const {
    return mMeterLabel[0]->text() + "/" + mMeterLabel[1]->text();
}

std::vector<bool> MetronomeView::beatLamps() const {
    // Returns the lit states of the beat lamps the current meter shows, with the meter held
    // between 1 and the lamp count.
    return std::vector<bool>(mBeatLit.begin(), mBeatLit.begin() + std::clamp(metronomeMeter(), 1, kMetronomeBeatLamps));
}

std::vector<bool> MetronomeView::subBeatLamps() const {
    return std::vector<bool>(mSubBeatLit.begin(),
                             mSubBeatLit.begin() + std::clamp(metronomeSubdivision(), 1, kMetronomeSubBeatLamps));
}
