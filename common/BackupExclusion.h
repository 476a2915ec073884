#pragma once
// Which of the application's files stay in the user's backup.

#include <string>
#include <vector>

// Names in the documents folder that begin with one of these stay in the backup: the settings, the
// stopwatch's session, the metronome's setlist and the plumb bob's calibration.
const std::vector<std::string>& backupKeptPrefixes();

// Marks every top-level entry of the documents folder except the kept ones, and every top-level
// entry of the library folder, as excluded from backup. A missing folder or a file system without
// the mark leaves the files as they are; nothing is reported.
void excludeApplicationFilesFromBackup(const std::string& documentsFolder, const std::string& libraryFolder);
