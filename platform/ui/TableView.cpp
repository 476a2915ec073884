#include "platform/ui/TableView.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/TableViewCell.h"

namespace ui {

using graphics::Point;
using graphics::Rect;

TableView::TableView() = default;
TableView::~TableView() = default;

void TableView::initWithFrame(const Rect& frame) { ScrollView::initWithFrame(frame); }
void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    mTableDelegate = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
}
void TableView::reloadData() {}
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string&) { return nullptr; }
int TableView::numberOfSections() const { return 0; }
int TableView::numberOfRowsInSection(int) const { return 0; }
std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath) const { return nullptr; }
std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const { return {}; }
std::vector<IndexPath> TableView::indexPathsForVisibleRows() const { return {}; }
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell&) const { return {}; }
Rect TableView::rectForRowAtIndexPath(IndexPath) const { return {}; }
Rect TableView::rectForHeaderInSection(int) const { return {}; }
Rect TableView::rectForFooterInSection(int) const { return {}; }
Rect TableView::rectForSection(int) const { return {}; }
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point) const { return {}; }
void TableView::scrollToRowAtIndexPath(IndexPath, TableViewScrollPosition, bool) {}
void TableView::selectRowAtIndexPath(std::optional<IndexPath>, bool, TableViewScrollPosition) {}
void TableView::deselectRowAtIndexPath(IndexPath, bool) {}
void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) { mSeparatorStyle = style; }
void TableView::setSeparatorColor(const graphics::Color& color) { mSeparatorColor = color; }
void TableView::setRowHeight(double height) { mRowHeight = height; }
void TableView::setSectionHeaderHeight(double height) { mSectionHeaderHeight = height; }
void TableView::setSectionFooterHeight(double height) { mSectionFooterHeight = height; }
void TableView::setBackgroundView(std::shared_ptr<View> view) { mBackgroundView = std::move(view); }
void TableView::setTableHeaderView(std::shared_ptr<View> view) { mTableHeaderView = std::move(view); }
void TableView::setTableFooterView(std::shared_ptr<View> view) { mTableFooterView = std::move(view); }
void TableView::layoutSubviews() { ScrollView::layoutSubviews(); }
void TableView::setFrame(const Rect& frame) { ScrollView::setFrame(frame); }
void TableView::setBounds(const Rect& bounds) { ScrollView::setBounds(bounds); }
void TableView::drawRect(graphics::Context&, const Rect&) {}
void TableView::touchBegan(const Touch& touch) { ScrollView::touchBegan(touch); }
void TableView::touchMoved(const Touch& touch) { ScrollView::touchMoved(touch); }
void TableView::touchEnded(const Touch& touch) { ScrollView::touchEnded(touch); }
void TableView::touchCancelled(const Touch& touch) { ScrollView::touchCancelled(touch); }
void TableView::scrollTouchBegan(const Touch& touch) { ScrollView::scrollTouchBegan(touch); }

} // namespace ui
namespace ui {
double TableView::sectionHeaderHeight() const { return mSectionHeaderHeight; }
double TableView::sectionFooterHeight() const { return mSectionFooterHeight; }
}
