#pragma once
// The meter's export by e-mail: the data log written to its comma-separated file and zipped, then the
// mail composer with the archive attached, or the notice that no mail account is set up, or the
// notice that the export failed. The meter screen stays paused throughout and resumes when the
// composer or the notice closes.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/MailMessage.h"
#include "tools/decibel/DecibelAlertRouter.h"

namespace services {
class MailComposer;
enum class MailResult;
} // namespace services
namespace ui {
class ViewController;
}

class DecibelExportFlow : public std::enable_shared_from_this<DecibelExportFlow> {
public:
    // What the flow needs of the meter screen.
    struct Screen {
        // The controller that presents the composer.
        std::function<std::shared_ptr<ui::ViewController>()> controller;
        // Shows one of the screen's message boxes.
        std::function<void(DecibelAlertRouter::Alert, const std::string& message,
                           const std::vector<std::string>& titles)>
            showAlert;
        std::function<void()> resume;
    };

    static std::shared_ptr<DecibelExportFlow> create(Screen screen);

    // Writes the file and the archive, then continues with showMailComposer.
    void sendDataViaEmail();
    // The composer, or the notice that no mail account is set up.
    void showMailComposer();
    // Fills and presents the composer.
    void displayComposerSheet();
    // Whatever the result: the screen resumes, then the composer closes.
    void mailComposeControllerDidFinishWithResult(services::MailComposer& composer,
                                                  services::MailResult result, const std::string& error);

private:
    Screen mScreen;
    // The archive of the export in progress, attached when the composer is filled.
    std::optional<services::MailAttachment> mExportAttachment;
};
