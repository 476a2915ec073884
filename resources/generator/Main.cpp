// Assembles the generated part of the bundle:
//     metrova_bundle_generator BUNDLE_FOLDER RESOURCES_FOLDER TOOLS_FOLDER
#include "BundleStep.h"

#include "platform/graphics/Font.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>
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

// The tools' resource folders, in the order of their paths so that the bundle does not depend on the
// order the file system lists them in; nothing when the tools folder cannot be read whole.
std::optional<std::vector<std::string>> toolResourceFolders(const std::string& tools) {
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(tools, error); !error && it != fs::end(it);
         it.increment(error)) {
        if (!it->is_directory() || it->path().filename() != "resources")
            continue;
        found.push_back(it->path().string());
        // A resources folder holds the tool's resources, never a further tool.
        it.disable_recursion_pending();
    }
    if (error) {
        std::cerr << "bundle: cannot read " << tools << ": " << error.message() << "\n";
        return std::nullopt;
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

StepRegistration::StepRegistration(std::string name, int order, Step step) {
    registry().push_back({std::move(name), order, std::move(step)});
}

} // namespace bundle

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: metrova_bundle_generator BUNDLE_FOLDER RESOURCES_FOLDER TOOLS_FOLDER\n";
        return 2;
    }
    const auto toolFolders = bundle::toolResourceFolders(argv[3]);
    if (!toolFolders)
        return 1;
    bundle::Paths paths{argv[1], argv[2], {argv[2]}};
    paths.roots.insert(paths.roots.end(), toolFolders->begin(), toolFolders->end());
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
