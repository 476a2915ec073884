// The photo album: where it is, and that a saved photo never replaces another.
#include "platform/media/PhotoAlbum.h"

#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {

class PhotoAlbumTest : public ::testing::Test {
protected:
    void SetUp() override { media::PhotoAlbum::setFolderOverride(dir.file("Pictures/Metrova")); }
    void TearDown() override { media::PhotoAlbum::setFolderOverride(""); }
    testing_support::TempDir dir;
};

TEST_F(PhotoAlbumTest, PhotosOfTheSameSecondGetNewNamesAndNothingIsReplaced) {
    const double when = 1767225600; // the same wall time for every save
    std::vector<std::string> paths;
    for (uint8_t i = 1; i <= 3; ++i) {
        std::string error;
        auto path = media::PhotoAlbum::saveJpeg({0xff, 0xd8, i}, when, error);
        ASSERT_TRUE(path) << error;
        paths.push_back(*path);
    }
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_NE(paths[1], paths[2]);
    EXPECT_NE(paths[1].find(" 2.jpg"), std::string::npos);
    for (uint8_t i = 1; i <= 3; ++i) {
        auto bytes = foundation::readFile(paths[i - 1]);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->back(), i);
    }
    std::string error;
    auto image = graphics::Image::create(8, 8);
    auto saved = media::PhotoAlbum::saveImage(image, 0.8, when, error);
    ASSERT_TRUE(saved) << error;
    EXPECT_NE(saved->find(" 4.jpg"), std::string::npos);
    EXPECT_EQ(media::PhotoAlbum::imagePaths().size(), 4u);
}

TEST_F(PhotoAlbumTest, AFailedSaveSaysWhyAndLeavesNoFile) {
    std::string error;
    EXPECT_FALSE(media::PhotoAlbum::saveJpeg({}, 0, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(media::PhotoAlbum::saveImage(graphics::Image(), 0.8, 0, error));
    EXPECT_FALSE(error.empty());
    // The album's place is taken by a file: the folder cannot be made.
    ASSERT_EQ(::mkdir(dir.file("Pictures").c_str(), 0755), 0);
    ASSERT_TRUE(foundation::writeFileAtomically(dir.file("Pictures/Metrova"), std::string("x")));
    error.clear();
    EXPECT_FALSE(media::PhotoAlbum::saveJpeg({0xff, 0xd8}, 0, error));
    EXPECT_NE(error.find("Metrova"), std::string::npos);
}

// The Pictures folder comes from the environment, else from xdg-user-dirs' file, which is read
// (never run through a shell) as xdg-user-dir would read it.
TEST(PhotoAlbumFolderTest, FollowsTheUsersPicturesFolder) {
    testing_support::TempDir dir;
    const char* variables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"};
    std::vector<std::optional<std::string>> saved;
    for (const char* name : variables)
        saved.push_back(std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
    const std::string home = dir.file("home");
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("XDG_PICTURES_DIR", dir.file("Bilder").c_str(), 1);
    EXPECT_EQ(media::PhotoAlbum::folder(), dir.file("Bilder/Metrova"));
    ::unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(media::PhotoAlbum::folder(), home + "/Pictures/Metrova") << "without xdg-user-dirs' file";

    struct Case {
        const char* file;
        std::string folder;
    };
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home + "/Bilder"},
        {"# written by xdg-user-dirs-update\n  "
         "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/srv/photos/\"\n",
         "/srv/photos"},
        {"XDG_PICTURES_DIR=\"${HOME}/My \\\"Pics\\\" \\$1\"\n", home + "/My \"Pics\" $1"},
        {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", home + "/B"},
        // The home folder itself, as the file says when no Pictures folder is set.
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", home + "/Pictures"},
        // Nothing the shell would have to run or expand is followed.
        {"XDG_PICTURES_DIR=\"$(rm -rf ~)\"\n", home + "/Pictures"},
        {"XDG_PICTURES_DIR=relative/Pictures\n", home + "/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOMEWARD/x\"\n", home + "/Pictures"},
        {"# XDG_PICTURES_DIR=\"/commented\"\n", home + "/Pictures"},
        {"XDG_PICTURES_DIR=\"/unterminated\n", home + "/Pictures"},
    };
    for (const char* config : {"/.config", "/elsewhere"}) {
        if (std::string(config) == "/elsewhere")
            ::setenv("XDG_CONFIG_HOME", (home + config).c_str(), 1);
        ASSERT_TRUE(foundation::createFolder(home + config));
        for (const Case& c : cases) {
            ASSERT_TRUE(
                foundation::writeFileAtomically(home + config + "/user-dirs.dirs", std::string(c.file)));
            EXPECT_EQ(media::PhotoAlbum::folder(), c.folder + "/Metrova") << c.file;
        }
    }
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i])
            ::setenv(variables[i], saved[i]->c_str(), 1);
        else
            ::unsetenv(variables[i]);
    }
}

} // namespace
