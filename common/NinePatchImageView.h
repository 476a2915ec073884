#pragma once
// A view that draws a named nine-patch image from the bundle over its bounds. The caps and content
// insets are read from the image's markers when the name is set; the image is cut into its pieces
// once and stretched over the bounds at every redraw, so the frame follows each size change.

#include "platform/ui/View.h"
#include "common/CS_Extensions.h"

#include <optional>
#include <string>

class NinePatchImageView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;

    void setImageName(const std::string& name);
    const std::string& imageName() const { return mImageName; }
    // The kept lists; absent while no image has loaded.
    const std::optional<CS_Extensions::SizeList>& getCapSizes() const { return mCapSizes; }
    const std::optional<CS_Extensions::SizeList>& getContentSizes() const { return mContentSizes; }

    void layoutSubviews() override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

private:
    std::string mImageName;
    std::optional<CS_Extensions::SizeList> mCapSizes;
    std::optional<CS_Extensions::SizeList> mContentSizes;
    // The pieces of mImageName, cut once.
    CS_Extensions::NinePatchPieces mPieces;
    bool mPiecesReady = false;
    std::string mPiecesName;
};
