#pragma once
// The model of one timer of the timers tool: a duration, a start instant, a run state and a count
// direction. Like the stopwatch it measures differences of wall-clock instants read from the run
// loop's clock, so a timer keeps running while its row is hidden and across the application's end.
// A 0.01 s poll reports the time left (counting down) or run (counting up) to the delegate and
// finishes the timer when the duration has passed.

#include "tools/time/PolledTimeModel.h"

#include "platform/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace foundation {
class KeyedArchiver;
struct KeyedArchive;
} // namespace foundation

class CTimeData;
class CTimerDelegate;

class CTimer : public PolledTimeModel {
public:
    // Counting down, duration 0, stopped; the poll timer runs from now on.
    static std::shared_ptr<CTimer> create();
    // A model read back from a saved archive, or nullptr when the archive is not a sound timer.
    static std::shared_ptr<CTimer> createWithCoder(const foundation::KeyedArchive& coder);

    void init();
    bool initWithCoder(const foundation::KeyedArchive& coder);
    void encodeWithCoder(foundation::KeyedArchiver& coder) const;

    // The rows pass their tag, 4000 plus the row's index.
    static std::string sessionPathWithID(std::int32_t identifier);
    // Clears pauseTime unless paused, then replaces the saved file; a failed write keeps the old one.
    void saveLastSessionWithID(std::int32_t identifier);
    // nullptr when there is no file, or one that cannot be read as a timer.
    static std::shared_ptr<CTimer> loadLastSessionWithID(std::int32_t identifier);

    double timeInterval() const { return mTimeInterval; }
    void setTimeInterval(double seconds) { mTimeInterval = seconds; }
    void setTimeData(const CTimeData& data);
    bool isCountdownMode() const { return mIsCountdown; }
    void setCountdownMode(bool countdown) { mIsCountdown = countdown; }
    const std::optional<foundation::Date>& startTime() const { return mStartTime; }
    const std::optional<foundation::Date>& pauseTime() const { return mPauseTime; }
    std::shared_ptr<CTimerDelegate> delegate() const { return mDelegate.lock(); }
    // Held weakly; nullptr detaches. A timer without a delegate neither reports nor finishes,
    // though its time keeps passing.
    void setDelegate(const std::shared_ptr<CTimerDelegate>& delegate) { mDelegate = delegate; }

    // The row sends these only in the matching state; they do not test it themselves.
    void start();
    void pause();
    void resume();
    void stop();
    // Also sets the duration to 0: set it again before starting.
    void reset();

    // now - startTime.
    double elapsedSeconds() const;
    // timeInterval - elapsedSeconds, not clamped.
    double remainedSeconds() const;
    // Paused: the values at the pause; otherwise 0.
    double lastElapsedSeconds() const;
    double lastRemainedSeconds() const;

    // "HH : MM : SS hh", hundredths cut; negative times read as zero.
    static std::string doubleToString(double seconds);
    // elapsedSeconds as "HH : MM : SS.hh".
    std::string elapsedTimeByString() const;

    void pollMethod() override;
    void preRelease();

private:
    CTimer() = default;
    // The start never lies after the instant it is counted to: the pause, or now (see keepBehind).
    void keepStartBehind();

    double mTimeInterval = 0;
    std::optional<foundation::Date> mStartTime;
    std::weak_ptr<CTimerDelegate> mDelegate;
    std::optional<foundation::Date> mPauseTime;
    bool mIsCountdown = true;
};
