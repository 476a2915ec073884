/*
 * Shows a plain table with three sections: a history reset, rate and share rows, and the version
 * row. kHeaders and kSections are indexed by the same section number, and the methods bound
 * sections by 3. Choosing reset opens an alert on the topmost view, and its first button posts
 * kNotifyResetDecibel. Share goes to a process-wide presenter set with setSharePresenter; without
 * one, it falls back to a mail sheet when mail can be sent.
 */
#include "tools/decibel/camera/SonoshotSettingsView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Font.h"
#include "platform/services/MailComposeSheet.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "common/CS_Extensions.h"
#include "common/CommonFunctions.h"
#include "common/Dimens.h"
#include "common/ProductLinks.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "tools/decibel/DecibelNotifications.h"
#include "tools/decibel/DecibelStrings.h"

using DecibelStrings::fill;
using DecibelStrings::tr;
using graphics::Color;
using graphics::Rect;

namespace {

struct Row {
    // icon is the index of a square cell in the icon strip.
    const char* text; // a localisation key; empty for the version row
    int icon;
};
const char* const kHeaders[] = {"Settings", "More", "Version"};
const std::vector<Row> kSections[] = {
    {{"Reset Decibel", 1}},
    {{"Rate app", 3}, {"Share app", 4}},
    {{"", 5}},
};
// A subview with this tag, if there is one, anchors the share sheet.
constexpr int kAnchorTag = 123;

SonoshotSettingsView::SharePresenter& sharePresenter() {
    // One presenter for every settings view, since it lives in a function-local static.
    static SonoshotSettingsView::SharePresenter presenter;
    return presenter;
}

void click() {
    if (interfaceSoundsWanted())
        playClickSound(1);
}

} // namespace

void SonoshotSettingsView::setSharePresenter(SharePresenter presenter) { sharePresenter() = std::move(presenter); }

std::string SonoshotSettingsView::storePageAddress() {
    return ::storePageAddress(kApplicationComponentId);
}

void SonoshotSettingsView::initWithFrame(const Rect& frame) {
    BaseView::initWithFrame(frame);
    setBackgroundColor(Color::white());
    initSubviews();
}

void SonoshotSettingsView::initSubviews() {
    mTableView = ui::View::create<ui::TableView>(bounds());
    mTableView->setStyle(ui::TableViewStyle::Plain);
    // Needs the view to be owned by a shared_ptr already.
    auto self = std::static_pointer_cast<SonoshotSettingsView>(shared_from_this());
    mTableView->setDataSource(self);
    mTableView->setDelegate(self);
    const double rowHeight = dimensInt("SONOSHOT_SETTINGS_VIEW_ROW_HEIGHT");
    mTableView->setRowHeight(rowHeight);
    mTableView->setSectionHeaderHeight(rowHeight);
    // An empty footer: no separators after the last row.
    mTableView->setTableFooterView(ui::View::create());
    addSubview(mTableView);
}

int SonoshotSettingsView::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    // A section outside 0 to 2 has no rows.
    return section >= 0 && section < 3 ? static_cast<int>(kSections[section].size()) : 0;
}

double SonoshotSettingsView::tableViewHeightForHeaderInSection(ui::TableView&, int) {
    return dimensInt("SONOSHOT_SETTINGS_VIEW_ROW_HEIGHT");
}

std::shared_ptr<ui::View> SonoshotSettingsView::tableViewViewForHeaderInSection(ui::TableView& tableView, int section) {
    if (section < 0 || section >= 3)
        return nullptr;
    auto label = ui::View::create<ui::Label>(
        Rect(0, 0, tableView.bounds().width(), dimensInt("SONOSHOT_SETTINGS_VIEW_ROW_HEIGHT")));
    label->setBackgroundColor(Color::gray(0.83));
    label->setTextColor(Color::black());
    label->setFont(graphics::Font::boldSystemFont(dimensFloat("SONOSHOT_SETTINGS_VIEW_FONT_SIZE")));
    // The two leading spaces indent the header text from the label's edge.
    label->setText("  " + tr(kHeaders[section]));
    return label;
}

std::shared_ptr<ui::TableViewCell> SonoshotSettingsView::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                        ui::IndexPath indexPath) {
    // One identifier per section and row, such as "cellID_1_0", so a reused cell only ever serves
    // the same row.
    const std::string identifier = "cellID_" + std::to_string(indexPath.section) + "_" + std::to_string(indexPath.row);
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = ui::TableViewCell::create<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    // An index outside the table gets the cell back unfilled.
    if (indexPath.section < 0 || indexPath.section >= 3 ||
        indexPath.row < 0 || indexPath.row >= static_cast<int>(kSections[indexPath.section].size()))
        return cell;
    const Row& row = kSections[indexPath.section][indexPath.row];
    const bool version = indexPath.section == 2;
    cell->textLabel()->setText(version ? versionString() : tr(row.text));
    cell->textLabel()->setFont(graphics::Font::systemFont(dimensFloat("SONOSHOT_SETTINGS_VIEW_FONT_SIZE")));
    // The icons are square cells of one strip, as wide as the strip is high.
    const graphics::Image strip = CS_Extensions::imageWithName("sonoshot_settings_icons.png");
    const double side = strip.size().height;
    // Icon 3 in a strip 40 high is cut at x = 120, 40 square.
    cell->imageView()->setImage(ui::ResizableImage(CS_Extensions::imageInRect2(strip, Rect(row.icon * side, 0, side, side))));
    cell->imageView()->setBackgroundColor(std::nullopt);
    // The version row shows no highlight, and selecting it does nothing.
    cell->setSelectionStyle(version ? ui::TableViewCellSelectionStyle::None : ui::TableViewCellSelectionStyle::Gray);
    return cell;
}

void SonoshotSettingsView::tableViewWillDisplayCell(ui::TableView&, ui::TableViewCell&, ui::IndexPath) {
    // Our table has no separator insets or layout margins to clear: its rows run edge to edge.
}

void SonoshotSettingsView::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 0) {
        auto alert = ui::AlertDialog::create(
            tr("Warning!"), fill("%@\n\n%@", {tr("This will clear all the history."), tr("Do you want to continue?")}),
            std::static_pointer_cast<SonoshotSettingsView>(shared_from_this()), "", {tr("OK"), tr("Cancel")});
        // Over the whole window, as the system's alerts are.
        std::shared_ptr<ui::View> host = shared_from_this();
        // Climbs to the topmost ancestor, so the alert covers everything above this view.
        while (auto parent = host->superview())
            host = parent;
        alert->show(host);
        mResetAlert = alert;
    } else if (indexPath.section == 1) {
        if (indexPath.row == 0)
            reviewOnStore();
        else
            shareWithFriends();
    }
}

void SonoshotSettingsView::alertView(ui::AlertDialog&, int buttonIndex) {
    click();
    // Index 0 is "OK", the first button title; "Cancel" only plays the click.
    if (buttonIndex == 0)
        foundation::NotificationCenter::defaultCenter().post(kNotifyResetDecibel);
}

void SonoshotSettingsView::reviewOnStore() {
    click();
    openStoreReviewPage(kApplicationComponentId);
}

void SonoshotSettingsView::shareWithFriends() {
    click();
    auto controller = getController();
    if (!controller)
        return;
    ShareRequest request;
    request.items = {tr("Look at this awesome application:\n"), storePageAddress()};
    request.subject = bundleInfoString("CFBundleName") + " v" + bundleInfoString("CFBundleShortVersionString");
    Rect anchor(0, 0, 1, 1);
    // viewWithTag can return this view itself; that case is skipped. Otherwise the anchor is a 1 x
    // 1 point at the middle of the tagged view's top edge, and without it the anchor stays at the
    // origin.
    if (auto tagged = viewWithTag(kAnchorTag); tagged && tagged.get() != this) {
        const Rect f = tagged->frame();
        anchor = Rect(f.midX(), f.y(), 1, 1);
    }
    request.anchor = anchor;
    request.controller = controller;
    // An installed presenter takes over the whole share, and the mail fallback is skipped.
    if (sharePresenter()) {
        sharePresenter()(request);
        return;
    }
    // The desktop has no sheet for a text and a link; a friend is told by mail.
    if (!services::MailComposer::canSendMail())
        return;
    auto composer = services::MailComposer::create();
    composer->setSubject(request.subject);
    // The text item already ends in a newline, so the body reads as the text, the link, then a
    // newline.
    composer->setMessageBody(request.items[0] + request.items[1] + "\n");
    // Held weakly, so the composer's handler does not keep the controller alive; it dismisses the
    // sheet whatever the mail result.
    std::weak_ptr<ui::ViewController> presenter = controller;
    composer->setFinishHandler([presenter](services::MailComposer&, services::MailResult, const std::string&) {
        if (auto c = presenter.lock())
            c->dismissViewController(true);
    });
    services::presentMailComposer(*controller, composer, true);
}
