#pragma once
// A camera backend for tests: devices as the test lists them, feeds that deliver the pictures the
// test pushes (through the main run loop, as the real ones do) and remember the flash they were set to.

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Context.h"
#include "platform/media/CameraDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace fakes {

struct FakeCameraState {
    std::vector<media::CameraDevice> devices;
    // Per opened feed, in order of opening.
    std::vector<std::string> opened;
    std::vector<std::pair<std::string, media::CameraFlashMode>> flashSet;
    int running = 0;
    // Devices whose feeds refuse to open.
    std::vector<std::string> broken;
    media::CameraFeed::FrameHandler handler;
    // Tells the running feed's owner that it cannot show anything.
    media::CameraFeed::FailureHandler fail;
};

class FakeCameraFeed final : public media::CameraFeed {
public:
    FakeCameraFeed(std::shared_ptr<FakeCameraState> state, std::string id) : mState(std::move(state)), mId(std::move(id)) {}
    ~FakeCameraFeed() override { stop(); }
    bool start(FrameHandler onFrame, FailureHandler onFailure) override {
        mState->handler = std::move(onFrame);
        mState->fail = std::move(onFailure);
        mState->running++;
        mStarted = true;
        return true;
    }
    void stop() override {
        if (mStarted) {
            mState->running--;
            mState->handler = nullptr;
            mState->fail = nullptr;
        }
        mStarted = false;
    }
    bool setFlashMode(media::CameraFlashMode mode) override {
        mState->flashSet.emplace_back(mId, mode);
        return true;
    }

private:
    std::shared_ptr<FakeCameraState> mState;
    std::string mId;
    bool mStarted = false;
};

class FakeCameraBackend final : public media::CameraBackend {
public:
    explicit FakeCameraBackend(std::shared_ptr<FakeCameraState> state) : mState(std::move(state)) {}
    std::vector<media::CameraDevice> devices() override { return mState->devices; }
    std::unique_ptr<media::CameraFeed> open(const media::CameraDevice& device, std::string& error) override {
        for (const auto& id : mState->broken)
            if (id == device.uniqueId) {
                error = "broken";
                return nullptr;
            }
        mState->opened.push_back(device.uniqueId);
        return std::make_unique<FakeCameraFeed>(mState, device.uniqueId);
    }

private:
    std::shared_ptr<FakeCameraState> mState;
};

inline media::CameraDevice cameraDevice(const std::string& id, media::CameraPosition position, bool flash = false) {
    media::CameraDevice d;
    d.uniqueId = id;
    d.name = id;
    d.position = position;
    if (flash)
        d.flashModes = {media::CameraFlashMode::Off, media::CameraFlashMode::On, media::CameraFlashMode::Auto};
    return d;
}

// A picture of one colour, as a camera's frame.
inline graphics::Image solidFrame(int width, int height, uint32_t argb) {
    auto context = graphics::Context::bitmap({double(width), double(height)}, 1);
    context.setFillColor(graphics::Color::rgb255(int((argb >> 16) & 0xff), int((argb >> 8) & 0xff), int(argb & 0xff)));
    context.fillRect({0, 0, double(width), double(height)});
    return context.makeImage();
}

} // namespace fakes
