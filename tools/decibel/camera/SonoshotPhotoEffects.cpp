/*
 * Maps the effect names used by the picker to the platform's PhotoEffect values. "None" is not in
 * that map: imageWithPhotoEffect handles it separately, and hasPhotoEffect reports it as absent.
 */
#include "tools/decibel/camera/SonoshotPhotoEffects.h"

#include "platform/graphics/PhotoEffect.h"

#include <map>

namespace {

const std::map<std::string, graphics::PhotoEffect>& effectsByName() {
    // A function-local static, built once on the first call.
    static const std::map<std::string, graphics::PhotoEffect> table = {
        {"CIPhotoEffectMono", graphics::PhotoEffect::Mono},
        {"CIPhotoEffectTonal", graphics::PhotoEffect::Tonal},
        {"CIPhotoEffectNoir", graphics::PhotoEffect::Noir},
        {"CIPhotoEffectFade", graphics::PhotoEffect::Fade},
        {"CIPhotoEffectChrome", graphics::PhotoEffect::Chrome},
        {"CIPhotoEffectProcess", graphics::PhotoEffect::Process},
        {"CIPhotoEffectTransfer", graphics::PhotoEffect::Transfer},
        {"CIPhotoEffectInstant", graphics::PhotoEffect::Instant},
    };
    return table;
}

} // namespace

const std::array<SonoshotPhotoEffect, 9>& sonoshotPhotoEffects() {
    // Index 4, "None", is the middle of a three-by-three grid.
    static const std::array<SonoshotPhotoEffect, 9> table = {{
        {"CIPhotoEffectMono", "MONO"},
        {"CIPhotoEffectTonal", "TONAL"},
        {"CIPhotoEffectNoir", "NOIR"},
        {"CIPhotoEffectFade", "FADE"},
        {"None", "NONE"},
        {"CIPhotoEffectChrome", "CHROME"},
        {"CIPhotoEffectProcess", "PROCESS"},
        {"CIPhotoEffectTransfer", "TRANSFER"},
        {"CIPhotoEffectInstant", "INSTANT"},
    }};
    return table;
}

// False for "None", which the map does not hold.
bool hasPhotoEffect(const std::string& filterName) { return effectsByName().count(filterName) > 0; }

std::optional<graphics::Image> imageWithPhotoEffect(const graphics::Image& image, const std::string& filterName) {
    // Checked before the lookup because "None" has no entry in the map.
    if (filterName == "None")
        return image;
    auto found = effectsByName().find(filterName);
    if (found == effectsByName().end())
        return std::nullopt;
    return graphics::applyPhotoEffect(image, found->second);
}
