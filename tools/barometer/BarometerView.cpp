/*
 * Shows the sensor's pressure on the LED read-out and turns the needle to it, in the unit stored
 * in the setting. mCurrentPressure is the shared state: pressureUpdated writes it, and both
 * updatePressureLabel and updateHandView read it together with the unit. A tap on the read-out and
 * the closing of the unit picker each redraw the face, the label and the needle in that same way.
 * The sensor, the observer and the alert timer all hold only weak references to the view, and the
 * destructor stops the sensor and the timer.
 */
#include "tools/barometer/BarometerView.h"

#include <algorithm>
#include <cmath>

#include "common/LedLabel.h"
#include "common/CS_Extensions.h"
#include "common/CustomAlertView.h"
#include "common/Dimens.h"
#include "common/HoleScreenView.h"
#include "common/NinePatchImageView.h"
#include "common/NotificationNames.h"
#include "common/UIBorderView.h"
#include "common/UIDeviceHardware.h"
#include "platform/device/SensorManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"
#include "tools/barometer/BarometerFaceView.h"
#include "tools/barometer/BarometerUnits.h"

using graphics::Point;
using graphics::Rect;

namespace {

// A whole turn of the needle, seconds: a full sweep of 240 degrees takes half a second.
constexpr double kSecondsPerTurn = 0.75;
// Readings of the pressure sensor: as often as a handheld's barometer gives them.
constexpr double kPressureInterval = 0.5;

std::string localized(const char* key) {
    return foundation::localizedString(key);
}

} // namespace

// The timer and the sensor may outlive the view, so they are stopped here; their callbacks would
// otherwise keep firing.
BarometerView::~BarometerView() {
    if (mAlertTimer)
        mAlertTimer->invalidate();
    if (mAltimeter)
        mAltimeter->stopUpdates();
}

// This only works once the view is owned by a shared_ptr, because it relies on shared_from_this.
std::shared_ptr<BarometerView> BarometerView::self() {
    return std::static_pointer_cast<BarometerView>(shared_from_this());
}

void BarometerView::initWithFrame(const Rect& frame) {
    ToolView::initWithFrame(frame);
    // The observer captures the view weakly, so the notification centre does not keep the screen
    // alive.
    std::weak_ptr<BarometerView> weakSelf = self();
    mCloseUnitPickerObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        kNotifyCloseUnitPicker, [weakSelf](const foundation::Notification&) {
            if (auto view = weakSelf.lock())
                view->updateSettingsChanged();
        });
    // -1 stands for "no pressure known": readout shows "N/A" for it, and needleAngle clamps it to
    // the lowest end.
    mCurrentPressure = -1;
    // The subviews come first because the sensor's callback writes into the labels and the needle;
    // layout runs last, once both exist.
    initSubviews();
    initSensors();
    relayoutSubviews();
}

void BarometerView::initSubviews() {
    buildPlaceScreen();

    mLedFrameView = ui::View::create<LedScreenView>();
    mFrameView->addSubview(mLedFrameView);

    mPressureLabel = ui::View::create<ui::Label>();
    mPressureLabel->setFont(graphics::Font("MyLed-Digital", dimensInt("BAROMETER_PRESSURE_FONT_SIZE")));
    mPressureLabel->setTextAlignment(graphics::TextAlignment::Right);
    mPressureLabel->setBackgroundColor(std::nullopt);
    mPressureLabel->setTextColor(kLedInk);
    mPressureLabel->setAdjustsFontSizeToFitWidth(true);
    mPressureLabel->setText("N/A");
    mLedFrameView->addSubview(mPressureLabel);

    mUnitLabel = ui::View::create<ui::Label>();
    mUnitLabel->setFont(graphics::Font("MyLed-Digital", int(dimensInt("BAROMETER_UNIT_FONT_SIZE") / 2)));
    mUnitLabel->setTextAlignment(graphics::TextAlignment::Left);
    mUnitLabel->setBackgroundColor(std::nullopt);
    mUnitLabel->setTextColor(kLedInk);
    mUnitLabel->setNumberOfLines(2);
    mUnitLabel->setText("mbar");
    mLedFrameView->addSubview(mUnitLabel);

    mBarometerContainer = ui::View::create();
    mBarometerContainer->setBackgroundColor(std::nullopt);
    mFrameView->addSubview(mBarometerContainer);
    mFaceView = ui::View::create<BarometerFaceView>();
    mBarometerContainer->addSubview(mFaceView);
    mHandView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("barometer_hand.png"));
    mBarometerContainer->addSubview(mHandView);
    mRingView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("barometer_ring.png"));
    // The ring is added last so that its cap covers the needle's pivot.
    mBarometerContainer->addSubview(mRingView);

    // This starts the needle at -120, the lowest end, which is where an unknown pressure points.
    mHandView->setTransform(graphics::AffineTransform::rotation(-120 * M_PI / 180));
    // These calls replace the placeholder texts with those of the stored unit, then turn the
    // needle from -120 towards the current reading.
    updatePressureLabel();
    updateHandView();
}

void BarometerView::layoutSubviews() {
    ToolView::layoutSubviews();
    // Layout can run before initSubviews has built the views; in that case there is nothing to
    // place yet.
    if (!mFrameView)
        return;
    const double W = bounds().width();
    const auto insets = layoutPlaceScreen();
    const double t = insets[1], b = insets[3];

    const double ledWidth = W * 2 / 3, ledHeight = readoutHeight();
    mLedFrameView->setFrame(Rect((W - ledWidth) / 2, t, ledWidth, ledHeight));
    const auto led = mLedFrameView->getContentSizes();
    const double ll = led[0], lr = led[2];
    // The unit label's width is always measured on "mbar", whatever unit is chosen, so the
    // pressure label's width does not change with the unit.
    const graphics::Size u = graphics::measureText("mbar", mUnitLabel->font());
    const double space = dimensFloat("BAROMETER_SPACE_BTW_PRESSURE_AND_UNIT_LABELS");
    const double lineHeight = mPressureLabel->font().lineHeight();
    // The pressure label takes whatever width remains inside the LED's content after the unit
    // label and two gaps; its font shrinks to fit that width.
    const Rect pressure(ll, (ledHeight - lineHeight) * 0.5, ledWidth - ll - lr - u.width - 2 * space,
                        lineHeight);
    mPressureLabel->setFrame(pressure);
    // Both texts stand on one baseline.
    mUnitLabel->setFrame(Rect(
        pressure.maxX() + space,
        pressure.y() + mPressureLabel->font().ascender() - mUnitLabel->font().ascender(), u.width, u.height));

    // The dial fills the space between the bottom of the read-out and the bottom inset.
    placeDialContainer(*mBarometerContainer, t + ledHeight, b);
}

// --- sensors -------------------------------------------------------------------------------------------

void BarometerView::initSensors() {
    mAltimeter = device::PressureManager::create();
    // Without a sensor there are no readings and no location service; only the alert follows.
    if (!mAltimeter->isAvailable()) {
        mAltimeter.reset();
        showAlertLater();
        return;
    }
    std::weak_ptr<BarometerView> weakSelf = self();
    mAltimeter->setUpdateInterval(kPressureInterval);
    mAltimeter->startUpdates([weakSelf](const std::optional<device::Pressure>& sample) {
        auto view = weakSelf.lock();
        if (!view)
            return;
        // A missing sample is passed on as nullopt, which resets the display to "N/A".
        view->pressureUpdated(sample ? std::optional<double>(sample->kilopascals) : std::nullopt);
    });

    initLocationManager();
}

void BarometerView::showAlertLater() {
    std::weak_ptr<BarometerView> weakSelf = self();
    // The alert waits 1.5 seconds; the timer is kept so the destructor can cancel it.
    mAlertTimer = foundation::Timer::scheduled(1.5, false, [weakSelf] {
        if (auto view = weakSelf.lock())
            view->showAlert();
    });
}

void BarometerView::showAlert() {
    CustomAlertView::create(localized("Your device does not have this sensor!"), {localized("Close")})
        ->show();
}

void BarometerView::pressureUpdated(const std::optional<double>& kilopascals) {
    // Both a missing and a non-finite reading become the -1 sentinel; if it is already -1, nothing
    // is redrawn.
    if (!kilopascals || !std::isfinite(*kilopascals)) {
        if (mCurrentPressure == -1)
            return;
        mCurrentPressure = -1;
    } else {
        // The comparison is done in single precision, so changes below float resolution do not
        // restart the needle.
        const float p = float(*kilopascals);
        if (p == mCurrentPressure)
            return;
        mCurrentPressure = p;
    }
    updateHandView();
    updatePressureLabel();
}

double BarometerView::getCurrentNativePressure() const {
    // For the -1 sentinel this result is negative, and needleAngle then holds it at the lowest
    // end.
    return BarometerUnits::nativePressure(mCurrentPressure, settingValue(kBarometerUnit));
}

void BarometerView::updatePressureLabel() {
    const int unit = settingValue(kBarometerUnit);
    mPressureLabel->setText(BarometerUnits::readout(mCurrentPressure, unit));
    mUnitLabel->setText(localized(BarometerUnits::unit(unit).name));
}

void BarometerView::updateHandView() {
    const double target =
        BarometerUnits::needleAngle(getCurrentNativePressure(), settingValue(kBarometerUnit));
    // Starting from the needle's present angle, possibly in the middle of an animation, lets a new
    // reading continue the sweep instead of jumping.
    const double current = ChainedRotation::currentAngle(*mHandView);
    mNeedleRotation.rotate(mHandView, current, target - current, kSecondsPerTurn);
}

void BarometerView::touchEnded(const ui::Touch& touch) {
    const Point at = touch.locationInView(mLedFrameView.get());
    // Only touches that end inside the LED read-out count.
    if (mLedFrameView->bounds().contains(at))
        onTouchUp(at);
}

void BarometerView::onTouchUp(Point) {
    // The units cycle through 0 to 6 and wrap, so inHg (6) goes to hPa (0).
    setSettingValue(kBarometerUnit, (settingValue(kBarometerUnit) + 1) % BarometerUnits::kCount);
    // The scale printed on the face depends on the unit, so the face is redrawn along with the
    // label and the needle.
    mFaceView->setNeedsDisplay();
    updatePressureLabel();
    updateHandView();
}

void BarometerView::updateSettingsChanged() {
    mFaceView->setNeedsDisplay();
    updatePressureLabel();
    updateHandView();
}

void BarometerView::locationManagerDidUpdateLocations(device::LocationManager&,
                                                      const std::vector<device::Location>& locations) {
    if (locations.empty())
        return;
    // When a batch contains several locations, the last one names the place.
    nameLocality(locations.back());
}

std::vector<HelpBubble> BarometerView::helpBubbles() {
    const Rect led = frameForHelp(*mLedFrameView);
    // The unit bubble points at the bottom centre of the LED's content, above its bottom inset.
    const double bottomInset = mLedFrameView->getContentSizes()[3];
    return {
        HelpBubble::explaining(9981, localized("Tap for info & settings"), AnchorTop, 0.75f,
                               frameForHelp(*mInfoButton)),
        HelpBubble::pointingAt(9982, localized("Tap to change unit"), AnchorTop, 0.5f,
                               Point{led.midX(), led.maxY() - bottomInset}),
    };
}
