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

std::optional<Data> readFile(const std::string& path);
std::optional<std::string> readTextFile(const std::string& path);
// Writes to a temporary file in the same folder, flushes it and renames it over the old file.
bool writeFileAtomically(const std::string& path, const Data& bytes);
bool writeFileAtomically(const std::string& path, const std::string& text);
bool fileExists(const std::string& path);
// The names of the entries of a folder, sorted; empty when it cannot be read.
std::vector<std::string> listFolder(const std::string& path);
bool createFolder(const std::string& path, unsigned mode = 0755);
bool removeFile(const std::string& path);
std::string joinPath(const std::string& folder, const std::string& name);
// A single file name that stays inside its folder ("a.txt"), not a path or "..".
bool isPlainFileName(const std::string& name);

} // namespace foundation
