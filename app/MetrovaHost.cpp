#include "app/MetrovaHost.h"

#include "app/Options.h"
#include "platform/device/HeadingManager.h"
#include "platform/device/Location.h"
#include "platform/device/SimulatedTorchBackend.h"
#include "platform/device/TorchManager.h"
#include "platform/device/SensorConfig.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/CameraConfig.h"
#include "platform/media/MicrophoneConfig.h"
#include "platform/media/PhotoPicker.h"
#include "platform/services/ApplicationRegistry.h"
#include "platform/services/DesktopImageClipboard.h"
#include "platform/services/MailClient.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/Pasteboard.h"
#include "common/CommonFunctions.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "shell/MetrovaAppDelegate.h"
#include "tools/decibel/DecibelCore.h"
#include "tools/decibel/DecibelLevelPrinter.h"
#include "tools/level/AccelerationRecordSession.h"

#include <cstdio>

bool MetrovaHost::configure(const Options& options, std::string& error) {
    // Exports are written in tmp; one that another user controls could redirect them.
    if (!foundation::Paths::checkPrivateTemporary(error))
        return false;
    // A save or an export killed half-way leaves its temporary file behind.
    for (const std::string& folder : {foundation::Paths::documents(), foundation::Paths::library(),
                                      foundation::Paths::temporary(), foundation::Paths::outbox()})
        foundation::removeAbandonedTemporaryFiles(folder);
    media::MicrophoneConfig microphone;
    microphone.audioFile = options.audioFile;
    microphone.denyPermission = options.denyMicrophone;
    microphone.virtualClock = options.virtualClock;
    if (!media::configureMicrophone(microphone, error))
        return false;
    if (options.location)
        device::chooseFixedLocation(*options.location);
    if (options.simulatedTorch)
        device::torchFacility().choose([] { return std::make_shared<device::SimulatedTorchBackend>(); });
    device::SensorConfig sensors;
    sensors.simulate = options.simulateSensors;
    sensors.accelerationFile = options.accelerationFile;
    sensors.place = options.location;
    if (options.accelerationSimulator)
        sensors.accelerationSimulator = device::AccelerationFakerMode(*options.accelerationSimulator);
    sensors.onReplayEnd = [this] { AccelerationRecordSession::showNoMoreData(window()); };
    if (!device::configureSensors(sensors, error))
        return false;
    // Asked when a tool needs to know, from whatever the sensors chosen above can give.
    setHeadingSensorProvider([] { return device::HeadingManager::create()->isHeadingAvailable(); });
    media::CameraConfig camera;
    camera.cameraFile = options.cameraFile;
    camera.denyPermission = options.denyCamera;
    camera.virtualClock = options.virtualClock;
    if (!media::configureCamera(camera, error))
        return false;
    // A window may open the desktop's file chooser; a headless run keeps to its own drawn one.
    media::PhotoPicker::setDesktopChooserAllowed(!options.headless);
    services::MailComposer::setCanSendMail(!options.noMail);
    // A window hands messages to the desktop's mail program where there is one; headless runs keep
    // them in the outbox, so that a script never opens a program and every run reads the same. A
    // window on the virtual clock asks before its first frame and keeps that answer, so that its
    // script reads the same every time too; otherwise the question never holds up the window.
    if (!options.noMail && !options.headless) {
        mMailClient = std::make_shared<services::XdgMailClient>(
            &services::XdgMailClient::runProgram, options.virtualClock
                                                      ? services::XdgMailClient::Asking::AtOnce
                                                      : services::XdgMailClient::Asking::InBackground);
        services::mailClientFacility().chooseBackend(mMailClient);
    }
    // Photos go to other applications and to the clipboard through the desktop's own registry and
    // clipboard tools in a window only; a headless run offers no application and keeps the clipboard
    // to itself, so that a script never starts a program.
    if (!options.headless) {
        services::ApplicationRegistry::setShared(std::make_shared<services::GioApplicationRegistry>());
        ui::Pasteboard::general().setImageBackend(std::make_shared<services::DesktopImageClipboard>());
    }
    mPrintLevels = options.printLevels;
    mRecordSeconds = options.recordAcceleration;
    mRecordRate = options.recordRate.value_or(10);
    mVirtualClock = options.virtualClock;
    if (options.tool) {
        // The shell opens the last used tool; the choice goes through the settings file so that
        // start-up follows its own rule.
        loadSettingsStore();
        gSettings->set(kGeneralLastUsedTool, foundation::Value(*options.tool));
        bool saved = saveSettings();
        gSettings.reset();
        if (!saved) {
            error = "cannot store the tool in " + settingsFilePath();
            return false;
        }
    }
    return true;
}

std::shared_ptr<ui::ApplicationDelegate> MetrovaHost::makeDelegate() {
    // Made here, once the run's clock is installed: the printed times count from the start of the run.
    if (mPrintLevels)
        DecibelCore::setUpdateObserver(std::make_shared<DecibelLevelPrinter>(stdout));
    if (mMailClient) {
        auto ask = [client = mMailClient] {
            client->refresh([](bool available) {
                if (!available)
                    std::fprintf(stderr,
                                 "metrova: no desktop mail program (xdg-email with a mailto: handler); "
                                 "messages go to the outbox\n");
            });
        };
        // The question runs programs of its own: on the real clock they start once the window has
        // shown its first frames instead of competing with them.
        if (mVirtualClock)
            ask();
        else
            foundation::RunLoop::main().callAfter(kMailQuestionDelay, ask);
    }
    if (mRecordSeconds) {
        mRecordSession = AccelerationRecordSession::create([this] { return window(); });
        if (!mRecordSession->startRecord(mRecordRate, *mRecordSeconds))
            std::fprintf(stderr, "metrova: no accelerometer to record\n");
    }
    auto delegate = std::make_shared<MetrovaAppDelegate>(mTools);
    mDelegate = delegate;
    return delegate;
}

std::shared_ptr<ui::Window> MetrovaHost::window() const {
    auto delegate = mDelegate.lock();
    return delegate ? delegate->getMainWindow() : nullptr;
}
