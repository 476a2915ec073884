#include "tools/decibel/DecibelHeadless.h"

#include "platform/foundation/Log.h"
#include "platform/media/MicrophoneConfig.h"
#include "tools/decibel/DecibelCore.h"
#include "tools/decibel/DecibelLevelPrinter.h"
#include "tools/decibel/DecibelSettings.h"

namespace {

// Stands in for the meter screen: starts the engine when the microphone is ready.
class HeadlessMeter : public DecibelDelegate {
public:
    void onMicrophoneInitSuccessful() override { DecibelCore::sharedInstance()->startDecibel(); }
    void onMicrophoneAccessDenied() override { foundation::logInfo("the microphone was refused: no levels"); }
};

} // namespace

std::shared_ptr<DecibelCore> openDecibelEngine(const DecibelHeadlessOptions& options, std::string& error) {
    media::MicrophoneConfig config;
    config.audioFile = options.audioFile;
    config.denyPermission = options.denyMicrophone;
    config.virtualClock = options.virtualClock;
    if (!media::configureMicrophone(config, error))
        return nullptr;
    setDecibelDeviceIsTablet(options.tablet);
    std::shared_ptr<DecibelCore> engine = DecibelCore::sharedInstance();
    if (engine->isInitialized())
        return engine;
    engine->initWithDelegate(std::make_shared<HeadlessMeter>());
    if (options.printLevels)
        engine->addDelegate(std::make_shared<DecibelLevelPrinter>(options.out));
    return engine;
}

void closeDecibelEngine() {
    DecibelCore::sharedInstance()->pauseDecibel();
    DecibelCore::destroyInstance();
}
