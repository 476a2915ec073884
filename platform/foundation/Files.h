#pragma once
// The application's folders and whole-file reads and writes.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace foundation {

// Folders under $METROVA_HOME (default $XDG_DATA_HOME/metrova, else ~/.local/share/metrova, where
// ~ is $HOME or the user's home folder from the password database, never a shared folder such as
// /tmp). Each is created on first use; tmp is private to the user (0700).
namespace Paths {
// Empty when the user has no home folder at all.
std::string home();
// The user's own home folder ("~"): $HOME, else the password database's; empty when there is none.
std::string userHome();
std::string documents();
std::string library();
std::string temporary();
// Makes sure tmp is a real folder of this user with mode 0700: creates it so, tightens a looser mode
// of a folder of ours, and refuses (false, with the reason in error) a link, a file, or a folder
// of another user, which is never used or changed. Checked at start.
bool checkPrivateTemporary(std::string& error);
std::string outbox();
// The bundle: $METROVA_BUNDLE, else the folder "bundle" beside the executable.
std::string bundle();
std::string bundleResource(const std::string& relative);
// Tests and the headless runner point the folders elsewhere; an empty value restores the default.
void setHomeOverride(const std::string& path);
void setBundleOverride(const std::string& path);
} // namespace Paths

// Why a whole-file read failed. Only Missing means there was nothing there to lose.
struct ReadFailure {
    enum class Kind { Missing, NotAFile, TooLarge, Unreadable, Malformed };
    Kind kind = Kind::Unreadable;
    // A phrase for messages, to follow the file's name: "is a directory", "is larger than 1 MB".
    std::string reason;
};

constexpr std::size_t kNoSizeLimit = static_cast<std::size_t>(-1);

// Reads a whole regular file of at most maxBytes. The file is opened without blocking and checked
// before it is read, so a FIFO, a device or a directory at the path is refused instead of hanging
// or filling memory.
std::optional<Data> readFile(const std::string& path, std::size_t maxBytes = kNoSizeLimit,
                             ReadFailure* failure = nullptr);
std::optional<std::string> readTextFile(const std::string& path, std::size_t maxBytes = kNoSizeLimit,
                                        ReadFailure* failure = nullptr);
// A file written whole under a temporary name beside its final one, then renamed into place. The
// temporary name (".<name>.tmp-" and eight random letters) is created exclusively and never through
// a symbolic link (O_CREAT | O_EXCL | O_NOFOLLOW), and the file stays locked while it is written, so
// that removeAbandonedTemporaryFiles can tell one left by a killed process from one in progress.
class AtomicFile {
public:
    explicit AtomicFile(std::string path, unsigned mode = 0644);
    // Removes the temporary file unless it was committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false with errno set.
    bool open();
    int fd() const { return mFd; }
    const std::string& temporaryPath() const { return mTemporary; }
    bool write(const std::uint8_t* bytes, std::size_t count);
    // Flushes the file to disk and renames it over the final path. With replace false an existing
    // file of that name is kept and the commit fails with errno EEXIST (the file may then be
    // committed under another name). False with errno set.
    bool commit() { return commitTo(mPath, true); }
    bool commitTo(const std::string& path, bool replace);

private:
    std::string mPath;
    unsigned mMode;
    std::string mTemporary;
    int mFd = -1;
    bool mCommitted = false;
};

// Removes the temporary files of AtomicFile that a killed process left in the folder: only those
// of this user that nobody holds locked. Returns how many were removed.
int removeAbandonedTemporaryFiles(const std::string& folder);

// Writes through an AtomicFile: the old file stays whole when the write fails.
bool writeFileAtomically(const std::string& path, const Data& bytes);
bool writeFileAtomically(const std::string& path, const std::string& text);
bool fileExists(const std::string& path);
// "256 MB", "64 KB", "100 bytes": a size limit for messages.
std::string describeSize(std::size_t bytes);
// The names of the entries of a folder, sorted; empty when it cannot be read.
std::vector<std::string> listFolder(const std::string& path);
// Moves a file that could not be read out of the way, to "<name>.unreadable-<yyyyMMdd-HHmmss>"
// beside it ("-2", "-3"... when that name is taken), so that nothing written later replaces it.
// Returns the new path, or nothing with the reason in error.
std::optional<std::string> moveAside(const std::string& path, double wallTime, std::string& error);
bool createFolder(const std::string& path, unsigned mode = 0755);
bool removeFile(const std::string& path);
std::string joinPath(const std::string& folder, const std::string& name);
// A single file name that stays inside its folder ("a.txt"), not a path or "..".
bool isPlainFileName(const std::string& name);

} // namespace foundation
