#pragma once
// The metronome's two pop-up lists: the time signatures (30 rows, "1/2" to "12/8") and the
// subdivisions (the four note glyphs). A framed table whose arrow points at what opened it; choosing
// a row stores it and tells the delegate that a value changed, a touch outside the frame that none
// did. The row stored is the row checked.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

class UIBorderView;
class MetronomeListView;

class MetronomeListViewDelegate {
public:
    virtual ~MetronomeListViewDelegate() = default;
    virtual void metronomeListViewDidChangedValue(MetronomeListView& list, bool changed) = 0;
};

class MetronomeListView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    enum class Kind { Meter, Subdivision };

    // frame: the layout view; anchor: where the arrow points (the bottom middle of the main LED
    // screen for the meter list, the right middle of the subdivision button for the other).
    static std::shared_ptr<MetronomeListView> create(Kind kind, const graphics::Rect& frame,
                                                     graphics::Point anchor);
    static const std::vector<std::string>& meterList();

    void setDelegate(std::weak_ptr<MetronomeListViewDelegate> delegate) { mDelegate = std::move(delegate); }
    Kind kind() const { return mKind; }
    // The row that shows the stored value, -1 when none does.
    int checkedRow() const;
    // Stores a row's value, as a choice of the user's.
    void choose(int row);

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      ui::IndexPath indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void touchBegan(const ui::Touch& touch) override;

    const std::shared_ptr<UIBorderView>& borderView() const { return mBorderView; }
    const std::shared_ptr<ui::TableView>& tableView() const { return mTableView; }

private:
    void build(graphics::Point anchor);

    Kind mKind = Kind::Meter;
    int mRowHeight = 40;
    std::weak_ptr<MetronomeListViewDelegate> mDelegate;
    std::shared_ptr<UIBorderView> mBorderView;
    std::shared_ptr<ui::TableView> mTableView;
};
