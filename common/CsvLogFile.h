#pragma once
// The log file of a tool that appends its readings as they come (the magnetometer, the seismometer):
// "<baseName>Data.csv" in the private temporary folder, a header line and then one line per reading.
// A reset starts it afresh; a row is only ever added to a log that exists, so a log the system
// cleared away is not brought back half-made.

#include <string>

class CsvLogFile {
public:
    explicit CsvLogFile(const std::string& baseName);

    // Deletes the log and its archive (a missing file is no error) and writes the header line alone,
    // atomically, into the private temporary folder (made when missing). False when the header could
    // not be written.
    bool initDataFiles(const std::string& headerLine) const;
    // Adds the row at the end of the log; false, and no file made, when the log does not exist.
    bool appendRow(const std::string& row) const;

    // In the temporary folder of the home in force at the call.
    std::string csvPath() const;
    std::string archivePath() const;

private:
    std::string mBaseName;
};
