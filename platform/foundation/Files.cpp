/*
 * Finds the application's folders (home, bundle, private temporary) from overrides, environment
 * variables and the password database. It reads files under a size limit and writes files
 * atomically. AtomicFile writes into a hidden, locked, randomly named temporary beside the target
 * and renames it into place on commit, so the calls must come in the order open, write, commit.
 * removeAbandonedTemporaryFiles later deletes such temporaries whose lock can be taken, which
 * means their writer has gone.
 */
#include "platform/foundation/Files.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <mutex>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation {

namespace {

// Guards both overrides, which the setters may change while home() or bundle() read them.
std::mutex gPathsMutex;
std::string gHomeOverride;
std::string gBundleOverride;

// An unset variable and an empty one both give the fallback.
std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

// Creates each prefix that ends before a slash in turn and treats EEXIST as success. Only the last
// component gets mode; the ones before it get 0755. For "/a/b" it makes "/a" with 0755, then
// "/a/b" with mode. The final stat makes the result true only if the whole path is a folder.
bool makeTree(const std::string& path, unsigned mode) {
    if (path.empty())
        return false;
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty())
            continue;
        if (::mkdir(partial.c_str(), pos == std::string::npos ? mode : 0755) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The path is returned whether or not it could be created. With an empty home it is the bare
// relative name.
std::string subfolder(const char* name, unsigned mode) {
    std::string path = joinPath(Paths::home(), name);
    makeTree(path, mode);
    return path;
}

// The home folder of the user running the application, from the password database.
std::string passwordDatabaseHome() {
    // sysconf can report no fixed size (-1), and 16384 bytes is used then. Any lookup failure
    // gives "".
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(std::size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir || !*found->pw_dir)
        return "";
    return found->pw_dir;
}

constexpr char kTemporaryMarker[] = ".tmp-";
constexpr std::size_t kRandomLetters = 8;

// Accepts names in the form AtomicFile::open makes: a leading dot, at least one more character,
// ".tmp-", then eight letters or digits. The shortest is 15 characters, for example ".x.tmp-"
// followed by eight letters.
bool isAtomicTemporaryName(const std::string& name) {
    // The min keeps the offset from wrapping below zero for short names. The length check just
    // after rejects those names anyway.
    const std::size_t marker =
        name.size() - std::min(name.size(), kRandomLetters + sizeof kTemporaryMarker - 1);
    if (name.size() < 2 + kRandomLetters + sizeof kTemporaryMarker - 1 || name[0] != '.' ||
        name.compare(marker, sizeof kTemporaryMarker - 1, kTemporaryMarker) != 0)
        return false;
    return std::all_of(name.end() - kRandomLetters, name.end(),
                       [](char c) { return std::isalnum((unsigned char)c); });
}

// Each random byte picks one of 62 letters and digits, modulo 62. If getrandom fails or returns
// short, a sequence seeded by the pid and a counter fills the bytes instead.
std::string randomLetters() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uint8_t random[kRandomLetters];
    if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) {
        // Uniqueness, not secrecy, is what matters: O_EXCL refuses a name that exists.
        static std::atomic<unsigned> counter{0};
        unsigned v = unsigned(::getpid()) * 2654435761u + counter++;
        for (auto& r : random)
            r = std::uint8_t(v = v * 1103515245u + 12345u);
    }
    std::string out;
    for (auto r : random)
        out += kLetters[r % (sizeof kLetters - 1)];
    return out;
}

// readlink does not end the string with a zero, so one byte is kept free for it. A link that
// cannot be read, or one with no slash, gives ".".
std::string executableFolder() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    buf[n] = 0;
    std::string p(buf);
    auto slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

} // namespace

// Uses a unit only for exact multiples: 2048 gives "2 KB", but 1536 gives "1536 bytes".
std::string describeSize(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

// The order is: the override, METROVA_HOME, $XDG_DATA_HOME/metrova, then <user
// home>/.local/share/metrova. It gives "" when no user home can be found.
std::string Paths::home() {
    {
        std::lock_guard lock(gPathsMutex);
        if (!gHomeOverride.empty())
            return gHomeOverride;
    }
    if (const char* h = std::getenv("METROVA_HOME"); h && *h)
        return h;
    std::string data = envOr("XDG_DATA_HOME", "");
    if (data.empty()) {
        const std::string user = userHome();
        if (user.empty())
            return "";
        data = joinPath(user, ".local/share");
    }
    return joinPath(data, "metrova");
}

// HOME wins. The password database is asked only when HOME is unset or empty.
std::string Paths::userHome() {
    std::string user = envOr("HOME", "");
    return user.empty() ? passwordDatabaseHome() : user;
}

// Each call creates the folder if needed and returns its path.
std::string Paths::documents() {
    return subfolder("Documents", 0755);
}
std::string Paths::library() {
    return subfolder("Library", 0755);
}
std::string Paths::outbox() {
    return subfolder("Outbox", 0755);
}

// A check that fails is logged, and the path is still returned.
std::string Paths::temporary() {
    std::string error;
    if (!checkPrivateTemporary(error))
        logError(error);
    return joinPath(home(), "tmp");
}

// Makes home/tmp with mode 0700. It is accepted only if it is a real folder owned by the effective
// user, and one that is open to group or others is narrowed to 0700. On false, error holds a
// message for the user.
bool Paths::checkPrivateTemporary(std::string& error) {
    const std::string root = home();
    if (root.empty()) {
        error = "there is no home folder: set METROVA_HOME or HOME";
        return false;
    }
    const std::string path = joinPath(root, "tmp");
    makeTree(root, 0755);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    // Judged through a descriptor of the folder itself, never through a link.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = path + " is not a folder (" + std::strerror(errno) + "); remove it, or set METROVA_HOME";
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && st.st_uid != ::geteuid()) {
        error = path + " belongs to another user (" + std::to_string(st.st_uid) +
                "); remove it, or set METROVA_HOME";
        ok = false;
    } else if (ok && (st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        error = "cannot make " + path + " private: " + std::strerror(errno);
        ok = false;
    }
    ::close(fd);
    return ok;
}

// The order is: the override, METROVA_BUNDLE, then "bundle" beside the executable.
std::string Paths::bundle() {
    {
        std::lock_guard lock(gPathsMutex);
        if (!gBundleOverride.empty())
            return gBundleOverride;
    }
    if (const char* b = std::getenv("METROVA_BUNDLE"); b && *b)
        return b;
    return joinPath(executableFolder(), "bundle");
}

std::string Paths::bundleResource(const std::string& relative) {
    return joinPath(bundle(), relative);
}

void Paths::setHomeOverride(const std::string& path) {
    std::lock_guard lock(gPathsMutex);
    gHomeOverride = path;
}

void Paths::setBundleOverride(const std::string& path) {
    std::lock_guard lock(gPathsMutex);
    gBundleOverride = path;
}

// Each failure fills *failure, when one is given, with a kind and a short reason. The size is
// checked from fstat before reading and again while reading, so at most maxBytes are returned.
std::optional<Data> readFile(const std::string& path, std::size_t maxBytes, ReadFailure* failure) {
    auto fail = [&](ReadFailure::Kind kind, std::string reason) -> std::optional<Data> {
        if (failure)
            *failure = {kind, std::move(reason)};
        return std::nullopt;
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return fail(ReadFailure::Kind::Missing, "does not exist");
        return fail(ReadFailure::Kind::Unreadable,
                    std::string("cannot be opened (") + std::strerror(error) + ")");
    }
    // Closes the descriptor on every return path below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(ReadFailure::Kind::Unreadable,
                    std::string("cannot be read (") + std::strerror(errno) + ")");
    if (S_ISDIR(st.st_mode))
        return fail(ReadFailure::Kind::NotAFile, "is a directory");
    // Devices, FIFOs and sockets are refused here, after O_NONBLOCK has let the open return.
    if (!S_ISREG(st.st_mode))
        return fail(ReadFailure::Kind::NotAFile, "is not a regular file");
    if (std::uint64_t(st.st_size) > maxBytes)
        return fail(ReadFailure::Kind::TooLarge, "is larger than " + describeSize(maxBytes));
    Data out;
    out.reserve(std::size_t(st.st_size));
    std::uint8_t buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(ReadFailure::Kind::Unreadable,
                        std::string("cannot be read (") + std::strerror(errno) + ")");
        if (n == 0)
            break;
        // The file may grow while it is read.
        if (out.size() + std::size_t(n) > maxBytes)
            return fail(ReadFailure::Kind::TooLarge, "is larger than " + describeSize(maxBytes));
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

// The bytes are copied into the string as they are, with no check of their encoding.
std::optional<std::string> readTextFile(const std::string& path, std::size_t maxBytes, ReadFailure* failure) {
    auto d = readFile(path, maxBytes, failure);
    if (!d)
        return std::nullopt;
    return std::string(d->begin(), d->end());
}

AtomicFile::AtomicFile(std::string path, unsigned mode) : mPath(std::move(path)), mMode(mode) {}

// Only an uncommitted temporary is unlinked. A successful commit has already closed it and set mFd
// to -1, so nothing happens then.
AtomicFile::~AtomicFile() {
    if (mFd >= 0) {
        if (!mCommitted)
            ::unlink(mTemporary.c_str());
        ::close(mFd);
    }
}

// The temporary goes in the target's own folder, so the rename on commit stays on one file system.
// O_EXCL with O_NOFOLLOW never reuses an existing name or follows a link. Up to 100 names are
// tried, then it fails with errno EEXIST. The file starts at 0600, and the final mode is applied
// on commit. A second call after success does nothing.
bool AtomicFile::open() {
    if (mFd >= 0)
        return true;
    auto slash = mPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : mPath.substr(0, slash);
    const std::string name = slash == std::string::npos ? mPath : mPath.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = joinPath(folder, "." + name + kTemporaryMarker + randomLetters());
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return false;
        // Nobody else can hold it yet; the lock tells a later start that this one is in progress.
        ::flock(fd, LOCK_EX | LOCK_NB);
        mFd = fd;
        mTemporary = std::move(candidate);
        return true;
    }
    errno = EEXIST;
    return false;
}

// Writing needs a successful open(). Short writes are continued and EINTR is retried. A zero or
// failed write returns false, and the destructor then removes the temporary.
bool AtomicFile::write(const std::uint8_t* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(mFd, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// The mode is set and the data is synced before the rename, so the final name never shows partial
// content. Fails when not open or already committed. With replace false, an existing target is
// refused. On any failure the temporary stays open and the destructor removes it.
bool AtomicFile::commitTo(const std::string& path, bool replace) {
    if (mFd < 0 || mCommitted || ::fchmod(mFd, mMode) != 0 || ::fsync(mFd) != 0)
        return false;
    int rc;
    if (replace) {
        rc = ::rename(mTemporary.c_str(), path.c_str());
    } else {
        rc = ::renameat2(AT_FDCWD, mTemporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
        // EINVAL from renameat2 is taken to mean that the file system lacks RENAME_NOREPLACE.
        if (rc != 0 && errno == EINVAL) {
            // A file system without the flag: link() also refuses an existing name.
            rc = ::link(mTemporary.c_str(), path.c_str());
            if (rc == 0)
                ::unlink(mTemporary.c_str());
        }
    }
    if (rc != 0)
        return false;
    mCommitted = true;
    // Closed (and unlocked) only once the file has its final name.
    ::close(mFd);
    mFd = -1;
    return true;
}

// Removes only AtomicFile-style names that are regular files of the effective user, whose lock can
// be taken, and whose name still leads to the same inode that was opened. Returns how many were
// removed. Closing the descriptor releases the lock that was taken.
int removeAbandonedTemporaryFiles(const std::string& folder) {
    int removed = 0;
    for (const std::string& name : listFolder(folder)) {
        if (!isAtomicTemporaryName(name))
            continue;
        const std::string path = joinPath(folder, name);
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {
        }, named{};
        // A lock that can be taken means the writer is gone; the name must still be this file.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            named.st_ino == held.st_ino && named.st_dev == held.st_dev && ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

// Any failed step stops the chain, and the destructor then removes the temporary.
bool writeFileAtomically(const std::string& path, const Data& bytes) {
    AtomicFile file(path);
    return file.open() && file.write(bytes.data(), bytes.size()) && file.commit();
}

bool writeFileAtomically(const std::string& path, const std::string& text) {
    return writeFileAtomically(path, Data(text.begin(), text.end()));
}

// stat follows links, so a dangling link counts as missing, and so does any other stat error.
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Returns the names without "." and "..", sorted bytewise. A folder that cannot be opened gives an
// empty list, just like an empty folder.
std::vector<std::string> listFolder(const std::string& path) {
    std::vector<std::string> names;
    DIR* d = ::opendir(path.c_str());
    if (!d)
        return names;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// Renames the path to "<path>.unreadable-" plus a local-time stamp, then tries "-2", "-3" and so
// on, up to 100 names. Returns the new path, or sets error and returns none.
std::optional<std::string> moveAside(const std::string& path, double wallTime, std::string& error) {
    const std::string stamp = DateFormatter("yyyyMMdd-HHmmss").format(wallTime);
    for (int attempt = 1; attempt <= 100; ++attempt) {
        std::string target =
            path + ".unreadable-" + stamp + (attempt > 1 ? "-" + std::to_string(attempt) : "");
        // Never over an earlier copy: it may hold the only other trace of the user's values.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EINVAL) {
            // A file system without the flag: check, then rename.
            struct stat st {};
            if (::lstat(target.c_str(), &st) == 0)
                continue;
            if (::rename(path.c_str(), target.c_str()) == 0)
                return target;
        }
        // EEXIST from either route moves on to the next suffix, and any other error ends the
        // attempts.
        if (errno != EEXIST) {
            error = std::strerror(errno);
            return std::nullopt;
        }
    }
    error = "no free name beside it";
    return std::nullopt;
}

// mode applies only to the last folder of the path; any folder created before it gets 0755.
bool createFolder(const std::string& path, unsigned mode) {
    return makeTree(path, mode);
}

bool removeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

// No slash is doubled when the folder already ends in one. An empty folder gives the name alone,
// so joinPath("", "tmp") is the relative "tmp".
std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// A single path component. The NUL test matters because a std::string can hold one, which would
// cut the name short once it is passed on as a C string.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace foundation
