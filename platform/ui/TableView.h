#pragma once
// A vertical list of rows in sections, each section with an optional header and footer view, over a
// scroll view. The data source says how many rows there are and makes the cell of a row; the
// delegate gives heights, header and footer views, and hears about selection (and scrolling).
//
// Only the rows that show exist as subviews: a cell that scrolls away goes to a pool of its reuse
// identifier, from which the data source takes it back with dequeueReusableCellWithIdentifier. The
// content size follows the heights: table header, then per section its header, rows and footer, then
// the table footer.
//
// Touch: a finger that rests on a row highlights it after a moment (a drag that starts at once is not
// a tap); lifting it on the row selects the row and tells the delegate; a drag cancels the highlight
// and scrolls. Controls inside cells keep their touches.
//
// The grouped style differs from the plain one only in its defaults: rows keep the full width and
// the table draws no backgrounds for them, so cells bring their own.

#include "platform/graphics/Color.h"
#include "platform/ui/ScrollView.h"

#include <compare>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace foundation {
class Timer;
}

namespace ui {

class TableViewCell;

struct IndexPath {
    int section = 0;
    int row = 0;
    auto operator<=>(const IndexPath&) const = default;
};

} // namespace ui

template <> struct std::hash<ui::IndexPath> {
    std::size_t operator()(const ui::IndexPath& p) const noexcept {
        return std::hash<long long>()((static_cast<long long>(p.section) << 32) ^
                                      static_cast<unsigned>(p.row));
    }
};

namespace ui {

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellSeparatorStyle { None, SingleLine };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int tableViewNumberOfRowsInSection(TableView& tableView, int section) = 0;
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                          IndexPath indexPath) = 0;
};

// Heights below zero mean "the table's default"; a null view means none.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual double tableViewHeightForRowAtIndexPath(TableView&, IndexPath) { return -1; }
    virtual double tableViewHeightForHeaderInSection(TableView&, int /*section*/) { return -1; }
    virtual double tableViewHeightForFooterInSection(TableView&, int /*section*/) { return -1; }
    virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView&, int /*section*/) {
        return nullptr;
    }
    virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView&, int /*section*/) {
        return nullptr;
    }
    // The row to select instead of the tapped one, or none to select nothing.
    virtual std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView&, IndexPath indexPath) {
        return indexPath;
    }
    virtual void tableViewDidSelectRowAtIndexPath(TableView&, IndexPath) {}
    virtual void tableViewDidDeselectRowAtIndexPath(TableView&, IndexPath) {}
    // Just before a cell is shown at a row (new, reused or reloaded).
    virtual void tableViewWillDisplayCell(TableView&, TableViewCell&, IndexPath) {}
};

class TableView : public ScrollView {
public:
    TableView();
    ~TableView() override;

    void initWithFrame(const graphics::Rect& frame) override;

    TableViewStyle style() const { return mStyle; }
    // Set before the first reload.
    void setStyle(TableViewStyle style) { mStyle = style; }

    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource) { mDataSource = std::move(dataSource); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    // Asks the data source and the delegate again for everything and shows the rows now in view.
    void reloadData();
    // A cell of the identifier that scrolled away, or null.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;
    // The cell shown for the row, or null when the row is not in view.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath indexPath) const;
    // The cells in view, top to bottom.
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    // In the table's content coordinates; empty for a row or section that does not exist.
    graphics::Rect rectForRowAtIndexPath(IndexPath indexPath) const;
    graphics::Rect rectForHeaderInSection(int section) const;
    graphics::Rect rectForFooterInSection(int section) const;
    graphics::Rect rectForSection(int section) const;
    // The row under a point of the content, if any.
    std::optional<IndexPath> indexPathForRowAtPoint(graphics::Point point) const;

    // Brings the row into view at the given place (None: the least scrolling that shows it). A row
    // that does not exist is ignored.
    void scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated);
    // Selecting by code tells the delegate nothing.
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                              TableViewScrollPosition position = TableViewScrollPosition::None);
    void deselectRowAtIndexPath(IndexPath indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return mSelected; }
    bool allowsSelection() const { return mAllowsSelection; }
    void setAllowsSelection(bool allows) { mAllowsSelection = allows; }

    // Lines between rows.
    TableViewCellSeparatorStyle separatorStyle() const { return mSeparatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    const graphics::Color& separatorColor() const { return mSeparatorColor; }
    void setSeparatorColor(const graphics::Color& color);

    // Defaults for rows, headers and footers the delegate gives no height for. Unless set, headers
    // and footers take no room in the plain style and 10 points in the grouped one.
    double rowHeight() const { return mRowHeight; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const;
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const;
    void setSectionFooterHeight(double height);

    // Fills the table behind its content and stays put while it scrolls; null for none.
    const std::shared_ptr<View>& backgroundView() const { return mBackgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Above the first section and below the last one, at their own heights, full width.
    const std::shared_ptr<View>& tableHeaderView() const { return mTableHeaderView; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return mTableFooterView; }
    void setTableFooterView(std::shared_ptr<View> view);

    void layoutSubviews() override;
    void setFrame(const graphics::Rect& frame) override;
    void setBounds(const graphics::Rect& bounds) override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

protected:
    void scrollTouchBegan(const Touch& touch) override;
    void scrollAnimationDidEnd() override;

private:
    struct Section {
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowHeights;
        // Content y where the section's header begins; its rows follow.
        double top = 0;
        double rowsTop = 0;
        std::vector<double> rowTops;
    };

    std::shared_ptr<TableViewDataSource> dataSource() const { return mDataSource.lock(); }
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return mTableDelegate.lock(); }
    bool rowExists(IndexPath indexPath) const;
    void replaceTableEndView(std::shared_ptr<View>& slot, std::shared_ptr<View> view);
    // Reads the counts and heights and recomputes positions and the content size.
    void computeGeometry();
    // Puts in the cells, headers and footers that the visible part needs and pools the rest.
    void layoutVisibleRows();
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void placeSupplement(std::map<int, std::shared_ptr<View>>& shown, int section, bool header, double top,
                         double bottom);
    void cancelPendingHighlight();
    void highlightTouchedRow();

    TableViewStyle mStyle = TableViewStyle::Plain;
    std::weak_ptr<TableViewDataSource> mDataSource;
    std::weak_ptr<TableViewDelegate> mTableDelegate;
    bool mLoaded = false;
    std::vector<Section> mSections;
    double mTableHeaderHeight = 0;
    // While the offset animates, the drawn content passes through everything between where it was
    // and where it goes: the rows of that whole span stay in place until the animation ends.
    graphics::Rect mAnimatedSpan;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> mVisibleCells;
    std::map<int, std::shared_ptr<View>> mVisibleHeaders;
    std::map<int, std::shared_ptr<View>> mVisibleFooters;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> mReusePool;
    std::optional<IndexPath> mSelected;
    bool mAllowsSelection = true;
    TableViewCellSeparatorStyle mSeparatorStyle = TableViewCellSeparatorStyle::SingleLine;
    graphics::Color mSeparatorColor = graphics::Color::rgb255(224, 224, 224);
    double mRowHeight = 44;
    // Below zero: the style's default.
    double mSectionHeaderHeight = -1;
    double mSectionFooterHeight = -1;
    // A finger that came down on the list while it was moving only stops it: it selects nothing.
    int mCaughtTouchId = -1;
    std::shared_ptr<View> mBackgroundView;
    std::shared_ptr<View> mTableHeaderView;
    std::shared_ptr<View> mTableFooterView;

    // The tap in progress: the row under the finger, and the highlight waiting to show.
    std::optional<IndexPath> mTouchedRow;
    int mTouchId = -1;
    std::shared_ptr<foundation::Timer> mHighlightTimer;
};

} // namespace ui
