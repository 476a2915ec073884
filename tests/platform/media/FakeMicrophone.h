#pragma once
// A microphone for tests: every capture stream built while it exists hears what the test pushes.

#include <memory>
#include <vector>

#include "platform/media/CaptureSource.h"
#include "platform/media/MicrophoneInput.h"

namespace testing_support {

class FakeMicrophone {
public:
    struct State {
        media::CaptureSource::Deliver deliver;
        int starts = 0;
        int stops = 0;
        int live = 0;
    };

    FakeMicrophone() {
        media::microphoneFacility().choose([state = mState] { return std::make_shared<Source>(state); });
    }
    ~FakeMicrophone() { media::microphoneFacility().choose(nullptr); }

    // Delivers one block as a running stream would; false when no stream is running.
    bool push(const std::vector<std::int32_t>& block) const {
        if (!mState->deliver)
            return false;
        mState->deliver(block.data(), block.size());
        return true;
    }
    bool streaming() const { return bool(mState->deliver); }
    const State& state() const { return *mState; }

private:
    class Source : public media::CaptureSource {
    public:
        explicit Source(std::shared_ptr<State> state) : mState(std::move(state)) { ++mState->live; }
        ~Source() override {
            stop();
            --mState->live;
        }
        bool start(Deliver deliver) override {
            mState->deliver = std::move(deliver);
            ++mState->starts;
            return true;
        }
        void stop() override {
            if (!mState->deliver)
                return;
            mState->deliver = nullptr;
            ++mState->stops;
        }

    private:
        std::shared_ptr<State> mState;
    };

    std::shared_ptr<State> mState = std::make_shared<State>();
};

} // namespace testing_support
