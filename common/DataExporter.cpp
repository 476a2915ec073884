/*
 * Writes and packs a tool's log for mail. The constructors fix the entry and archive names, and
 * csvPath and archivePath place the files in the temporary folder unless a source path was given.
 * exportArchive reads the log whole, writes a one-entry zip into a unique file beside the archive,
 * renames it into place and reads it back as the attachment. exportCsvText first writes the text
 * through writeCsv. formatRow and formatNumber build the log's lines.
 */
#include "common/DataExporter.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <minizip/ioapi.h>
#include <minizip/zip.h>
#include <unistd.h>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"

namespace {

constexpr char kArchiveMimeType[] = "application/zip";

// minizip opens its file by name; it is handed the descriptor of the temporary file instead, so no
// name is opened (or followed, were it a link) a second time.
voidpf ZCALLBACK openDescriptor(voidpf opaque, const void*, int) {
    // minizip closes what it opens, so it gets a duplicate descriptor. Its fclose then closes the
    // copy and leaves the temporary file's own descriptor open for the commit.
    int fd = ::dup(*static_cast<int*>(opaque));
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    // No FILE owns the duplicate here, so it is closed directly.
    if (!file)
        ::close(fd);
    return file;
}

// Writes the archive of one entry into the file; minizip reports each step.
bool writeZip(foundation::AtomicFile& file, const std::string& entryName, const foundation::Data& bytes,
              double wallTime, std::string& error) {
    const std::string& path = file.temporaryPath();
    int fd = file.fd();
    zlib_filefunc64_def io;
    fill_fopen64_filefunc(&io);
    io.zopen64_file = openDescriptor;
    io.opaque = &fd;
    // The path only reaches openDescriptor, which ignores it and uses the descriptor in opaque.
    zipFile zip = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &io);
    if (!zip) {
        error = "cannot create the archive " + path;
        return false;
    }
    zip_fileinfo info{};
    std::time_t seconds = std::time_t(wallTime);
    std::tm local{};
    localtime_r(&seconds, &local);
    // minizip counts months from 0, as struct tm does, and wants the full year, so 1900 is added.
    info.tmz_date = {uInt(local.tm_sec),  uInt(local.tm_min), uInt(local.tm_hour),
                     uInt(local.tm_mday), uInt(local.tm_mon), uInt(local.tm_year + 1900)};
    int status = zipOpenNewFileInZip(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, Z_DEFAULT_COMPRESSION);
    // An empty log gives an empty entry, with nothing written into it.
    if (status == ZIP_OK && !bytes.empty())
        status = zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size()));
    if (status == ZIP_OK)
        status = zipCloseFileInZip(zip);
    // The archive is closed even after an earlier failure, and the message reports the first
    // status that failed.
    int closed = zipClose(zip, nullptr);
    if (status != ZIP_OK || closed != ZIP_OK) {
        error = "cannot add " + entryName + " to the archive " + path + " (minizip error " +
                std::to_string(status != ZIP_OK ? status : closed) + ")";
        return false;
    }
    return true;
}

} // namespace

DataExporter::DataExporter(const std::string& baseName)
    : mCsvFileName(baseName + "Data.csv"), mArchiveFileName(baseName + "Data.zip") {}

DataExporter::DataExporter(const std::string& sourcePath, const std::string& archiveFileName)
    : mCsvFileName(sourcePath.substr(sourcePath.rfind('/') + 1)), mArchiveFileName(archiveFileName),
      mSourcePath(sourcePath) {}

std::string DataExporter::csvPath() const {
    if (!mSourcePath.empty())
        return mSourcePath;
    return foundation::joinPath(foundation::Paths::temporary(), mCsvFileName);
}

std::string DataExporter::archivePath() const {
    // The archive lies in the temporary folder even when the packed file does not.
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
    // The archive is built under a new, unique name beside the old one (never through a link
    // planted there) and renamed over it only when complete.
    const std::string archive = archivePath();
    foundation::AtomicFile pending(archive, 0600);
    if (!pending.open()) {
        error = "cannot create a file beside " + archive + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // The entry is dated with the main run loop's wall-clock time at packing.
    const double now = foundation::RunLoop::main().clock().wallTime();
    if (!writeZip(pending, mCsvFileName, *bytes, now, error))
        return std::nullopt;
    if (!pending.commit()) {
        error = "cannot replace " + archive + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // The archive is read back after the rename, so the attachment carries the bytes that now sit
    // under the final name.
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
    // Built on the first call and shared by every later one.
    static const foundation::DateFormatter kStamp("yyyy:MM:dd,HH:mm:ss.SSS");
    std::string row = kStamp.format(wallTime);
    // Values {1.5, -2} give "<date>,<time>,1.500000,-2.000000" followed by a line feed.
    for (double value : values)
        row += "," + formatNumber(value);
    row += '\n';
    return row;
}

std::string DataExporter::formatNumber(double value) {
    char buffer[64];
    // Fixed notation with six decimals: 0.1 gives "0.100000" and -3 gives "-3.000000".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    // A magnitude too large for the buffer (beyond 1e50) is written in scientific notation.
    if (result.ec != std::errc())
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
    return std::string(buffer, result.ptr);
}
