/*
 * Exports a tool's data as a mail attachment. The CSV text is written to the temporary folder as
 * <base>Data.csv, then deflated into a one-entry <base>Data.zip, which is read back and returned.
 * exportCsvText runs both steps in order, while exportArchive alone zips whatever CSV is already
 * there. Every failure returns false or nothing and sets error.
 */
#include "sources/Common/DataExporter.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <minizip/zip.h>
#include <unistd.h>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"

namespace {

constexpr char kArchiveMimeType[] = "application/zip";

// Writes the archive of one entry at path; minizip reports each step.
bool writeZip(const std::string& path, const std::string& entryName, const foundation::Data& bytes,
              double wallTime, std::string& error) {
    // APPEND_STATUS_CREATE starts a new archive at path instead of adding to an existing one.
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) {
        error = "cannot create the archive " + path;
        return false;
    }
    zip_fileinfo info{};
    std::time_t seconds = std::time_t(wallTime);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The month stays 0-based as in std::tm; only the year is made a full year by adding 1900.
    info.tmz_date = {uInt(local.tm_sec),  uInt(local.tm_min), uInt(local.tm_hour),
                     uInt(local.tm_mday), uInt(local.tm_mon), uInt(local.tm_year + 1900)};
    int status = zipOpenNewFileInZip(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, Z_DEFAULT_COMPRESSION);
    // Empty data still gives an entry, with nothing written into it.
    if (status == ZIP_OK && !bytes.empty())
        status = zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size()));
    if (status == ZIP_OK)
        status = zipCloseFileInZip(zip);
    // The archive is closed even after a failed step. The error reports the first failing step's
    // status, or else the close's status.
    int closed = zipClose(zip, nullptr);
    if (status != ZIP_OK || closed != ZIP_OK) {
        error = "cannot add " + entryName + " to the archive " + path + " (minizip error " +
                std::to_string(status != ZIP_OK ? status : closed) + ")";
        return false;
    }
    return true;
}

bool flushToDisk(const std::string& path) {
    // Opened only to fsync the archive before the rename makes it visible. Success needs both
    // fsync and close to succeed.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

} // namespace

// With base name "Level", the files are "LevelData.csv" and "LevelData.zip".
DataExporter::DataExporter(const std::string& baseName)
    : mCsvFileName(baseName + "Data.csv"), mArchiveFileName(baseName + "Data.zip") {}

std::string DataExporter::csvPath() const {
    return foundation::joinPath(foundation::Paths::temporary(), mCsvFileName);
}

std::string DataExporter::archivePath() const {
    return foundation::joinPath(foundation::Paths::temporary(), mArchiveFileName);
}

bool DataExporter::writeCsv(const std::string& text, std::string& error) const {
    const std::string path = csvPath();
    if (foundation::writeFileAtomically(path, text))
        return true;
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
}

std::optional<services::MailAttachment> DataExporter::exportArchive(std::string& error) const {
    const std::string csv = csvPath();
    auto bytes = foundation::readFile(csv);
    if (!bytes) {
        error = "cannot read " + csv;
        return std::nullopt;
    }
    // The archive is built beside the old one and renamed over it only when complete; the folder is
    // private to the user and exports run on the main thread, so a fixed name is enough.
    const std::string archive = archivePath();
    const std::string pending =
        foundation::joinPath(foundation::Paths::temporary(), "." + mArchiveFileName + ".part");
    const double now = foundation::RunLoop::main().clock().wallTime();
    bool written = writeZip(pending, mCsvFileName, *bytes, now, error);
    if (written && !(flushToDisk(pending) && ::rename(pending.c_str(), archive.c_str()) == 0)) {
        error = "cannot replace " + archive + ": " + std::strerror(errno);
        written = false;
    }
    if (!written) {
        // On any failure the partial file is removed, so no half-written archive stays in the
        // temporary folder.
        foundation::removeFile(pending);
        return std::nullopt;
    }
    // Read back from its final path, so the attachment holds the bytes now on disk.
    auto archiveBytes = foundation::readFile(archive);
    if (!archiveBytes) {
        error = "cannot read " + archive;
        return std::nullopt;
    }
    return services::MailAttachment{std::move(*archiveBytes), kArchiveMimeType, mArchiveFileName, archive};
}

std::optional<services::MailAttachment> DataExporter::exportCsvText(const std::string& text,
                                                                    std::string& error) const {
    if (!writeCsv(text, error))
        return std::nullopt;
    return exportArchive(error);
}

std::string DataExporter::formatRow(double wallTime, std::initializer_list<double> values) {
    // Built once. For example, formatRow(t, {1.5, -2}) gives the time stamp followed by
    // ",1.500000,-2.000000" and a newline.
    static const foundation::DateFormatter kStamp("yyyy:MM:dd,HH:mm:ss.SSS");
    std::string row = kStamp.format(wallTime);
    for (double value : values)
        row += "," + formatNumber(value);
    row += '\n';
    return row;
}

std::string DataExporter::formatNumber(double value) {
    char buffer[64];
    // Six decimals in fixed notation: 0.1 gives "0.100000".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    // A magnitude too large for the buffer (beyond 1e50) is written in scientific notation.
    if (result.ec != std::errc())
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
    // result.ptr marks the end of the written characters; to_chars adds no terminator.
    return std::string(buffer, result.ptr);
}
