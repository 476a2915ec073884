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
    return mBackend ? mBackend->string() : mString;
}

void Pasteboard::setString(const std::string& utf8) {
    if (mBackend)
        mBackend->setString(utf8);
    else
        mString = utf8;
}

bool Pasteboard::setImage(const graphics::Image& image, std::string& error) {
    mImage = image;
    if (image.isNull()) {
        error = "there is no image";
        return false;
    }
    return !mImageBackend || mImageBackend->setImage(image, error);
}

} // namespace ui
