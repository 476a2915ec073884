#pragma once
// What a tool plays sounds on time with: the metronome's ticks, the Morse tone, an alarm rung again
// and again. A player plays one schedule at a time (see BeatSchedule) on a voice of a beat output,
// which mixes each step's sound in at its exact sample; a tempo change reaches the audio thread
// without a lock and takes effect from the next step. The delegate hears of every step as its sample
// is heard, on the main run loop.
//
//     auto player = media::BeatPlayer::create();
//     player->setDelegate(self);
//     player->play(media::BeatSchedule::metronome(4, 2, first, main, sub), media::TickInterval::ofTempo(120,
//     2)); player->setInterval(media::TickInterval::ofTempo(208, 2));     // from the next tick on
//     player->stop();  player->play(sameSchedule, interval, player->nextStep());  // resumes mid-bar

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/BeatOutput.h"
#include "platform/media/BeatSchedule.h"

namespace media {

class BeatPlayer;
class PcmSound;

class BeatPlayerDelegate {
public:
    virtual ~BeatPlayerDelegate() = default;
    // Step `step` of the schedule is heard now; count is the number of steps heard before it since
    // play(), so the first step played is count 0.
    virtual void beatPlayerDidSoundStep(BeatPlayer& player, std::uint64_t count, int step) {
        (void)player, (void)count, (void)step;
    }
    // A schedule played once has ended (never after stop()).
    virtual void beatPlayerDidFinish(BeatPlayer& player) { (void)player; }
};

class BeatPlayer final : public BeatOutputListener, public std::enable_shared_from_this<BeatPlayer> {
public:
    // A player on the given output, or on the shared one (BeatOutput::shared()).
    static std::shared_ptr<BeatPlayer> create(std::shared_ptr<BeatOutput> output = nullptr);
    ~BeatPlayer() override;

    void setDelegate(std::weak_ptr<BeatPlayerDelegate> delegate) { mDelegate = std::move(delegate); }

    // A sound file of the bundle decoded for this player's output; null, with a sentence for the
    // user in error, when it cannot be played (see PcmSound::load).
    std::shared_ptr<const PcmSound> loadSound(const std::string& path, std::string& error) const;

    // Plays the schedule from its step firstStep (taken modulo its length), each unit lasting
    // interval; whatever played before stops, its sounds ringing out. False, and nothing plays, when
    // the schedule cannot be played at that interval or every voice of the output is taken.
    bool play(const BeatSchedule& schedule, TickInterval interval, int firstStep = 0);
    // Silences the player at once (sounds fade within a few milliseconds); no step is told after it.
    void stop();
    // A new unit length from the next step on, counted from the last step sounded (at once when that
    // moment has passed); the steps keep their order and numbers. Ignored when not playing or when the
    // schedule cannot be played at it.
    void setInterval(TickInterval interval);
    // 0 to 1, for every step from now on.
    void setVolume(float volume);

    bool isPlaying() const { return mPlaying; }
    TickInterval interval() const { return mInterval; }
    float volume() const { return mVolume; }
    // The step after the last one told (or the one play() began with, before any): where a schedule
    // stopped part-way resumes.
    int nextStep() const { return mNextStep; }
    int sampleRate() const { return mOutput->sampleRate(); }

    explicit BeatPlayer(std::shared_ptr<BeatOutput> output);

private:
    void beatOutputDidSoundStep(const BeatEvent& event) override;
    void beatOutputDidFinish(const BeatEvent& event) override;
    bool claimVoice();

    std::shared_ptr<BeatOutput> mOutput;
    std::weak_ptr<BeatPlayerDelegate> mDelegate;
    int mVoice = -1;
    bool mPlaying = false;
    // The start whose events are told; those of an earlier start or of a stopped one are not.
    std::uint32_t mGeneration = 0;
    std::int64_t mStepCount = 0;
    bool mLooping = false;
    std::int64_t mLoopUnits = 0;
    int mNextStep = 0;
    TickInterval mInterval;
    float mVolume = 1;
};

} // namespace media
