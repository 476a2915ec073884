#include "platform/services/DesktopImageClipboard.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/CommandRunner.h"

#include <cstdlib>
#include <thread>

namespace services {

namespace {

bool hasEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Runs the desktop's clipboard tool on the file; empty when one took it, else why none did.
std::string copyToClipboard(ProcessRunner& runner, const std::string& path) {
    // Both tools stay behind in the background to serve the clipboard; they return once they have
    // read the image.
    if (hasEnvironment("WAYLAND_DISPLAY")) {
        if (const std::string tool = findProgram("wl-copy"); !tool.empty())
            if (runner.runReading({tool, "--type", "image/png"}, path) == 0)
                return {};
    }
    if (hasEnvironment("DISPLAY")) {
        if (const std::string tool = findProgram("xclip"); !tool.empty())
            if (runner.runReading({tool, "-selection", "clipboard", "-t", "image/png", "-i", path},
                                  "/dev/null") == 0)
                return {};
    }
    return "no clipboard tool of the desktop (wl-copy or xclip) took the image";
}

} // namespace

DesktopImageClipboard::DesktopImageClipboard() : mRunner(std::make_shared<ProcessRunner>()) {}

void DesktopImageClipboard::setImage(const graphics::Image& image, Done done) {
    std::string reason;
    if (!foundation::Paths::checkPrivateTemporary(reason)) {
        done(reason);
        return;
    }
    const std::string path = foundation::joinPath(foundation::Paths::temporary(), "clipboard.png");
    const auto png = image.pngData();
    if (png.empty() || !foundation::writeFileAtomically(path, png)) {
        done("the image could not be written to " + path);
        return;
    }
    std::thread([runner = mRunner, path, done = std::move(done), loop = foundation::RunLoop::mainShared()] {
        std::string error = copyToClipboard(*runner, path);
        loop->post([done, error] { done(error); });
    }).detach();
}

} // namespace services
