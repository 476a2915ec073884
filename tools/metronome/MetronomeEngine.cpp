/*
 * Plays the metronome through a BeatPlayer, with this engine as the player's delegate. start
 * rebuilds the schedule from the settings and resumes at mNext, the tick after the last one
 * sounded. beatPlayerDidSoundStep advances mNext and passes each tick's counters and tempo to a
 * weakly held delegate. reset sends the next start back to the top of the bar.
 */
#include "tools/metronome/MetronomeEngine.h"

#include <cstdio>

#include "platform/foundation/Files.h"
#include "platform/media/BeatOutput.h"
#include "platform/media/PcmSound.h"

std::shared_ptr<MetronomeEngine> MetronomeEngine::create(std::shared_ptr<media::BeatOutput> output) {
    auto engine = std::make_shared<MetronomeEngine>(std::move(output));
    // The delegate is set here because setDelegate needs the engine already held by a shared_ptr.
    engine->mPlayer = media::BeatPlayer::create(engine->mOutput);
    engine->mPlayer->setDelegate(engine);
    return engine;
}

MetronomeEngine::MetronomeEngine(std::shared_ptr<media::BeatOutput> output) : mOutput(std::move(output)) {
    if (!mOutput)
        mOutput = media::BeatOutput::shared();
}

MetronomeEngine::~MetronomeEngine() {
    if (mPlayer)
        mPlayer->stop();
}

std::shared_ptr<const media::PcmSound> MetronomeEngine::beatSound(const std::string& name) {
    // An empty or no-sound name leaves that slot of the schedule silent.
    if (name.empty() || name == kMetronomeNoSound)
        return nullptr;
    // A name is a file of the beat folder, never a path out of it.
    if (name.find('/') != std::string::npos || name == "." || name == "..")
        return nullptr;
    std::string error;
    auto sound = mPlayer->loadSound(
        foundation::Paths::bundleResource(std::string(kMetronomeBeatFolder) + "/" + name), error);
    // Each failing name is reported once per engine. The bars around it keep "Sound 1" from
    // matching inside "Sound 10".
    if (!sound && mRefused.find("|" + name + "|") == std::string::npos) {
        mRefused += "|" + name + "|";
        std::fprintf(stderr, "metronome: the beat sound \"%s\" cannot be played: %s\n", name.c_str(),
                     error.c_str());
    }
    return sound;
}

bool MetronomeEngine::start() {
    // Whatever played goes first: one beat at a time.
    mPlayer->stop();
    mTempo = MetronomeTempo::fromSettings();
    const auto schedule = media::BeatSchedule::metronome(
        mTempo.meter, mTempo.subdivision, beatSound(settingValue(kMetronomeSoundFirstBeat)),
        beatSound(settingValue(kMetronomeSoundMainBeat)), beatSound(settingValue(kMetronomeSoundSubBeat)));
    // The place kept may belong to a longer bar than the one now set.
    mNext = MetronomeCounters::ofStep(mNext.step(mTempo.subdivision), mTempo.meter, mTempo.subdivision);
    if (mNext.tick >= mTempo.subdivision || mNext.beat >= mTempo.meter)
        mNext = {};
    mPlayer->setVolume(float(settingValue(kMetronomeVolume)));
    return mPlayer->play(schedule, media::TickInterval::ofTempo(mTempo.bpm, mTempo.subdivision),
                         mNext.step(mTempo.subdivision));
}

void MetronomeEngine::stop() {
    mPlayer->stop();
}

void MetronomeEngine::reset() {
    mNext = {};
}

void MetronomeEngine::tempoChanged() {
    if (!isPlaying())
        return;
    const int bpm = metronomeBPM();
    // Only the BPM is updated while playing, and the interval changes without a restart. Meter and
    // subdivision are only taken up by start.
    if (bpm == mTempo.bpm)
        return;
    mTempo.bpm = bpm;
    mPlayer->setInterval(media::TickInterval::ofTempo(mTempo.bpm, mTempo.subdivision));
}

void MetronomeEngine::volumeChanged() {
    mPlayer->setVolume(float(settingValue(kMetronomeVolume)));
}

void MetronomeEngine::beatPlayerDidSoundStep(media::BeatPlayer&, std::uint64_t, int step) {
    const auto counters = MetronomeCounters::ofStep(step, mTempo.meter, mTempo.subdivision);
    // The place after this step is kept, so a stop and a later start resume on the following tick.
    mNext = MetronomeCounters::ofStep(step + 1, mTempo.meter, mTempo.subdivision);
    if (auto delegate = mDelegate.lock())
        delegate->metronomeDidTick(counters, mTempo, mTempo.tickSeconds());
}
