/*
 * Keeps each logged tick as three numbers in a bounded queue and writes its text row only when the
 * rows are read, so that row i + 1, after the header, always belongs to reading i.
 */
#include "tools/decibel/DecibelDataLog.h"

#include "platform/foundation/Localization.h"
#include "common/DataExporter.h"

void DecibelDataLog::setRecordDataEnabled(bool enabled) {
    if (!enabled)
        removeAllRows();
    mEnabled = enabled;
}

void DecibelDataLog::recordValue(double wallTime, double level, double peak) {
    if (!mEnabled)
        return;
    if (mReadings.size() >= kMaxDataRows) {
        // Dropping the oldest reading and the row at index 1 together keeps that pairing; a row
        // not yet written has nothing to drop.
        mReadings.pop_front();
        // The oldest data row, when it was written.
        if (mRows.size() > 1)
            mRows.erase(mRows.begin() + 1);
    }
    mReadings.push_back({wallTime, level, peak});
}

const DecibelDataLog::Rows* DecibelDataLog::decibelData() const {
    if (!mEnabled)
        return nullptr;
    if (mReadings.empty())
        return &mRows;
    if (mRows.empty())
        mRows.push_back(headerRow());
    // The data rows already written number mRows.size() - 1: with the header, two rows and five
    // readings, i runs from 2 to 4 and writes three rows.
    for (std::size_t i = mRows.size() - 1; i < mReadings.size(); ++i)
        mRows.push_back(DataExporter::formatRow(mReadings[i].wallTime, {mReadings[i].level, mReadings[i].peak}));
    return &mRows;
}

void DecibelDataLog::removeAllRows() {
    mReadings.clear();
    mRows.clear();
}

std::string DecibelDataLog::csvText() const {
    std::string text;
    const Rows* rows = decibelData();
    if (!rows)
        return text;
    std::size_t size = 0;
    for (const std::string& row : *rows)
        size += row.size();
    text.reserve(size);
    for (const std::string& row : *rows)
        text += row;
    return text;
}

std::string DecibelDataLog::headerRow() {
    return foundation::localizedString("Date,Time,Level,Peak\n");
}
