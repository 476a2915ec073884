/*
 * Keeps one countdown or count-up timer as a duration plus wall-clock start and pause instants,
 * with its run state held in PolledTimeModel. start, pause, resume, stop and reset move those
 * instants. The poll, begun by init or by an accepted initWithCoder, reads them on each tick to
 * report to the weakly held delegate and stops the timer once the duration is used up. Sessions
 * are written to one keyed-archive file per row identifier, and initWithCoder reads them back only
 * when the fields fit together.
 */
#include "tools/time/CTimer.h"

#include "tools/time/CTimeData.h"
#include "tools/time/CTimerDelegate.h"
#include "tools/time/ClockText.h"
#include "tools/time/TimeModelCoding.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/KeyedArchive.h"

#include <algorithm>

namespace {

const char* const kTimerClassName = "CTimer";
const char* const kTimerFileStem = "timer_4.0.1b11";
const char* const kTimerFileExtension = "sav";

} // namespace

std::shared_ptr<CTimer> CTimer::create() {
    std::shared_ptr<CTimer> timer(new CTimer());
    // init must run only after the shared_ptr owns the object. init starts the poll, which
    // captures weak_from_this, and that would be empty if taken before ownership.
    timer->init();
    return timer;
}

std::shared_ptr<CTimer> CTimer::createWithCoder(const foundation::KeyedArchive& coder) {
    std::shared_ptr<CTimer> timer(new CTimer());
    if (!timer->initWithCoder(coder))
        return nullptr;
    return timer;
}

void CTimer::init() {
    mIsCountdown = true;
    mTimeInterval = 0;
    mStartTime.reset();
    mPauseTime.reset();
    mState = kRunStateStopped;
    startPollTimer();
}

void CTimer::setTimeData(const CTimeData& data) {
    mTimeInterval = data.toTimeInterval();
}

void CTimer::start() {
    mStartTime = foundation::Date{wallNow()};
    mState = kRunStateRunning;
}

void CTimer::keepStartBehind() {
    if (isStopped())
        return;
    // While paused, the start is held behind the pause instant; otherwise it is held behind now.
    // For example, a start restored as 210 with a pause at 200 moves to 200, so lastElapsedSeconds
    // reads 0 rather than -10.
    const double reference = isPaused() && mPauseTime ? mPauseTime->secondsSince1970 : wallNow();
    keepBehind(mStartTime, reference, "the timer's start");
}

void CTimer::pause() {
    keepStartBehind();
    mState = kRunStatePaused;
    mPauseTime = foundation::Date{wallNow()};
    auto delegate = mDelegate.lock();
    if (!delegate)
        return;
    // The state and the pause instant are set first because lastElapsedSeconds returns 0 unless
    // the timer is paused with both instants. A 60 s count-up paused after 75 s reports 60; a
    // countdown paused at that point reports 0.
    if (mIsCountdown)
        delegate->timerRemainedSeconds(*this, std::max(0.0, mTimeInterval - lastElapsedSeconds()));
    else
        delegate->timerElapsedSeconds(*this,
                                      std::clamp(lastElapsedSeconds(), 0.0, std::max(0.0, mTimeInterval)));
}

void CTimer::resume() {
    if (mPauseTime && mStartTime)
        mStartTime->secondsSince1970 += wallNow() - mPauseTime->secondsSince1970;
    mState = kRunStateRunning;
    keepStartBehind();
}

void CTimer::stop() {
    mStartTime.reset();
    mState = kRunStateStopped;
}

void CTimer::reset() {
    mStartTime.reset();
    mPauseTime.reset();
    mState = kRunStateStopped;
    mTimeInterval = 0;
}

double CTimer::elapsedSeconds() const {
    // This counts against now even while paused, so a paused timer's value keeps growing here; the
    // value at the pause comes from lastElapsedSeconds.
    return mStartTime ? wallNow() - mStartTime->secondsSince1970 : 0;
}

double CTimer::remainedSeconds() const {
    return mTimeInterval - elapsedSeconds();
}

double CTimer::lastElapsedSeconds() const {
    if (!isPaused() || !mPauseTime || !mStartTime)
        return 0;
    return mPauseTime->secondsSince1970 - mStartTime->secondsSince1970;
}

double CTimer::lastRemainedSeconds() const {
    if (!isPaused() || !mPauseTime || !mStartTime)
        return 0;
    return mTimeInterval - lastElapsedSeconds();
}

std::string CTimer::doubleToString(double seconds) {
    return ClockText::format(ClockText::cutParts(seconds), " : ", " ");
}

std::string CTimer::elapsedTimeByString() const {
    return ClockText::format(ClockText::cutParts(elapsedSeconds()), " : ", ".");
}

void CTimer::pollMethod() {
    auto delegate = mDelegate.lock();
    if (!delegate || !isRunning())
        return;
    keepStartBehind();
    const double e = elapsedSeconds();
    // Clamping at 0 lets the exact test below see 0.0 once the duration has passed, for example a
    // 60 s duration with 60.004 s elapsed.
    const double r = std::max(0.0, mTimeInterval - e);
    if (mIsCountdown)
        delegate->timerRemainedSeconds(*this, r);
    else
        // A count-up timer found long past its end (restored after days) reports its duration, not
        // a time beyond it that the read-out cannot show.
        delegate->timerElapsedSeconds(*this, std::clamp(e, 0.0, std::max(0.0, mTimeInterval)));
    // This applies in both directions, so a count-up timer also ends at its duration. Once the
    // state is stopped, later ticks return early, so timerDone fires once.
    if (r == 0) {
        mState = kRunStateStopped;
        delegate->timerDone(*this);
    }
}

void CTimer::preRelease() {
    reset();
    stopPollTimer();
}

// Saved sessions

void CTimer::encodeWithCoder(foundation::KeyedArchiver& coder) const {
    // These keys must match the ones initWithCoder reads back; the state is written as its stored
    // number.
    coder.encodeDouble("timeInterval", mTimeInterval);
    coder.encodeObject("startTime", TimeModelCoding::dateValue(mStartTime));
    coder.encodeInt32("state", mState);
    coder.encodeObject("pauseTime", TimeModelCoding::dateValue(mPauseTime));
    coder.encodeBool("isCountdown", mIsCountdown);
}

bool CTimer::initWithCoder(const foundation::KeyedArchive& coder) {
    using namespace TimeModelCoding;
    // Resetting first leaves a stopped, zero-length timer behind when the archive is refused.
    reset();
    bool sound = coder.className == kTimerClassName;
    const double timeInterval = sound ? decodeDouble(coder.fields, "timeInterval", sound) : 0;
    auto startTime = sound ? decodeDate(coder.fields, "startTime", sound) : std::nullopt;
    auto state = sound ? decodeRunState(coder.fields, "state", sound) : kRunStateStopped;
    auto pauseTime = sound ? decodeDate(coder.fields, "pauseTime", sound) : std::nullopt;
    const bool isCountdown = sound ? decodeBool(coder.fields, "isCountdown", sound) : true;
    // A running or paused timer counts from its start; without it the file is not one we wrote.
    if (state != kRunStateStopped && !startTime)
        sound = false;
    if (state == kRunStatePaused && !pauseTime)
        sound = false;
    if (sound) {
        mTimeInterval = timeInterval;
        mStartTime = startTime;
        mState = state;
        mPauseTime = pauseTime;
        mIsCountdown = isCountdown;
        // A start saved ahead of this clock is pulled back to now, or to the pause instant, before
        // the poll begins.
        keepStartBehind();
        startPollTimer();
    }
    return sound;
}

std::string CTimer::sessionPathWithID(std::int32_t identifier) {
    // Builds the documents path plus the stem, an underscore, the identifier and the extension, so
    // identifier 4001 ends in "_4001.sav".
    return foundation::Paths::documents() + "/" + kTimerFileStem + "_" + std::to_string(identifier) + "." +
           kTimerFileExtension;
}

void CTimer::saveLastSessionWithID(std::int32_t identifier) {
    if (!isPaused())
        mPauseTime.reset();
    foundation::KeyedArchiver coder(kTimerClassName);
    encodeWithCoder(coder);
    coder.writeToFile(sessionPathWithID(identifier));
}

std::shared_ptr<CTimer> CTimer::loadLastSessionWithID(std::int32_t identifier) {
    return TimeModelCoding::loadModel<CTimer>(sessionPathWithID(identifier), "timer");
}
