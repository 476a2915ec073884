/*
 * Sets and reads the backup mark with the l-forms of the xattr calls, which act on a link itself,
 * and marks a folder's entries one at a time.
 */
#include "platform/services/BackupExclusion.h"

#include <algorithm>
#include <sys/xattr.h>

#include "platform/foundation/Files.h"

namespace services {

bool excludeFromBackup(const std::string& path) {
    // One byte and no flags, so the attribute is created or replaced.
    return ::lsetxattr(path.c_str(), kExcludeFromBackupAttribute, "1", 1, 0) == 0;
}

bool isExcludedFromBackup(const std::string& path) {
    char value[8];
    ssize_t n = ::lgetxattr(path.c_str(), kExcludeFromBackupAttribute, value, sizeof value);
    // A failed read returns -1; that, or any other length or content, counts as unmarked.
    return n == 1 && value[0] == '1';
}

std::vector<std::string> excludeFolderEntriesFromBackup(const std::string& folder,
                                                        const std::vector<std::string>& keptPrefixes) {
    std::vector<std::string> marked;
    for (const auto& name : foundation::listFolder(folder)) {
        // An empty prefix keeps every entry; an empty prefix list keeps none.
        bool kept = std::any_of(keptPrefixes.begin(), keptPrefixes.end(),
                                [&](const std::string& prefix) { return name.starts_with(prefix); });
        std::string path = foundation::joinPath(folder, name);
        if (!kept && excludeFromBackup(path))
            marked.push_back(path);
    }
    return marked;
}

} // namespace services
