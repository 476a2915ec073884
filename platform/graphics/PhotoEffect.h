#pragma once
// Photo effects: a colour matrix followed by a tone curve per channel, over every pixel of an image.

#include "platform/graphics/Image.h"

#include <array>

namespace graphics {

enum class PhotoEffect { None, Mono, Tonal, Noir, Fade, Chrome, Process, Transfer, Instant };

// A new ARGB32 image with the effect, of the same size, scale and orientation; None gives the same
// image back. Transparency is kept.
Image applyPhotoEffect(const Image& image, PhotoEffect effect);

// The effect's recipe: out = curve(matrix * (r, g, b) + offset), on colour values from 0 to 1.
struct PhotoEffectRecipe {
    std::array<double, 9> matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::array<double, 3> offset{0, 0, 0};
    // Each channel's curve through points (input, output), inputs rising from 0 to 1.
    std::array<std::array<std::array<double, 2>, 4>, 3> curves{};
};
PhotoEffectRecipe photoEffectRecipe(PhotoEffect effect);

} // namespace graphics
