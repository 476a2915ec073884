#pragma once
// The bundle generator runs a list of steps, each of which writes some of the bundle's files. Its
// sources come from several resource folders laid out alike: the shared resources/, and the
// resources/ folder of each tool (tools/<tool>/resources/, and of a tool's part, such as
// tools/decibel/camera/resources/). Each may hold
//     layout/dimens.tsv    layout keys for the four device classes (merged into the four tables)
//     strings/<lang>.plist texts (merged into the bundle's strings/<lang>.plist)
//     artwork/*.cpp        artwork drawn in code (see Artwork.h)
//     sounds/*.cpp         sounds synthesized by a step of their own
// A key, text or artwork name given by two of them fails the build, naming both places.
//
// A new kind of generated resource (the synthesized sounds, the LED digit strips) is a new .cpp file
// in one of the artwork/ or sounds/ folders, or here, that registers its step:
//
//     static bundle::StepRegistration sSounds("sounds", 30, [](const bundle::Paths& paths) {
//         ... write files under paths.bundle + "/soundfx" ...
//         return true; // false fails the build, after the step has said why on standard error
//     });
//
// Steps run in the order of their numbers: 10 layout tables, 15 string tables, 20 artwork, 30 and up
// for the rest.

#include <functional>
#include <string>
#include <vector>

namespace bundle {

struct Paths {
    std::string bundle;    // the bundle folder being assembled (the static files are already there)
    std::string resources; // the shared resources/ source folder
    // Every resource folder: the shared one first, then each tool's in the order of their paths.
    std::vector<std::string> roots;
};

using Step = std::function<bool(const Paths&)>;

struct StepRegistration {
    StepRegistration(std::string name, int order, Step step);
};

} // namespace bundle
