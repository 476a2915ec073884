/*
 * Lays a table out as sections stacked from the top of the content, each a header, its rows and a
 * footer, with every top and height cached in mSections by computeGeometry so that finding the row
 * under a point is a binary search. reloadData recycles the shown cells, drops the shown headers
 * and footers and the selection, recomputes the geometry, keeps the offset inside the content and
 * calls layoutVisibleRows. That method sends cells that left the shown span to a pool kept per
 * reuse identifier and asks the data source only for rows newly in view. Bounds changes (scrolls
 * and resizes) drive the layout, and while an animation is open the shown span also covers the old
 * bounds. A touch highlights its row after a short delay and, on lift over the same row, selects
 * it if the delegate agrees; a touch that lands during a throw only stops the throw.
 */
#include "platform/ui/TableView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

namespace ui {

using graphics::Point;
using graphics::Rect;

namespace {
// A finger resting this long on a row highlights it; one that drags sooner never does.
constexpr double kHighlightDelay = 0.1;
// Room for headers and footers of the grouped style when nobody says otherwise.
constexpr double kGroupedSupplementHeight = 10;
} // namespace

TableView::TableView() = default;

// The timer's callback holds only a weak pointer to the table, and invalidating it also keeps a
// pending highlight from firing.
TableView::~TableView() {
    if (mHighlightTimer)
        mHighlightTimer->invalidate();
}

void TableView::initWithFrame(const Rect& frame) {
    ScrollView::initWithFrame(frame);
    setBackgroundColor(graphics::Color::white());
    setAlwaysBounceVertical(true);
}

// One object serves as both delegates; the scroll view's copy comes from a lock, so a delegate
// already gone leaves the scroll delegate empty.
void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    mTableDelegate = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
}

// --- geometry -----------------------------------------------------------------------------------

double TableView::sectionHeaderHeight() const {
    // A negative stored height means none was set: the Grouped style then gets 10, any other style
    // 0.
    if (mSectionHeaderHeight >= 0)
        return mSectionHeaderHeight;
    return mStyle == TableViewStyle::Grouped ? kGroupedSupplementHeight : 0;
}

double TableView::sectionFooterHeight() const {
    if (mSectionFooterHeight >= 0)
        return mSectionFooterHeight;
    return mStyle == TableViewStyle::Grouped ? kGroupedSupplementHeight : 0;
}

void TableView::setRowHeight(double height) {
    // A negative height becomes 0; the rows are laid out again only once data has loaded.
    mRowHeight = std::max(0.0, height);
    if (mLoaded)
        reloadData();
}

void TableView::setSectionHeaderHeight(double height) {
    mSectionHeaderHeight = height;
    if (mLoaded)
        reloadData();
}

void TableView::setSectionFooterHeight(double height) {
    mSectionFooterHeight = height;
    if (mLoaded)
        reloadData();
}

void TableView::computeGeometry() {
    auto source = dataSource();
    auto delegate = tableDelegate();
    // Without a data source there are no sections, and a negative count counts as zero.
    int count = source ? std::max(0, source->numberOfSectionsInTableView(*this)) : 0;
    mSections.assign(count, {});
    // An answer below zero (and -1 when there is no delegate) means the table's own height is
    // used.
    auto orDefault = [](double asked, double fallback) { return asked >= 0 ? asked : fallback; };

    // With a table header 44 high and one section of header 10, two rows of 44 and footer 10, the
    // section's top is 44, its rows start at 54 and 98, its footer at 142, and the content is 152
    // high.
    double y = mTableHeaderView ? mTableHeaderView->frame().height() : 0;
    mTableHeaderHeight = y;
    for (int s = 0; s < count; ++s) {
        Section& section = mSections[s];
        section.top = y;
        section.headerHeight = orDefault(
            delegate ? delegate->tableViewHeightForHeaderInSection(*this, s) : -1, sectionHeaderHeight());
        y += section.headerHeight;
        section.rowsTop = y;
        // count is above zero only when a data source exists, so source is not null here; a
        // negative row count counts as zero.
        int rows = std::max(0, source->tableViewNumberOfRowsInSection(*this, s));
        section.rowHeights.resize(rows);
        section.rowTops.resize(rows);
        for (int r = 0; r < rows; ++r) {
            section.rowTops[r] = y;
            section.rowHeights[r] = orDefault(
                delegate ? delegate->tableViewHeightForRowAtIndexPath(*this, {s, r}) : -1, mRowHeight);
            y += section.rowHeights[r];
        }
        section.footerHeight = orDefault(
            delegate ? delegate->tableViewHeightForFooterInSection(*this, s) : -1, sectionFooterHeight());
        y += section.footerHeight;
    }
    if (mTableFooterView)
        y += mTableFooterView->frame().height();
    // The content is as wide as the view, so the table only scrolls vertically.
    setContentSize({bounds().width(), y});
}

int TableView::numberOfSections() const {
    return static_cast<int>(mSections.size());
}

int TableView::numberOfRowsInSection(int section) const {
    if (section < 0 || section >= numberOfSections())
        return 0;
    return static_cast<int>(mSections[section].rowHeights.size());
}

bool TableView::rowExists(IndexPath p) const {
    return p.row >= 0 && p.row < numberOfRowsInSection(p.section);
}

Rect TableView::rectForRowAtIndexPath(IndexPath p) const {
    if (!rowExists(p))
        return {};
    const Section& s = mSections[p.section];
    return {0, s.rowTops[p.row], bounds().width(), s.rowHeights[p.row]};
}

Rect TableView::rectForHeaderInSection(int section) const {
    if (section < 0 || section >= numberOfSections())
        return {};
    const Section& s = mSections[section];
    return {0, s.top, bounds().width(), s.headerHeight};
}

Rect TableView::rectForFooterInSection(int section) const {
    if (section < 0 || section >= numberOfSections())
        return {};
    const Section& s = mSections[section];
    // The footer starts where the last row ends, or at rowsTop for a section with no rows.
    double rowsHeight = s.rowTops.empty() ? 0 : s.rowTops.back() + s.rowHeights.back() - s.rowsTop;
    return {0, s.rowsTop + rowsHeight, bounds().width(), s.footerHeight};
}

Rect TableView::rectForSection(int section) const {
    if (section < 0 || section >= numberOfSections())
        return {};
    Rect footer = rectForFooterInSection(section);
    double top = mSections[section].top;
    return {0, top, bounds().width(), footer.maxY() - top};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
    // A point left or right of the view's width is on no row.
    if (point.x < 0 || point.x >= bounds().width())
        return std::nullopt;
    // The last section that begins at or above the point; then the last row that does.
    auto section = std::upper_bound(mSections.begin(), mSections.end(), point.y,
                                    [](double y, const Section& s) { return y < s.top; });
    if (section == mSections.begin())
        return std::nullopt;
    --section;
    // The row before the first one starting below the point is the candidate: with rows at 54 and
    // 98 (44 high), y = 100 gives row 1, and y = 50, in the header, gives none.
    auto row = std::upper_bound(section->rowTops.begin(), section->rowTops.end(), point.y);
    if (row == section->rowTops.begin())
        return std::nullopt;
    --row;
    int r = static_cast<int>(row - section->rowTops.begin());
    // A point in the footer, or in a row of no height, lies past that row's end and finds no row.
    if (point.y >= *row + section->rowHeights[r])
        return std::nullopt;
    return IndexPath{static_cast<int>(section - mSections.begin()), r};
}

// --- cells ----------------------------------------------------------------------------------------

void TableView::reloadData() {
    mLoaded = true;
    // A pending highlight names an index path that may mean another row after the reload.
    cancelPendingHighlight();
    for (auto& [path, cell] : mVisibleCells)
        enqueue(cell);
    mVisibleCells.clear();
    for (auto* shown : {&mVisibleHeaders, &mVisibleFooters}) {
        for (auto& [section, view] : *shown)
            if (view)
                view->removeFromSuperview();
        shown->clear();
    }
    mSelected.reset();
    computeGeometry();
    // A list that became shorter shows its end instead of empty space, unless a finger holds it.
    if (!isDragging() && !isDecelerating())
        setContentOffset({contentOffset().x, std::clamp(contentOffset().y, 0.0, maximumContentOffset().y)});
    layoutVisibleRows();
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto found = mReusePool.find(identifier);
    if (found == mReusePool.end() || found->second.empty())
        return nullptr;
    auto cell = std::move(found->second.back());
    found->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    // A cell without a reuse identifier is removed and not pooled.
    if (!cell->reuseIdentifier().empty())
        mReusePool[cell->reuseIdentifier()].push_back(cell);
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath indexPath) const {
    auto found = mVisibleCells.find(indexPath);
    return found == mVisibleCells.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (auto& [path, cell] : mVisibleCells)
        cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> paths;
    for (auto& [path, cell] : mVisibleCells)
        paths.push_back(path);
    return paths;
}

// A search over the shown cells only; a cell not on screen gives no index path.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (auto& [path, shown] : mVisibleCells)
        if (shown.get() == &cell)
            return path;
    return std::nullopt;
}

void TableView::placeSupplement(std::map<int, std::shared_ptr<View>>& shown, int section, bool header,
                                double top, double bottom) {
    Rect rect = header ? rectForHeaderInSection(section) : rectForFooterInSection(section);
    // Shown when it has height and overlaps the span from top to bottom.
    bool visible = rect.height() > 0 && rect.maxY() > top && rect.minY() < bottom;
    auto found = shown.find(section);
    if (!visible) {
        if (found != shown.end()) {
            if (found->second)
                found->second->removeFromSuperview();
            shown.erase(found);
        }
        return;
    }
    if (found == shown.end()) {
        // Asked once while in view; a null answer is remembered so that scrolling does not ask again.
        std::shared_ptr<View> view;
        if (auto delegate = tableDelegate())
            view = header ? delegate->tableViewViewForHeaderInSection(*this, section)
                          : delegate->tableViewViewForFooterInSection(*this, section);
        // The map entry is made even for a null view, which marks the section as asked.
        found = shown.emplace(section, view).first;
        if (view)
            addSubview(view);
    }
    if (found->second)
        found->second->setFrame(rect);
}

void TableView::layoutVisibleRows() {
    if (!mLoaded)
        return;
    const Rect b = bounds();
    // While a bounds animation runs, mAnimatedSpan widens the span to cover the bounds it passes
    // through, so rows at both ends exist throughout.
    const Rect shown = mAnimatedSpan.isEmpty() ? b : b.unionWith(mAnimatedSpan);
    const double top = shown.minY(), bottom = shown.maxY(), width = b.width();

    if (mBackgroundView)
        mBackgroundView->setFrame(b);
    if (mTableHeaderView)
        mTableHeaderView->setFrame({0, 0, width, mTableHeaderView->frame().height()});
    if (mTableFooterView) {
        double h = mTableFooterView->frame().height();
        // The table footer view sits at the bottom of the content, which computeGeometry grew by
        // its height.
        mTableFooterView->setFrame({0, contentSize().height - h, width, h});
    }

    // Rows that left the view go to the pool first, so that the rows coming in can take them.
    for (auto it = mVisibleCells.begin(); it != mVisibleCells.end();) {
        Rect r = rectForRowAtIndexPath(it->first);
        if (r.height() > 0 && r.maxY() > top && r.minY() < bottom) {
            ++it;
            continue;
        }
        enqueue(it->second);
        it = mVisibleCells.erase(it);
    }

    auto source = dataSource();
    auto delegate = tableDelegate();
    std::optional<graphics::Color> separator;
    if (mSeparatorStyle == TableViewCellSeparatorStyle::SingleLine)
        separator = mSeparatorColor;
    // Cells stay under the headers and footers, and above the background view.
    const std::size_t cellIndex = mBackgroundView && mBackgroundView->superview().get() == this ? 1 : 0;
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& section = mSections[s];
        Rect whole = rectForSection(s);
        placeSupplement(mVisibleHeaders, s, true, top, bottom);
        placeSupplement(mVisibleFooters, s, false, top, bottom);
        // Headers and footers were placed or removed above even for sections that skip the row
        // work.
        if (whole.maxY() <= top || whole.minY() >= bottom || !source)
            continue;
        // The first row that ends below the top of the view.
        auto first = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), top);
        // With rows at 54 and 98 and a top of 100, upper_bound points past 98, so r = 1, the row
        // that crosses the top.
        int r = first == section.rowTops.begin() ? 0 : static_cast<int>(first - section.rowTops.begin()) - 1;
        for (; r < static_cast<int>(section.rowTops.size()) && section.rowTops[r] < bottom; ++r) {
            IndexPath path{s, r};
            Rect rect = rectForRowAtIndexPath(path);
            // Rows of no height, and the row that ends exactly at the top, get no cell.
            if (rect.height() <= 0 || rect.maxY() <= top)
                continue;
            auto shown = mVisibleCells.find(path);
            if (shown != mVisibleCells.end()) {
                // A shown cell only takes its new frame, which may have changed with the width.
                shown->second->setFrame(rect);
                continue;
            }
            auto cell = source->tableViewCellForRowAtIndexPath(*this, path);
            // A null cell leaves the row empty; the data source is asked again on the next layout.
            if (!cell)
                continue;
            cell->setFrame(rect);
            cell->setSeparatorColor(separator);
            // The selection lives in mSelected, so each new cell is told whether it is the
            // selected one.
            cell->setSelected(mSelected == path, false);
            if (delegate)
                delegate->tableViewWillDisplayCell(*this, *cell, path);
            insertSubviewAtIndex(cell, cellIndex);
            mVisibleCells.emplace(path, std::move(cell));
        }
    }
    // Headers and footers are brought above every cell after the cells are inserted.
    for (auto* shown : {&mVisibleHeaders, &mVisibleFooters})
        for (auto& [section, view] : *shown)
            if (view)
                bringSubviewToFront(view.get());
}

// --- scrolling and selection ------------------------------------------------------------------

void TableView::scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated) {
    if (!mLoaded)
        reloadData();
    if (!rowExists(indexPath))
        return;
    Rect rect = rectForRowAtIndexPath(indexPath);
    const double height = bounds().height(), now = contentOffset().y;
    double y = now;
    // None picks the nearer edge for a row partly or wholly out of view, and leaves the offset
    // alone for a row fully shown.
    if (position == TableViewScrollPosition::None) {
        if (rect.minY() < now)
            position = TableViewScrollPosition::Top;
        else if (rect.maxY() > now + height)
            position = TableViewScrollPosition::Bottom;
    }
    switch (position) {
    case TableViewScrollPosition::Top:
        y = rect.minY();
        break;
    case TableViewScrollPosition::Middle:
        y = rect.midY() - height / 2;
        break;
    case TableViewScrollPosition::Bottom:
        y = rect.maxY() - height;
        break;
    case TableViewScrollPosition::None:
        break;
    }
    // Content 1000 high in a view 400 high: Middle for a row at 980, 20 high, asks for 990 - 200 =
    // 790, which becomes 600.
    y = std::clamp(y, 0.0, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

void TableView::selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                                     TableViewScrollPosition position) {
    if (!mLoaded)
        reloadData();
    if (indexPath && !rowExists(*indexPath))
        return;
    // Only a shown cell of the old row is turned off; cells made later read mSelected in
    // layoutVisibleRows. A null path clears the selection.
    if (mSelected && mSelected != indexPath)
        if (auto cell = cellForRowAtIndexPath(*mSelected))
            cell->setSelected(false, false);
    mSelected = indexPath;
    if (!indexPath)
        return;
    if (auto cell = cellForRowAtIndexPath(*indexPath))
        cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(*indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath indexPath, bool animated) {
    // Deselecting a row that is not the selected one does nothing.
    if (mSelected != indexPath)
        return;
    mSelected.reset();
    if (auto cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, animated);
}

// --- appearance -------------------------------------------------------------------------------

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    mSeparatorStyle = style;
    // Shown cells change at once; cells made later get the colour in layoutVisibleRows.
    for (auto& [path, cell] : mVisibleCells)
        cell->setSeparatorColor(style == TableViewCellSeparatorStyle::SingleLine
                                    ? std::optional<graphics::Color>(mSeparatorColor)
                                    : std::nullopt);
}

void TableView::setSeparatorColor(const graphics::Color& color) {
    mSeparatorColor = color;
    setSeparatorStyle(mSeparatorStyle);
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (mBackgroundView == view)
        return;
    if (mBackgroundView)
        mBackgroundView->removeFromSuperview();
    mBackgroundView = std::move(view);
    if (mBackgroundView) {
        mBackgroundView->setFrame(bounds());
        // Index 0 keeps it below every cell, header and footer.
        insertSubviewAtIndex(mBackgroundView, 0);
    }
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    replaceTableEndView(mTableHeaderView, std::move(view));
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    replaceTableEndView(mTableFooterView, std::move(view));
}

void TableView::replaceTableEndView(std::shared_ptr<View>& slot, std::shared_ptr<View> view) {
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(view);
    if (slot)
        addSubview(slot);
    // Its height moves every row.
    if (mLoaded)
        reloadData();
}

// --- layout -----------------------------------------------------------------------------------

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (!mLoaded)
        reloadData();
    else
        layoutVisibleRows();
}

void TableView::setFrame(const Rect& frame) {
    ScrollView::setFrame(frame);
}

void TableView::setBounds(const Rect& newBounds) {
    // The old bounds are read before the base call replaces them.
    Rect old = bounds();
    ScrollView::setBounds(newBounds);
    if (!mLoaded || old == bounds())
        return;
    if (Animation::isOpen())
        mAnimatedSpan = (mAnimatedSpan.isEmpty() ? old : mAnimatedSpan.unionWith(old)).unionWith(newBounds);
    else
        mAnimatedSpan = {};
    // A new width may change the heights the delegate gives; a scroll only changes what shows.
    if (old.width() != newBounds.width())
        computeGeometry();
    // A table scrolled to a row before it had its size (a list opened at its chosen row) keeps that
    // row at the top where it can, but never shows space past its end.
    if (old.size != newBounds.size && !isDragging() && !isDecelerating()) {
        double most = maximumContentOffset().y;
        if (contentOffset().y > most) {
            setContentOffset({contentOffset().x, most}); // lays the rows out again
            return;
        }
    }
    layoutVisibleRows();
}

void TableView::drawRect(graphics::Context&, const Rect&) {}

// --- touch ------------------------------------------------------------------------------------

void TableView::scrollAnimationDidEnd() {
    // The animation is over, so the span shrinks to the bounds and rows out of view return to the
    // pool.
    mAnimatedSpan = {};
    layoutVisibleRows();
}

void TableView::scrollTouchBegan(const Touch& touch) {
    // Checked before the base call, which stops the throw: a touch that stopped a throw is
    // remembered so that touchBegan does not treat it as a tap.
    mCaughtTouchId = isDecelerating() ? touch.id : -1;
    ScrollView::scrollTouchBegan(touch);
}

void TableView::touchBegan(const Touch& touch) {
    // Only one touch is tracked at a time, and only one that lands on a row.
    if (!mAllowsSelection || mTouchId >= 0 || touch.id == mCaughtTouchId)
        return;
    auto path = indexPathForRowAtPoint(touch.locationInView(this));
    if (!path)
        return;
    mTouchedRow = path;
    mTouchId = touch.id;
    std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(shared_from_this());
    // The callback holds the table weakly so that the timer does not keep it alive.
    mHighlightTimer = foundation::RunLoop::main().callAfter(kHighlightDelay, [weak] {
        if (auto self = weak.lock())
            self->highlightTouchedRow();
    });
}

// Moving does not cancel the touch; touchEnded judges it by where the finger lifts.
void TableView::touchMoved(const Touch&) {}

void TableView::highlightTouchedRow() {
    // The timer has fired, so only the pointer is dropped.
    mHighlightTimer.reset();
    if (!mTouchedRow)
        return;
    if (auto cell = cellForRowAtIndexPath(*mTouchedRow))
        cell->setHighlighted(true, false);
}

void TableView::cancelPendingHighlight() {
    if (mHighlightTimer) {
        mHighlightTimer->invalidate();
        mHighlightTimer.reset();
    }
    if (mTouchedRow)
        if (auto cell = cellForRowAtIndexPath(*mTouchedRow))
            cell->setHighlighted(false, false);
    mTouchedRow.reset();
    // -1 marks that no touch is tracked.
    mTouchId = -1;
}

void TableView::touchEnded(const Touch& touch) {
    if (touch.id == mCaughtTouchId)
        mCaughtTouchId = -1;
    if (touch.id != mTouchId)
        return;
    auto touched = mTouchedRow;
    // The finger must lift over the same row it came down on.
    bool stillOnRow = touched && indexPathForRowAtPoint(touch.locationInView(this)) == touched;
    auto self = shared_from_this(); // the delegate may let go of the table
    auto delegate = tableDelegate();
    std::optional<IndexPath> chosen = touched;
    // The delegate may choose another row or return none to refuse the selection.
    if (stillOnRow && delegate)
        chosen = delegate->tableViewWillSelectRowAtIndexPath(*this, *touched);
    // A refused, moved-off or no longer existing row only loses its highlight; nothing is
    // selected.
    if (!stillOnRow || !chosen || !rowExists(*chosen)) {
        cancelPendingHighlight();
        return;
    }
    // Selected first, then no longer highlighted: the row never flashes back to normal in between.
    selectRowAtIndexPath(chosen, false);
    cancelPendingHighlight();
    if (delegate)
        delegate->tableViewDidSelectRowAtIndexPath(*this, *chosen);
}

void TableView::touchCancelled(const Touch& touch) {
    if (touch.id == mCaughtTouchId)
        mCaughtTouchId = -1;
    // A cancelled touch never selects; it only clears the pending highlight.
    if (touch.id == mTouchId)
        cancelPendingHighlight();
}

} // namespace ui
