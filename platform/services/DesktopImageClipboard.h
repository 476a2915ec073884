#pragma once
// Puts images on the desktop's clipboard through its own clipboard tool: wl-copy on Wayland, xclip
// on X11. The image goes as a PNG file in the private temporary folder, read by the tool as its
// input; no shell is involved. The tool runs on a thread of its own and the answer comes on the main
// run loop: without a display or a tool the copy is refused with the reason.

#include "platform/ui/Pasteboard.h"

#include <memory>

namespace services {

class ProcessRunner;

class DesktopImageClipboard : public ui::PasteboardImageBackend {
public:
    DesktopImageClipboard();
    void setImage(const graphics::Image& image, Done done) override;

private:
    std::shared_ptr<ProcessRunner> mRunner;
};

} // namespace services
