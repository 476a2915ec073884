#pragma once
// The camera mode's square window and the read-outs laid over the picture in it: three pages, one
// per photo style. Each shows the current level; page 0 (detailed) adds the average, peak and maximum
// rows, the place and time and the date; page 1 (right-aligned) the place and time and the date;
// page 2 (compact) the place alone. The page control above the window shows which page is up.
//
// Pages turn only through swipes the screen passes on: one gesture turns at most one page, and never
// past the last. What page 0 and page 2 show is what a still is stamped with.

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Label;
class ScrollView;
class View;
} // namespace ui
class UICustomPageControl;
struct CameraReadouts;

class CameraReadoutPages {
public:
    // Adds the window (square, as wide as the screen, its top at `top`) and the page control (its
    // bottom at `top`) to the screen, in that order, and lays the three pages out in the window.
    void build(ui::View& screen, double top);

    // The levels, as the integers a photo taken now is stamped with; the column of page 0's rows
    // moves once the number has three digits.
    void showLevels(const CameraReadouts& levels);
    // "<place>, <time>" (the time alone without a place) and the date at the wall time, where the
    // pages show them; the place alone on page 2.
    void showTime(const std::optional<std::string>& place, double wallTime);

    // A swipe across the window has begun. A held one (its finger came down on something laid over
    // the window) turns no page for the whole gesture.
    void swipeBegan(bool held);
    // The swipe is fast toward a side: +1 shows the next page (the finger moved left), -1 the one
    // before. Only the first fast movement of a gesture counts.
    void swipeFast(int toward);

    // The window and the page control, hidden where a notice stands instead of the picture.
    void setHidden(bool hidden);

    // Page 0's place-and-time and date texts as shown, empty before the pages exist.
    std::string timeText() const;
    std::string dateText() const;
    // Page 2's place as shown, nothing before the pages exist.
    std::optional<std::string> placeText() const;
    int currentPage() const;

    const std::shared_ptr<ui::ScrollView>& window() const { return mWindow; }
    const std::shared_ptr<UICustomPageControl>& pageControl() const { return mPageControl; }
    // A page's labels: its number, its unit, its place-and-time line (page 2: the place), its date
    // (pages 0 and 1); page 0's rows (average, peak, maximum).
    ui::Label& bigValue(int page) const { return *mBigValueLabel[page]; }
    ui::Label& unit(int page) const { return *mUnitLabel[page]; }
    ui::Label& time(int page) const { return *mTimeLabel[page]; }
    ui::Label& date(int page) const { return *mDateLabel[page]; }
    ui::Label& row(int index) const { return *mValueLabels[index]; }

private:
    void buildPages();
    void placePageOneTimeLabels();
    void placePageTwoPlaceLabel();
    void goToPage(int page);

    double mWidth = 0;
    std::shared_ptr<ui::ScrollView> mWindow;
    std::shared_ptr<UICustomPageControl> mPageControl;
    std::array<std::shared_ptr<ui::View>, 3> mInfoView;
    std::array<std::shared_ptr<ui::Label>, 3> mBigValueLabel;
    std::array<std::shared_ptr<ui::Label>, 3> mUnitLabel;
    std::array<std::shared_ptr<ui::Label>, 3> mValueLabels;
    std::array<std::shared_ptr<ui::Label>, 3> mTimeLabel;
    std::array<std::shared_ptr<ui::Label>, 3> mDateLabel;
    // The gap between the rows of the pages (page 0's), kept for the later placings.
    double mRowGap = 0;
    // Set once the current gesture has turned a page, or when it is held.
    bool mSwipeHandled = false;
};
