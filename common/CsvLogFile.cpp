#include "common/CsvLogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/DataExporter.h"
#include "platform/foundation/Files.h"

CsvLogFile::CsvLogFile(const std::string& baseName) : mBaseName(baseName) {}

std::string CsvLogFile::csvPath() const {
    return DataExporter(mBaseName).csvPath();
}

std::string CsvLogFile::archivePath() const {
    return DataExporter(mBaseName).archivePath();
}

bool CsvLogFile::initDataFiles(const std::string& headerLine) const {
    std::string error;
    // A folder that is not ours (a link, another user's) is refused: nothing is written there.
    if (!foundation::Paths::checkPrivateTemporary(error))
        return false;
    foundation::removeFile(csvPath());
    foundation::removeFile(archivePath());
    return foundation::writeFileAtomically(csvPath(), headerLine);
}

bool CsvLogFile::appendRow(const std::string& row) const {
    // No O_CREAT: a log that vanished stays gone until the next reset. A link planted in its place
    // is not followed.
    const int fd = ::open(csvPath().c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const char* bytes = row.data();
    std::size_t left = ok ? row.size() : 0;
    while (left > 0) {
        const ssize_t written = ::write(fd, bytes, left);
        if (written < 0) {
            ok = false;
            break;
        }
        bytes += written;
        left -= std::size_t(written);
    }
    return ::close(fd) == 0 && ok;
}
