/*
 * Drives one recording. startRecord configures the recorder and arms a timer that calls
 * stopRecord; stopRecord saves to the documents path and shows a notice, and closing the success
 * notice, reported through alertView, starts the zip-and-mail export. The timer and export
 * callbacks hold only weak references to the session, so a pending timer or export does not keep
 * it alive.
 */
#include "tools/level/AccelerationRecordSession.h"

#include "common/CommonFunctions.h"
#include "common/DataExporter.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

std::string tr(const char* key) {
    return foundation::localizedString(key);
}

} // namespace

std::shared_ptr<AccelerationRecordSession> AccelerationRecordSession::create(WindowFinder window) {
    // The constructor is private, so make_shared cannot reach it and the object is built with new.
    // It must be owned by a shared_ptr because weak_from_this is used throughout.
    return std::shared_ptr<AccelerationRecordSession>(new AccelerationRecordSession(std::move(window)));
}

AccelerationRecordSession::~AccelerationRecordSession() {
    if (mStopTimer)
        mStopTimer->invalidate();
    // A run that ends before the recording does keeps what was taken.
    if (mRecorder.isRecording())
        mRecorder.stopRecord(recordingPath());
}

std::string AccelerationRecordSession::recordingPath() {
    return foundation::joinPath(foundation::Paths::documents(), "accdata.txt");
}

bool AccelerationRecordSession::startRecord(int perSecond, double seconds) {
    // The rate is set before starting; if either step fails, no timer is armed.
    if (!mRecorder.setFrequency(perSecond) || !mRecorder.startRecord())
        return false;
    std::weak_ptr<AccelerationRecordSession> weak = weak_from_this();
    // The timer holds only a weak pointer, so it does nothing once the session has been destroyed.
    mStopTimer = foundation::Timer::scheduled(seconds, false, [weak] {
        if (auto self = weak.lock())
            self->stopRecord();
    });
    return true;
}

void AccelerationRecordSession::stopRecord() {
    if (mStopTimer)
        mStopTimer->invalidate();
    // Cancelling the timer first means a manual stop is not followed by the timer's own stop; a
    // second call returns at the recording check.
    mStopTimer.reset();
    if (!mRecorder.isRecording())
        return;
    const std::string path = recordingPath();
    if (mRecorder.stopRecord(path)) {
        // Only the success notice is remembered, weakly; alertView compares against it to start
        // the mail.
        mSavedAlert = showAlert(tr("Save data"), tr("Save data successful!"));
        return;
    }
    // Nothing is offered by mail that was not saved.
    showAlert(tr("Save data"), localizedFormat("%@\n\n%@", {tr("The data could not be saved."), path}));
}

void AccelerationRecordSession::sendDataViaEmail() {
    std::weak_ptr<AccelerationRecordSession> weak = weak_from_this();
    CsvExportFlow::Screen screen;
    screen.controller = [weak]() -> std::shared_ptr<ui::ViewController> {
        auto self = weak.lock();
        // The window is looked up only when the composer needs it.
        auto window = self && self->mWindow ? self->mWindow() : nullptr;
        return window ? window->rootViewController() : nullptr;
    };
    screen.showAlert = [weak](DataAlertRouter::Alert, const std::string& message,
                              const std::vector<std::string>&) {
        if (auto self = weak.lock())
            self->showAlert(tr("Acceleration recorded data"), message);
    };
    screen.resume = [] {};
    CsvExportFlow::Mail mail;
    mail.subject = "Acceleration recorded data";
    mail.body = "Data recorded:";
    // No recipient: the user fills it in.
    mail.noMailAccount = [weak] {
        if (auto self = weak.lock())
            self->showAlert(tr("Unable to send email!"),
                            tr("This device is not yet configured for sending emails."));
    };
    // Holding the flow keeps it alive while the composer is open; a new export replaces it.
    mExport = CsvExportFlow::create(DataExporter(recordingPath(), "accdata.zip"), std::move(mail),
                                    std::move(screen));
    mExport->sendDataViaEmail();
}

std::shared_ptr<ui::AlertDialog> AccelerationRecordSession::showAlert(const std::string& title,
                                                                      const std::string& message) {
    auto window = mWindow ? mWindow() : nullptr;
    // With no window the notice is not shown and null is returned, so after a save mSavedAlert
    // stays empty and mail is not offered.
    if (!window)
        return nullptr;
    auto alert = ui::AlertDialog::create(title, message, weak_from_this(), tr("Close"), {});
    alert->show(window);
    return alert;
}

std::shared_ptr<ui::AlertDialog>
AccelerationRecordSession::showNoMoreData(const std::shared_ptr<ui::Window>& window) {
    if (!window)
        return nullptr;
    auto alert = ui::AlertDialog::create(tr("Acceleration"), tr("No more data!"), {}, tr("Close"), {});
    alert->show(window);
    return alert;
}

void AccelerationRecordSession::alertView(ui::AlertDialog& alert, int) {
    // Failure and mail notices do not match and are ignored; the weak reference is cleared before
    // exporting.
    if (&alert == mSavedAlert.lock().get()) {
        mSavedAlert.reset();
        sendDataViaEmail();
    }
}
