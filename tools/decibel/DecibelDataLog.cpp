#include "tools/decibel/DecibelDataLog.h"

#include "platform/foundation/Localization.h"
#include "common/DataExporter.h"

void DecibelDataLog::setRecordDataEnabled(bool enabled) {
    if (!enabled)
        mDecibelData.reset();
    else if (!mDecibelData)
        mDecibelData.emplace();
}

void DecibelDataLog::recordValue(double wallTime, double level, double peak) {
    if (!mDecibelData)
        return;
    Rows& rows = *mDecibelData;
    if (rows.empty())
        rows.push_back(headerRow());
    else if (rows.size() > kMaxDataRows)
        rows.erase(rows.begin() + 1);
    rows.push_back(DataExporter::formatRow(wallTime, {level, peak}));
}

void DecibelDataLog::removeAllRows() {
    if (mDecibelData)
        mDecibelData->clear();
}

std::string DecibelDataLog::csvText() const {
    std::string text;
    if (!mDecibelData)
        return text;
    std::size_t size = 0;
    for (const std::string& row : *mDecibelData)
        size += row.size();
    text.reserve(size);
    for (const std::string& row : *mDecibelData)
        text += row;
    return text;
}

std::string DecibelDataLog::headerRow() {
    return foundation::localizedString("Date,Time,Level,Peak\n");
}
