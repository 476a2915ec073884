#pragma once
// A sound output that plays nothing and records what it was asked to play; the test decides when
// each sound ends.

#include <functional>
#include <string>
#include <vector>

#include "platform/media/SoundPlayer.h"

namespace testing_support {

class FakeSoundOutput : public media::SoundOutput {
public:
    struct Played {
        std::string path;
        float volume;
    };

    bool start(const std::string& path, float volume, std::function<void(bool)> finished) override {
        mPlayed.push_back({path, volume});
        mRunning.push_back(std::move(finished));
        return true;
    }
    std::string name() const override { return "fake"; }

    const std::vector<Played>& played() const { return mPlayed; }
    std::size_t runningCount() const { return mRunning.size(); }
    // Ends every running sound, in the order they started.
    void finishAll() {
        auto running = std::move(mRunning);
        mRunning.clear();
        for (auto& f : running)
            f(true);
    }

private:
    std::vector<Played> mPlayed;
    std::vector<std::function<void(bool)>> mRunning;
};

} // namespace testing_support
