// The photo album: where it is, and that a saved photo never replaces another.
#include "platform/media/PhotoAlbum.h"

#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A save killed midway leaves its temporary file; the next save clears it, and nothing else.
TEST_F(PhotoAlbumTest, TheNextSaveRemovesWhatAKilledSaveLeft) {
    std::string error;
    ASSERT_TRUE(media::PhotoAlbum::saveJpeg({0xff, 0xd8, 1}, 0, error)) << error;
    const std::string album = media::PhotoAlbum::folder();
    ASSERT_TRUE(foundation::writeFileAtomically(album + "/.keep", std::string("the user's")));
    const pid_t child = ::fork();
    if (child == 0) {
        foundation::AtomicFile file(album + "/Metrova 2026-01-01 00.00.01.jpg");
        if (file.open() && file.write(reinterpret_cast<const std::uint8_t*>("\xff\xd8"), 2))
            ::_exit(0); // killed: no destructor runs
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    auto hidden = [&] {
        std::vector<std::string> names;
        for (const auto& name : foundation::listFolder(album))
            if (name[0] == '.')
                names.push_back(name);
        return names;
    };
    ASSERT_EQ(hidden().size(), 2u);
    ASSERT_TRUE(media::PhotoAlbum::saveJpeg({0xff, 0xd8, 2}, 0, error)) << error;
    EXPECT_EQ(hidden(), std::vector<std::string>{".keep"});
    EXPECT_EQ(media::PhotoAlbum::imagePaths().size(), 2u);
}

// The album is the user's Pictures folder, as the desktop names it, else ~/Pictures, where ~ is the
// user's home (never the application's data folder); "Metrova" inside.
class PhotoAlbumFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME", "METROVA_HOME"})
            if (const char* value = std::getenv(name))
                mSaved.emplace_back(name, value);
        ::unsetenv("XDG_PICTURES_DIR");
        ::setenv("HOME", mHome.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", mHome.file(".config").c_str(), 1);
        ::setenv("METROVA_HOME", mHome.file(".local/share/metrova").c_str(), 1);
    }
    void TearDown() override {
        for (const char* name : {"HOME", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME", "METROVA_HOME"})
            ::unsetenv(name);
        for (const auto& [name, value] : mSaved)
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    testing_support::TempDir mHome;
    std::vector<std::pair<std::string, std::string>> mSaved;
};

// The Pictures folder comes from the environment, else from xdg-user-dirs' file, which is read
// (never run through a shell) as xdg-user-dir would read it.
TEST_F(PhotoAlbumFolderTest, FollowsTheUsersPicturesFolder) {
    const std::string home = mHome.path();
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("XDG_PICTURES_DIR", mHome.file("Fotos").c_str(), 1);
    EXPECT_EQ(media::PhotoAlbum::folder(), mHome.file("Fotos/Metrova"));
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
}

TEST_F(PhotoAlbumFolderTest, WithoutHomeTheUsersHomeIsTheOneOfThePasswordDatabase) {
    ::unsetenv("HOME");
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_TRUE(user && user->pw_dir);
    const std::string album = media::PhotoAlbum::folder();
    EXPECT_EQ(album.rfind(std::string(user->pw_dir), 0), 0u) << album;
    EXPECT_EQ(album.find(mHome.path()), std::string::npos) << "not in the data folder: " << album;
    EXPECT_EQ(album.substr(album.size() - 8), "/Metrova");
}

} // namespace
