#pragma once
// The application's folders and whole-file reads and writes.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace foundation {

// Folders under $METROVA_HOME (default $XDG_DATA_HOME/metrova, else ~/.local/share/metrova).
// Each is created on first use; tmp is private to the user (0700).
namespace Paths {
std::string home();
std::string documents();
std::string library();
std::string temporary();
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
// Writes to a temporary file in the same folder, flushes it and renames it over the old file.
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
