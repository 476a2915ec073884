/*
 * Renders the view's content into an image at a scale of 1.
 */
#include "common/CS_ExtensionsView.h"

#include "platform/ui/Renderer.h"

namespace CS_Extensions {

graphics::Image screenshotFromView(ui::View& view) {
    return ui::Renderer::renderContent(view, 1.0);
}

} // namespace CS_Extensions
