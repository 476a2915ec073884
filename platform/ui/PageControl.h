#pragma once
// A row of dots, one per page, the current page's lit. Tapping left or right of the centre moves one
// page back or on and reports a value change. Each dot is an image view among the control's subviews
// (in page order), so that a subclass can give the dots its own images.

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"

namespace ui {

class PageControl : public Control {
public:
    void initWithFrame(const graphics::Rect& frame) override;

    int numberOfPages() const { return mNumberOfPages; }
    virtual void setNumberOfPages(int pages);
    int currentPage() const { return mCurrentPage; }
    virtual void setCurrentPage(int page);
    bool hidesForSinglePage() const { return mHidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    // With deferral on, a tap changes currentPage but the dots wait for updateCurrentPageDisplay.
    bool defersCurrentPageDisplay() const { return mDefers; }
    void setDefersCurrentPageDisplay(bool defers) { mDefers = defers; }
    virtual void updateCurrentPageDisplay();

    graphics::Size sizeForNumberOfPages(int pages) const;
    graphics::Size sizeThatFits(graphics::Size size) const override;
    void layoutSubviews() override;
    void endTrackingWithTouch(const Touch& touch) override;

    static constexpr double kDotSize = 7;
    static constexpr double kDotGap = 9;

private:
    void rebuildDots();
    void showPage(int page);

    int mNumberOfPages = 0;
    int mCurrentPage = 0;
    int mDisplayedPage = 0;
    bool mHidesForSinglePage = false;
    bool mDefers = false;
};

} // namespace ui
