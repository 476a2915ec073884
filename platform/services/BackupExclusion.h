#pragma once
// Keeping files out of backups. The mark is an extended attribute on the file,
// user.metrova.exclude-from-backup = "1", which backup tools can be told to honour. File systems
// without extended attributes cannot carry the mark; the file is then left as it is.

#include <string>
#include <vector>

namespace services {

constexpr const char* kExcludeFromBackupAttribute = "user.metrova.exclude-from-backup";

// Whether the mark is now on the file. Symbolic links are not followed: the mark never lands on a
// file outside the folder being marked.
bool excludeFromBackup(const std::string& path);
bool isExcludedFromBackup(const std::string& path);

// Marks every top-level entry of the folder (not recursive) whose name begins with none of the kept
// prefixes. Returns the paths marked; entries that cannot be marked are skipped silently.
std::vector<std::string> excludeFolderEntriesFromBackup(const std::string& folder,
                                                        const std::vector<std::string>& keptPrefixes = {});

} // namespace services
