#pragma once
// The metronome's beat: the bar as a schedule of the beat player, so that every tick is mixed into the
// audio stream at the sample its tempo puts it on and no tick drifts or jitters with the run loop. The
// screen hears of each tick as it sounds (its lamps and flash follow what was heard) and keeps nothing
// of the timing itself. The engine reads the tempo, time signature, subdivision, sounds and volume
// from the settings when it starts; a stop keeps the place in the bar, so that a start continues from
// the tick after the last one heard, and reset() goes back to the bar's first beat.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/BeatPlayer.h"
#include "tools/metronome/MetronomeBeat.h"
#include "tools/metronome/MetronomeSettings.h"

namespace media {
class BeatOutput;
class PcmSound;
} // namespace media

class MetronomeEngineDelegate {
public:
    virtual ~MetronomeEngineDelegate() = default;
    // A tick is heard now; tickSeconds is the length of a tick at the tempo it was played at.
    virtual void metronomeDidTick(const MetronomeCounters& counters, const MetronomeTempo& tempo,
                                  double tickSeconds) = 0;
};

class MetronomeEngine final : public media::BeatPlayerDelegate,
                              public std::enable_shared_from_this<MetronomeEngine> {
public:
    // On the given beat output, or the shared one.
    static std::shared_ptr<MetronomeEngine> create(std::shared_ptr<media::BeatOutput> output = nullptr);
    ~MetronomeEngine() override;

    void setDelegate(std::weak_ptr<MetronomeEngineDelegate> delegate) { mDelegate = std::move(delegate); }

    // Plays from the place in the bar, with the settings as they are now. A beat already playing is
    // stopped first, so there is never a second one. False when nothing could be played.
    bool start();
    // Silences the beat; the place in the bar is kept.
    void stop();
    // Back to the bar's first beat (the next start begins with it).
    void reset();
    // The tempo of the settings from the next tick on, the place in the bar kept; nothing while stopped.
    void tempoChanged();
    // The volume of the settings from the next tick on.
    void volumeChanged();

    bool isPlaying() const { return mPlayer && mPlayer->isPlaying(); }
    // The tick the next start plays.
    const MetronomeCounters& nextCounters() const { return mNext; }
    const MetronomeTempo& tempo() const { return mTempo; }
    const std::shared_ptr<media::BeatPlayer>& player() const { return mPlayer; }

    // The sound a beat-sound setting names from the bundle's beat folder, or null for "No sound" or a
    // file that cannot be played (said once on standard error).
    std::shared_ptr<const media::PcmSound> beatSound(const std::string& name);

    explicit MetronomeEngine(std::shared_ptr<media::BeatOutput> output);

private:
    void beatPlayerDidSoundStep(media::BeatPlayer& player, std::uint64_t count, int step) override;

    std::shared_ptr<media::BeatOutput> mOutput;
    std::shared_ptr<media::BeatPlayer> mPlayer;
    std::weak_ptr<MetronomeEngineDelegate> mDelegate;
    MetronomeTempo mTempo;
    MetronomeCounters mNext;
    // Names already said to be unplayable, so the log says it once.
    std::string mRefused;
};
