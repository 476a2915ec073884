#pragma once
// The bundle generator runs a list of steps, each of which writes some of the bundle's files. A new kind
// of generated resource (the synthesized sounds, the LED digit strips) is a new .cpp file in
// resources/artwork/, resources/sounds/ or here that registers its step:
//
//     static bundle::StepRegistration sSounds("sounds", 30, [](const bundle::Paths& paths) {
//         ... write files under paths.bundle + "/soundfx" ...
//         return true; // false fails the build, after the step has said why on standard error
//     });
//
// Steps run in the order of their numbers: 10 layout tables, 20 artwork, 30 and up for the rest.

#include <functional>
#include <string>

namespace bundle {

struct Paths {
    std::string bundle;    // the bundle folder being assembled (the static files are already there)
    std::string resources; // the resources/ source folder
};

using Step = std::function<bool(const Paths&)>;

struct StepRegistration {
    StepRegistration(std::string name, int order, Step step);
};

} // namespace bundle
