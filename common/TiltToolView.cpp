/*
 * Wires up the machinery the tilt screens share. initTilt makes the centring beep and the
 * notification observers; startTilt then makes and starts the sensor and starts the beep and
 * orientation notifications. Pause, resume and the lock button start and stop the sensor and beep
 * around mIsLocked. Each callback made here holds only a weak pointer to the view. ReadoutChange
 * batches changes to the read-out labels and repaints the area their glows reach once the
 * outermost change ends.
 */
#include "common/TiltToolView.h"

#include "common/ButtonExtensions.h"
#include "common/CS_Extensions.h"
#include "common/NotificationNames.h"
#include "common/SoundEffects.h"
#include "platform/device/OrientationManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Touch.h"

TiltToolView::~TiltToolView() {
    // Ends orientation notifications only if startTilt began them, keeping begin and end paired on
    // the shared manager.
    if (mGeneratingOrientation)
        device::OrientationManager::shared()->endGeneratingNotifications();
}

void TiltToolView::initTilt() {
    mIsLocked = false;
    std::weak_ptr<TiltToolView> weak = std::static_pointer_cast<TiltToolView>(shared_from_this());
    mBeep = std::make_unique<CentringBeep>(
        [weak] {
            auto self = weak.lock();
            const double t = self ? self->travel() : 0;
            // The beep's pace is distance over travel: mR 30 over a travel of 120 gives 0.25. A
            // gone view, or a travel of zero or less, gives 0 rather than a division.
            return self && t > 0 ? self->mR / t : 0.0;
        },
        [weak] {
            auto self = weak.lock();
            // The beep sounds only with a sensor and an unlocked reading.
            return self && self->mHasSensor && !self->isLocked();
        });
    auto& center = foundation::NotificationCenter::defaultCenter();
    mOrientationObserver = center.addObserver(device::kDeviceOrientationDidChangeNotification,
                                              [weak](const foundation::Notification& n) {
                                                  if (auto self = weak.lock())
                                                      self->onOrientationChanged(n.object.intValue());
                                              });
    mPickerObserver = center.addObserver(kNotifyCloseUnitPicker, [weak](const foundation::Notification&) {
        if (auto self = weak.lock())
            self->updateSettingsChanged();
    });
}

void TiltToolView::startTilt() {
    initAccelerometer();
    mBeep->start(0.01);
    device::OrientationManager::shared()->beginGeneratingNotifications();
    mGeneratingOrientation = true;
    relayoutSubviews();
}

// --- sensing ---------------------------------------------------------------------------------------

void TiltToolView::initAccelerometer() {
    std::weak_ptr<TiltToolView> weak = std::static_pointer_cast<TiltToolView>(shared_from_this());
    mSensor = std::make_unique<TiltSensor>(
        [weak](double x, double y, double z) {
            if (auto self = weak.lock())
                self->outputAccelerationData(x, y, z);
        },
        shared_from_this());
    // Read right after construction, since the sensor learns availability in its constructor; the
    // beep's condition reads this flag.
    mHasSensor = mSensor->isAvailable();
    startAccelerometer();
}

void TiltToolView::startAccelerometer() {
    if (mSensor)
        mSensor->start();
}

void TiltToolView::stopAccelerometer() {
    if (mSensor)
        mSensor->stop();
}

bool TiltToolView::isSensing() const {
    return mSensor && mSensor->isActive();
}

// --- pause and resume --------------------------------------------------------------------------------

bool TiltToolView::isRunning() const {
    return mBeep && mBeep->isRunning();
}

void TiltToolView::startRunning() {
    // A locked reading stays frozen: only the beep's chain starts again (silent while locked).
    if (!mIsLocked)
        startAccelerometer();
    mBeep->start(0.01);
}

void TiltToolView::stopRunning() {
    stopAccelerometer();
    mBeep->stop();
}

// --- controls ----------------------------------------------------------------------------------------

void TiltToolView::onToogleLock() {
    if (interfaceSoundsWanted())
        playLockSound(1.0f);
    // The picture is chosen for the state being entered, before mIsLocked flips.
    Extensions::setBackgroundImage(*mLockButton, CS_Extensions::imageWithName(lockButtonImage(!mIsLocked)));
    mIsLocked = !mIsLocked;
    if (mIsLocked)
        stopAccelerometer();
    else if (!runGuard().isPaused())
        startAccelerometer();
}

void TiltToolView::touchEnded(const ui::Touch& touch) {
    if (touch.view.lock().get() == mLayoutView.get())
        onTouchUp(touch.locationInView(mLayoutView.get()));
}

void TiltToolView::relayoutSubviews() {
    setNeedsLayout();
    layoutIfNeeded();
    ToolView::relayoutSubviews();
}

void TiltToolView::drawReadoutLive() {
    for (const auto& label : mReadoutLabels)
        label->setDrawsLiveInRasterizedAncestor(true);
}

TiltToolView::ReadoutChange::ReadoutChange(TiltToolView& view) : mView(view) {
    // Only the outermost change takes the snapshot, and nested ones just count. For example, two
    // nested changes take the counter from 0 to 1 (snapshot), then from 1 to 2 (skip).
    if (mView.mReadoutChanges++ > 0)
        return;
    mView.mReadoutPlaces.resize(mView.mReadoutLabels.size());
    for (std::size_t i = 0; i < mView.mReadoutLabels.size(); ++i) {
        const ui::Label& label = *mView.mReadoutLabels[i];
        ReadoutPlace& place = mView.mReadoutPlaces[i];
        place.shown = label.textPlace();
        place.font = label.font();
        place.frame = label.frame();
    }
}

void TiltToolView::ReadoutChange::setText(ui::Label& label, const std::string& text) {
    label.setTextUnmarked(text);
}

TiltToolView::ReadoutChange::~ReadoutChange() {
    // Only the last change to end repaints, when the counter falls back to zero.
    if (--mView.mReadoutChanges > 0)
        return;
    ui::View* texts = nullptr;
    graphics::Rect changed;
    for (std::size_t i = 0; i < mView.mReadoutLabels.size() && i < mView.mReadoutPlaces.size(); ++i) {
        const ui::Label& label = *mView.mReadoutLabels[i];
        const ReadoutPlace& place = mView.mReadoutPlaces[i];
        const bool sameLook = label.font() == place.font && label.frame() == place.frame;
        if (sameLook && label.text() == place.shown.text)
            continue;
        texts = label.superviewPointer();
        // A label outside any view ends the repaint with nothing marked.
        if (!texts)
            return;
        // The glows of the labels beside it reach into its own, and theirs into it: a new font or place
        // repaints the texts together, in one rectangle.
        if (!sameLook) {
            // A changed font or frame widens the repaint to the whole view of texts and ends the
            // search.
            changed = texts->bounds();
            break;
        }
        // With the same look and new text, only the changed glyph area, in the view's coordinates,
        // joins the rectangle. At the end that rectangle is clipped to the view's bounds and
        // marked in window coordinates; nothing is marked when the view has no window or nothing
        // changed.
        const graphics::Rect area = texts->convertRectFromView(label.changedTextArea(place.shown), &label);
        changed = changed.isEmpty() ? area : changed.unionWith(area);
    }
    // What the new values light there is drawn over what lies beneath, with every text that lights it:
    // marked in the window alone, the screen's pictures beneath staying.
    if (texts && !changed.isEmpty() && texts->window())
        ui::LayerContext::current().markDirty(
            texts->convertRectToView(changed.intersection(texts->bounds()), nullptr), texts);
}
