#include "platform/foundation/Files.h"

#include "platform/foundation/DateFormatter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <cstdio>
#include <linux/fs.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation {

namespace {

std::mutex gPathsMutex;
std::string gHomeOverride;
std::string gBundleOverride;

std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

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

std::string subfolder(const char* name, unsigned mode) {
    std::string path = joinPath(Paths::home(), name);
    makeTree(path, mode);
    return path;
}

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

std::string describeSize(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::string Paths::home() {
    {
        std::lock_guard lock(gPathsMutex);
        if (!gHomeOverride.empty())
            return gHomeOverride;
    }
    if (const char* h = std::getenv("METROVA_HOME"); h && *h)
        return h;
    std::string data = envOr("XDG_DATA_HOME", "");
    if (data.empty())
        data = joinPath(envOr("HOME", "/tmp"), ".local/share");
    return joinPath(data, "metrova");
}

std::string Paths::documents() { return subfolder("Documents", 0755); }
std::string Paths::library() { return subfolder("Library", 0755); }
std::string Paths::outbox() { return subfolder("Outbox", 0755); }

std::string Paths::temporary() {
    std::string path = subfolder("tmp", 0700);
    // An existing folder may have been made with looser rights.
    ::chmod(path.c_str(), 0700);
    return path;
}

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

std::string Paths::bundleResource(const std::string& relative) { return joinPath(bundle(), relative); }

void Paths::setHomeOverride(const std::string& path) {
    std::lock_guard lock(gPathsMutex);
    gHomeOverride = path;
}

void Paths::setBundleOverride(const std::string& path) {
    std::lock_guard lock(gPathsMutex);
    gBundleOverride = path;
}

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
        return fail(ReadFailure::Kind::Unreadable, std::string("cannot be opened (") + std::strerror(error) + ")");
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(ReadFailure::Kind::Unreadable, std::string("cannot be read (") + std::strerror(errno) + ")");
    if (S_ISDIR(st.st_mode))
        return fail(ReadFailure::Kind::NotAFile, "is a directory");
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
            return fail(ReadFailure::Kind::Unreadable, std::string("cannot be read (") + std::strerror(errno) + ")");
        if (n == 0)
            break;
        // The file may grow while it is read.
        if (out.size() + std::size_t(n) > maxBytes)
            return fail(ReadFailure::Kind::TooLarge, "is larger than " + describeSize(maxBytes));
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

std::optional<std::string> readTextFile(const std::string& path, std::size_t maxBytes, ReadFailure* failure) {
    auto d = readFile(path, maxBytes, failure);
    if (!d)
        return std::nullopt;
    return std::string(d->begin(), d->end());
}

bool writeFileAtomically(const std::string& path, const Data& bytes) {
    auto slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string tmpl = joinPath(folder, "." + name + ".XXXXXX");
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    int fd = ::mkstemp(buf.data());
    if (fd < 0)
        return false;
    std::string tmp(buf.data());
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += std::size_t(n);
    }
    ok = ok && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmp.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(tmp.c_str());
    return false;
}

bool writeFileAtomically(const std::string& path, const std::string& text) {
    return writeFileAtomically(path, Data(text.begin(), text.end()));
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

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

std::optional<std::string> moveAside(const std::string& path, double wallTime, std::string& error) {
    const std::string stamp = DateFormatter("yyyyMMdd-HHmmss").format(wallTime);
    for (int attempt = 1; attempt <= 100; ++attempt) {
        std::string target = path + ".unreadable-" + stamp + (attempt > 1 ? "-" + std::to_string(attempt) : "");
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
        if (errno != EEXIST) {
            error = std::strerror(errno);
            return std::nullopt;
        }
    }
    error = "no free name beside it";
    return std::nullopt;
}

bool createFolder(const std::string& path, unsigned mode) { return makeTree(path, mode); }

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace foundation
