#pragma once
// Reads a zip archive back with minizip's own reader, so that a test sees what a mail's recipient
// would unpack.

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <string>
#include <vector>

namespace testing_support {

struct Entry {
    std::string name;
    std::string content;
    bool operator==(const Entry&) const = default;
};

// Every entry of a zip archive, read back with minizip's reader.
inline std::vector<Entry> readArchive(const std::string& path) {
    std::vector<Entry> entries;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) {
        ADD_FAILURE() << "not a zip archive: " << path;
        return entries;
    }
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        char name[256];
        unz_file_info64 info{};
        EXPECT_EQ(unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
        EXPECT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
        std::string content;
        char buffer[4096];
        for (int n; (n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;)
            content.append(buffer, std::size_t(n));
        // Closing checks the entry's CRC-32.
        EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK);
        entries.push_back({name, content});
    }
    unzClose(zip);
    return entries;
}

} // namespace testing_support
