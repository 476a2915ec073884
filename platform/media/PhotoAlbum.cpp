#include "platform/media/PhotoAlbum.h"

#include "platform/foundation/Files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace media::PhotoAlbum {

namespace {

constexpr const char* kAlbumName = "Metrova";
constexpr int kMaxNameTries = 1000;

std::mutex gMutex;
std::string gOverride;

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The answer of `xdg-user-dir PICTURES`, run directly (no shell); empty when it cannot be run. It
// reads the user's folders from the user's home: without $HOME it is given the home found here.
std::string askXdgUserDir(const std::string& home) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "HOME=", 5) != 0)
            variables.emplace_back(*entry);
    variables.push_back("HOME=" + home);
    std::vector<char*> environment;
    for (auto& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char program[] = "xdg-user-dir";
    char argument[] = "PICTURES";
    char* argv[] = {program, argument, nullptr};
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, program, &actions, nullptr, argv, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    if (spawned == 0) {
        char buffer[512];
        ssize_t n;
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0 && out.size() < 4096)
            out.append(buffer, std::size_t(n));
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            out.clear();
    }
    ::close(fds[0]);
    return trimmed(out);
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string picturesFolder() {
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && env[0] == '/')
        return env;
    // The user's own home, never the application's data folder.
    const std::string home = foundation::Paths::userHome();
    if (home.empty())
        return {};
    const std::string asked = askXdgUserDir(home);
    // Without a Pictures folder of its own, xdg-user-dir answers the home folder itself.
    if (!asked.empty() && asked[0] == '/' && withoutTrailingSlashes(asked) != withoutTrailingSlashes(home))
        return asked;
    return foundation::joinPath(home, "Pictures");
}

bool ensureFolder(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    std::string parent = path.substr(0, path.find_last_of('/'));
    if (!parent.empty() && parent != path && !ensureFolder(parent))
        return false;
    return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

std::string baseName(double wallTime) {
    std::time_t t = static_cast<std::time_t>(wallTime);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &local);
    return std::string(kAlbumName) + " " + stamp;
}

bool isImageName(const std::string& name) {
    auto dot = name.find_last_of('.');
    if (dot == std::string::npos || name[0] == '.')
        return false;
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == "jpg" || ext == "jpeg" || ext == "png";
}

} // namespace

std::string folder() {
    {
        std::lock_guard lock(gMutex);
        if (!gOverride.empty())
            return gOverride;
    }
    std::string pictures = picturesFolder();
    return pictures.empty() ? std::string() : foundation::joinPath(pictures, kAlbumName);
}

void setFolderOverride(const std::string& path) {
    std::lock_guard lock(gMutex);
    gOverride = path;
}

std::optional<std::string> saveJpeg(const std::vector<std::uint8_t>& jpeg, double wallTime, std::string& error) {
    if (jpeg.empty()) {
        error = "there is no picture to save";
        return std::nullopt;
    }
    std::string album = folder();
    if (album.empty() || !ensureFolder(album)) {
        error = "cannot make the folder " + (album.empty() ? std::string("for pictures") : album);
        return std::nullopt;
    }
    // What an earlier save that was killed midway left behind.
    foundation::removeAbandonedTemporaryFiles(album);
    foundation::AtomicFile file(foundation::joinPath(album, baseName(wallTime) + ".jpg"));
    if (!file.open() || !file.write(jpeg.data(), jpeg.size())) {
        error = "cannot write in " + album + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string base = baseName(wallTime);
    for (int n = 1; n <= kMaxNameTries; ++n) {
        std::string name = n == 1 ? base + ".jpg" : base + " " + std::to_string(n) + ".jpg";
        std::string path = foundation::joinPath(album, name);
        // The rename refuses a name that is taken, also one taken a moment ago by someone else.
        if (file.commitTo(path, false))
            return path;
        if (errno != EEXIST) {
            error = "cannot save " + path + ": " + std::strerror(errno);
            return std::nullopt;
        }
    }
    error = "too many photos named " + base + " in " + album;
    return std::nullopt;
}

std::optional<std::string> saveImage(const graphics::Image& image, double quality, double wallTime,
                                     std::string& error) {
    auto jpeg = image.jpegData(quality);
    if (jpeg.empty()) {
        error = "the photo cannot be made into a JPEG file";
        return std::nullopt;
    }
    return saveJpeg(jpeg, wallTime, error);
}

std::vector<std::string> imagePaths() {
    std::string album = folder();
    std::vector<std::string> out;
    if (album.empty())
        return out;
    auto names = foundation::listFolder(album);
    std::sort(names.rbegin(), names.rend());
    for (const auto& name : names)
        if (isImageName(name))
            out.push_back(foundation::joinPath(album, name));
    return out;
}

} // namespace media::PhotoAlbum
