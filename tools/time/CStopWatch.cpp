/*
 * Implements the stopwatch model with optional wall-clock instants (start, start of the current
 * lap, pause) in place of a running counter, so every reading is now, or the pause, minus one of
 * them. pause records its instant and reports the paused total to the delegate. resume moves start
 * and lap forward by the pause's length, so the paused time drops out. pollMethod, driven by the
 * poll timer started in init or initWithCoder, reports the running total and restarts the clock at
 * 100 hours. encodeWithCoder and initWithCoder carry the six fields under fixed keys, and
 * saveLastSession and loadLastSession keep them in a file in the documents folder.
 */
#include "tools/time/CStopWatch.h"

#include "tools/time/CStopWatchDelegate.h"
#include "tools/time/ClockText.h"
#include "tools/time/TimeModelCoding.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/KeyedArchive.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// The read-out has two digits of hours: at 100 hours the stopwatch starts again from zero.
constexpr double kRestartHours = 100;
// Written as the archive's class name and checked by initWithCoder; an archive under any other
// name is rejected.
const char* const kClassName = "CStopWatch";
const char* const kFileStem = "stopwatch_4.0.1b11";
const char* const kFileExtension = "sav";

// Positive when to lies after from; nothing clamps a negative result here.
double secondsBetween(const foundation::Date& from, const foundation::Date& to) {
    return to.secondsSince1970 - from.secondsSince1970;
}

// Laps are compared as the export shows them, to the hundredth.
double r2(double value) {
    // For example, 1.006 prints as "1.01" and reads back as 1.01.
    return CStopWatch::truncateDouble(value, 2);
}

} // namespace

// The constructor is private, so init must run here; it sets the stopped state and starts the poll
// timer.
std::shared_ptr<CStopWatch> CStopWatch::create() {
    std::shared_ptr<CStopWatch> stopWatch(new CStopWatch());
    stopWatch->init();
    return stopWatch;
}

std::shared_ptr<CStopWatch> CStopWatch::createWithCoder(const foundation::KeyedArchive& coder) {
    std::shared_ptr<CStopWatch> stopWatch(new CStopWatch());
    // A failed read drops the half-built model. initWithCoder starts the poll timer only on
    // success.
    if (!stopWatch->initWithCoder(coder))
        return nullptr;
    return stopWatch;
}

void CStopWatch::init() {
    mState = kRunStateStopped;
    mStartTime.reset();
    mPauseTime.reset();
    mLastLap.reset();
    mSplitData.clear();
    mLapData.clear();
    startPollTimer();
}

void CStopWatch::start() {
    // Start and lap get the same instant, so the first lap counts from the start. Splits, laps and
    // the pause instant are left as they were.
    const foundation::Date now{wallNow()};
    mStartTime = now;
    mLastLap = now;
    mState = kRunStateRunning;
}

void CStopWatch::keepInstantsBehind() {
    if (isStopped())
        return;
    // A paused clock is checked against the instant it stopped counting; a running one, or a
    // paused one with no pause instant, is checked against now.
    const double reference = isPaused() && mPauseTime ? mPauseTime->secondsSince1970 : wallNow();
    keepBehind(mStartTime, reference, "the stopwatch's start");
    keepBehind(mLastLap, reference, "the stopwatch's current lap");
}

void CStopWatch::pause() {
    // This clamp runs before the state changes, so it still measures against now.
    keepInstantsBehind();
    mState = kRunStatePaused;
    mPauseTime = foundation::Date{wallNow()};
    // Reports pause minus start, floored at 0. For example, a start at 100 and a pause at 130
    // report 30.
    if (auto delegate = mDelegate.lock())
        delegate->stopWatch(*this, std::max(0.0, lastElapsedSeconds()));
}

void CStopWatch::resume() {
    if (mPauseTime) {
        // Shift by the pause's length. With start 100, pause 130 and resume at 160, d is 30 and
        // start becomes 130, so at 160 the total still reads 30. mPauseTime is kept afterwards.
        const double d = wallNow() - mPauseTime->secondsSince1970;
        if (mStartTime)
            mStartTime->secondsSince1970 += d;
        if (mLastLap)
            mLastLap->secondsSince1970 += d;
    }
    // The state becomes running first, so the clamp that follows uses now.
    mState = kRunStateRunning;
    keepInstantsBehind();
}

void CStopWatch::stop() {
    // Splits, laps and the pause instant survive a stop; only a reset clears them.
    mStartTime.reset();
    mLastLap.reset();
    mState = kRunStateStopped;
}

void CStopWatch::reset() {
    mStartTime.reset();
    mPauseTime.reset();
    mLastLap.reset();
    mSplitData.clear();
    mLapData.clear();
    mState = kRunStateStopped;
}

double CStopWatch::elapsedSeconds() const {
    // This ignores the state, so while paused it keeps growing; lastElapsedSeconds gives the
    // frozen value.
    return mStartTime ? wallNow() - mStartTime->secondsSince1970 : 0;
}

double CStopWatch::lastElapsedSeconds() const {
    if (!isPaused() || !mPauseTime || !mStartTime)
        return 0;
    return secondsBetween(*mStartTime, *mPauseTime);
}

double CStopWatch::getLapSeconds() const {
    return mLastLap ? wallNow() - mLastLap->secondsSince1970 : 0;
}

double CStopWatch::getLastLapSeconds() const {
    if (!isPaused() || !mPauseTime || !mLastLap)
        return 0;
    return secondsBetween(*mLastLap, *mPauseTime);
}

void CStopWatch::split() {
    if (!isRunning() || !mStartTime)
        return;
    // Each split is the total since the start, not since the previous split. Splits taken at 10 s
    // and 25 s store [10, 25].
    mSplitData.push_back(wallNow() - mStartTime->secondsSince1970);
}

void CStopWatch::lap() {
    if (!isRunning() || !mLastLap)
        return;
    // One clock read serves both the stored lap and the new lap start, so no time falls between
    // laps. Laps taken at 10 s and 25 s store [10, 15].
    const double now = wallNow();
    mLapData.push_back(now - mLastLap->secondsSince1970);
    mLastLap = foundation::Date{now};
}

double CStopWatch::getSplitAtIndex(std::int32_t index) const {
    return index >= 0 && std::size_t(index) < mSplitData.size() ? mSplitData[std::size_t(index)] : 0;
}

double CStopWatch::getLapAtIndex(std::int32_t index) const {
    return index >= 0 && std::size_t(index) < mLapData.size() ? mLapData[std::size_t(index)] : 0;
}

double CStopWatch::getLastSplit() const {
    return mSplitData.empty() ? 0 : mSplitData.back();
}

double CStopWatch::getLastLap() const {
    return mLapData.empty() ? 0 : mLapData.back();
}

double CStopWatch::lapAverage() const {
    if (mLapData.empty())
        return 0;
    double sum = 0;
    // For example, laps of 1.004 and 2.006 round to 1.00 and 2.01, giving an average of 1.505.
    for (double lap : mLapData)
        sum += r2(lap);
    return sum / double(mLapData.size());
}

std::optional<std::vector<std::int32_t>> CStopWatch::lapIndexesWithValue(double* value, bool slowest) const {
    if (mLapData.empty()) {
        if (value)
            *value = 0;
        return std::nullopt;
    }
    // The search starts beyond every lap and moves only on a strictly better one.
    double best = slowest ? std::numeric_limits<double>::lowest() : std::numeric_limits<double>::max();
    for (double lap : mLapData)
        if (slowest ? r2(lap) > best : r2(lap) < best)
            best = r2(lap);
    std::vector<std::int32_t> indexes;
    indexes.reserve(10);
    for (std::size_t i = 0; i < mLapData.size(); ++i)
        if (r2(mLapData[i]) == best)
            indexes.push_back(std::int32_t(i));
    if (value)
        *value = best;
    return indexes;
}

std::optional<std::vector<std::int32_t>> CStopWatch::lapMinIndexWithValue(double* value) const {
    return lapIndexesWithValue(value, false);
}

std::optional<std::vector<std::int32_t>> CStopWatch::lapMaxIndexWithValue(double* value) const {
    return lapIndexesWithValue(value, true);
}

double CStopWatch::lapMin() const {
    // Unlike lapMinIndexWithValue, this is unrounded, so the two can differ: 0.998 here, 1.00
    // there.
    return mLapData.empty() ? 0 : *std::min_element(mLapData.begin(), mLapData.end());
}

double CStopWatch::lapMax() const {
    return mLapData.empty() ? 0 : *std::max_element(mLapData.begin(), mLapData.end());
}

double CStopWatch::lapSpan() const {
    return std::fabs(lapMax() - lapMin());
}

double CStopWatch::truncateDouble(double value, std::int32_t decimals) {
    // Printing and reading back rounds to the nearest of the double's exact binary value, so
    // 62.495 (a hair below) gives 62.49, as the export has always shown it.
    char format[16];
    // Builds "%.2lf" for decimals 2; the clamp keeps the number within 0 to 17.
    std::snprintf(format, sizeof format, "%%.%dlf", std::clamp(decimals, 0, 17));
    // Room for the largest double's integer digits plus 17 decimals.
    char text[400];
    std::snprintf(text, sizeof text, format, value);
    return std::strtod(text, nullptr);
}

std::string CStopWatch::doubleToString(double seconds, const std::string& sep) {
    return ClockText::format(ClockText::roundedParts(seconds), sep, ".");
}

std::string CStopWatch::elapsedTimeByString() const {
    return doubleToString(elapsedSeconds(), " : ");
}

void CStopWatch::pollMethod() {
    if (!isRunning())
        return;
    // The clamp runs before elapsedSeconds is read, so a start found after now is pulled back
    // first.
    keepInstantsBehind();
    double e = elapsedSeconds();
    // The restart comes at 360000 s or more: start moves start and lap to now, keeps the lists,
    // and this tick reports 0.
    if (std::trunc(e / 3600) >= kRestartHours) {
        start();
        e = 0;
    }
    if (auto delegate = mDelegate.lock())
        delegate->stopWatch(*this, std::max(0.0, e));
}

void CStopWatch::preRelease() {
    // No pollMethod follows once the timer is stopped.
    reset();
    stopPollTimer();
}

// Saved sessions

void CStopWatch::encodeWithCoder(foundation::KeyedArchiver& coder) const {
    coder.encodeObject("startTime", TimeModelCoding::dateValue(mStartTime));
    coder.encodeInt32("state", mState);
    coder.encodeObject("pauseTime", TimeModelCoding::dateValue(mPauseTime));
    coder.encodeObject("splitData", TimeModelCoding::secondsValue(mSplitData));
    coder.encodeObject("lapData", TimeModelCoding::secondsValue(mLapData));
    coder.encodeObject("lastLap", TimeModelCoding::dateValue(mLastLap));
}

bool CStopWatch::initWithCoder(const foundation::KeyedArchive& coder) {
    using namespace TimeModelCoding;
    // Clearing first means that any rejection leaves the model stopped and empty.
    reset();
    // When the class name differs, nothing is decoded and every value takes its empty default.
    bool sound = coder.className == kClassName;
    auto startTime = sound ? decodeDate(coder.fields, "startTime", sound) : std::nullopt;
    auto state = sound ? decodeRunState(coder.fields, "state", sound) : kRunStateStopped;
    auto pauseTime = sound ? decodeDate(coder.fields, "pauseTime", sound) : std::nullopt;
    auto splits = sound ? decodeSeconds(coder.fields, "splitData", sound) : std::vector<double>{};
    auto laps = sound ? decodeSeconds(coder.fields, "lapData", sound) : std::vector<double>{};
    auto lastLap = sound ? decodeDate(coder.fields, "lastLap", sound) : std::nullopt;
    // A running or paused clock counts from its instants; without them the file is not one we wrote.
    if (state != kRunStateStopped && (!startTime || !lastLap))
        sound = false;
    // A paused model reports pause minus start, so it cannot stand without a pause instant.
    if (state == kRunStatePaused && !pauseTime)
        sound = false;
    // Fields are taken only when every test passed. The clamp then pulls a saved start or lap that
    // lies after now, or after the pause, back to that reference.
    if (sound) {
        mStartTime = startTime;
        mState = state;
        mPauseTime = pauseTime;
        mSplitData = std::move(splits);
        mLapData = std::move(laps);
        mLastLap = lastLap;
        keepInstantsBehind();
        startPollTimer();
    }
    return sound;
}

std::string CStopWatch::sessionPath() {
    return foundation::Paths::documents() + "/" + kFileStem + "." + kFileExtension;
}

void CStopWatch::saveLastSession() {
    // After pause and resume, a running model still holds its old pause instant. Saved that way,
    // the one resume sent to the restored model would shift start and lap by all the time since
    // that pause. This also clears it on the live model.
    if (!isPaused())
        mPauseTime.reset();
    // Named with the class name that initWithCoder requires.
    foundation::KeyedArchiver coder(kClassName);
    encodeWithCoder(coder);
    coder.writeToFile(sessionPath());
}

std::shared_ptr<CStopWatch> CStopWatch::loadLastSession() {
    return TimeModelCoding::loadModel<CStopWatch>(sessionPath(), "stopwatch");
}
