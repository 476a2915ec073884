// Assembles the generated part of the bundle: bundle-generator BUNDLE_FOLDER RESOURCES_FOLDER.
#include "BundleStep.h"

#include "platform/graphics/Font.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace bundle {

namespace {

struct Registered {
    std::string name;
    int order;
    Step step;
};

std::vector<Registered>& registry() {
    static std::vector<Registered> steps;
    return steps;
}

} // namespace

StepRegistration::StepRegistration(std::string name, int order, Step step) {
    registry().push_back({std::move(name), order, std::move(step)});
}

} // namespace bundle

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: metrova_bundle_generator BUNDLE_FOLDER RESOURCES_FOLDER\n";
        return 2;
    }
    const bundle::Paths paths{argv[1], argv[2]};
    // Artwork with text uses the application's own fonts, exactly as the application will.
    if (!graphics::useFontConfiguration(paths.bundle + "/fonts/fonts.conf")) {
        std::cerr << "bundle: cannot load " << paths.bundle << "/fonts/fonts.conf\n";
        return 1;
    }
    auto& steps = bundle::registry();
    std::stable_sort(steps.begin(), steps.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    for (const auto& step : steps) {
        if (!step.step(paths)) {
            std::cerr << "bundle: the step \"" << step.name << "\" failed\n";
            return 1;
        }
    }
    return 0;
}
