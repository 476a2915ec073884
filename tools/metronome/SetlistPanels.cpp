/*
 * Provides what the setlist panels share. addButtons lays out a column of tagged buttons inside
 * mBorderView and grows the frame to fit them, and each button's touch calls the subclass's
 * onClick with its tag. finish reports the outcome to the delegate at most once. A touch on the
 * panel view itself, not on a subview, plays a click and finishes with nothing changed.
 */
#include "tools/metronome/SetlistPanels.h"

#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Touch.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/SoundEffects.h"
#include "common/UIBorderView.h"

void SetlistPanel::addButtons(const std::vector<std::string>& titles, double top) {
    const double c = cornerCap();
    const graphics::Image image = CS_Extensions::imageWithName("button_general.png");
    const ui::ResizableImage background =
        ui::ResizableImage::stretchable(image, int(image.size().width / 2), int(image.size().height / 2));
    const double h = image.size().height;
    const double space = dimensInt("ACTION_VIEW_SPACE_BTW_BUTTONS");
    const graphics::Font font = graphics::Font::boldSystemFont(dimensInt("ACTION_VIEW_FONT_SIZE"));
    // The handlers hold the panel weakly, so buttons never keep it alive; a touch after it is gone
    // does nothing.
    std::weak_ptr<SetlistPanel> weak = std::static_pointer_cast<SetlistPanel>(shared_from_this());
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // Button i sits at top + i × (h + space): with h = 40 and space = 10, the third one starts
        // 100 below top.
        auto button = ui::View::create<ui::Button>({c, top + double(i) * (h + space), contentWidth(), h});
        // Tags run 1, 2, ... in title order, so onClick(1) answers the first title.
        button->setTag(int(i) + 1);
        button->setBackgroundImage(background);
        button->setTitle(titles[i]);
        button->setTitleColor(graphics::Color::white());
        button->setTitleColor(graphics::Color::white(0.75), ui::ControlStateDisabled);
        button->titleLabel()->setFont(font);
        button->addTarget(ui::ControlEventTouchUpInside, [weak](ui::Control& sender) {
            if (auto self = weak.lock())
                self->onClick(sender.tag());
        });
        mBorderView->addSubview(button);
        mButtons.push_back(button);
    }
    graphics::Rect frame = mBorderView->frame();
    // The frame ends one corner cap below the lowest child.
    frame.size.height = getMaxYOfChildren() + c;
    mBorderView->setFrame(frame);
}

void SetlistPanel::finish(bool changed) {
    // Later calls, from a button and a touch alike, are ignored.
    if (mFinished)
        return;
    mFinished = true;
    // Holds the panel alive while the delegate runs, since the delegate may drop its last
    // reference to it.
    auto keep = shared_from_this();
    if (auto delegate = mDelegate.lock())
        delegate->setlistPanelDidChangedValue(*this, changed);
}

void SetlistPanel::click() {
    if (interfaceSoundsWanted())
        playClickSound(1);
}

double SetlistPanel::contentWidth() const {
    // The width left for buttons between the margins and the two corner caps.
    return mWidth - mLeftMargin - mRightMargin - 2 * cornerCap();
}

double SetlistPanel::cornerCap() const {
    return int(mBorderView->getCornerCapSize());
}

void SetlistPanel::touchBegan(const ui::Touch& touch) {
    // Only touches whose view is the panel itself close it; touches on its subviews are ignored
    // here.
    if (touch.view.lock().get() != this)
        return;
    click();
    finish(false);
}
