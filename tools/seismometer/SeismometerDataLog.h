#pragma once
// The seismometer's log of raw samples: a header row, then one row per sample taken with some axis on,
// oldest first. The screen appends to it; the export writes it out.

#include <cstddef>
#include <deque>
#include <string>

class SeismometerDataLog {
public:
    // Data rows kept (about an hour at the highest rate); at the limit the oldest makes room.
    static constexpr std::size_t kMaxDataRows = 360000;

    void appendRow(std::string row);
    // Back to the header alone.
    void initDataFiles() { mRows.clear(); }
    std::size_t rowCount() const { return mRows.size(); }
    // The header and the rows: the text of the exported file.
    std::string csvText() const;

private:
    std::deque<std::string> mRows;
};
