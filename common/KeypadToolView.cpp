/*
 * Ties a landscape tool screen to a NumpadView and a KeypadEntry. initWithFrame swaps the frame's
 * sides, subscribes to the unit picker's close and to orientation changes, and starts turned to
 * orientation 3. A tap found by editReadoutAt opens the keypad and begins editing the tapped row;
 * each key goes through mEntry with the subclass's appendKey for that row's unit, changed text is
 * shown on the row's label, and Done hides the keypad and ends the edit. Ending restores the
 * label's resting look and lets the subclass take the value before help bubbles and the keypad are
 * restacked.
 */
#include "common/KeypadToolView.h"

#include "common/NotificationNames.h"
#include "common/PositionAndSizeExtention.h"
#include "common/SoundEffects.h"
#include "common/WeakCall.h"
#include "platform/device/OrientationManager.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerContext.h"

namespace {

const graphics::Color kKeypadLedColor = graphics::Color::rgb255(109, 160, 226);

} // namespace

void KeypadToolView::initWithFrame(const graphics::Rect& frame) {
    // Width and height trade places: a 320 by 568 portrait frame gives a 568 by 320 landscape
    // view.
    ToolView::initWithFrame(graphics::Rect(0, 0, frame.height(), frame.width()));
    // shared_from_this needs the view to be owned by a shared_ptr before init runs.
    auto self = std::static_pointer_cast<KeypadToolView>(shared_from_this());
    mPickerObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        kNotifyCloseUnitPicker, weakCall(self, &KeypadToolView::updateSettingsChanged));
    initInfo();
    initSubviews();
    mOrientationObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        device::kDeviceOrientationDidChangeNotification,
        [weak = std::weak_ptr<KeypadToolView>(self)](const auto& note) {
            if (auto view = weak.lock())
                view->rotateViewToOrientation(note.object.intValue(), true);
        });
    // Orientation 3 is one of the two quarter turns, applied at once without animation.
    rotateViewToOrientation(3, false);
    relayoutSubviews();
}

void KeypadToolView::rotateViewToOrientation(int orientation, bool animated) {
    turnToLandscapeOrientation(orientation, animated);
}

void KeypadToolView::relayoutSubviews() {
    if (mLayoutView && mNumpadView && mNumpadView->isAnimating())
        PositionAndSizeExtention::setY(*mNumpadView, bounds().height() - mNumpadView->frame().height());
    ToolView::relayoutSubviews();
}

// --- typed values ----------------------------------------------------------------------------------------

bool KeypadToolView::showNumpadView() {
    // Only one keypad at a time; false means one is already up.
    if (mNumpadView)
        return false;
    mNumpadView = makeNumpadView();
    // The aliasing constructor shares ownership of the whole view while pointing at its
    // NumpadViewDelegate base.
    mNumpadView->setDelegate(std::shared_ptr<NumpadViewDelegate>(shared_from_this(), this));
    mLayoutView->addSubview(mNumpadView);
    mNumpadView->show();
    return true;
}

bool KeypadToolView::hideNumpadView() {
    // False when no keypad is shown; otherwise the keypad's own answer.
    return mNumpadView ? mNumpadView->hide() : false;
}

void KeypadToolView::numpadDidClosed() {
    if (mNumpadView)
        mNumpadView->removeFromSuperview();
    // The pointer is dropped even when the view was already removed, so showNumpadView can build a
    // new keypad.
    mNumpadView.reset();
}

void KeypadToolView::numpadKeycode(NumpadView& numpad, const std::string& key) {
    // The unit is read once before the key, so the rules use the unit of the row being edited.
    const int unit = editedUnit();
    switch (mEntry.key(numpad, key, [this, unit](std::string& text, bool& first, const std::string& k) {
        return appendKey(text, first, k, unit);
    })) {
    case KeypadEntry::Outcome::Ignored:
        return;
    case KeypadEntry::Outcome::Done:
        // The keypad starts hiding before the value is taken; numpadDidClosed later drops it.
        hideNumpadView();
        endEditing();
        return;
    case KeypadEntry::Outcome::TextChanged:
        // Row 0 is the primary read-out, row 1 the secondary.
        valueLabel(mEditPrimary ? 0 : 1)->setText(mEntry.text());
        layoutLabels();
        return;
    }
}

void KeypadToolView::beginEditting() {
    // A half-typed row is dropped by showing the present values again before the new edit starts.
    if (mEntry.isEditing())
        showReadouts();
    mEntry.begin(valueLabel(mEditPrimary ? 0 : 1)->text());
    // The edited row is shown inverted and the other row at rest, both in the keypad LED colour.
    KeypadEntry::showEditing(*valueLabel(mEditPrimary ? 0 : 1), *valueLabel(mEditPrimary ? 1 : 0),
                             kKeypadLedColor);
}

void KeypadToolView::endEditing() {
    // A second end, or one with no edit open, does nothing.
    if (!mEntry.isEditing())
        return;
    KeypadEntry::showAtRest(*valueLabel(mEditPrimary ? 0 : 1), kKeypadLedColor);
    // The subclass calls mEntry.finish() here, which ends the edit.
    endEditingValue();
    relayoutHelp();
}

bool KeypadToolView::editReadoutAt(graphics::Point point) {
    // Row 0 is checked first, so if the two labels overlap the primary wins.
    for (int r = 0; r < 2; ++r)
        if (inLayout(*valueLabel(r)).contains(point)) {
            mEditPrimary = r == 0;
            // If a keypad is already up, showNumpadView returns false and editing still restarts
            // on the tapped row.
            showNumpadView();
            beginEditting();
            return true;
        }
    return false;
}

// --- help and helpers ------------------------------------------------------------------------------------

void KeypadToolView::relayoutHelp() {
    relayoutHelp(helpWanted());
}

void KeypadToolView::relayoutHelp(bool help) {
    if (help)
        for (int tag : movingHelpBubbles())
            refreshHelpBubble(tag);
    // The keypad is raised last so that refreshed bubbles never cover it.
    if (mNumpadView)
        mLayoutView->bringSubviewToFront(mNumpadView.get());
}

graphics::Rect KeypadToolView::inLayout(const ui::View& view) const {
    return view.convertRectToView(view.bounds(), mLayoutView.get());
}

void KeypadToolView::repaintGlow(const ui::View& screen, const graphics::Rect& before,
                                 const graphics::Rect& after, double reach, const ui::View* by) {
    if (!screen.window())
        return;
    // Before (10, 10, 50, 20) and after (30, 10, 50, 20) with reach 4 give the union (10, 10, 70,
    // 20), grown to (6, 6, 78, 28), then clipped to the screen's bounds.
    const graphics::Rect lit = before.unionWith(after).insetBy(-reach, -reach).intersection(screen.bounds());
    ui::LayerContext::current().markDirty(screen.convertRectToView(lit, nullptr), by);
}

void KeypadToolView::playTick(float volume) {
    // The tick plays only when interface sounds are wanted in the settings.
    if (interfaceSoundsWanted())
        playTickSound(volume);
}
