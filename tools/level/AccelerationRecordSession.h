#pragma once
// The acceleration recorder as the user drives it: it records the accelerometer in force for a while,
// writes the recording to Documents/accdata.txt, says whether that worked, and then offers the
// recording, zipped, by e-mail through the mail composer. Also the notice that a recording played
// once has run out. The system's own alerts stand over the whole window.

#include "common/CsvExportFlow.h"
#include "platform/device/AccelerationFaker.h"
#include "platform/ui/AlertDialog.h"

#include <functional>
#include <memory>
#include <string>

namespace foundation {
class Timer;
}
namespace ui {
class ViewController;
class Window;
} // namespace ui

class AccelerationRecordSession : public ui::AlertDialogDelegate,
                                  public std::enable_shared_from_this<AccelerationRecordSession> {
public:
    // The window the alerts and the composer go over; none yet before the application has made it.
    using WindowFinder = std::function<std::shared_ptr<ui::Window>()>;

    static std::shared_ptr<AccelerationRecordSession> create(WindowFinder window);
    ~AccelerationRecordSession() override;

    // Where recordings are written: accdata.txt in the documents folder.
    static std::string recordingPath();

    // Records at perSecond samples a second (a rate of 0 or less is refused) for the given seconds,
    // then stops as stopRecord does; false, and nothing recorded, without an accelerometer.
    bool startRecord(int perSecond, double seconds);
    // Saves the recording and says whether it was saved; a saved one is then offered by e-mail once
    // the notice is closed.
    void stopRecord();
    bool isRecording() const { return mRecorder.isRecording(); }

    // Packs the recording into accdata.zip in the private temporary folder and opens the composer with
    // it, or says why it cannot.
    void sendDataViaEmail();

    // The notice at the end of a recording played once, over the window.
    static std::shared_ptr<ui::AlertDialog> showNoMoreData(const std::shared_ptr<ui::Window>& window);

    void alertView(ui::AlertDialog& alert, int buttonIndex) override;

private:
    explicit AccelerationRecordSession(WindowFinder window) : mWindow(std::move(window)) {}
    std::shared_ptr<ui::AlertDialog> showAlert(const std::string& title, const std::string& message);

    WindowFinder mWindow;
    device::AccelerationRecorder mRecorder;
    std::shared_ptr<foundation::Timer> mStopTimer;
    std::shared_ptr<CsvExportFlow> mExport;
    std::weak_ptr<ui::AlertDialog> mSavedAlert;
};
