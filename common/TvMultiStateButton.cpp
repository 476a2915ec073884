/*
 * Cuts a vertical image strip into one equal band per state and shows the current state's band as
 * both the normal and highlighted image; changeState wraps back to 0 after the last state.
 */
#include "common/TvMultiStateButton.h"

#include "common/CS_Extensions.h"

#include <cmath>

void TvMultiStateButton::initWithFrame(const graphics::Rect& frame) {
    ui::Button::initWithFrame(frame);
    mState = 0;
    mStateCount = 1;
    mStateImages.clear();
}

void TvMultiStateButton::setBackgroundImageAndStateCount(const graphics::Image& image, int count) {
    mStateCount = count;
    mStateImages.clear();
    if (image && count > 0) {
        graphics::Size size = image.size();
        // Truncated, so leftover rows are dropped: a height of 100 with 3 states gives bands of
        // 33, and the bottom row goes unused.
        double band = std::trunc(size.height / count);
        for (int i = 0; i < count; ++i)
            mStateImages.push_back(
                CS_Extensions::imageInRect(image, graphics::Rect(0, i * band, std::trunc(size.width), band)));
    }
    updateState();
}

void TvMultiStateButton::updateState() {
    // Leaves the current image unchanged when the state is out of range or there are fewer bands
    // than states.
    if (mState < 0 || mState >= mStateCount || static_cast<int>(mStateImages.size()) < mStateCount)
        return;
    const graphics::Image& band = mStateImages[static_cast<std::size_t>(mState)];
    setImage(band, ui::ControlStateNormal);
    setImage(band, ui::ControlStateHighlighted);
}

void TvMultiStateButton::changeState() {
    mState = mState + 1 >= mStateCount ? 0 : mState + 1;
    updateState();
}

void TvMultiStateButton::setState(int state) {
    mState = state;
    updateState();
}
