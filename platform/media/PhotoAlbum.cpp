/*
 * Finds and fills the folder where photos are saved: a folder named kAlbumName inside the user's
 * Pictures folder, unless an override has been set. The Pictures folder comes from
 * XDG_PICTURES_DIR, then xdg-user-dirs' file, then home/Pictures. saveJpeg writes the bytes once
 * into a temporary file and then commits it under a name built from the time, adding " 2", " 3"
 * and so on until a name is free. imagePaths lists the album's pictures in reverse name order. The
 * override is shared under gAlbumMutex.
 */
#include "platform/media/PhotoAlbum.h"

#include "platform/foundation/Files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string_view>
#include <sys/stat.h>

namespace media::PhotoAlbum {

namespace {

constexpr const char* kAlbumName = "Metrova";
constexpr int kMaxNameTries = 1000;

std::mutex gAlbumMutex;
// Empty means no override, and folder() then works the folder out from the environment.
std::string gOverride;

std::string trimmed(std::string text) {
    // Strips only trailing newlines, carriage returns and spaces.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The value of an assignment in xdg-user-dirs' file: "$HOME/Pictures" or "/srv/photos" in double
// quotes, with the shell's escapes inside them. A value of any other form is not followed.
std::string userDirValue(const std::string& text, const std::string& home) {
    std::string value;
    if (text.empty() || text[0] != '"')
        return {};
    std::size_t i = 1;
    for (; i < text.size() && text[i] != '"'; ++i) {
        // A backslash is dropped and the character after it is kept as it is, a quote included.
        if (text[i] == '\\' && i + 1 < text.size())
            ++i;
        value += text[i];
    }
    // Without a closing quote the value is not used.
    if (i == text.size())
        return {};
    for (const std::string prefix : {"$HOME", "${HOME}"})
        if (value.compare(0, prefix.size(), prefix) == 0 &&
            (value.size() == prefix.size() || value[prefix.size()] == '/'))
            return home.empty() ? std::string() : home + value.substr(prefix.size());
    return !value.empty() && value[0] == '/' ? value : std::string();
}

// What xdg-user-dirs names as the Pictures folder: its file read as xdg-user-dir reads it, without
// starting a program; empty when it names none.
std::string picturesFromUserDirs(const std::string& home) {
    std::string config;
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules require.
    if (const char* env = std::getenv("XDG_CONFIG_HOME"); env && env[0] == '/')
        config = env;
    else if (!home.empty())
        config = home + "/.config";
    else
        return {};
    // Reads at most 64 KiB of the file.
    auto text = foundation::readTextFile(config + "/user-dirs.dirs", 64 * 1024);
    if (!text)
        return {};
    constexpr std::string_view kName = "XDG_PICTURES_DIR=";
    std::string named;
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos)
            end = text->size();
        std::string line = text->substr(start, end - start);
        start = end + 1;
        // Leading spaces and tabs are removed, so an indented assignment counts; a line starting
        // with '#' does not match.
        line.erase(0, line.find_first_not_of(" \t"));
        // The file is sourced by a shell: the last assignment is the one that holds.
        if (line.compare(0, kName.size(), kName) == 0)
            named = userDirValue(trimmed(line.substr(kName.size())), home);
    }
    return named;
}

std::string withoutTrailingSlashes(std::string path) {
    // A lone "/" is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string picturesFolder() {
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && env[0] == '/')
        return env;
    const std::string home = foundation::Paths::userHome();
    // xdg-user-dirs names the home folder itself when no Pictures folder is set.
    const std::string named = withoutTrailingSlashes(picturesFromUserDirs(home));
    // When the file names home itself, "$HOME/" included once the slashes are trimmed,
    // home/Pictures is used instead.
    if (!named.empty() && named != withoutTrailingSlashes(home))
        return named;
    // No home and nothing named gives an empty folder, which saveJpeg reports as an error.
    return home.empty() ? std::string() : foundation::joinPath(home, "Pictures");
}

bool ensureFolder(const std::string& path) {
    struct stat st {};
    // An existing path counts only when it is a folder.
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // "/a/b" has the parent "/a", and "/a" has "" which ends the recursion; a path without a slash
    // is its own parent, which also ends it.
    std::string parent = path.substr(0, path.find_last_of('/'));
    if (!parent.empty() && parent != path && !ensureFolder(parent))
        return false;
    // EEXIST accepts a folder made by someone else between the stat and the mkdir.
    return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

std::string baseName(double wallTime) {
    std::time_t t = static_cast<std::time_t>(wallTime);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[64];
    // Dots separate the time fields, so the name holds no colons.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &local);
    return std::string(kAlbumName) + " " + stamp;
}

bool isImageName(const std::string& name) {
    auto dot = name.find_last_of('.');
    // Names starting with a dot are left out, and the extension is compared without regard to
    // case.
    if (dot == std::string::npos || name[0] == '.')
        return false;
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == "jpg" || ext == "jpeg" || ext == "png";
}

} // namespace

std::string folder() {
    {
        std::lock_guard lock(gAlbumMutex);
        // Returns a copy made under the lock.
        if (!gOverride.empty())
            return gOverride;
    }
    std::string pictures = picturesFolder();
    return pictures.empty() ? std::string() : foundation::joinPath(pictures, kAlbumName);
}

void setFolderOverride(const std::string& path) {
    std::lock_guard lock(gAlbumMutex);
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
    // The bytes are written only once; the loop below only chooses the name they are committed
    // under.
    foundation::AtomicFile file(foundation::joinPath(album, baseName(wallTime) + ".jpg"));
    if (!file.open() || !file.write(jpeg.data(), jpeg.size())) {
        error = "cannot write in " + album + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // Built from the same wallTime, so it is the same name as the temporary file's target above.
    std::string base = baseName(wallTime);
    for (int n = 1; n <= kMaxNameTries; ++n) {
        // When "<base>.jpg" is taken, "<base> 2.jpg" is tried next, and so on up to kMaxNameTries.
        std::string name = n == 1 ? base + ".jpg" : base + " " + std::to_string(n) + ".jpg";
        std::string path = foundation::joinPath(album, name);
        // The rename refuses a name that is taken, also one taken a moment ago by someone else.
        if (file.commitTo(path, false))
            return path;
        // Any failure other than a taken name stops at once.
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
    // Reverse order: for names made by baseName, which begin with the time, the newest comes
    // first.
    std::sort(names.rbegin(), names.rend());
    for (const auto& name : names)
        if (isImageName(name))
            out.push_back(foundation::joinPath(album, name));
    return out;
}

} // namespace media::PhotoAlbum
