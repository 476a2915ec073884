#pragma once
// The camera mode's eight photo effects and "None", in the picker's grid order (three a row, "None"
// in the middle), each with the label shown on its thumbnail.

#include "platform/graphics/Image.h"

#include <array>
#include <optional>
#include <string>

struct SonoshotPhotoEffect {
    const char* filterName;
    const char* label;
};

const std::array<SonoshotPhotoEffect, 9>& sonoshotPhotoEffects();

// The image with the named effect ("None" gives it back unchanged); nothing for a name that is not an
// effect.
std::optional<graphics::Image> imageWithPhotoEffect(const graphics::Image& image, const std::string& filterName);

// Whether the named effect exists here.
bool hasPhotoEffect(const std::string& filterName);
