/*
 * Builds a framed table of either the time signatures or the subdivisions inside the layout view
 * it is given. create sets the kind before build because build sizes and fills the list by it, and
 * make_shared must come first because build hands the view to the table through shared_from_this.
 * Check marks and the first selection come from checkedRow, which reads the stored settings afresh
 * each time. A chosen row is written back and saved through choose before the delegate hears of
 * it.
 */
#include "tools/metronome/MetronomeListView.h"

#include <algorithm>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "common/CS_Extensions.h"
#include "common/CellBackgroundView.h"
#include "common/CustomCell.h"
#include "common/Dimens.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "common/UIBorderView.h"
#include "tools/metronome/MetronomeBeat.h"
#include "tools/metronome/MetronomeSettings.h"
#include "tools/metronome/NoteGlyphView.h"

using graphics::Rect;

namespace {

// Finds the note glyph again in a reused subdivision cell, whose content is built only once.
constexpr int kListGlyphTag = 3;

} // namespace

// Built once, on first use. A row's index is its place here, which checkedRow returns and choose
// reads; for example, row 27 is "6/8".
const std::vector<std::string>& MetronomeListView::meterList() {
    static const std::vector<std::string> list = {
        "1/2", "2/2", "3/2", "4/2", "5/2", "6/2", "7/2",  "8/2",  "9/2", "10/2", "11/2", "12/2", "13/2", "1/4", "2/4",
        "3/4", "4/4", "5/4", "6/4", "7/4", "8/4", "9/4", "10/4", "11/4", "12/4", "13/4", "3/8",  "6/8",  "9/8", "12/8"};
    return list;
}

std::shared_ptr<MetronomeListView> MetronomeListView::create(Kind kind, const Rect& frame, graphics::Point anchor) {
    auto view = std::make_shared<MetronomeListView>();
    view->mKind = kind;
    view->ui::View::initWithFrame(frame);
    view->build(anchor);
    return view;
}

void MetronomeListView::build(graphics::Point anchor) {
    setBackgroundColor(gIsIpad ? graphics::Color::clear() : graphics::Color::black(0.4));
    mRowHeight = dimensInt("GENERAL_TABLEVIEW_ROW_HEIGHT");
    const double pickerWidth = dimensInt("GENERAL_PICKER_WIDTH");
    const bool meter = mKind == Kind::Meter;
    // The subdivision list is two thirds of the picker width, truncated, and shows four rows to
    // the meter list's eight. For example, a picker width of 300 gives 200.
    const double width = meter ? pickerWidth : std::trunc(2 * pickerWidth / 3);
    const int visible = meter ? 8 : 4;
    mBorderView = UIBorderView::create({0, 0, width, 1}, meter ? AnchorTop : AnchorLeft, meter ? 0.5f : 0.0f);
    mBorderView->setUserInteractionEnabled(true);
    addSubview(mBorderView);
    const double c = std::trunc(mBorderView->getCornerCapSize());
    mTableView = ui::View::create<ui::TableView>({c, c, width - 2 * c, double(visible * mRowHeight)});
    mTableView->setBackgroundColor(graphics::Color::clear());
    mTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    mTableView->setRowHeight(mRowHeight);
    auto self = std::static_pointer_cast<MetronomeListView>(shared_from_this());
    mTableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    mTableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    mBorderView->addSubview(mTableView);
    Rect panel = mBorderView->frame();
    // The panel covers the table plus one more corner cap below it. With a cap of 6 and eight rows
    // of 40, the table ends at 326 and the panel is 332 high.
    panel.size.height = c + mTableView->frame().maxY();
    mBorderView->setFrame(panel);
    if (meter)
        mBorderView->setAnchorPosition({anchor.x, anchor.y});
    else
        mBorderView->setAnchorPosition(anchor);
    // The box stays on the screen, whatever the anchor.
    Rect placed = mBorderView->frame();
    // The upper bound is kept at 0 or more so that std::clamp's low bound never exceeds its high
    // one, and a box wider than the view is pinned at 0. For example, a view 320 wide with a box
    // 300 wide at origin 50 is moved to 20.
    placed.origin.x = std::clamp(placed.origin.x, 0.0, std::max(0.0, bounds().width() - placed.width()));
    placed.origin.y = std::clamp(placed.origin.y, 0.0, std::max(0.0, bounds().height() - placed.height()));
    mBorderView->setFrame(placed);
    // Rows must exist before one can be selected. When the stored value is not in the list (-1),
    // nothing is selected.
    mTableView->reloadData();
    const int row = checkedRow();
    if (row >= 0) {
        mTableView->selectRowAtIndexPath(ui::IndexPath{0, row}, false, ui::TableViewScrollPosition::Bottom);
    }
}

int MetronomeListView::checkedRow() const {
    if (mKind == Kind::Subdivision)
        return metronomeSubdivision() - 1;
    // The stored pair is matched as text. For example, 7 beats of an eighth gives "7/8", which the
    // list lacks, so no row is checked.
    const std::string stored = std::to_string(metronomeMeter()) + "/" + std::to_string(metronomeSubBeat());
    const auto& list = meterList();
    for (int i = int(list.size()) - 1; i >= 0; --i)
        if (list[std::size_t(i)] == stored)
            return i;
    return -1;
}

void MetronomeListView::choose(int row) {
    if (mKind == Kind::Subdivision) {
        // Rows 0 to 3 stand for 1 to 4 ticks to the beat. A row out of range is held to the
        // nearest end.
        setMetronomeSubdivision(std::clamp(row, 0, 3) + 1);
    } else {
        const auto& list = meterList();
        // The row is clamped into the list, then split at its slash into two numbers, which
        // setMetronomeMeter clamps again. For example, row 29 stores 12 and 8.
        const std::string& text = list[std::size_t(std::clamp(row, 0, int(list.size()) - 1))];
        const auto slash = text.find('/');
        setMetronomeMeter(std::stoi(text.substr(0, slash)), std::stoi(text.substr(slash + 1)));
    }
    saveSettings();
}

int MetronomeListView::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return mKind == Kind::Meter ? int(meterList().size()) : 4;
}

std::shared_ptr<ui::TableViewCell> MetronomeListView::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                     ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<CustomCell>(tableView.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) {
        cell = std::make_shared<CustomCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Value1, "Cell");
        cell->setFrame({0, 0, tableView.bounds().width(), double(mRowHeight)});
        cell->setBackgroundColor(graphics::Color::clear());
        cell->cellBackground()->setPosition(4);
        cell->selectedCellBackground()->setPosition(5);
        auto separator = ui::ImageView::createWithImage(CS_Extensions::createImage(
            {tableView.bounds().width(), 1}, graphics::Color(48 / 255.0, 48 / 255.0, 48 / 255.0)));
        separator->setFrame({0, double(mRowHeight - 1), tableView.bounds().width(), 1});
        cell->contentView()->addSubview(separator);
        cell->textLabel()->setTextColor(graphics::Color::white());
        cell->textLabel()->setBackgroundColor(graphics::Color::clear());
        if (mKind == Kind::Meter) {
            cell->textLabel()->setFont(gIsIpad ? graphics::Font::systemFont(22) : graphics::Font::boldSystemFont(14));
        } else {
            auto glyph = std::make_shared<NoteGlyphView>();
            glyph->initWithFrame({10, mRowHeight * 0.1, mRowHeight * 1.6, mRowHeight * 0.8});
            glyph->setTag(kListGlyphTag);
            cell->contentView()->addSubview(glyph);
        }
    }
    if (mKind == Kind::Meter)
        cell->textLabel()->setText(meterList()[std::size_t(indexPath.row)]);
    else if (auto glyph = std::dynamic_pointer_cast<NoteGlyphView>(cell->contentView()->viewWithTag(kListGlyphTag)))
        glyph->setSubdivision(indexPath.row + 1);
    // checkedRow reads the settings for every cell, so after a choice a reload is all it takes to
    // move the check mark.
    if (indexPath.row == checkedRow())
        cell->setCheckMark();
    else
        cell->setUnCheck();
    return cell;
}

void MetronomeListView::tableViewDidSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    if (interfaceSoundsWanted())
        playClickSound(1);
    choose(indexPath.row);
    mTableView->reloadData();
    // Holds the list alive through the delegate call, which may close the pop-up and drop the last
    // other reference to it.
    auto keep = shared_from_this();
    if (auto delegate = mDelegate.lock())
        delegate->metronomeListViewDidChangedValue(*this, true);
}

// A touch that reaches the list view itself, rather than the framed table, reports that nothing
// changed.
void MetronomeListView::touchBegan(const ui::Touch&) {
    if (interfaceSoundsWanted())
        playClickSound(1);
    auto keep = shared_from_this();
    if (auto delegate = mDelegate.lock())
        delegate->metronomeListViewDidChangedValue(*this, false);
}
