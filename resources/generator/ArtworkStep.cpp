// Renders every registered piece of artwork at both densities into the bundle.
#include "Artwork.h"
#include "BundleStep.h"

#include "platform/foundation/Files.h"

#include <cairo.h>
#include <cmath>
#include <cstring>
#include <iostream>
#include <set>

namespace artwork {

namespace {

std::vector<Artwork>& registry() {
    static std::vector<Artwork> pieces;
    return pieces;
}

constexpr int kDensities[] = {2, 4};

bool isDensityVariant(const std::string& name) {
    return name.ends_with("_2x.png") || name.ends_with("_4x.png") || name.ends_with("_2x.jpg") ||
           name.ends_with("_4x.jpg");
}

void setPixel(graphics::Image& image, int x, int y, uint32_t value) {
    cairo_surface_flush(image.surface());
    unsigned char* data = cairo_image_surface_get_data(image.surface());
    std::memcpy(data + size_t(y) * image.stride() + size_t(x) * 4, &value, 4);
    cairo_surface_mark_dirty(image.surface());
}

// Marks the run of a border line between the two insets (in pixels), positions 1..length.
template <typename Mark> void markRun(int length, double before, double after, Mark mark) {
    const int first = 1 + int(std::lround(before)), last = length - int(std::lround(after));
    for (int i = first; i <= last; ++i)
        mark(i);
}

bool render(const Artwork& piece, const bundle::Paths& paths) {
    for (int density : kDensities) {
        graphics::Context context = graphics::Context::bitmap(piece.size, density);
        if (!context.isValid()) {
            std::cerr << "bundle: artwork \"" << piece.stem << "\" has no pixels\n";
            return false;
        }
        context.saveState();
        piece.draw(context, piece.size);
        context.restoreState();
        graphics::Image image = context.makeImage();
        if (piece.ninePatch)
            image = withNinePatchMarkers(image, *piece.ninePatch, density);
        const std::string file = paths.bundle + "/" + piece.stem + "_" + std::to_string(density) + "x.png";
        if (!image.writePNG(file)) {
            std::cerr << "bundle: cannot write " << file << "\n";
            return false;
        }
    }
    return true;
}

bool renderAll(const bundle::Paths& paths) {
    // Images of artwork that no longer exists must not linger in the bundle and hide a missing name.
    std::set<std::string> produced, stems;
    for (const Artwork& piece : all()) {
        if (!stems.insert(piece.stem).second) {
            std::cerr << "bundle: artwork \"" << piece.stem << "\" is registered twice\n";
            return false;
        }
        for (int density : kDensities)
            produced.insert(piece.stem + "_" + std::to_string(density) + "x.png");
    }
    const std::string copied = paths.resources + "/bundle";
    for (const std::string& name : foundation::listFolder(paths.bundle))
        if (isDensityVariant(name) && !produced.count(name) && !foundation::fileExists(copied + "/" + name))
            foundation::removeFile(paths.bundle + "/" + name);
    for (const Artwork& piece : all())
        if (!render(piece, paths))
            return false;
    return true;
}

bundle::StepRegistration sArtwork("artwork", 20, renderAll);

} // namespace

const std::vector<Artwork>& all() {
    return registry();
}

Registration::Registration(Artwork artwork) {
    registry().push_back(std::move(artwork));
}

graphics::Image withNinePatchMarkers(const graphics::Image& picture, const NinePatch& patch, double density) {
    const int w = picture.pixelWidth(), h = picture.pixelHeight();
    graphics::Image bordered = graphics::Image::create(w + 2, h + 2, density);
    cairo_t* cr = cairo_create(bordered.surface());
    cairo_set_source_surface(cr, picture.surface(), 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    constexpr uint32_t kMark = 0xff000000;
    const auto& caps = patch.caps;
    const auto& content = patch.content;
    markRun(w, caps.left * density, caps.right * density, [&](int x) { setPixel(bordered, x, 0, kMark); });
    markRun(h, caps.top * density, caps.bottom * density, [&](int y) { setPixel(bordered, 0, y, kMark); });
    markRun(w, content.left * density, content.right * density,
            [&](int x) { setPixel(bordered, x, h + 1, kMark); });
    markRun(h, content.top * density, content.bottom * density,
            [&](int y) { setPixel(bordered, w + 1, y, kMark); });
    return bordered;
}

} // namespace artwork
