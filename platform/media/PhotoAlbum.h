#pragma once
// The user's photo album: JPEG files in the application's own folder inside the user's Pictures
// folder. A saved photo never replaces one that is there already.

#include "platform/graphics/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace media {

namespace PhotoAlbum {

// $XDG_PICTURES_DIR, else what xdg-user-dirs' user-dirs.dirs (in $XDG_CONFIG_HOME, else ~/.config)
// names, read as `xdg-user-dir PICTURES` reads it but without starting a program (unless it names
// the home folder itself, as it does when no Pictures folder is set), else ~/Pictures, where ~ is
// the user's home ($HOME, else the password database's); with "Metrova" inside. Empty without any
// home.
std::string folder();
// Tests point the album elsewhere; empty goes back to the user's.
void setFolderOverride(const std::string& path);

// Writes the JPEG bytes as a new file named after the wall time ("Metrova 2026-01-01 00.00.00.jpg",
// then " 2", " 3" ... when that name is taken). The path written, or nothing with the reason in error.
// Temporary files that a save killed midway left in the album are removed first.
std::optional<std::string> saveJpeg(const std::vector<std::uint8_t>& jpeg, double wallTime, std::string& error);

// The image as JPEG at the quality (0 to 1), saved as saveJpeg does; an image that cannot be encoded
// fails with the reason in error, as a failed write does.
std::optional<std::string> saveImage(const graphics::Image& image, double quality, double wallTime,
                                     std::string& error);

// The album's image files (JPEG and PNG), newest name first.
std::vector<std::string> imagePaths();

} // namespace PhotoAlbum

} // namespace media
