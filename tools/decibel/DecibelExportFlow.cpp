/*
 * Runs the meter's e-mail export as a chain: sendDataViaEmail joins the engine's log rows and
 * exports them, showMailComposer checks that mail can be sent, and displayComposerSheet presents
 * the composer, whose finish handler resumes the screen and dismisses it. The archive waits in
 * mExportAttachment between the export and the composer. Every screen action goes through the
 * Screen callbacks given to create.
 */
#include "tools/decibel/DecibelExportFlow.h"

#include "platform/services/MailComposeSheet.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/ViewController.h"
#include "common/DataExporter.h"
#include "tools/decibel/DecibelCore.h"
#include "tools/decibel/DecibelStrings.h"

using DecibelStrings::fill;
using DecibelStrings::tr;

namespace {

// The name the application shows, in the mail's subject and body.
constexpr const char* kBundleDisplayName = "Metrova";

} // namespace

std::shared_ptr<DecibelExportFlow> DecibelExportFlow::create(Screen screen) {
    auto flow = std::make_shared<DecibelExportFlow>();
    flow->mScreen = std::move(screen);
    return flow;
}

void DecibelExportFlow::sendDataViaEmail() {
    std::string text;
    text.reserve(60);
    // While logging is off the engine gives no rows; the empty text is still handed to the
    // exporter.
    if (const auto* rows = DecibelCore::sharedInstance()->decibelData())
        for (const auto& row : *rows)
            text += row;
    std::string error;
    DataExporter exporter("Decibel");
    mExportAttachment = exporter.exportCsvText(text, error);
    if (!mExportAttachment) {
        // Nothing is offered that does not hold this run's data; the user hears why, and the meter
        // runs again once the notice is closed.
        mScreen.showAlert(DecibelAlertRouter::Alert::ExportFailed,
                          fill("%@\n\n%@", {tr("The data could not be exported."), error}), {tr("Close")});
        return;
    }
    showMailComposer();
}

void DecibelExportFlow::showMailComposer() {
    if (services::MailComposer::canSendMail()) {
        displayComposerSheet();
        return;
    }
    mScreen.showAlert(DecibelAlertRouter::Alert::ConfigMailAccount,
                      fill("You must setup %@ account on your device to use this feature", {tr("Mail")}),
                      {fill("%@...", {tr("Settings")}), tr("Close")});
}

void DecibelExportFlow::displayComposerSheet() {
    auto composer = services::MailComposer::create();
    std::weak_ptr<DecibelExportFlow> weakSelf = weak_from_this();
    // The handler holds the flow only weakly: once the flow is released, a composer that finishes
    // calls nothing.
    composer->setFinishHandler(
        [weakSelf](services::MailComposer& c, services::MailResult result, const std::string& error) {
            if (auto flow = weakSelf.lock())
                flow->mailComposeControllerDidFinishWithResult(c, result, error);
        });
    composer->setSubject(fill("%@ data", {kBundleDisplayName}));
    composer->setMessageBody(fill("Thanks for using %@.\n", {kBundleDisplayName}));
    if (mExportAttachment)
        composer->addAttachment(*mExportAttachment);
    // Cleared whether or not it was attached, so no later composer carries the archive of this
    // export.
    mExportAttachment.reset();
    if (auto controller = mScreen.controller())
        services::presentMailComposer(*controller, composer, true);
}

void DecibelExportFlow::mailComposeControllerDidFinishWithResult(services::MailComposer&,
                                                                 services::MailResult, const std::string&) {
    // The result and the error are not read: sent, saved, cancelled or failed, the screen resumes
    // the same way.
    mScreen.resume();
    if (auto controller = mScreen.controller())
        controller->dismissViewController(true);
}
