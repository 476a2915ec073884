#pragma once
// The timers' seventeen preset durations, and the pop-up list of them that a tap on a timer row
// opens: a framed table of the titles whose arrow points at the row, over a dimmed screen on phones.
// Choosing a title tells the delegate {"timerID": row index, "timeInterval": seconds}; a touch
// outside the table tells it nothing was chosen (no value).

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

class UIBorderView;
class TimerDurationListView;

class TimerDurationListViewDelegate {
public:
    virtual ~TimerDurationListViewDelegate() = default;
    virtual void timerDurationListView(TimerDurationListView& list,
                                       const std::optional<foundation::Dictionary>& value) = 0;
};

class TimerDurationListView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // The preset's length in seconds; 0 outside 0 to 16.
    static double getIntervalFromIndex(int index);
    // "5 seconds", ...; empty (no title) outside 0 to 16.
    static std::string getStringIntervalFromIndex(int index);
    static int getStringIntervalCount();
    // Where along the panel's left edge its arrow sits for a row: near the top for the first two
    // rows, near the bottom for the last two, else in the middle.
    static float arrowPositionForRow(int rowIndex, int rowCount);

    // frame: the whole screen; rowIndex and rowFrameInScreen: the row that opens the list.
    static std::shared_ptr<TimerDurationListView> create(const graphics::Rect& frame, int rowIndex,
                                                         const graphics::Rect& rowFrameInScreen);
    void initWithFrameAndTimerCell(const graphics::Rect& frame, int rowIndex, const graphics::Rect& rowFrame);
    void initSubviews();
    int getMaxYOfChildren() const;

    void setDelegate(const std::weak_ptr<TimerDurationListViewDelegate>& delegate) { mDelegate = delegate; }

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      ui::IndexPath indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void performWhenSelectUnit(ui::IndexPath indexPath);
    void touchBegan(const ui::Touch& touch) override;

    int timerID() const { return mTimerID; }
    int visibleRowCount() const { return mVisibleRowCount; }
    const std::shared_ptr<UIBorderView>& borderView() const { return mBorderView; }
    const std::shared_ptr<ui::TableView>& tableView() const { return mTableView; }

private:
    int mTimerID = -1;
    graphics::Rect mRowFrame;
    std::weak_ptr<TimerDurationListViewDelegate> mDelegate;
    std::shared_ptr<UIBorderView> mBorderView;
    std::shared_ptr<ui::TableView> mTableView;
    int mVisibleRowCount = 10;
    int mRowHeight = 0;
};
