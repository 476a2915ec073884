/*
 * Serves the shared general pasteboard, handing text and images to installed backends or keeping
 * them in memory.
 */
#include "platform/ui/Pasteboard.h"

#include "platform/foundation/SharedInstance.h"

namespace ui {

namespace {
foundation::SharedInstance<Pasteboard> gGeneral{[] { return std::make_shared<Pasteboard>(); }};
} // namespace

Pasteboard& Pasteboard::general() {
    return *gGeneral.get();
}

std::string Pasteboard::string() const {
    // While a backend is installed, the in-memory string is neither read nor written.
    return mBackend ? mBackend->string() : mString;
}

void Pasteboard::setString(const std::string& utf8) {
    if (mBackend)
        mBackend->setString(utf8);
    else
        mString = utf8;
}

void Pasteboard::setImage(const graphics::Image& image, PasteboardImageBackend::Done done) {
    mImage = image;
    // A null image is still kept, but done hears an error at once.
    if (image.isNull())
        done("there is no image");
    else if (mImageBackend)
        mImageBackend->setImage(image, std::move(done));
    else
        done({});
}

} // namespace ui
