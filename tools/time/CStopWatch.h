#pragma once
// The model behind the stopwatch tool. It measures time as differences of wall-clock instants read
// from the run loop's clock, never by counting ticks, so it stays exact while its screen is hidden
// and across the application's end (the model is saved to a file of its own and read back). It keeps
// the start of the current lap, splits (the total at the moment of each split) and laps (the time
// since the previous lap); a pause is taken out by moving the stored instants forward by its length.
// A 0.01 s poll reports the running total to the delegate and restarts the clock at 100 hours.

#include "tools/time/PolledTimeModel.h"

#include "platform/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace foundation {
class KeyedArchiver;
struct KeyedArchive;
} // namespace foundation

class CStopWatchDelegate;

class CStopWatch : public PolledTimeModel {
public:
    // Stopped, no instants, no laps or splits; the poll timer runs from now on.
    static std::shared_ptr<CStopWatch> create();
    // A model read back from a saved archive, or nullptr when the archive is not a sound stopwatch.
    static std::shared_ptr<CStopWatch> createWithCoder(const foundation::KeyedArchive& coder);

    void init();
    // Reads every key; false (and the model left stopped and empty) when a value is of the wrong
    // kind or out of range.
    bool initWithCoder(const foundation::KeyedArchive& coder);
    void encodeWithCoder(foundation::KeyedArchiver& coder) const;

    // The saved session: written whatever the setting, read only when the user keeps sessions.
    static std::string sessionPath();
    // Clears pauseTime unless paused, then replaces the saved file; a failed write keeps the old one.
    void saveLastSession();
    // nullptr when there is no file, or one that cannot be read as a stopwatch.
    static std::shared_ptr<CStopWatch> loadLastSession();

    const std::optional<foundation::Date>& startTime() const { return mStartTime; }
    const std::optional<foundation::Date>& pauseTime() const { return mPauseTime; }
    const std::optional<foundation::Date>& lastLapTime() const { return mLastLap; }
    std::shared_ptr<CStopWatchDelegate> delegate() const { return mDelegate.lock(); }
    // Held weakly; nullptr detaches.
    void setDelegate(const std::shared_ptr<CStopWatchDelegate>& delegate) { mDelegate = delegate; }

    // The screen sends start only while stopped, pause only while running and resume while paused
    // (or once to a restored running model); these do not test the state themselves.
    void start();
    void pause();
    void resume();
    void stop();
    void reset();

    // now - startTime.
    double elapsedSeconds() const;
    // Paused: pauseTime - startTime; otherwise 0.
    double lastElapsedSeconds() const;
    // now - start of the current lap.
    double getLapSeconds() const;
    // Paused: pauseTime - start of the current lap; otherwise 0.
    double getLastLapSeconds() const;

    // Only while running.
    void split();
    void lap();

    // 0 for an index out of range.
    double getSplitAtIndex(std::int32_t index) const;
    double getLapAtIndex(std::int32_t index) const;
    // 0 for an empty list.
    double getLastSplit() const;
    double getLastLap() const;
    std::int32_t getSplitCount() const { return std::int32_t(mSplitData.size()); }
    std::int32_t getLapCount() const { return std::int32_t(mLapData.size()); }
    const std::vector<double>& getSplitData() const { return mSplitData; }
    const std::vector<double>& getLapData() const { return mLapData; }

    // Lap statistics of the export. Laps are compared as shown, rounded to hundredths; every tie is
    // listed, indexes ascending. With no laps the value written is 0 and no list is returned.
    double lapAverage() const;
    std::optional<std::vector<std::int32_t>> lapMinIndexWithValue(double* value) const;
    std::optional<std::vector<std::int32_t>> lapMaxIndexWithValue(double* value) const;
    // Raw laps, 0 with none.
    double lapMin() const;
    double lapMax() const;
    double lapSpan() const;

    // The value printed with that many decimals and read back.
    static double truncateDouble(double value, std::int32_t decimals);
    // "HH<sep>MM<sep>SS.hh", hundredths rounded and carried; negative times read as zero.
    static std::string doubleToString(double seconds, const std::string& sep);
    // elapsedSeconds as "HH : MM : SS.hh".
    std::string elapsedTimeByString() const;

    void pollMethod() override;
    // reset, then the poll timer stops; sent before the owner lets the model go.
    void preRelease();

private:
    CStopWatch() = default;
    std::optional<std::vector<std::int32_t>> lapIndexesWithValue(double* value, bool slowest) const;
    // The start and the current lap never lie after the instant they are counted to: the pause, or
    // now (see keepBehind).
    void keepInstantsBehind();

    std::optional<foundation::Date> mStartTime;
    std::weak_ptr<CStopWatchDelegate> mDelegate;
    std::optional<foundation::Date> mPauseTime;
    std::vector<double> mSplitData;
    std::vector<double> mLapData;
    std::optional<foundation::Date> mLastLap;
};
