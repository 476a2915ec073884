/*
 * Keeps at most kMaxDataRows data rows in a deque, and writes them after the sampler's header.
 */
#include "tools/seismometer/SeismometerDataLog.h"

#include "tools/seismometer/SeismometerSampler.h"

void SeismometerDataLog::appendRow(std::string row) {
    // The oldest row is dropped first, so the count never passes the limit.
    if (mRows.size() >= kMaxDataRows)
        mRows.pop_front();
    mRows.push_back(std::move(row));
}

std::string SeismometerDataLog::csvText() const {
    std::string text = SeismometerSampler::headerRow();
    // Rows are joined with no separator added.
    for (const auto& row : mRows)
        text += row;
    return text;
}
