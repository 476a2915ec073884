#pragma once
// The general pasteboard that copy, cut and paste go through. It keeps its text in memory unless a
// front end installs a backend that reaches the desktop's clipboard.

#include "platform/graphics/Image.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

class PasteboardBackend {
public:
    virtual ~PasteboardBackend() = default;
    virtual std::string string() const = 0;
    virtual void setString(const std::string& utf8) = 0;
};

// Puts an image on the desktop's clipboard.
class PasteboardImageBackend {
public:
    // Hears once, on the main thread, that the clipboard took the image (empty error) or why not.
    using Done = std::function<void(const std::string& error)>;
    virtual ~PasteboardImageBackend() = default;
    virtual void setImage(const graphics::Image& image, Done done) = 0;
};

class Pasteboard {
public:
    // Made on first use; foundation::resetSharedInstances() gives tests a fresh, empty one.
    static Pasteboard& general();

    std::string string() const;
    void setString(const std::string& utf8);
    bool hasString() const { return !string().empty(); }

    // Null goes back to keeping the text in memory.
    void setBackend(std::shared_ptr<PasteboardBackend> backend) { mBackend = std::move(backend); }

    // The image is kept here and handed to the image backend when there is one; done hears once
    // whether it was taken (empty error) or why not, so that nobody is told to paste what is not
    // there. Without a backend it hears at once.
    void setImage(const graphics::Image& image, PasteboardImageBackend::Done done);
    const graphics::Image& image() const { return mImage; }
    void setImageBackend(std::shared_ptr<PasteboardImageBackend> backend) { mImageBackend = std::move(backend); }

private:
    std::shared_ptr<PasteboardBackend> mBackend;
    std::string mString;
    std::shared_ptr<PasteboardImageBackend> mImageBackend;
    graphics::Image mImage;
};

} // namespace ui
