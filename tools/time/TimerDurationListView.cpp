/*
 * Builds and runs the preset pop-up. The static helpers pass straight through to the shared
 * duration presets. Initialisation sizes a table inside a bordered panel anchored at the opening
 * row. The table's callbacks fill cells with preset titles and, after a short delay, report the
 * chosen preset to the weakly held delegate; a touch outside the panel reports a dismissal.
 */
#include "tools/time/TimerDurationListView.h"

#include <algorithm>

#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "common/CS_Extensions.h"
#include "common/CellBackgroundView.h"
#include "common/CustomCell.h"
#include "common/Dimens.h"
#include "common/DurationPresets.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "common/UIBorderView.h"
#include "common/UIDeviceHardware.h"

using graphics::Rect;

double TimerDurationListView::getIntervalFromIndex(int index) {
    return durationPresetSeconds(index);
}

std::string TimerDurationListView::getStringIntervalFromIndex(int index) {
    return durationPresetTitle(index);
}

int TimerDurationListView::getStringIntervalCount() {
    return kDurationPresetCount;
}

// With rowCount 10, rows 0 and 1 give 0.08, rows 2 to 7 give 0.5, and rows 8 and 9 give 0.92.
float TimerDurationListView::arrowPositionForRow(int rowIndex, int rowCount) {
    if (rowIndex <= 1)
        return 0.08f;
    return rowIndex < rowCount - 2 ? 0.5f : 0.92f;
}

std::shared_ptr<TimerDurationListView> TimerDurationListView::create(const Rect& frame, int rowIndex,
                                                                     const Rect& rowFrameInScreen) {
    // Init runs only after make_shared, because initSubviews calls shared_from_this, which needs
    // an owning shared_ptr to exist already.
    auto view = std::make_shared<TimerDurationListView>();
    view->initWithFrameAndTimerCell(frame, rowIndex, rowFrameInScreen);
    return view;
}

void TimerDurationListView::initWithFrameAndTimerCell(const Rect& frame, int rowIndex, const Rect& rowFrame) {
    ui::View::initWithFrame(frame);
    mTimerID = rowIndex;
    mRowFrame = rowFrame;
    // A phone's screen is dimmed behind the list; a tablet's stays as it is.
    setBackgroundColor(gIsIpad ? graphics::Color::clear() : graphics::Color::black(0.4));
    // The table is this many rows tall, so small screens show 8 presets at once and scroll the
    // rest.
    mVisibleRowCount = UIDeviceHardware::isSmallScreen() ? 8 : 10;
    mRowHeight = dimensInt("GENERAL_TABLEVIEW_ROW_HEIGHT");
    initSubviews();
}

void TimerDurationListView::initSubviews() {
    const double screenWidth = bounds().width();
    // The panel takes half the screen's width on a tablet and two thirds on a phone.
    const double w = gIsIpad ? screenWidth / 2 : 2 * screenWidth / 3;
    mBorderView = UIBorderView::create({0, 0, w, 1}, AnchorLeft, arrowPositionForRow(mTimerID, gTimerCount));
    mBorderView->setUserInteractionEnabled(true);
    addSubview(mBorderView);

    // The table is inset by the border's corner cap on every side, so it sits inside the frame's
    // caps.
    const double c = mBorderView->getCornerCapSize();
    mTableView = ui::View::create<ui::TableView>({c, c, w - 2 * c, double(mVisibleRowCount * mRowHeight)});
    mTableView->setBackgroundColor(graphics::Color::clear());
    mTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    auto self = std::static_pointer_cast<TimerDurationListView>(shared_from_this());
    // The list serves as its own data source and delegate, which is why it needs the shared
    // pointer to itself.
    mTableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    mTableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    mTableView->setRowHeight(mRowHeight);
    mBorderView->addSubview(mTableView);

    // Seen only when the table is pulled down past its first row.
    auto tip = ui::View::create<ui::Label>(
        {0, -double(mRowHeight), mTableView->bounds().width(), double(mRowHeight)});
    tip->setBackgroundColor(graphics::Color::clear());
    tip->setTextColor(graphics::Color::white());
    tip->setFont(graphics::Font::systemFont(gIsIpad ? 15 : 11));
    tip->setNumberOfLines(0);
    tip->setTextAlignment(graphics::TextAlignment::Center);
    tip->setText(
        foundation::localizedString("Tip: drag up/down the led numbers to manually change the duration"));
    mTableView->addSubview(tip);

    // The panel starts one point tall. Its height becomes one cap plus the lowest child's bottom
    // edge. It is then centred across the screen, with its anchor at the opening row's vertical
    // middle.
    Rect panel = mBorderView->frame();
    panel.size.height = c + getMaxYOfChildren();
    mBorderView->setFrame(panel);
    mBorderView->setAnchorPosition({(screenWidth - panel.width()) / 2, mRowFrame.midY()});
    mTableView->reloadData();
}

// Returns the largest bottom edge among the border view's children, truncated to an int; it is 0
// when there are none.
int TimerDurationListView::getMaxYOfChildren() const {
    double maxY = 0;
    for (const auto& child : mBorderView->subviews())
        maxY = std::max(maxY, child->frame().maxY());
    return int(maxY);
}

int TimerDurationListView::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return getStringIntervalCount();
}

std::shared_ptr<ui::TableViewCell>
TimerDurationListView::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    // Only section 0 holds presets; any other section gets no cell.
    if (indexPath.section != 0)
        return nullptr;
    // A reused cell keeps its colours, fonts and separator, so the setup below runs once per new
    // cell and only the title is set each time.
    auto cell = std::dynamic_pointer_cast<CustomCell>(tableView.dequeueReusableCellWithIdentifier("cellID"));
    if (!cell) {
        cell = std::make_shared<CustomCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, "cellID");
        cell->setFrame({0, 0, tableView.bounds().width(), double(mRowHeight)});
        cell->setBackgroundColor(graphics::Color::clear());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
        cell->textLabel()->setTextColor(graphics::Color::white());
        cell->cellBackground()->setPosition(4);
        cell->selectedCellBackground()->setPosition(5);
        cell->textLabel()->setFont(gIsIpad ? graphics::Font::systemFont(24)
                                           : graphics::Font::boldSystemFont(16));
        auto separator = ui::ImageView::createWithImage(CS_Extensions::createImage(
            {tableView.bounds().width(), 1}, graphics::Color(48 / 255.0, 48 / 255.0, 48 / 255.0)));
        separator->setFrame({0, double(mRowHeight - 1), tableView.bounds().width(), 1});
        cell->contentView()->addSubview(separator);
    }
    cell->textLabel()->setText(getStringIntervalFromIndex(indexPath.row));
    return cell;
}

void TimerDurationListView::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) {
    auto cell = tableView.cellForRowAtIndexPath(indexPath);
    // The click plays before the section check, so any selectable row clicks when interface sounds
    // are on.
    if (interfaceSoundsWanted() && cell && cell->selectionStyle() != ui::TableViewCellSelectionStyle::None)
        playClickSound(1);
    if (indexPath.section != 0)
        return;
    // The highlight shows for a moment before the list answers.
    std::weak_ptr<TimerDurationListView> weak =
        std::static_pointer_cast<TimerDurationListView>(shared_from_this());
    // The weak pointer lets a list that closes within the 0.1 s delay be freed; the delayed call
    // then does nothing.
    foundation::RunLoop::main().callAfter(0.1, [weak, indexPath] {
        if (auto list = weak.lock())
            list->performWhenSelectUnit(indexPath);
    });
}

void TimerDurationListView::performWhenSelectUnit(ui::IndexPath indexPath) {
    mTableView->deselectRowAtIndexPath(indexPath, true);
    // The row is deselected first, so the highlight is gone before the delegate reacts. The value
    // carries the opening row's index and the preset's seconds.
    foundation::Dictionary value{{"timerID", foundation::Value(mTimerID)},
                                 {"timeInterval", foundation::Value(getIntervalFromIndex(indexPath.row))}};
    if (auto delegate = mDelegate.lock())
        delegate->timerDurationListView(*this, value);
}

void TimerDurationListView::touchBegan(const ui::Touch&) {
    // Only touches outside the panel reach the list itself.
    auto keep = shared_from_this();
    if (auto delegate = mDelegate.lock())
        delegate->timerDurationListView(*this, std::nullopt);
}
