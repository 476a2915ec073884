/*
 * Turns UTF-8 text into dot-dash strings through a character table, then into unit counts that
 * alternate light-on and light-off, then into the events the delegate hears. start() runs this
 * chain on the stored text and gives the counts to a beat player as a tone-switching schedule. The
 * player's step callbacks index the event list in the order the elements were built. mRun and
 * mTransmitting keep stale posted ends and late callbacks from reaching a stopped or restarted
 * transmission.
 */
#include "tools/flashlight/MorseCode.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/BeatOutput.h"

namespace {

std::shared_ptr<MorseCode> sInstance;
std::mutex sInstanceLock;

struct Sign {
    char32_t character;
    const char* code;
};

// The alphabet in its order: letters, digits, punctuation, then SOS and the word space.
constexpr Sign kMorseAlphabet[] = {
    {U'a', ".-"},      {U'b', "-..."},    {U'c', "-.-."},     {U'd', "-.."},     {U'e', "."},
    {U'f', "..-."},    {U'g', "--."},     {U'h', "...."},     {U'i', ".."},      {U'j', ".---"},
    {U'k', "-.-"},     {U'l', ".-.."},    {U'm', "--"},       {U'n', "-."},      {U'o', "---"},
    {U'p', ".--."},    {U'q', "--.-"},    {U'r', ".-."},      {U's', "..."},     {U't', "-"},
    {U'u', "..-"},     {U'v', "...-"},    {U'w', ".--"},      {U'x', "-..-"},    {U'y', "-.--"},
    {U'z', "--.."},    {U'0', "-----"},   {U'1', ".----"},    {U'2', "..---"},   {U'3', "...--"},
    {U'4', "....-"},   {U'5', "....."},   {U'6', "-...."},    {U'7', "--..."},   {U'8', "---.."},
    {U'9', "----."},   {U'.', ".-.-.-"},  {U',', "--..--"},   {U'?', "..--.."},  {U'\'', ".----."},
    {U'!', "-.-.--"},  {U'/', "-..-."},   {U'(', "-.--."},    {U')', "-.--.-"},  {U'&', ".-..."},
    {U':', "---..."},  {U';', "-.-.-."},  {U'=', "-...-"},    {U'+', ".-.-."},   {U'-', "-....-"},
    {U'_', "..--.-"},  {U'"', ".-..-."},  {U'$', "...-..-"},  {U'@', ".--.-."},  {U'\u2400', "...---..."},
    {U'\u2401', "/"},
};

// The characters of UTF-8 text; a broken sequence gives a character no alphabet holds.
std::vector<char32_t> characters(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the number of continuation bytes: 0 below 0x80, 1 for 110xxxxx, 2
        // for 1110xxxx and 3 for 11110xxx; a stray continuation byte or a higher lead gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // A sequence with too few bytes left also gives the out-of-alphabet value; the extra == 0
        // term keeps a single byte at the end valid.
        if (extra < 0 || i + std::size_t(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps only the payload bits of the lead byte: C3 A9 gives 0xC3 & 0x1F = 3, then (3 << 6)
        // | 0x29 = 0xE9.
        char32_t value = extra == 0 ? c : c & (0x3F >> extra);
        bool broken = false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((next & 0xC0) != 0x80)
                broken = true;
            value = (value << 6) | (next & 0x3F);
        }
        out.push_back(broken ? 0xFFFD : value);
        // A broken sequence moves on by one byte, so the byte that broke it is read again as a
        // lead byte.
        i += broken ? 1 : std::size_t(extra) + 1;
    }
    return out;
}

const char* codeOf(char32_t c) {
    // ASCII is lowercased so that 'A' finds 'a'; other characters must match the table exactly,
    // and unknown ones give nullptr, which callers skip.
    if (c < 0x80)
        c = char32_t(std::tolower(int(c)));
    for (const Sign& sign : kMorseAlphabet)
        if (sign.character == c)
            return sign.code;
    return nullptr;
}

} // namespace

std::shared_ptr<MorseCode> MorseCode::sharedInstance() {
    std::lock_guard lock(sInstanceLock);
    if (!sInstance)
        sInstance = create();
    return sInstance;
}

void MorseCode::destroyInstance() {
    std::shared_ptr<MorseCode> instance;
    {
        std::lock_guard lock(sInstanceLock);
        // The instance is taken out under the lock but stopped after the lock is released; a
        // sharedInstance() call in between gets a fresh instance.
        instance.swap(sInstance);
    }
    if (instance)
        instance->stop();
}

std::shared_ptr<MorseCode> MorseCode::create(std::shared_ptr<media::BeatOutput> output) {
    auto morse = std::make_shared<MorseCode>(std::move(output));
    // The player is made only once the transmitter is held by a shared_ptr, which is then handed
    // to setDelegate; the constructor alone leaves mPlayer null.
    morse->mPlayer = media::BeatPlayer::create(morse->mOutput);
    morse->mPlayer->setDelegate(morse);
    return morse;
}

MorseCode::MorseCode(std::shared_ptr<media::BeatOutput> output) : mOutput(std::move(output)) {
    if (!mOutput)
        mOutput = media::BeatOutput::shared();
}

MorseCode::~MorseCode() {
    if (mPlayer)
        mPlayer->stop();
}

std::string MorseCode::textToMorseCode(const std::string& text) {
    return textToMorseCode(text, false);
}

std::string MorseCode::textToMorseCodeWithNoSpace(const std::string& text) {
    return textToMorseCode(text, true);
}

std::string MorseCode::textToMorseCode(const std::string& text, bool withNoSpace) {
    std::string out;
    for (char32_t c : characters(text)) {
        // A blank becomes the word-space sign, whose code is "/": "so s" gives "... --- / ... ".
        if (c == U' ')
            c = U'\u2401';
        if (const char* code = codeOf(c)) {
            out += code;
            out += ' ';
        }
    }
    // Removing blanks and then word marks turns "... --- / ... " into "...---...".
    if (withNoSpace) {
        out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
        out.erase(std::remove(out.begin(), out.end(), '/'), out.end());
    } else {
        out.erase(0, out.find_first_not_of(' ') == std::string::npos ? out.size() : out.find_first_not_of(' '));
    }
    return out;
}

std::vector<int> MorseCode::morseCodeToDurationArray(const std::string& code) {
    std::vector<int> durations;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        const char previous = i > 0 ? code[i - 1] : '\0';
        const char next = i + 1 < code.size() ? code[i + 1] : '\0';
        if (c == '.' || c == '-') {
            // A dot lights for 1 unit and a dash for 3; a 1-unit gap follows only inside a code,
            // because a following blank or "/" adds the longer gap.
            durations.push_back(c == '.' ? 1 : 3);
            if (next != '\0' && next != ' ' && next != '/')
                durations.push_back(1);
        } else if (c == ' ') {
            // A blank between codes adds a 3-unit gap, and the final blank adds a closing 3; next
            // to "/" it adds nothing, because the 7 takes its place. ". - " gives [1, 3, 3, 3],
            // and ". / - " gives [1, 7, 3, 3].
            if (previous != '/' && next != '/')
                durations.push_back(3);
        } else if (c == '/') {
            durations.push_back(7);
        }
    }
    return durations;
}

bool MorseCode::isCharacterSupportedByMorseCode(const std::string& character) {
    const auto cs = characters(character);
    return cs.size() == 1 && codeOf(cs[0]) != nullptr;
}

std::vector<MorseCode::Event> MorseCode::eventsOf(const std::vector<int>& durations) {
    std::vector<Event> events;
    bool lightOn = false;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        const int d = durations[i];
        if (d == 7) {
            lightOn = false;
            events.push_back({false, true, false});
        } else if (i == 0) {
            lightOn = true;
            events.push_back({true, true, true});
        } else {
            // Elements after the first alternate; a light-on starts a new character when the gap
            // before it was 3 or 7. For ".-", which gives [1, 1, 3, 3], the dash's event has
            // newCharacter false.
            lightOn = !lightOn;
            if (lightOn)
                events.push_back({true, true, durations[i - 1] > 2});
            else
                events.push_back({false, false, false});
        }
    }
    return events;
}

void MorseCode::setWPM(int wpm) {
    // 0 becomes 1 and 45 becomes 30; the interval is the one start() uses, which is {12, 80} at 8
    // wpm.
    mWPM = std::clamp(wpm, kSlowestWPM, kFastestWPM);
    if (mTransmitting)
        mPlayer->setInterval(media::TickInterval{12, 10 * std::int64_t(mWPM)});
}

void MorseCode::start() {
    if (mTransmitting)
        return;
    mTransmitting = true;
    mLightOn = false;
    // Bumping the run count makes an end posted by an earlier start() find a different number and
    // do nothing.
    ++mRun;
    mDurationArray = morseCodeToDurationArray(textToMorseCode(mText));
    mEvents = eventsOf(mDurationArray);
    // Empty text, or text with no known character, gives no durations; the end is posted to the
    // main run loop and dropped if the transmitter is gone, stopped or started again.
    if (mDurationArray.empty()) {
        // Nothing to send ends the transmission, looping or not; the end is told after this event.
        std::weak_ptr<MorseCode> weak = weak_from_this();
        const auto run = mRun;
        foundation::RunLoop::main().post([weak, run] {
            if (auto self = weak.lock(); self && self->mRun == run && self->mTransmitting)
                self->finish();
        });
        return;
    }
    std::vector<media::BeatSchedule::ToneElement> elements;
    for (std::size_t i = 0; i < mDurationArray.size(); ++i)
        elements.push_back({mDurationArray[i], mEvents[i].lightOn});
    media::Tone tone;
    tone.frequency = 700;
    // With the tone off, the schedule still runs at level 0, so its steps still time the light.
    tone.level = mToneEnabled ? 0.5f : 0.0f;
    if (!mPlayer->play(media::BeatSchedule::toneSwitching(elements, tone, mLooping),
                       media::TickInterval{12, 10 * std::int64_t(mWPM)})) {
        mTransmitting = false;
        foundation::logError("the Morse transmission could not be played");
    }
}

void MorseCode::stop() {
    mTransmitting = false;
    // The bump drops a pending posted end, and with mTransmitting false any later player callback
    // is ignored.
    ++mRun;
    mPlayer->stop();
}

void MorseCode::finish() {
    mTransmitting = false;
    mPlayer->stop();
    if (auto delegate = mDelegate.lock())
        delegate->morseTransmissionFinished();
}

void MorseCode::beatPlayerDidSoundStep(media::BeatPlayer&, std::uint64_t, int step) {
    // A step indexes mEvents in schedule order; a step out of range, or one that comes after
    // stop(), is ignored.
    if (!mTransmitting || step < 0 || std::size_t(step) >= mEvents.size())
        return;
    auto delegate = mDelegate.lock();
    // Nobody to show the light: the transmission has no purpose.
    if (!delegate) {
        stop();
        return;
    }
    const Event& event = mEvents[std::size_t(step)];
    mLightOn = event.lightOn;
    delegate->morseEventLightOn(event.lightOn, event.newMorseCode, event.newCharacter);
}

void MorseCode::beatPlayerDidFinish(media::BeatPlayer&) {
    if (mTransmitting)
        finish();
}
