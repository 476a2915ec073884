/*
 * Shows the tap key from a picture of two states and turns each touch into a tap for TapTempo.
 * When the series gives a tempo, the tempo is stored, saved and posted. The key is shown pressed
 * from touch down until the touch ends or is cancelled.
 */
#include "tools/metronome/TapView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Touch.h"
#include "common/CS_Extensions.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "tools/metronome/MetronomeNotifications.h"
#include "tools/metronome/MetronomeSettings.h"

void TapView::initWithFrame(const graphics::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    const graphics::Image picture = CS_Extensions::imageWithName("metronome_button_tap.png");
    const auto size = picture.size();
    // The picture's top half is the normal look and the bottom half the pressed one.
    mNormal = CS_Extensions::imageInRect(picture, {0, 0, size.width, size.height / 2});
    mHighlighted = CS_Extensions::imageInRect(picture, {0, size.height / 2, size.width, size.height / 2});
    mFakeButton = ui::ImageView::createWithImage(mNormal);
    mFakeButton->setFrame({0, 0, size.width, size.height / 2});
    // The image view takes no touches, so they reach this view's touch handlers.
    mFakeButton->setUserInteractionEnabled(false);
    addSubview(mFakeButton);
}

void TapView::touchBegan(const ui::Touch& touch) {
    if (interfaceSoundsWanted())
        playOkSound(1);
    mFakeButton->setImage(mHighlighted);
    // The touch's own timestamp times the tap, not the time the handler runs.
    tapAt(touch.timestamp);
}

void TapView::touchEnded(const ui::Touch&) {
    mFakeButton->setImage(mNormal);
}

void TapView::tapAt(double seconds) {
    const auto tempo = mTaps.tap(seconds);
    // The first three taps of a series give no tempo, so nothing is stored or posted.
    if (!tempo)
        return;
    setMetronomeBPM(*tempo);
    // The tempo is stored and saved before both notifications are posted: tempo changed, then tap
    // finished.
    saveSettings();
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.post(kNotifyMetronomeTempoChanged);
    center.post(kNotifyMetronomeTapFinished);
}
