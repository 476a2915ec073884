#pragma once
// The meter's log of readings while logging is on: a header row, then one row per logged tick of the
// level engine (date, time, level, peak), oldest first. The engine owns it; the export writes it out.
// A tick keeps its three numbers only; the rows' text is written when someone reads them.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

class DecibelDataLog {
public:
    using Rows = std::deque<std::string>;

    // Data rows kept; at the limit the oldest data row makes room, the header stays.
    static constexpr std::size_t kMaxDataRows = 20000;

    // On: an empty log if there was none. Off: the log is dropped.
    void setRecordDataEnabled(bool enabled);
    bool isRecordDataEnabled() const { return mEnabled; }

    // Appends a row stamped with wallTime (seconds since 1970); the header comes first into an empty
    // log. Does nothing while logging is off.
    void recordValue(double wallTime, double level, double peak);

    // The rows, each ending in a line feed; nothing while logging is off.
    const Rows* decibelData() const;
    // Empties the log, header included.
    void removeAllRows();
    // The rows joined: the text of the exported file (empty while logging is off).
    std::string csvText() const;

    static std::string headerRow();

private:
    struct Reading {
        double wallTime, level, peak;
    };
    // Whether logging is on, and the readings logged.
    bool mEnabled = false;
    std::deque<Reading> mReadings;
    // The header and the rows of the readings read so far, written once each.
    mutable Rows mRows;
};
