/*
 * Tests DataExporter, which writes a tool's CSV text to its Data.csv file in the home tmp folder
 * and zips it into a Data.zip file, returned as a zip attachment. The cases cover several tools
 * sharing one folder, a repeated export, failures that must report an error and leave nothing
 * half-made, and a missing CSV that must keep the previous archive. The last test covers symbolic
 * links planted at the export's file names, which must not be written through.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/DataExporter.h"
#include "platform/foundation/Files.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipEntries.h"
#include "tools/decibel/DecibelDataLog.h"

namespace {

using testing_support::Entry;
using testing_support::readArchive;

class DataExporterTest : public testing_support::AppEnvironmentTest {
protected:
    // All exports land in the tmp folder under the fixture's home.
    std::string tmp() const { return home() + "/tmp"; }
};

} // namespace

TEST_F(DataExporterTest, EachToolsFileTravelsAsTheOnlyEntryOfItsArchive) {
    DecibelDataLog log;
    log.setRecordDataEnabled(true);
    for (int i = 0; i < 500; ++i)
        log.recordValue(1767225600.0 + i * 0.1, 40 + i % 30, 70);

    struct Case {
        std::string baseName, csv;
    };
    const Case cases[] = {
        {"Decibel", log.csvText()},
        {"Seismometer", ""},
        {"Teslameter", "Date,Time,X,Y,Z\n2026:01:01,00:00:00.000,1.000000,2.000000,3.000000\n"},
        // A second export replaces both files.
        {"Decibel", ""},
    };
    // The cases share one folder and run in order, so the last case overwrites the files of the
    // first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseName);
        DataExporter exporter(c.baseName);
        std::string error;
        auto attachment = exporter.exportCsvText(c.csv, error);
        ASSERT_TRUE(attachment) << error;
        EXPECT_EQ(attachment->fileName, c.baseName + "Data.zip");
        EXPECT_EQ(attachment->mimeType, "application/zip");
        EXPECT_EQ(foundation::readTextFile(tmp() + "/" + c.baseName + "Data.csv"), c.csv);
        EXPECT_EQ(foundation::readFile(tmp() + "/" + c.baseName + "Data.zip"), attachment->bytes);
        EXPECT_EQ(readArchive(exporter.archivePath()),
                  (std::vector<Entry>{{c.baseName + "Data.csv", c.csv}}));
    }
    // Three tools with two files each, and nothing else: no temporary file survives.
    EXPECT_EQ(foundation::listFolder(tmp()),
              (std::vector<std::string>{"DecibelData.csv", "DecibelData.zip", "SeismometerData.csv",
                                        "SeismometerData.zip", "TeslameterData.csv", "TeslameterData.zip"}));
}

TEST_F(DataExporterTest, FailuresAreReportedAndLeaveNoHalfFiles) {
    struct Case {
        const char* what;
        std::function<void(const DataExporter&)> breakIt;
        bool csvWritten;
    };
    const Case cases[] = {
        // Files instead of folders defeat even root, who may write anywhere else.
        {"temporary folder unusable",
         [&](const DataExporter&) { foundation::writeFileAtomically(home() + "/tmp", std::string("x")); },
         false},
        {"archive cannot be replaced",
         [](const DataExporter& e) { foundation::createFolder(e.archivePath()); }, true},
    };
    // A plain file at the tmp path stops the folder from being made, so nothing is written. A
    // folder at the archive path lets the CSV be written but blocks the archive.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a tmp folder.
        std::system(("rm -rf '" + home() + "/tmp'").c_str());
        DataExporter exporter("Decibel");
        c.breakIt(exporter);
        std::string error;
        EXPECT_FALSE(exporter.exportCsvText("Date,Time,Level,Peak\n", error));
        EXPECT_FALSE(error.empty());
        // Only the case with the blocked archive gets as far as writing the CSV.
        EXPECT_EQ(foundation::fileExists(exporter.csvPath()), c.csvWritten);
        if (c.csvWritten) {
            // Beside the CSV, only the folder standing at the archive path remains, and no partial
            // archive.
            EXPECT_EQ(foundation::listFolder(tmp()),
                      (std::vector<std::string>{"DecibelData.csv", "DecibelData.zip"}));
        }
    }
}

TEST_F(DataExporterTest, AToolThatWroteNoFileGetsNoArchiveAndKeepsTheOldOne) {
    DataExporter exporter("Seismometer");
    std::string error;
    ASSERT_TRUE(exporter.exportCsvText("old\n", error)) << error;
    auto oldArchive = foundation::readFile(exporter.archivePath());
    foundation::removeFile(exporter.csvPath());

    // Zips the existing CSV without writing it; with the file gone it fails, names the missing
    // file and leaves the earlier archive byte for byte.
    EXPECT_FALSE(exporter.exportArchive(error));
    EXPECT_NE(error.find("SeismometerData.csv"), std::string::npos) << error;
    EXPECT_EQ(foundation::readFile(exporter.archivePath()), oldArchive);
}

TEST_F(DataExporterTest, LinksPlantedInTheTemporaryFolderAreNeverFollowed) {
    testing_support::TempDir outside;
    const std::string victim = outside.file("victim.txt");
    ASSERT_TRUE(foundation::writeFileAtomically(victim, std::string("precious")));
    DataExporter exporter("Decibel");
    // Makes sure the tmp folder exists before the links are placed in it.
    foundation::Paths::temporary();
    // Links at every name an export has ever used, including the fixed name of the archive's
    // temporary file that older versions wrote through.
    for (const char* name : {".DecibelData.zip.part", "DecibelData.zip", "DecibelData.csv"})
        ASSERT_EQ(::symlink(victim.c_str(), (tmp() + "/" + name).c_str()), 0) << name;
    std::string error;
    ASSERT_TRUE(exporter.exportCsvText("Date,Time,Level,Peak\n", error)) << error;
    // The victim keeps its content, so no write followed a link, and the archive holds the fresh
    // CSV.
    EXPECT_EQ(foundation::readTextFile(victim), "precious");
    EXPECT_EQ(readArchive(exporter.archivePath()),
              (std::vector<Entry>{{"DecibelData.csv", "Date,Time,Level,Peak\n"}}));
}
