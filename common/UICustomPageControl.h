#pragma once
// A page control that can draw its dots from two images, one for the current page and one for the
// others; without images it draws the toolkit's dots. Its dots are 20 points apart and it is 20 high.

#include "platform/graphics/Image.h"
#include "platform/ui/PageControl.h"

class UICustomPageControl : public ui::PageControl {
public:
    const graphics::Image& imageNormal() const { return mImageNormal; }
    void setImageNormal(const graphics::Image& image);
    const graphics::Image& imageCurrent() const { return mImageCurrent; }
    void setImageCurrent(const graphics::Image& image);

    void setNumberOfPages(int pages) override;
    void sizeToFit() override;
    void setCurrentPage(int page) override;
    void updateCurrentPageDisplay() override;
    void endTrackingWithTouch(const ui::Touch& touch) override;
    void updateDots();

private:
    graphics::Image mImageNormal;
    graphics::Image mImageCurrent;
};
