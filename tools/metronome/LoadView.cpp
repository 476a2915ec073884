/*
 * Builds the setlist's load panel and runs it: create picks the list and the starting row,
 * initSubviewsOfBorderView builds a five-row table with this view as its data source and delegate,
 * and every change of row or of the list ends in updateButtonState. mRowSelect is the single
 * selection state shared by the table, the buttons, the delete flow and loadPreset. Delete goes
 * through a confirmation alert before delItem runs, and Load writes the record into the metronome
 * settings before the panel finishes.
 */
#include "tools/metronome/LoadView.h"

#include <algorithm>

#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "common/CellBackgroundView.h"
#include "common/CustomCell.h"
#include "common/Dimens.h"
#include "common/SettingsStore.h"
#include "common/UIBorderView.h"
#include "tools/metronome/MetronomeBeat.h"
#include "tools/metronome/MetronomeSettings.h"
#include "tools/metronome/NoteGlyphView.h"
#include "tools/metronome/Setlist.h"

namespace {

// Tags find a cell's three subviews again when the cell is reused; button ids follow the order
// given to addButtons.
constexpr int kNameTag = 1, kGlyphTag = 2, kDetailTag = 3;
constexpr int kDelete = 1, kLoad = 2, kCancel = 3;

std::string tr(const char* key) {
    return foundation::localizedString(key);
}

} // namespace

std::shared_ptr<LoadView> LoadView::create(const graphics::Rect& frame, graphics::Point anchor) {
    auto view = std::make_shared<LoadView>();
    // The preset list is used when there is one; otherwise the saved setlist is loaded.
    view->mList = Setlist::presetList();
    if (!view->mList)
        view->mList = Setlist::load();
    view->mRowHeight = dimensInt("GENERAL_TABLEVIEW_ROW_HEIGHT");
    // The row starts on the record that matches the metronome's current BPM, meter, sub-beat and
    // subdivision.
    view->mRowSelect = view->currentPresetIndex();
    // Centres the picker width in the frame, e.g. a 320-point frame and a 280-point picker give
    // 20-point margins on each side.
    const int margin = int((frame.width() - dimensInt("GENERAL_PICKER_WIDTH")) * 0.5);
    // mList, mRowHeight and mRowSelect are set before the base initialisation, because
    // initSubviewsOfBorderView reads all three.
    view->BaseActionView::initWithFrame(frame, margin, margin, anchor);
    return view;
}

int LoadView::currentPresetIndex() const {
    return mList->indexOf(metronomeBPM(), metronomeMeter(), metronomeSubBeat(), metronomeSubdivision());
}

void LoadView::initSubviewsOfBorderView() {
    const double c = cornerCap();
    // The table is five rows tall, e.g. 200 points at a 40-point row height.
    mTableView = ui::View::create<ui::TableView>({c, c, contentWidth(), 5.0 * mRowHeight});
    mTableView->setBackgroundColor(graphics::Color::clear());
    mTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    mTableView->setRowHeight(mRowHeight);
    // shared_from_this requires the view to be owned by a shared_ptr, which create ensures.
    auto self = std::static_pointer_cast<LoadView>(shared_from_this());
    mTableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    mTableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    mBorderView->addSubview(mTableView);
    mNoticeLabel = ui::View::create<ui::Label>();
    mNoticeLabel->setText(tr("Setlist empty"));
    mNoticeLabel->setFont(graphics::Font::systemFont(dimensInt("ACTION_VIEW_FONT_SIZE")));
    mNoticeLabel->setTextColor(graphics::Color::white());
    mNoticeLabel->setBackgroundColor(std::nullopt);
    const auto size = graphics::measureText(mNoticeLabel->text(), mNoticeLabel->font());
    const auto table = mTableView->frame();
    // The notice is centred over the table and only shows when the list is empty.
    mNoticeLabel->setFrame({table.midX() - size.width / 2, table.midY() - size.height / 2, size.width, size.height});
    mBorderView->addSubview(mNoticeLabel);
    // The buttons sit below the table. They must exist before updateButtonState runs, and so must
    // the notice label, which that method always dereferences.
    addButtons({tr("Delete"), tr("Load"), tr("Cancel")}, c + table.maxY());
    // The rows are reloaded before the selection is set, so the selected row exists.
    mTableView->reloadData();
    if (mRowSelect >= 0)
        mTableView->selectRowAtIndexPath(ui::IndexPath{0, mRowSelect}, false);
    updateButtonState();
}

void LoadView::updateButtonState() {
    // A row is valid only when it lies inside the list; -1 means nothing is selected.
    const bool valid = mRowSelect >= 0 && std::size_t(mRowSelect) < mList->size();
    if (mButtons.size() == 3) {
        mButtons[0]->setEnabled(valid);
        // Only a record that reads back can be loaded.
        mButtons[1]->setEnabled(valid && mList->entry(std::size_t(mRowSelect)).has_value());
    }
    mNoticeLabel->setHidden(!mList->empty());
}

void LoadView::selectRow(int row) {
    // An out-of-range row is ignored, and the selection stays as it was.
    if (row < 0 || std::size_t(row) >= mList->size())
        return;
    mRowSelect = row;
    mTableView->selectRowAtIndexPath(ui::IndexPath{0, row}, false);
    updateButtonState();
}

void LoadView::showAlert() {
    mAlertView = CustomAlertView::create(
        tr("This will delete this item from your setlist.") + "\n\n" + tr("Do you want to continue?"),
        {tr("OK"), tr("Cancel")});
    mAlertView->setDelegate(std::static_pointer_cast<CustomAlertViewDelegate>(
        std::static_pointer_cast<LoadView>(shared_from_this())));
    mAlertView->show();
}

void LoadView::alertView(CustomAlertView& alert, int buttonIndex) {
    // Only OK on the alert this view holds deletes. Any answer drops the held alert.
    if (buttonIndex == 0 && &alert == mAlertView.get())
        delItem();
    mAlertView.reset();
}

void LoadView::delItem() {
    if (mList->empty() || mRowSelect < 0)
        return;
    // A failed save is only logged. The row, table and buttons are still updated.
    if (!mList->remove(std::size_t(mRowSelect)))
        foundation::logError("the setlist could not be saved after a record was deleted");
    // Keeps the selection in range after a removal, e.g. deleting row 2 of 3 selects row 1.
    // Deleting the only record leaves -1: nothing is selected, both buttons are disabled and the
    // notice shows.
    if (mRowSelect >= int(mList->size()))
        mRowSelect = int(mList->size()) - 1;
    mTableView->reloadData();
    if (mRowSelect >= 0)
        mTableView->selectRowAtIndexPath(ui::IndexPath{0, mRowSelect}, false);
    updateButtonState();
}

bool LoadView::loadPreset() {
    if (mRowSelect < 0)
        return false;
    const auto entry = mList->entry(std::size_t(mRowSelect));
    // Returns false for an unreadable record or when there is no settings store, and nothing is
    // written in either case.
    if (!entry || !gSettings)
        return false;
    // Kept as text, as a loaded record always was; every reader takes its number.
    gSettings->set(kSettingMetronomeBPM, std::to_string(entry->bpm));
    setMetronomeMeter(entry->meter, entry->subBeat);
    setMetronomeSubdivision(entry->subdivision);
    saveSettings();
    return true;
}

void LoadView::onClick(int tag) {
    click();
    // Delete with no selection does nothing, and the panel stays open.
    if (tag == kDelete && mRowSelect >= 0)
        showAlert();
    else if (tag == kLoad)
        finish(loadPreset());
    else if (tag == kCancel)
        finish(false);
}

int LoadView::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return int(mList->size());
}

std::shared_ptr<ui::TableViewCell> LoadView::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                            ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<CustomCell>(tableView.dequeueReusableCellWithIdentifier("Cell"));
    const double width = tableView.bounds().width();
    const double small = gIsIpad ? 25 : 13;
    const double glyphSize = gIsIpad ? 34 : 17;
    // Only new cells get their subviews. Reused cells keep theirs and are refilled below.
    if (!cell) {
        cell = std::make_shared<CustomCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, "Cell");
        cell->setFrame({0, 0, width, double(mRowHeight)});
        cell->setBackgroundColor(graphics::Color::clear());
        cell->cellBackground()->setPosition(4);
        cell->selectedCellBackground()->setPosition(5);
        auto make = [&](int tag, const graphics::Font& font, const graphics::Color& colour) {
            auto label = ui::View::create<ui::Label>();
            label->setTag(tag);
            label->setFont(font);
            label->setTextColor(colour);
            label->setBackgroundColor(std::nullopt);
            cell->contentView()->addSubview(label);
        };
        make(kNameTag, graphics::Font::boldSystemFont(small), graphics::Color::fromHex("99c0ff"));
        auto note = std::make_shared<NoteGlyphView>();
        note->initWithFrame({});
        note->setTag(kGlyphTag);
        cell->contentView()->addSubview(note);
        make(kDetailTag, graphics::Font::systemFont(small), graphics::Color::white());
    }
    auto name = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kNameTag));
    auto glyph = std::dynamic_pointer_cast<NoteGlyphView>(cell->contentView()->viewWithTag(kGlyphTag));
    auto detail = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kDetailTag));
    const auto entry = mList->entry(std::size_t(indexPath.row));
    const double h = mRowHeight;
    if (entry) {
        name->setText(entry->name);
        glyph->setSubdivision(entry->subdivision);
        detail->setText(std::to_string(entry->bpm) + " BPM, " + std::to_string(entry->meter) + "/" +
                        std::to_string(entry->subBeat) + ", ");
    } else {
        // An unreadable record still takes a row, with no detail and a hidden glyph.
        name->setText(tr("Invalid record"));
        detail->setText("");
    }
    // Lays the row out from right to left: the glyph 5 points from the right edge (17 × 1.6 = 27.2
    // points wide on a phone), the measured detail text just left of it, then the name from x = 5
    // to 8 points before the detail, capped at 180 points (360 on iPad).
    const double glyphWidth = glyphSize * 1.6;
    glyph->setHidden(!entry);
    glyph->setFrame({width - 5 - glyphWidth, h * 0.15, glyphWidth, h * 0.7});
    const double detailWidth = graphics::measureText(detail->text(), detail->font()).width;
    detail->setFrame({glyph->frame().minX() - detailWidth, 0, detailWidth, h});
    name->setFrame({5, 0, std::min(180.0 * (gIsIpad ? 2 : 1), detail->frame().minX() - 8), h});
    return cell;
}

void LoadView::tableViewDidSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    click();
    selectRow(indexPath.row);
}
