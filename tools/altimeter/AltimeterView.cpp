/*
 * Builds and drives the altimeter screen: two LED read-outs side by side above a dial made of
 * stacked images in a container. Each location update sets the latitude and longitude, then stores
 * the altitude and accuracy. It refreshes the read-outs, and also the scaler and hand when the
 * altitude changed. A tap on the altitude read-out, or a changed stored unit seen when the picker
 * closes, reruns the same four updates. Those updates read the shared fields for system, current
 * and last altitude, accuracy and scale, and the hand's update needs a scale set first.
 */
#include "tools/altimeter/AltimeterView.h"

#include <algorithm>
#include <cmath>

#include "common/LedLabel.h"
#include "common/AngleText.h"
#include "common/CS_Extensions.h"
#include "common/CustomAlertView.h"
#include "common/Dimens.h"
#include "common/GlobalInfo.h"
#include "common/HoleScreenView.h"
#include "common/NinePatchImageView.h"
#include "common/NotificationNames.h"
#include "common/SoundEffects.h"
#include "common/UIBorderView.h"
#include "common/UIDeviceHardware.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"
#include "tools/altimeter/AltimeterModel.h"

using graphics::Point;
using graphics::Rect;

namespace {

// The duration argument passed to every hand rotation, however large the turn.
constexpr double kSecondsPerTurn = 0.75;

std::string localized(const char* key) {
    return foundation::localizedString(key);
}

// The background is cleared so the LED frame shows through; the alpha dims the ink, and the name
// labels use 0.6.
std::shared_ptr<ui::Label> ledLabel(const graphics::Font& font, const std::string& text, double alpha = 1) {
    auto label = ui::View::create<ui::Label>();
    label->setFont(font);
    label->setBackgroundColor(std::nullopt);
    label->setTextColor(kLedInk.withAlpha(alpha));
    label->setText(text);
    return label;
}

} // namespace

// --- the accuracy and unit line ------------------------------------------------------------------------

void AccuracyUnitView::initWithFrame(const Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    // It takes no touches itself; the screen's touchEnded tests the LED frame that contains it.
    setUserInteractionEnabled(false);
}

void AccuracyUnitView::setTexts(std::string accuracy, std::string unit, int accuracyFontSize,
                                int unitFontSize) {
    mAccuracy = std::move(accuracy);
    mUnit = std::move(unit);
    // Sizes are kept at 1 or more, because calcFontSizes can count down to 0.
    mAccuracyFontSize = std::max(1, accuracyFontSize);
    mUnitFontSize = std::max(1, unitFontSize);
    setNeedsDisplay();
}

double AccuracyUnitView::neededHeight() const {
    // Only the accuracy font sets the height; the unit word is sized smaller than it.
    return graphics::Font("MyLed-Digital", mAccuracyFontSize).lineHeight();
}

void AccuracyUnitView::drawRect(graphics::Context& c, const Rect&) {
    const graphics::Font digits("MyLed-Digital", mAccuracyFontSize);
    const graphics::Font word(gDigitFontName.empty() ? "EurostileLT" : gDigitFontName, mUnitFontSize);
    const std::string first = mAccuracy + " ";
    const double w1 = graphics::measureText(first, digits).width;
    const double w2 = graphics::measureText(mUnit, word).width;
    // Centres the two texts as one run. With bounds 200, w1 60 and w2 40, x = 50.
    double x = std::round((bounds().width() - w1 - w2) / 2);
    // Both tops level: the word's capitals start where the digits' do.
    const double digitsTop = digits.ascender() - digits.capHeight();
    // For example, digits with ascender 20 and cap height 14 put their cap tops at 6. A word with
    // ascender 10 and cap height 7 needs wordY = 6 - 3 = 3, so its caps also start at 6.
    const double wordY = digitsTop - (word.ascender() - word.capHeight());
    c.setFillColor(kLedInk);
    graphics::drawText(c, first, digits, Point{x, 0});
    // The word starts right after the trailing space included in w1.
    graphics::drawText(c, mUnit, word, Point{x + w1, wordY});
}

// --- the screen ----------------------------------------------------------------------------------------

std::shared_ptr<AltimeterView> AltimeterView::self() {
    return std::static_pointer_cast<AltimeterView>(shared_from_this());
}

void AltimeterView::initWithFrame(const Rect& frame) {
    ToolView::initWithFrame(frame);
    // shared_from_this requires the view to be owned by a shared_ptr already. The weak pointer
    // keeps the observer's closure from holding the view alive.
    std::weak_ptr<AltimeterView> weakSelf = self();
    mCloseUnitPickerObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        kNotifyCloseUnitPicker, [weakSelf](const foundation::Notification&) {
            if (auto view = weakSelf.lock())
                view->updateSettingsChanged();
        });
    // The system must be known before initSubviews, whose updateUnitLabel reads it.
    mCurrentSystem = settingValue(kAltimeterMeasurementSystem);
    initSubviews();
    initLocationManager();
    relayoutSubviews();
}

void AltimeterView::initSubviews() {
    // Runs before the read-outs and the dial are added to mFrameView.
    buildPlaceScreen();

    mAltimeterLedFrameView = ui::View::create<LedScreenView>();
    mLocationLedFrameView = ui::View::create<LedScreenView>();
    mFrameView->addSubview(mAltimeterLedFrameView);
    mFrameView->addSubview(mLocationLedFrameView);

    mAltitudeLabel =
        ledLabel(graphics::Font("MyLed-Digital", dimensInt("ALTIMETER_ALTITUDE_FONT_SIZE")), "N/A");
    mAltitudeLabel->setTextAlignment(graphics::TextAlignment::Center);
    mAltitudeLabel->setAdjustsFontSizeToFitWidth(true);
    mAltimeterLedFrameView->addSubview(mAltitudeLabel);
    mAccuracyUnitLabel = ui::View::create<AccuracyUnitView>();
    mAltimeterLedFrameView->addSubview(mAccuracyUnitLabel);

    const std::string nameFontName = gDigitFontName.empty() ? "EurostileLT" : gDigitFontName;
    const graphics::Font nameFont(nameFontName, dimensInt("ALTIMETER_LONG_LAT_NAME_FONT_SIZE"));
    const graphics::Font valueFont("MyLed-Digital", dimensInt("ALTIMETER_LONG_LAT_VALUE_FONT_SIZE"));
    mLatNameLabel = ledLabel(nameFont, localized("Latitude"), 0.6);
    mLatLabel = ledLabel(valueFont, "N/A");
    mLonNameLabel = ledLabel(nameFont, localized("Longitude"), 0.6);
    mLonLabel = ledLabel(valueFont, "N/A");
    for (const auto& label : {mLatNameLabel, mLatLabel, mLonNameLabel, mLonLabel}) {
        label->setTextAlignment(graphics::TextAlignment::Right);
        label->setAdjustsFontSizeToFitWidth(true);
        mLocationLedFrameView->addSubview(label);
    }

    mAltimeterContainer = ui::View::create();
    mAltimeterContainer->setBackgroundColor(std::nullopt);
    mFrameView->addSubview(mAltimeterContainer);
    mScalerView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("altimeter_face_scaler.png"));
    mFaceView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("altimeter_face_markings.png"));
    mHandView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("altimeter_hand.png"));
    mRimView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("altimeter_rim.png"));
    for (const auto& view : {mScalerView, mFaceView, mHandView, mRimView})
        mAltimeterContainer->addSubview(view);

    // The sizes must exist before updateUnitLabel hands them to setTexts.
    calcFontSizes();
    updateUnitLabel();
}

void AltimeterView::calcFontSizes() {
    // Shrinks the accuracy size until its cap height fits the nominal size's line height. It then
    // shrinks the unit size until its cap height is at most half the accuracy's: an accuracy cap
    // of 14 leaves the unit cap at 7 or less.
    const double height =
        graphics::Font("MyLed-Digital", dimensInt("ALTIMETER_ACCURACY_FONT_SIZE")).lineHeight();
    mAccuracyFontSize = dimensInt("ALTIMETER_ACCURACY_FONT_SIZE");
    // The > 0 bound stops both loops at size 0 if nothing fits.
    while (mAccuracyFontSize > 0 && graphics::Font("MyLed-Digital", mAccuracyFontSize).capHeight() > height)
        --mAccuracyFontSize;
    const double accuracyCap = graphics::Font("MyLed-Digital", mAccuracyFontSize).capHeight();
    const std::string wordFont = gDigitFontName.empty() ? "EurostileLT" : gDigitFontName;
    mUnitFontSize = mAccuracyFontSize;
    while (mUnitFontSize > 0 && graphics::Font(wordFont, mUnitFontSize).capHeight() > accuracyCap / 2)
        --mUnitFontSize;
}

void AltimeterView::layoutSubviews() {
    ToolView::layoutSubviews();
    // Returns until initSubviews has created the frame view.
    if (!mFrameView)
        return;
    const double W = bounds().width();
    const auto cs = layoutPlaceScreen();
    // Two read-outs share the width with three gaps of cs[0]. With W 320 and cs[0] 10, each
    // read-out is 145 wide.
    const double ledWidth = (W - 3 * cs[0]) / 2, ledHeight = readoutHeight();
    const Rect altimeterLed(cs[0], cs[1], ledWidth, ledHeight);
    mAltimeterLedFrameView->setFrame(altimeterLed);
    mLocationLedFrameView->setFrame(Rect(cs[0] + altimeterLed.maxX(), cs[1], ledWidth, ledHeight));

    const auto l = mAltimeterLedFrameView->getContentSizes();
    const double altitudeHeight = mAltitudeLabel->font().lineHeight();
    // The altitude sits at the top inset; the accuracy line sits on the bottom inset l[3].
    mAltitudeLabel->setFrame(Rect(l[0], l[1], ledWidth - 2 * l[0], altitudeHeight));
    const double accuracyHeight = mAccuracyUnitLabel->neededHeight();
    mAccuracyUnitLabel->setFrame(
        Rect(l[0], ledHeight - accuracyHeight - l[3], ledWidth - 2 * l[0], accuracyHeight));

    // The texts' own heights: the LED face's line height is no taller than its point size.
    const double nameHeight = graphics::measureText("Latitude", mLatNameLabel->font()).height;
    const double valueHeight = graphics::measureText("8", mLatLabel->font()).height;
    // The spare height splits into three equal gaps: above the latitude pair, between the pairs,
    // and below. With ledHeight 100, l[1] 5, names 12 and values 20, g = (100 - 10 - 24 - 40) / 3
    // ≈ 8.67. It is 0 when the texts do not fit.
    const double g = std::max(0.0, (ledHeight - 2 * l[1] - 2 * nameHeight - 2 * valueHeight) / 3);
    const double labelWidth = ledWidth - 3 * l[0];
    double y = g + l[1];
    mLatNameLabel->setFrame(Rect(l[0], y, labelWidth, nameHeight));
    y += nameHeight;
    mLatLabel->setFrame(Rect(l[0], y, labelWidth, valueHeight));
    y += valueHeight + g;
    mLonNameLabel->setFrame(Rect(l[0], y, labelWidth, nameHeight));
    y += nameHeight;
    mLonLabel->setFrame(Rect(l[0], y, labelWidth, valueHeight));

    // The dial goes below the read-out row.
    placeDialContainer(*mAltimeterContainer, altimeterLed.maxY(), cs[3]);
}

// --- the place -----------------------------------------------------------------------------------------

void AltimeterView::locationManagerDidUpdateLocations(device::LocationManager&,
                                                      const std::vector<device::Location>& locations) {
    // The newest fix is last. An empty list is handled as one default-constructed fix.
    const device::Location location = locations.empty() ? device::Location{} : locations.back();
    // The coordinates update on every fix, whether or not it carries an altitude.
    mLatLabel->setText(AngleText::coordinate(location.coordinate.latitude));
    mLonLabel->setText(AngleText::coordinate(location.coordinate.longitude));

    // A negative vertical accuracy says the fix carries no altitude: it neither moves the dial nor
    // shows as one.
    const bool valid = location.verticalAccuracy >= 0 && std::isfinite(location.altitude);
    const std::optional<double> accuracy =
        valid ? std::optional<double>(location.verticalAccuracy) : std::nullopt;
    // Compared before the overwrite, so a change of accuracy alone still refreshes the texts.
    const bool accuracyChanged = accuracy != mCurrentAccuracy;
    mCurrentAccuracy = accuracy;
    // Only a new valid altitude moves the dial. mLastAltitude keeps the previous one so the hand
    // knows which way to turn.
    if (valid && location.altitude != mCurrentAltitude) {
        mLastAltitude = mCurrentAltitude;
        mCurrentAltitude = location.altitude;
        updateUnitLabel();
        updateAltitudeLabel();
        updateScaleView();
        updateHandView();
    } else if (accuracyChanged) {
        updateUnitLabel();
        updateAltitudeLabel();
    }

    nameLocality(location);
}

// --- read-outs and dial --------------------------------------------------------------------------------

int AltimeterView::getCurrentNativeAltitude() const {
    // Without any altitude the native value is 0.
    return AltimeterModel::nativeAltitude(mCurrentAltitude.value_or(0), mCurrentSystem);
}

void AltimeterView::updateAltitudeLabel() {
    // The altitude shows while the last fix carried one.
    mAltitudeLabel->setText(
        AltimeterModel::altitudeText(mCurrentAccuracy ? mCurrentAltitude : std::nullopt, mCurrentSystem));
}

void AltimeterView::updateUnitLabel() {
    // The unit word follows the stored altitude even when the read-out shows "N/A"; with no
    // altitude at all, the value is 0 and the word is singular.
    mAccuracyUnitLabel->setTexts(AltimeterModel::accuracyText(mCurrentAccuracy, mCurrentSystem),
                                 AltimeterModel::unitWord(mCurrentSystem, getCurrentNativeAltitude()),
                                 mAccuracyFontSize, mUnitFontSize);
}

void AltimeterView::updateScaleView() {
    const AltimeterModel::Decade decade = AltimeterModel::decade(getCurrentNativeAltitude());
    // mCurrentScale starts at -1, so the first call always turns the scaler. Later calls animate
    // only when the decade changes.
    if (decade.scale == mCurrentScale)
        return;
    mCurrentScale = decade.scale;
    ui::Animation::begin("scaler");
    // An absolute rotation, converted from degrees to radians.
    mScalerView->setTransform(graphics::AffineTransform::rotation(decade.scalerAngle * M_PI / 180));
    ui::Animation::commit();
}

void AltimeterView::updateHandView() {
    // Makes sure a positive scale exists before handAngle divides by it.
    if (mCurrentScale <= 0)
        updateScaleView();
    const double target = AltimeterModel::handAngle(getCurrentNativeAltitude(), mCurrentScale);
    double current = ChainedRotation::currentAngle(*mHandView);
    // An angle in (-360, 0) is moved into the [0, 360) range that handTurn expects; for example,
    // -90 becomes 270.
    if (current < 0)
        current += 360;
    // Direction follows the magnitude, as handAngle does: going from -20 to -50 turns clockwise,
    // and an equal magnitude turns counter-clockwise.
    const bool clockwise = std::fabs(mCurrentAltitude.value_or(0)) > std::fabs(mLastAltitude.value_or(0));
    mHandRotation.rotate(mHandView, current, AltimeterModel::handTurn(current, target, clockwise),
                         kSecondsPerTurn);
}

void AltimeterView::touchEnded(const ui::Touch& touch) {
    // Converts the touch into the altitude read-out's coordinates; only touches that end inside it
    // switch the unit.
    const Point at = touch.locationInView(mAltimeterLedFrameView.get());
    if (mAltimeterLedFrameView->bounds().contains(at))
        onTouchUp(at);
}

void AltimeterView::onTouchUp(Point) {
    if (interfaceSoundsWanted())
        playClickSound(1);
    // Toggles between 0 and 1 and stores the result. A later updateSettingsChanged then finds the
    // same value and does nothing.
    mCurrentSystem = mCurrentSystem == 0 ? 1 : 0;
    setSettingValue(kAltimeterMeasurementSystem, mCurrentSystem);
    updateUnitLabel();
    updateAltitudeLabel();
    updateScaleView();
    updateHandView();
}

void AltimeterView::updateSettingsChanged() {
    // Runs when the unit picker closes; a setting that is unchanged needs no redraw.
    const int stored = settingValue(kAltimeterMeasurementSystem);
    if (stored == mCurrentSystem)
        return;
    mCurrentSystem = stored;
    updateUnitLabel();
    updateAltitudeLabel();
    updateScaleView();
    updateHandView();
}

// One bubble points at the info button, the other at the altitude read-out that a tap switches.
std::vector<HelpBubble> AltimeterView::helpBubbles() {
    return {
        HelpBubble::explaining(9981, localized("Tap for info & settings"), AnchorTop, 0.75f,
                               frameForHelp(*mInfoButton)),
        HelpBubble::explaining(9982, localized("Tap to change unit"), AnchorTop, 0.5f,
                               frameForHelp(*mAltimeterLedFrameView)),
    };
}
