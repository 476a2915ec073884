/*
 * Keeps the listed files of the documents folder in the backup and excludes the rest, along with
 * the whole library folder.
 */
#include "common/BackupExclusion.h"

#include "platform/services/BackupExclusion.h"

const std::vector<std::string>& backupKeptPrefixes() {
    // These match the start of a name, so "timer_cell_3" stays in the backup.
    static const std::vector<std::string> prefixes = {"settings_1.3.0", "timer_cell_", "stopwatch_",
                                                      "metro_dat_2.3.0", "calib_"};
    return prefixes;
}

void excludeApplicationFilesFromBackup(const std::string& documentsFolder, const std::string& libraryFolder) {
    if (!documentsFolder.empty())
        services::excludeFolderEntriesFromBackup(documentsFolder, backupKeptPrefixes());
    // The library folder gets no kept list, so every entry in it is excluded.
    if (!libraryFolder.empty())
        services::excludeFolderEntriesFromBackup(libraryFolder);
}
