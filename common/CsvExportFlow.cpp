/*
 * Exports a tool's data by mail. sendDataViaEmail builds the attachment from the screen's CSV text
 * or the exporter's archive. showMailComposer then presents a composer, hands off to the caller's
 * no-account handler, or shows the account alert. The composer's finish handler either reports a
 * failure or resumes the tool, and dismisses the sheet. Every failure goes through tellFailure.
 * Flows live in shared_ptrs, so the composer reaches them only through a weak pointer.
 */
#include "common/CsvExportFlow.h"

#include "common/ActionView.h"
#include "common/CommonFunctions.h"
#include "common/DataExporter.h"
#include "common/Dimens.h"
#include "platform/foundation/Localization.h"
#include "platform/services/MailComposeSheet.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/ViewController.h"

namespace {

std::string tr(const char* key) {
    return foundation::localizedString(key);
}

} // namespace

// Without a Mail, the composer gets the default subject and body built from the bundle name, and
// no recipients.
std::shared_ptr<CsvExportFlow> CsvExportFlow::create(std::string baseName, Screen screen) {
    auto flow = std::make_shared<CsvExportFlow>();
    flow->mExporter = std::make_shared<const DataExporter>(baseName);
    flow->mScreen = std::move(screen);
    return flow;
}

std::shared_ptr<CsvExportFlow> CsvExportFlow::create(const DataExporter& exporter, Mail mail, Screen screen) {
    auto flow = std::make_shared<CsvExportFlow>();
    flow->mExporter = std::make_shared<const DataExporter>(exporter);
    flow->mMail = std::move(mail);
    flow->mScreen = std::move(screen);
    return flow;
}

void CsvExportFlow::sendDataViaEmail() {
    std::string error;
    // A screen that supplies csvText has only that text exported; otherwise the exporter's whole
    // archive is attached.
    mExportAttachment = mScreen.csvText ? mExporter->exportCsvText(mScreen.csvText(), error)
                                        : mExporter->exportArchive(error);
    if (!mExportAttachment) {
        // Nothing is offered that does not hold this run's data; the user hears why, and the tool
        // runs again once the notice is closed.
        tellFailure(error);
        return;
    }
    showMailComposer();
}

void CsvExportFlow::tellFailure(const std::string& error) {
    const std::string message = localizedFormat("%@\n\n%@", {tr("The data could not be exported."), error});
    // Without an alert handler, the tool is resumed directly so that a failure never leaves it
    // stopped.
    if (mScreen.showAlert)
        mScreen.showAlert(DataAlertRouter::Alert::ExportFailed, message, {tr("Close")});
    else if (mScreen.resume)
        mScreen.resume();
}

void CsvExportFlow::showMailComposer() {
    if (services::MailComposer::canSendMail()) {
        displayComposerSheet();
        return;
    }
    // A caller's noMailAccount handler replaces the standard account alert.
    if (mMail && mMail->noMailAccount) {
        mMail->noMailAccount();
        return;
    }
    mScreen.showAlert(
        DataAlertRouter::Alert::ConfigMailAccount,
        localizedFormat("You must setup %@ account on your device to use this feature", {tr("Mail")}),
        {localizedFormat("%@...", {tr("Settings")}), tr("Close")});
}

void CsvExportFlow::displayComposerSheet() {
    auto composer = services::MailComposer::create();
    // The weak pointer keeps the composer from holding the flow alive; if the flow is gone when
    // mail finishes, the result is dropped.
    std::weak_ptr<CsvExportFlow> weakSelf = weak_from_this();
    composer->setFinishHandler(
        [weakSelf](services::MailComposer& c, services::MailResult result, const std::string& error) {
            if (auto flow = weakSelf.lock())
                flow->mailComposeControllerDidFinishWithResult(c, result, error);
        });
    if (mMail) {
        composer->setSubject(mMail->subject);
        composer->setMessageBody(mMail->body);
        composer->setToRecipients(mMail->recipients);
    } else {
        composer->setSubject(localizedFormat("%@ data", {kBundleDisplayName}));
        composer->setMessageBody(localizedFormat("Thanks for using %@.\n", {kBundleDisplayName}));
    }
    if (mExportAttachment)
        composer->addAttachment(*mExportAttachment);
    // The attachment is released once handed to the composer, so each send builds its own export
    // afresh.
    mExportAttachment.reset();
    auto controller = mScreen.controller ? mScreen.controller() : nullptr;
    // With no controller to present on, the user is told through tellFailure instead of the sheet
    // silently not appearing.
    if (!controller) {
        tellFailure("no screen to show the mail on");
        return;
    }
    services::presentMailComposer(*controller, composer, true);
}

void CsvExportFlow::mailComposeControllerDidFinishWithResult(services::MailComposer&,
                                                             services::MailResult result,
                                                             const std::string& error) {
    auto controller = mScreen.controller ? mScreen.controller() : nullptr;
    if (result == services::MailResult::Failed) {
        // The notice's dismissal resumes the tool.
        if (controller)
            controller->dismissViewController(true);
        tellFailure(error.empty() ? tr("The mail could not be sent.") : error);
        return;
    }
    // Every result other than Failed resumes the tool and then dismisses the sheet.
    if (mScreen.resume)
        mScreen.resume();
    if (controller)
        controller->dismissViewController(true);
}

std::shared_ptr<ActionView> CsvExportFlow::createDataMenu(const ui::View& layoutView, const ui::View& graph) {
    const graphics::Rect area = layoutView.bounds();
    // The margin centres the picker: an area 320 wide with a picker 280 wide gives 20 on each
    // side.
    const int margin = int((area.width() - dimensInt("GENERAL_PICKER_WIDTH")) / 2);
    const graphics::Rect frame = graph.convertRectToView(graph.bounds(), &layoutView);
    // The menu's anchor is the graph's horizontal centre, a third of the way down from its top,
    // converted into layoutView's coordinates.
    return ActionView::create(area, margin, margin,
                              graphics::Point{frame.midX(), frame.minY() + frame.height() / 3},
                              ActionView::getStandardActionTitles());
}
