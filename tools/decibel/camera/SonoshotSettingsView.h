#pragma once
// The camera mode's small settings panel: a white table with the session reset, a link to rate the
// application, a way to recommend it to friends and the version. The camera mode lays it under
// itself and uncovers it by sliding aside; the panel itself never moves.

#include "platform/ui/AlertDialog.h"
#include "platform/ui/TableView.h"
#include "common/BaseView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SonoshotSettingsView : public BaseView,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::AlertDialogDelegate {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void initSubviews() override;
    // White: not the tools' background.
    void drawRect(graphics::Context&, const graphics::Rect&) override {}

    int numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    double tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      ui::IndexPath indexPath) override;
    void tableViewWillDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell, ui::IndexPath indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void alertView(ui::AlertDialog& alert, int buttonIndex) override;
    void shareWithFriends();
    void reviewOnStore();

    const std::shared_ptr<ui::TableView>& tableView() const { return mTableView; }
    // The reset confirmation while it is up.
    std::shared_ptr<ui::AlertDialog> resetAlert() const { return mResetAlert.lock(); }

    // What "Share app" hands to the desktop's share sheet: the items (text and link), the subject,
    // the anchor rectangle in the panel and the controller that presents it.
    struct ShareRequest {
        std::vector<std::string> items;
        std::string subject;
        graphics::Rect anchor;
        std::shared_ptr<ui::ViewController> controller;
    };
    using SharePresenter = std::function<void(const ShareRequest&)>;
    static void setSharePresenter(SharePresenter presenter);
    // The application's page in the desktop's software centre, which "Share app" links to.
    static std::string storePageAddress();

private:
    std::shared_ptr<ui::TableView> mTableView;
    std::weak_ptr<ui::AlertDialog> mResetAlert;
};
