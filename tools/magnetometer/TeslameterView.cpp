/*
 * Runs the magnetometer screen: it builds a frame holding three screens (a sliding tape with a
 * fixed pointer, a scrolling graph with squared paper, and X/Y/Z read-outs with a start/stop key),
 * plus an LED read-out of the strength beside the info button. Each sensor callback goes through
 * displayData, which turns the field into a TeslameterReadout, shows its texts, records the
 * strength in the shared TeslameterHistory that the graph draws from, asks TeslameterTape where
 * its two strips go and appends a log row. Settings, sensitivity and orientation notifications
 * reach the view through weak pointers. The data menu and its dialogs pause the readings and
 * resume them once they are dismissed.
 */
#include "tools/magnetometer/TeslameterView.h"

#include <cmath>

#include "common/ButtonExtensions.h"
#include "common/CS_Extensions.h"
#include "common/CommonFunctions.h"
#include "common/CsvExportFlow.h"
#include "common/Dimens.h"
#include "common/HoleScreenView.h"
#include "common/LedLabel.h"
#include "common/NinePatchImageView.h"
#include "common/NotificationNames.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "common/UIBorderView.h"
#include "common/WeakCall.h"
#include "platform/device/OrientationManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tools/magnetometer/TeslameterGraphView.h"
#include "tools/magnetometer/TeslameterHistory.h"
#include "tools/magnetometer/TeslameterIndexView.h"
#include "tools/magnetometer/TeslameterStripView.h"
#include "tools/magnetometer/TeslameterTape.h"

using graphics::Color;
using graphics::Rect;

namespace {

// Looks up the localized text for a key, which stays the key text when no translation exists.
std::string tr(const char* key) {
    return foundation::localizedString(key);
}

// Ink for the X, Y and Z read-out labels, indexed in the same order as mXYZLabels.
const Color kAxisColours[3] = {Color(84 / 255.0, 143 / 255.0, 239 / 255.0),
                               Color(148 / 255.0, 201 / 255.0, 86 / 255.0),
                               Color(1, 111 / 255.0, 47 / 255.0)};
// Colour of the alert threshold line and its caption, each drawn with its own alpha.
const Color kThresholdColour(1, 201 / 255.0, 67 / 255.0);

// An LED-style label in the named font and size, drawn in the given colour.
std::shared_ptr<ui::Label> ledLabel(const std::string& font, double size, const Color& colour) {
    return makeLedLabel(graphics::Font(font, size), colour);
}

} // namespace

// Each cleanup step is guarded by state set only once the matching step has run, so a view that
// never started updates or never played a sound tears down without extra calls.
TeslameterView::~TeslameterView() {
    // The readings stop with the screen, however the shell lets it go.
    if (mManager)
        mManager->stopUpdates();
    // Set in initWithFrame right after beginGeneratingNotifications, so begin and end stay paired.
    if (mGeneratingOrientation)
        device::OrientationManager::shared()->endGeneratingNotifications();
    // stopAlertSound clears mSoundName, so a sound that was already stopped is not stopped twice
    // here.
    if (!mSoundName.empty())
        stopTeslameterAlertSound(mSoundName);
}

// Valid only while a shared_ptr owns the view; every weak pointer handed to callbacks is made from
// it.
std::shared_ptr<TeslameterView> TeslameterView::self() {
    return std::static_pointer_cast<TeslameterView>(shared_from_this());
}

// The order of these steps matters: initSubviews reads mTape's metrics and middle values and gives
// mHistory to the graph, so both must exist first, and the observers and layout below need the
// subviews.
void TeslameterView::initWithFrame(const Rect& frame) {
    ToolView::initWithFrame(frame);
    // The data menu and its dialogs pause the readings too; they run again once all have ended.
    setPausesNest(true);
    mHistory = std::make_shared<TeslameterHistory>();
    // Tablet and phone tapes differ in strip width, height, scale and parked place.
    mTape = std::make_shared<TeslameterTape>(gIsIpad);
    initDataFiles();
    initDialogs();
    mManager = device::MagnetometerManager::create();
    // Read once; every entry point that starts readings or opens the menu checks this flag.
    mIsMagnetometerAvailable = mManager->isAvailable();
    initSubviews();

    auto& center = foundation::NotificationCenter::defaultCenter();
    // The observers hold only weak pointers, so the notification center never keeps a closed
    // screen alive, and a note that arrives after the view is gone does nothing.
    std::weak_ptr<TeslameterView> weakSelf = self();
    auto refresh = [weakSelf](const foundation::Notification&) {
        if (auto view = weakSelf.lock())
            view->updateSettingsChanged();
    };
    mSettingsChangedObserver = center.addObserver(kNotifyUpdateSettingsChanged, refresh);
    mSensitivityObserver = center.addObserver(kNotifyTeslameterSensitivityChanged, refresh);
    mOrientationObserver = center.addObserver(device::kDeviceOrientationDidChangeNotification,
                                              [weakSelf](const foundation::Notification& note) {
                                                  if (auto view = weakSelf.lock())
                                                      view->onOrientationChanged(note.object.intValue());
                                              });
    // mGeneratingOrientation records this call so the destructor ends the notifications exactly
    // once.
    device::OrientationManager::shared()->beginGeneratingNotifications();
    mGeneratingOrientation = true;
    mViewOrientation = 1;
    // Starts in orientation 1 without animation; later turns come through onOrientationChanged.
    rotateViewToOrientation(1, false);

    relayoutSubviews();
    // Creates the threshold line, or removes it, according to the saved alert setting.
    showThresholdLine(settingValue(kTeslameterAlertEnable));
    // Without a sensor the read-outs show an empty reading, the key cannot be pressed and a
    // centred message covers the graph; readings never start.
    if (!mIsMagnetometerAvailable) {
        showReadout(TeslameterMeter::readout(std::nullopt, 0, TeslameterMeter::currentOptions()));
        mStartStopButton->setUserInteractionEnabled(false);
        auto label = ui::View::create<ui::Label>();
        label->setBackgroundColor(std::nullopt);
        label->setTextColor(Color::white());
        label->setFont(graphics::Font("EurostileLT", gIsIpad ? 24 : 12));
        label->setTextAlignment(graphics::TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setText(tr("Your device does not have this sensor!"));
        mGraphLedScreen->addSubview(label);
        mUnsupportedAlertLabel = label;
        // Laid out again at once, because layoutSubviews positions mUnsupportedAlertLabel only
        // when it exists.
        layoutSubviews();
    } else {
        startRunning();
    }
}

// Restarts the log files with the meter's CSV header; clearHistory calls this again so the log
// starts afresh.
void TeslameterView::initDataFiles() {
    mLog.initDataFiles(TeslameterMeter::kLogHeader);
}

// Both the router's actions and the export flow's callbacks reach the view only through weak
// pointers or weakCall, so pending dialogs never extend its lifetime.
void TeslameterView::initDialogs() {
    std::weak_ptr<TeslameterView> weakSelf = self();
    // Three actions, the middle one empty: clearing the history, nothing, and resuming readings.
    mAlertRouter.setActions(
        {weakCall(self(), &TeslameterView::clearHistory), {}, weakCall(self(), &TeslameterView::resume)});
    // The export flow gets a way to find the presenting controller (null once the view is gone), a
    // way to show its alerts through this view's router, a resume callback and an empty fourth
    // callback.
    mExportFlow = CsvExportFlow::create(kLogBaseName,
                                        {[weakSelf] {
                                             auto view = weakSelf.lock();
                                             return view ? view->getController() : nullptr;
                                         },
                                         [weakSelf](DataAlertRouter::Alert which, const std::string& message,
                                                    const std::vector<std::string>& titles) {
                                             if (auto view = weakSelf.lock())
                                                 view->mAlertRouter.show(
                                                     which, message, titles, view->alertHost(),
                                                     std::static_pointer_cast<CustomAlertViewDelegate>(view));
                                         },
                                         weakCall(self(), &TeslameterView::resume),
                                         {}});
}

// Builds the view tree once; layoutSubviews sizes and places everything, so frames set here are
// never final.
void TeslameterView::initSubviews() {
    std::weak_ptr<TeslameterView> weakSelf = self();
    mLayoutView = ui::View::create();
    mLayoutView->setBackgroundColor(std::nullopt);
    mLayoutView->setClipsToBounds(true);
    addSubview(mLayoutView);
    mLayoutView->addSubview(makeInfoButton());

    mFrameView = ui::View::create<NinePatchImageView>();
    mFrameView->setImageName("tile_base.png");
    mLayoutView->addSubview(mFrameView);

    // The tape: two strips in a clipping view under the pointer.
    mMeterLedScreen = ui::View::create<DotHoleScreenView>();
    mFrameView->addSubview(mMeterLedScreen);
    mTapeView = ui::View::create();
    mTapeView->setBackgroundColor(std::nullopt);
    mTapeView->setClipsToBounds(true);
    mTapeView->setUserInteractionEnabled(false);
    mMeterLedScreen->addSubview(mTapeView);
    // Sent behind the screen's other content so the pointer and the hole frame draw over the
    // strips.
    mMeterLedScreen->sendSubviewToBack(mTapeView.get());
    const auto metrics = mTape->tapeMetrics();
    // Strip i starts from the tape's own middle value for that strip, so the view and the tape
    // agree before the first reading.
    for (int i = 0; i < 2; ++i) {
        mStrips[i] = ui::View::create<TeslameterStripView>();
        mStrips[i]->setMetrics(metrics);
        mStrips[i]->setMiddleValue(mTape->middleValue(i));
        mStrips[i]->setUnitFactor(int(teslameterUnitFactor(teslameterUnit())));
        mTapeView->addSubview(mStrips[i]);
    }
    mPointerView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("teslameter_hand.png"));
    mMeterLedScreen->addSubviewBelowHoleFrame(mPointerView);

    mGraphLedScreen = ui::View::create<HoleScreenView>();
    mFrameView->addSubview(mGraphLedScreen);
    mCaroMaskView = ui::View::create();
    mCaroMaskView->setBackgroundColor(std::nullopt);
    mCaroMaskView->setClipsToBounds(true);
    mCaroMaskView->setUserInteractionEnabled(false);
    mCaroView = ui::View::create();
    const graphics::Image caro = CS_Extensions::imageWithName("tile_caro.png");
    // Kept at least one point, because moveCaroView takes the frame offset modulo this width and a
    // zero width would make that result meaningless.
    mCaroTileWidth = std::max(1.0, caro.size().width);
    mCaroView->setBackgroundColor(Color::pattern(caro));
    mCaroMaskView->addSubview(mCaroView);
    mGraphView = ui::View::create<TeslameterGraphView>();
    mGraphView->setHistory(mHistory);
    mGraphView->setOnTap([weakSelf] {
        if (auto view = weakSelf.lock())
            view->openActionView();
    });
    mIndexView = ui::View::create<TeslameterIndexView>();
    // The index strip must use the same grid height as the graph, or its marks would not line up
    // with the plot.
    mIndexView->setGridHeight(mGraphView->getGridHeight());
    mGraphView->addSubview(mIndexView);
    mGraphLedScreen->addSubviewBelowHoleFrame(mCaroMaskView);
    mGraphLedScreen->addSubviewBelowHoleFrame(mGraphView);

    mBottomLedScreen = ui::View::create<DotHoleScreenView>();
    mFrameView->addSubview(mBottomLedScreen);
    // The axes' letters need more than seven segments.
    const graphics::Font xyzFont("MyLed-Alphanumeric", dimensInt("TESLAMETER_XYZ_VALUE_FONT_SIZE"));
    // Three labels, one per axis, in the colours of kAxisColours; showReadout fills them in order
    // X, Y, Z.
    for (int i = 0; i < 3; ++i) {
        auto label = ledLabel("MyLed-Alphanumeric", xyzFont.pointSize(), kAxisColours[i]);
        mBottomLedScreen->addSubview(label);
        mXYZLabels.push_back(label);
    }
    // Starts with the stop image; updateButtonState swaps it as readings start and stop.
    mStartStopButton = ui::View::create<ui::Button>();
    Extensions::setBackgroundImage(*mStartStopButton,
                                   CS_Extensions::imageWithName("teslameter_button_stop.png"));
    mStartStopButton->addTarget(ui::ControlEventTouchUpInside, [weakSelf](ui::Control&) {
        if (auto view = weakSelf.lock())
            view->onStartStop();
    });
    mBottomLedScreen->addSubview(mStartStopButton);

    mLedFrameView = ui::View::create<LedScreenView>();
    mLedFrameView->setUserInteractionEnabled(false);
    mLayoutView->addSubview(mLedFrameView);
    // The unit in letters: the LED digits have no µ.
    mUnitLabel = ledLabel("EurostileLT-Demi", dimensInt("TESLAMETER_LED_SCREEN_UNIT_FONT_SIZE"), kLedInk);
    mValueLabel = ledLabel("MyLed-Digital", dimensInt("TESLAMETER_LED_SCREEN_VALUE_FONT_SIZE"), kLedInk);
    mValueLabel->setTextAlignment(graphics::TextAlignment::Right);
    mValueLabel->setAdjustsFontSizeToFitWidth(true);
    mUnitLabel->setText(teslameterLedUnitText(teslameterUnit()));
    mValueLabel->setText("0.0");
    mLedFrameView->addSubview(mUnitLabel);
    mLedFrameView->addSubview(mValueLabel);
    // Placeholder texts until the first reading arrives, built as "X:", "Y:" and "Z:" from the
    // letter code.
    for (int i = 0; i < 3; ++i)
        mXYZLabels[i]->setText(std::string(1, char('X' + i)) + ":   0.0");
    // Must come last, after every screen and label it names has been created.
    cacheStillArtwork();
}

// The frame, the screens' dots, glass and bezels, the pointer and the key never change while readings
// come in: they are kept as pictures, and only the tape, the graph with its squared paper and the
// read-outs are drawn at each reading.
void TeslameterView::cacheStillArtwork() {
    // Each screen keeps pictures of its own, bounded by it: a repaint of the tape or of the graph then
    // blends only what lies over that screen, not pictures reaching across the whole frame.
    keepStillPartsAsPictures({mTapeView, mCaroMaskView, mGraphView, mValueLabel, mUnitLabel},
                             {mFrameView, mMeterLedScreen, mGraphLedScreen, mBottomLedScreen, mLedFrameView});
    // The X/Y/Z labels change with each reading, so they are drawn live rather than baked into the
    // cached pictures.
    for (const auto& label : mXYZLabels)
        label->setDrawsLiveInRasterizedAncestor(true);
}

// Returns early when called before initSubviews has made the frame view; every other subview is
// created together with it.
void TeslameterView::layoutSubviews() {
    BaseView::layoutSubviews();
    if (!mFrameView)
        return;
    const double W = bounds().width(), H = bounds().height();
    const int space = dimensInt("GENERAL_BUTTON_SPACE");
    const int vmargin = dimensInt("GENERAL_BUTTON_VMARGIN");
    mLayoutView->setFrame(bounds());
    const Rect info = stripButtonFrame(1, "button_info.png");
    mInfoButton->setFrame(info);

    const double top = contentTop();
    mFrameView->setFrame(Rect(0, top, W, H - top));
    const auto insets = mFrameView->getContentSizes().value_or(CS_Extensions::SizeList{});
    // The nine-patch's content sizes give the bezel insets: left at index 0, top at 1, bottom at
    // 3; the right inset is taken to equal the left.
    const double left = insets[0], inTop = insets[1], bottom = insets[3];
    const Rect frame = mFrameView->bounds();
    const double inner = frame.width() - 2 * left;
    const double hole = CS_Extensions::imageWithName("led_screen_hole_ninepatch.png").size().height;

    // The tape's screen at the top, as high as the tape, the bottom screen with the read-outs and the
    // key, the graph between them.
    const auto metrics = mTape->tapeMetrics();
    // On a phone the tape shrinks with short frames but never below 70 % of its natural height;
    // for example a strip 83 high on a 250-point frame with 40-point holes gives scale 170/300 ≈
    // 0.57, clamped to 0.7, so the screen is round(58.1 + 12) = 70 high.
    const double scale = gIsIpad ? 1 : std::min(1.0, (frame.height() - 2 * hole) / 300);
    const double tapeHeight = std::round(metrics.stripHeight * std::max(0.7, scale) + 12);
    mMeterLedScreen->setFrame(Rect(left, inTop, inner, tapeHeight));
    const Rect meter = mMeterLedScreen->bounds();
    // Inside the bezel, which is wider on a tablet.
    const double pad = gIsIpad ? 14 : 6;
    mTapeView->setFrame(meter.insetBy(pad, pad));
    const double tapeH = mTapeView->bounds().height();
    // The pointer stands over the middle; the strips are placed so that the value under it is the
    // strength (the pointer offset from a strip's first label).
    const graphics::Size pointer = mPointerView->image().image.size();
    mPointerView->setFrame(Rect(std::round(meter.midX() - pointer.width / 2), 0, pointer.width,
                                std::min(pointer.height, meter.height())));
    // The strips live in the tape view, which is inset by pad, so pad is taken off the screen's
    // midpoint; when a strip's x is 0, its left edge stands pointerOffset·pointsPerUnit points
    // left of the pointer, e.g. 14 × 10 = 140 points on a phone.
    const double originX = meter.midX() - pad - metrics.pointerOffset * metrics.pointsPerUnit;
    for (int i = 0; i < 2; ++i)
        mStrips[i]->setFrame(Rect(originX + mTape->stripX(i), 0, metrics.stripWidth, tapeH));

    const double xyzHeight =
        graphics::measureText(
            "XYZ:", graphics::Font("MyLed-Alphanumeric", dimensInt("TESLAMETER_XYZ_VALUE_FONT_SIZE")))
            .height;
    // Tall enough for three text lines with at least 6 points of gap around each, and never lower
    // than the hole image.
    const double bottomHeight = std::max(hole - 2, 3 * xyzHeight + 24);
    mBottomLedScreen->setFrame(Rect(left, frame.height() - bottom - bottomHeight, inner, bottomHeight));
    const Rect lower = mBottomLedScreen->bounds();
    const graphics::Size key = CS_Extensions::imageWithName("teslameter_button_start.png").size();
    // Right-aligned 8 points in from the edge and centred vertically, using half of the start
    // image's height.
    mStartStopButton->setFrame(Rect(lower.width() - key.width - 8,
                                    std::round((lower.height() - key.height / 2) / 2), key.width,
                                    key.height / 2));
    // Four equal gaps: above, between and below the three labels; e.g. a 100-point screen with
    // 20-point lines gives a gap of 10 and lines at 10, 40 and 70.
    const double gap = (lower.height() - 3 * xyzHeight) / 4;
    for (int i = 0; i < 3; ++i)
        mXYZLabels[i]->setFrame(
            Rect(14, gap + (xyzHeight + gap) * i, lower.width() - key.width - 28, xyzHeight));

    // The graph screen takes what is left between the tape screen and the bottom screen, with a
    // button space on each side.
    const double graphTop = mMeterLedScreen->frame().maxY() + space;
    mGraphLedScreen->setFrame(
        Rect(left, graphTop, inner, mBottomLedScreen->frame().minY() - graphTop - space));
    const Rect graph = mGraphLedScreen->bounds().insetBy(pad, pad);
    mCaroMaskView->setFrame(graph);
    const double tile = mCaroTileWidth;
    // Two tiles wider than the graph and keeping its current x, so the offset that moveCaroView
    // keeps within one tile never uncovers an edge.
    mCaroView->setFrame(Rect(mCaroView->frame().x(), 0, graph.width() + 2 * tile, graph.height()));
    mGraphView->setFrame(graph);
    const double strip = std::ceil(TeslameterIndexView::stripWidth()) + 4;
    mIndexView->setFrame(Rect(graph.width() - strip, 0, strip, graph.height()));
    mIndexView->setNeedsDisplay();
    // The spacing between plotted points depends on both the sampling interval and the graph's
    // width, so it is recomputed whenever the graph is resized.
    mHistory->setPointSpacing(
        TeslameterHistory::spacingFor(settingValue(kTeslameterInterval), graph.width()));
    placeThresholdLine();
    if (mUnsupportedAlertLabel) {
        const Rect area = mGraphLedScreen->bounds().insetBy(20, 20);
        const graphics::Size fit = mUnsupportedAlertLabel->sizeThatFits(area.size);
        mUnsupportedAlertLabel->setFrame(Rect(std::round(area.midX() - fit.width / 2),
                                              std::round(area.midY() - fit.height / 2), fit.width,
                                              fit.height));
    }
    if (mAlertView)
        mAlertView->setFrame(bounds());

    // The LED read-out beside the info button.
    const double small = CS_Extensions::imageWithName("led_screen_hole_small_ninepatch.png").size().height;
    // At least as high as the info button and vertically centred on it; its width stops two button
    // spaces short of the info button and is capped at 62 % of the screen width.
    const double ledHeight = std::max(small - 2, info.height());
    mLedFrameView->setFrame(Rect(dimensInt("TESLAMETER_LED_SCREEN_LEFT_MARGIN"),
                                 std::round(vmargin + (info.height() - ledHeight) / 2),
                                 std::min(info.minX() - 2 * space, W * 0.62), ledHeight));
    // Runs last because the labels are placed inside the LED frame just set.
    layoutLabels();
}

// Also called from showReadout and updateSettingsChanged whenever the texts change, since the unit
// text's width decides how wide the value may be.
void TeslameterView::layoutLabels() {
    if (!mLedFrameView)
        return;
    const Rect led = mLedFrameView->bounds();
    // The inset grows with tall read-outs but is never under 6 points; at a height of 40, 12 % is
    // 4.8, so 6 is used.
    const double inset = std::max(6.0, led.height() * 0.12);
    const graphics::Size unit = mUnitLabel->sizeThatFits({500, led.height()});
    mUnitLabel->setFrame(Rect(led.width() - inset - unit.width,
                              std::round((led.height() - unit.height) / 2) + 2, unit.width, unit.height));
    // The value fills from the inset to just left of the unit, 5 points apart on a tablet and 3 on
    // a phone, and shrinks its font to fit; a very wide unit gives it zero width rather than a
    // negative one.
    const double valueWidth = std::max(0.0, mUnitLabel->frame().minX() - (gIsIpad ? 5 : 3) - inset);
    const graphics::Size value = mValueLabel->sizeThatFits({500, led.height()});
    mValueLabel->setFrame(
        Rect(inset, std::round((led.height() - value.height) / 2), valueWidth, value.height));
}

// --- readings ------------------------------------------------------------------------------------------

bool TeslameterView::isRunning() const {
    // False before the manager exists as well as when its updates are stopped.
    return mManager && mManager->isActive();
}

void TeslameterView::startRunning() {
    if (!mIsMagnetometerAvailable)
        return;
    // The interval is set from the setting before updates start, so the first callback already
    // uses it.
    mManager->setUpdateInterval(settingValue(kTeslameterInterval));
    std::weak_ptr<TeslameterView> weakSelf = self();
    mManager->startUpdates([weakSelf](const std::optional<device::MagneticField>& field) {
        if (auto view = weakSelf.lock())
            view->displayData(field);
    });
    // Updates the key's image to the stop state.
    updateButtonState();
}

void TeslameterView::stopRunning() {
    if (mManager)
        mManager->stopUpdates();
    updateButtonState();
    // Hiding the alert view also stops any alert sound, so nothing rings while readings are
    // stopped.
    hideAlertView();
}

void TeslameterView::onStartStop() {
    if (!mIsMagnetometerAvailable)
        return;
    // The beep plays before the state changes, whichever way it goes.
    if (interfaceSoundsWanted())
        playBeepSound(1);
    if (isRunning())
        userStop();
    else
        userStart();
}

void TeslameterView::updateButtonState() {
    const char* image = isRunning() ? "teslameter_button_stop.png" : "teslameter_button_start.png";
    Extensions::setBackgroundImage(*mStartStopButton, CS_Extensions::imageWithName(image));
}

// A missing field still produces a readout, which says nothing was measured; beginReading is
// called for every callback, measured or not.
void TeslameterView::displayData(const std::optional<device::MagneticField>& field) {
    std::optional<TeslameterField> reading;
    if (field)
        reading = TeslameterField{field->x, field->y, field->z};
    mHistory->beginReading();
    const double now = foundation::RunLoop::main().clock().wallTime();
    const TeslameterReadout shown = TeslameterMeter::readout(reading, now, TeslameterMeter::currentOptions());
    showReadout(shown);
    if (!shown.strength) {
        // Nothing new was measured: the read-outs say so, and nothing is drawn or logged.
        mHistory->setCurrentValue(mHistory->previousShownValue());
        return;
    }
    mHistory->setCurrentValue(*shown.strength);
    // The tape moves only when the value shown before is above zero.
    if (mHistory->previousShownValue() > 0)
        danceTape();
    // Points are laid out over the graph's width minus the index strip on its right.
    mHistory->record(*shown.strength, mGraphView->bounds().width() - mIndexView->frame().width());
    mGraphView->setNeedsDisplay();
    moveCaroView();
    if (!shown.logRow.empty())
        mLog.appendRow(shown.logRow);
}

void TeslameterView::showReadout(const TeslameterReadout& shown) {
    mXYZLabels[0]->setText(shown.x);
    mXYZLabels[1]->setText(shown.y);
    mXYZLabels[2]->setText(shown.z);
    mValueLabel->setText(shown.magnitude);
    mUnitLabel->setText(shown.unit);
    // Read on every reading, so a change of alert sound takes effect with the next reading.
    const std::string sound = settingValue(kTeslameterAlertSound);
    if (shown.alert) {
        // Asked for on every reading at or above the threshold; the alert rings on unbroken.
        if (sound != kTeslameterNoSound) {
            // The current sound is remembered in mSoundName so stopAlertSound and the destructor
            // can stop it.
            startTeslameterAlertSound(sound, kTeslameterAlarmFolder, 1, 0);
            mSoundName = sound;
        } else {
            // The "no sound" choice still shows the red alert view but silences any sound already
            // ringing.
            stopAlertSound();
        }
        showAlertView();
    } else {
        hideAlertView();
    }
    layoutLabels();
}

// For example on a phone with strip 0 active over 20–180 µT, a reading of 190 after 175 relabels
// strip 1 around 190, puts it at 2000 + 10·(14 − 175) = 390, then slides it to −10·((190 − 90) −
// 14) = −860 while strip 0 slides off to −2100.
void TeslameterView::danceTape() {
    const auto move = mTape->danceWithValue(mHistory->currentValue(), mHistory->previousShownValue());
    const auto metrics = mTape->tapeMetrics();
    // The same origin as in layoutSubviews, found by converting the screen's midpoint into the
    // tape view's coordinates.
    const double originX =
        mTapeView->convertPointFromView({mMeterLedScreen->bounds().midX(), 0}, mMeterLedScreen.get()).x -
        metrics.pointerOffset * metrics.pointsPerUnit;
    // The spare strip is renumbered and placed next to the active one without animation, so only
    // the slide that follows is seen.
    if (move.relabelled >= 0) {
        auto& spare = *mStrips[move.relabelled];
        spare.setMiddleValue(move.middle);
        Rect start = spare.frame();
        start.origin.x = originX + move.spareStartX;
        ui::Animation::performWithoutAnimation([&] { spare.setFrame(start); });
    }
    // Both strips slide together over 0.25 s with ease-in-out, the active one to its new place
    // and, after a relabel, the old one out to its parked place.
    ui::Animation::animate(
        0.25,
        [&] {
            for (int i = 0; i < 2; ++i) {
                Rect frame = mStrips[i]->frame();
                frame.origin.x = originX + move.x[i];
                mStrips[i]->setFrame(frame);
            }
        },
        {}, ui::AnimationCurve::EaseInOut, true);
}

void TeslameterView::moveCaroView() {
    // The pattern repeats every tile, so moving it within one tile's width looks like an endless scroll.
    const double tile = mCaroTileWidth;
    Rect frame = mCaroView->frame();
    // fmod keeps the sign of its first argument, so the offset stays between minus one tile and
    // zero; e.g. tile 20, x −15, spacing 8 gives −23, which becomes −3.
    frame.origin.x = std::fmod(frame.x() - mHistory->pointSpacing(), tile);
    mCaroView->setFrame(frame);
}

void TeslameterView::showAlertView() {
    // Made on first use and kept; it covers the whole view in translucent red and lets touches
    // pass through.
    if (!mAlertView) {
        mAlertView = ui::View::create();
        mAlertView->setBackgroundColor(Color(1, 31 / 255.0, 0, 0.8));
        mAlertView->setUserInteractionEnabled(false);
        // Shown and hidden with the readings: drawn over the pictures, not into them.
        mAlertView->setDrawsLiveInRasterizedAncestor(true);
        mAlertView->setFrame(bounds());
        addSubview(mAlertView);
    }
    // Brought to the front on each alert so views added since then do not cover it.
    bringSubviewToFront(mAlertView.get());
    mAlertView->setHidden(false);
}

void TeslameterView::hideAlertView() {
    if (mAlertView)
        mAlertView->setHidden(true);
    // Sound and overlay go together: hiding the overlay always silences the alert.
    stopAlertSound();
}

void TeslameterView::stopAlertSound() {
    if (!mSoundName.empty()) {
        stopTeslameterAlertSound(mSoundName);
        // Clearing the name makes later calls, including the destructor's, skip the stop.
        mSoundName.clear();
    }
}

// --- settings --------------------------------------------------------------------------------------------

void TeslameterView::updateSettingsChanged() {
    showThresholdLine(settingValue(kTeslameterAlertEnable));
    const int factor = int(teslameterUnitFactor(teslameterUnit()));
    for (const auto& strip : mStrips)
        strip->setUnitFactor(factor);
    mUnitLabel->setText(teslameterLedUnitText(teslameterUnit()));
    mIndexView->setNeedsDisplay();
    mHistory->setPointSpacing(
        TeslameterHistory::spacingFor(settingValue(kTeslameterInterval), mGraphView->bounds().width()));
    layoutLabels();
}

// The threshold is mapped to a graph y by the graph's own formula, rounded to a whole point so the
// line matches the plotted values.
double TeslameterView::thresholdY(double h, int gridHeight, double threshold) {
    return std::round(TeslameterGraphView::pointY(h, gridHeight, threshold));
}

void TeslameterView::showThresholdLine(bool show) {
    // Turning the alert off also silences the sound and discards both the overlay and the line, so
    // they are rebuilt fresh when it is turned on.
    if (!show) {
        stopAlertSound();
        if (mAlertView) {
            mAlertView->removeFromSuperview();
            mAlertView.reset();
        }
        if (mThresholdLine) {
            mThresholdLine->removeFromSuperview();
            mThresholdLine.reset();
        }
        return;
    }
    // The line's container holds the line itself (tag 1) and its caption (tag 2);
    // placeThresholdLine finds both by these tags.
    if (!mThresholdLine) {
        mThresholdLine = ui::View::create();
        mThresholdLine->setBackgroundColor(std::nullopt);
        mThresholdLine->setUserInteractionEnabled(false);
        auto line = ui::View::create();
        line->setTag(1);
        line->setBackgroundColor(kThresholdColour.withAlpha(0.6));
        mThresholdLine->addSubview(line);
        auto caption = ui::View::create<ui::Label>();
        caption->setTag(2);
        caption->setBackgroundColor(std::nullopt);
        caption->setFont(graphics::Font("EurostileLT", gIsIpad ? 15 : 9));
        caption->setTextColor(kThresholdColour.withAlpha(0.5));
        caption->setText(tr("Alert Threshold"));
        mThresholdLine->addSubview(caption);
        mGraphView->addSubview(mThresholdLine);
    }
    placeThresholdLine();
}

// Called from layoutSubviews and showThresholdLine; the threshold setting is read anew each time.
void TeslameterView::placeThresholdLine() {
    if (!mThresholdLine)
        return;
    const double h = mGraphView->bounds().height();
    const double y = thresholdY(h, mGraphView->getGridHeight(), settingValue(kTeslameterAlertThreshold));
    // Stops at the index strip so the line does not cross the scale marks.
    const double width = mGraphView->bounds().width() - mIndexView->frame().width();
    const double thickness = gIsIpad ? 2 : 1;
    auto caption = std::static_pointer_cast<ui::Label>(mThresholdLine->viewWithTag(2));
    const graphics::Size fit = caption->sizeThatFits({width, 100});
    // The container is tall enough for the line plus the caption that sits just below it.
    mThresholdLine->setFrame(Rect(0, y, width, thickness + fit.height));
    mThresholdLine->viewWithTag(1)->setFrame(Rect(0, 0, width, thickness));
    caption->setFrame(Rect(2, thickness, fit.width, fit.height));
}

void TeslameterView::toggleUnit() {
    if (!mIsMagnetometerAvailable)
        return;
    // Flips between the two units: microtesla becomes 1 and anything else becomes 0.
    setSettingValue(kTeslameterUnit, teslameterUnit() == TeslameterUnitMicrotesla ? 1 : 0);
    saveSettings();
    if (interfaceSoundsWanted())
        playClickSound(1);
    // The view's own observer picks this up and calls updateSettingsChanged, which repaints the
    // strips, unit label and index.
    foundation::NotificationCenter::defaultCenter().post(kNotifyUpdateSettingsChanged);
}

void TeslameterView::onOrientationChanged(int orientation) {
    // Only orientations 1 and 2 turn the view; any other value is ignored.
    if (orientation == 1 || orientation == 2)
        rotateViewToOrientation(orientation, true);
}

void TeslameterView::rotateViewToOrientation(int orientation, bool animated) {
    turnToPortraitOrientation(orientation, animated);
}

void TeslameterView::touchEnded(const ui::Touch& touch) {
    // The point is taken in mLayoutView's coordinates, where the LED frame is a direct child, so a
    // tap anywhere on the read-out changes the unit.
    const graphics::Point p = touch.locationInView(mLayoutView.get());
    if (mLedFrameView->frame().contains(p))
        toggleUnit();
}

// --- the data menu --------------------------------------------------------------------------------------

void TeslameterView::openActionView() {
    // Does nothing without a sensor or when the menu is already open, so readings are not paused
    // twice.
    if (!mIsMagnetometerAvailable || mDataMenu.shown())
        return;
    // Paused before the menu shows; each menu path resumes through resume or through the dialogs
    // it opens.
    pause();
    if (interfaceSoundsWanted())
        playClickSound(1);
    mDataMenu.show(*mLayoutView, *mGraphView, std::static_pointer_cast<ActionViewDelegate>(self()));
}

void TeslameterView::actionView(ActionView&, int actionId) {
    // The three callbacks are passed to the menu in this order: export by email, confirm clearing
    // and resume.
    mDataMenu.choose(actionId, {[this] { sendDataViaEmail(); }, [this] { showClearGraphConfirmView(); },
                                [this] { resume(); }});
}

void TeslameterView::sendDataViaEmail() {
    if (interfaceSoundsWanted())
        playClickSound(1);
    // The export flow's own callbacks, given in initDialogs, show its alerts and resume the
    // readings.
    mExportFlow->sendDataViaEmail();
}

void TeslameterView::showClearGraphConfirmView() {
    // The confirmation is routed through mAlertRouter with this view as delegate, so its dismissal
    // returns through alertView below.
    mAlertRouter.show(
        DataAlertRouter::Alert::ClearGraphConfirm,
        localizedFormat("%@\n\n%@", {tr("This will clear all the history."), tr("Do you want to continue?")}),
        {tr("OK"), tr("Cancel")}, alertHost(), std::static_pointer_cast<CustomAlertViewDelegate>(self()));
}

void TeslameterView::alertView(CustomAlertView& alert, int buttonIndex) {
    // Hands every dismissal to the router, which decides from the alert and the button which
    // action set in initDialogs to run.
    mAlertRouter.alertDismissed(alert, buttonIndex);
}

void TeslameterView::clearHistory() {
    // Besides the graph, the log files are restarted with a fresh header, so an export after
    // clearing holds only new rows.
    mHistory->clear();
    mGraphView->setNeedsDisplay();
    initDataFiles();
}

// --- help
// ---------------------------------------------------------------------------------------------------

std::vector<HelpBubble> TeslameterView::helpBubbles() {
    using B = HelpBubble;
    // Each bubble carries a fixed id, a text, an anchor side, a fraction and the frame or point of
    // the control it explains.
    return {
        B::explaining(9981, tr("Tap for info & settings"), AnchorTop, 0.75f, frameForHelp(*mInfoButton)),
        B::explaining(9982, tr("Tap to change unit"), AnchorTop, 0.45f, frameForHelp(*mLedFrameView)),
        B::pointingAt(9983, tr("Tap to send data via email"), AnchorBottom, 0.5f,
                      frameForHelp(*mGraphView).center()),
        B::explaining(9984, tr("Tap to start/stop the tool"), AnchorBottom, 0.5f,
                      frameForHelp(*mStartStopButton)),
    };
}
