#pragma once
// The export by e-mail of a tool that logs its readings (the meter, the magnetometer, the
// seismometer): the log packed as the only entry of a zip archive, then the mail composer with the
// archive attached, or the notice that no mail account is set up, or the notice that the export or
// the mail failed. The tool stays paused throughout and resumes when the composer or the notice
// closes; no path leaves it paused.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/DataAlertRouter.h"
#include "platform/services/MailMessage.h"

namespace services {
class MailComposer;
enum class MailResult;
} // namespace services
namespace ui {
class View;
class ViewController;
} // namespace ui
class ActionView;
class DataExporter;

class CsvExportFlow : public std::enable_shared_from_this<CsvExportFlow> {
public:
    // What the flow needs of the tool's screen.
    struct Screen {
        // The controller that presents the composer.
        std::function<std::shared_ptr<ui::ViewController>()> controller;
        // Shows one of the screen's message boxes (ConfigMailAccount or ExportFailed); the box's
        // dismissal resumes the tool.
        std::function<void(DataAlertRouter::Alert, const std::string& message,
                           const std::vector<std::string>& titles)>
            showAlert;
        std::function<void()> resume;
        // The log's text for a tool that keeps it in memory; it is written out before packing. Left
        // empty, the log file that the tool appends to (CsvLogFile) is packed as it stands.
        std::function<std::string()> csvText;
    };
    // A mail of its own, in place of the usual subject and body with the application's name.
    struct Mail {
        std::string subject;
        std::string body;
        std::vector<std::string> recipients;
        // Told in place of the box that asks for a mail account.
        std::function<void()> noMailAccount;
    };

    // baseName: "Decibel", "Teslameter", "Seismometer"; the files are "<baseName>Data.csv" and
    // "<baseName>Data.zip" in the private temporary folder.
    static std::shared_ptr<CsvExportFlow> create(std::string baseName, Screen screen);
    // Packs the exporter's file and sends it with that mail.
    static std::shared_ptr<CsvExportFlow> create(const DataExporter& exporter, Mail mail, Screen screen);

    // Packs the log, then continues with showMailComposer; a failure is told and resumes.
    void sendDataViaEmail();
    // The composer, or the notice that no mail account is set up.
    void showMailComposer();
    // Fills and presents the composer.
    void displayComposerSheet();
    // The composer closes; a failed mail is told (its notice resumes), any other result resumes.
    void mailComposeControllerDidFinishWithResult(services::MailComposer& composer,
                                                  services::MailResult result, const std::string& error);

    // The data menu ("Export Data via Email", "Clear Graph", "Close") over the tool's layout view,
    // pointing at the upper third of its graph; the caller adds it and is its delegate.
    static std::shared_ptr<ActionView> createDataMenu(const ui::View& layoutView, const ui::View& graph);

    // The application's name in the mail's subject and body.
    static constexpr const char* kBundleDisplayName = "Metrova";

private:
    void tellFailure(const std::string& error);

    std::shared_ptr<const DataExporter> mExporter;
    std::optional<Mail> mMail;
    Screen mScreen;
    // The archive of the export in progress, attached when the composer is filled.
    std::optional<services::MailAttachment> mExportAttachment;
};
