#pragma once
// Text to Morse code, and its transmission as light-on and light-off events for a delegate (the
// flashlight, which switches the torch). The transmission is a schedule of the beat player: every
// element and gap starts at the sample its unit count puts it on, the tone (when wanted) is switched
// in the audio stream at that sample, and the delegate hears of each element as it sounds, so the
// light keeps the tone's time and never drifts. A unit lasts 1.2 / words-per-minute seconds.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/BeatPlayer.h"

namespace media {
class BeatOutput;
}

class MorseCodeDelegate {
public:
    virtual ~MorseCodeDelegate() = default;
    virtual void morseEventLightOn(bool lightOn, bool newMorseCode, bool newCharacter) {
        (void)lightOn, (void)newMorseCode, (void)newCharacter;
    }
    virtual void morseTransmissionFinished() {}
};

class MorseCode final : public media::BeatPlayerDelegate, public std::enable_shared_from_this<MorseCode> {
public:
    static constexpr int kSlowestWPM = 1;
    static constexpr int kFastestWPM = 30;
    // The sign that stands for SOS (sent as one character) and the one for a word space.
    static constexpr const char* kSOS = "\u2400";
    static constexpr const char* kWordSpace = "\u2401";

    static std::shared_ptr<MorseCode> sharedInstance();
    static void destroyInstance();
    // A transmitter on the given output (tests), or the shared one.
    static std::shared_ptr<MorseCode> create(std::shared_ptr<media::BeatOutput> output = nullptr);

    // "... --- ... " with a blank after each code and "/" for a word space; without spaces when asked.
    static std::string textToMorseCode(const std::string& text);
    static std::string textToMorseCodeWithNoSpace(const std::string& text);
    static std::string textToMorseCode(const std::string& text, bool withNoSpace);
    // Light-on and light-off lengths in units, alternating from a light-on (a word gap is one 7).
    static std::vector<int> morseCodeToDurationArray(const std::string& code);
    static bool isCharacterSupportedByMorseCode(const std::string& character);

    void setText(const std::string& text) { mText = text; }
    const std::string& text() const { return mText; }
    // Held to 1 to 30 words a minute; a running transmission takes it from its next element.
    void setWPM(int wpm);
    int getWPM() const { return mWPM; }
    void setLooping(bool looping) { mLooping = looping; }
    bool looping() const { return mLooping; }
    // Whether the tone sounds with the light (from the next start).
    void setToneEnabled(bool enabled) { mToneEnabled = enabled; }
    bool isTransmitting() const { return mTransmitting; }
    bool isLightOn() const { return mLightOn; }
    void setDelegate(std::weak_ptr<MorseCodeDelegate> delegate) { mDelegate = std::move(delegate); }
    std::shared_ptr<MorseCodeDelegate> delegate() const { return mDelegate.lock(); }

    // Sends the text from its first element; nothing while already sending. A text with nothing to
    // send ends at once (the delegate hears of the end after the current event), looping or not.
    void start();
    // Ends at once; no event follows.
    void stop();

    // The light state and the two flags of each element of a duration list, as the delegate hears them.
    struct Event {
        bool lightOn;
        bool newMorseCode;
        bool newCharacter;
    };
    static std::vector<Event> eventsOf(const std::vector<int>& durations);
    // Seconds of one unit at a speed.
    static double unitSeconds(int wpm) { return 1.2 / wpm; }

    const std::shared_ptr<media::BeatPlayer>& player() const { return mPlayer; }

    explicit MorseCode(std::shared_ptr<media::BeatOutput> output);
    ~MorseCode() override;

private:
    void beatPlayerDidSoundStep(media::BeatPlayer& player, std::uint64_t count, int step) override;
    void beatPlayerDidFinish(media::BeatPlayer& player) override;
    void finish();

    std::shared_ptr<media::BeatOutput> mOutput;
    std::shared_ptr<media::BeatPlayer> mPlayer;
    std::weak_ptr<MorseCodeDelegate> mDelegate;
    std::string mText;
    int mWPM = 8;
    bool mLooping = true;
    bool mToneEnabled = false;
    bool mTransmitting = false;
    bool mLightOn = false;
    std::vector<int> mDurationArray;
    std::vector<Event> mEvents;
    // Counts starts, so that an end posted for an earlier one is dropped.
    std::uint64_t mRun = 0;
};
