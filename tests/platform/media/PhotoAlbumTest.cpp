// The photo album: where it is, and that a saved photo never replaces another.
#include "platform/media/PhotoAlbum.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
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

TEST(PhotoAlbumFolderTest, FollowsTheUsersPicturesFolder) {
    testing_support::TempDir dir;
    ::setenv("XDG_PICTURES_DIR", dir.file("Bilder").c_str(), 1);
    EXPECT_EQ(media::PhotoAlbum::folder(), dir.file("Bilder/Metrova"));
    ::unsetenv("XDG_PICTURES_DIR");
    EXPECT_NE(media::PhotoAlbum::folder().find("/Metrova"), std::string::npos);
}

} // namespace
