#include "platform/services/DesktopImageClipboard.h"

#include "platform/foundation/Files.h"
#include "platform/services/CommandRunner.h"

#include <cstdlib>

namespace services {

namespace {

bool hasEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

DesktopImageClipboard::DesktopImageClipboard() : mRunner(std::make_shared<ProcessRunner>()) {}

bool DesktopImageClipboard::setImage(const graphics::Image& image, std::string& error) {
    std::string reason;
    if (!foundation::Paths::checkPrivateTemporary(reason)) {
        error = reason;
        return false;
    }
    const std::string path = foundation::joinPath(foundation::Paths::temporary(), "clipboard.png");
    const auto png = image.pngData();
    if (png.empty() || !foundation::writeFileAtomically(path, png)) {
        error = "the image could not be written to " + path;
        return false;
    }
    // Both tools stay behind in the background to serve the clipboard; they return once they have
    // read the image.
    if (hasEnvironment("WAYLAND_DISPLAY")) {
        if (const std::string tool = findProgram("wl-copy"); !tool.empty())
            if (mRunner->runReading({tool, "--type", "image/png"}, path) == 0)
                return true;
    }
    if (hasEnvironment("DISPLAY")) {
        if (const std::string tool = findProgram("xclip"); !tool.empty())
            if (mRunner->runReading({tool, "-selection", "clipboard", "-t", "image/png", "-i", path}, "/dev/null") == 0)
                return true;
    }
    error = "no clipboard tool of the desktop (wl-copy or xclip) took the image";
    return false;
}

} // namespace services
