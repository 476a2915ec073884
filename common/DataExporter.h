#pragma once
// The e-mail export shared by the tools that log readings: their comma-separated file in the private
// temporary folder (or another file of theirs), packed as the only entry of a zip archive in that
// folder that travels as a mail attachment.

#include <initializer_list>
#include <optional>
#include <string>

#include "platform/services/MailMessage.h"

class DataExporter {
public:
    // baseName is the tool's export name ("Decibel", "Seismometer", "Teslameter"); its files are
    // "<baseName>Data.csv" and "<baseName>Data.zip".
    explicit DataExporter(const std::string& baseName);
    // Packs the file at sourcePath, wherever it lies, under the entry name of its own file name; the
    // archive is archiveFileName in the private temporary folder.
    DataExporter(const std::string& sourcePath, const std::string& archiveFileName);

    // The file name inside the archive.
    const std::string& csvFileName() const { return mCsvFileName; }
    // The attachment's file name.
    const std::string& archiveFileName() const { return mArchiveFileName; }
    // The file that is packed.
    std::string csvPath() const;
    std::string archivePath() const;

    // Replaces the comma-separated file whole, in UTF-8.
    bool writeCsv(const std::string& text, std::string& error) const;
    // Packs the comma-separated file into the archive, replacing the archive whole, and returns the
    // archive as an attachment; nothing, with the reason in error, when either step fails.
    std::optional<services::MailAttachment> exportArchive(std::string& error) const;
    // writeCsv, then exportArchive: the export of a tool that keeps its log in memory.
    std::optional<services::MailAttachment> exportCsvText(const std::string& text, std::string& error) const;

    // One row of a log: date "yyyy:MM:dd" and time "HH:mm:ss.SSS" (local time) as two fields, then
    // the values with six decimals, then a line feed.
    static std::string formatRow(double wallTime, std::initializer_list<double> values);
    // Six decimals with "." as the decimal mark, whatever the user's locale.
    static std::string formatNumber(double value);

private:
    std::string mCsvFileName;
    std::string mArchiveFileName;
    // Set when the packed file is not a log of the temporary folder.
    std::string mSourcePath;
};
