#pragma once
// A button that cycles through the states of a vertical image strip: the strip is cut into equal
// bands from the top, and the band of the current state is the button's image.

#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"

#include <vector>

class TvMultiStateButton : public ui::Button {
public:
    void initWithFrame(const graphics::Rect& frame) override;

    void setBackgroundImageAndStateCount(const graphics::Image& image, int count);
    void updateState();
    void changeState();
    // A value out of range is kept but not shown.
    void setState(int state);
    int getState() const { return mState; }

private:
    int mState = 0;
    int mStateCount = 1;
    std::vector<graphics::Image> mStateImages;
};
