// Renders every registered piece of artwork at both densities into the bundle.
#include "Artwork.h"
#include "BundleStep.h"

#include "platform/foundation/Files.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <iostream>
#include <map>
#include <set>

namespace artwork {

namespace {

// A function-local static rather than a namespace-scope vector, so Registration objects in other
// files, built during static initialization in any order, find the vector already constructed.
std::vector<Artwork>& registry() {
    static std::vector<Artwork> pieces;
    return pieces;
}

// Pixels per point; each piece is written once per entry, as <stem>_2x.png and <stem>_4x.png.
constexpr int kDensities[] = {2, 4};

// Any density-suffixed png or jpg is a candidate for removal in renderAll.
bool isDensityVariant(const std::string& name) {
    return name.ends_with("_2x.png") || name.ends_with("_4x.png") || name.ends_with("_2x.jpg") ||
           name.ends_with("_4x.jpg");
}

// x and y must lie inside the image, since nothing here checks them; the flush before and the
// mark_dirty after keep cairo's view of the surface in step with the direct memory write.
void setPixel(graphics::Image& image, int x, int y, uint32_t value) {
    cairo_surface_flush(image.surface());
    unsigned char* data = cairo_image_surface_get_data(image.surface());
    std::memcpy(data + size_t(y) * image.stride() + size_t(x) * 4, &value, 4);
    cairo_surface_mark_dirty(image.surface());
}

bool render(const Artwork& piece, const bundle::Paths& paths) {
    for (int density : kDensities) {
        graphics::Context context = graphics::Context::bitmap(piece.size, density);
        if (!context.isValid()) {
            std::cerr << "bundle: artwork \"" << piece.stem << "\" has no pixels\n";
            return false;
        }
        // The piece may change colours, clips or transforms freely; the restore balances them
        // before the image is made.
        context.saveState();
        piece.draw(context, piece.size);
        context.restoreState();
        graphics::Image image = context.makeImage();
        // Markers are added before finish, so finish receives the bordered picture.
        if (piece.ninePatch)
            image = withNinePatchMarkers(image, *piece.ninePatch, density);
        if (piece.finish)
            image = piece.finish(image, density);
        // For example, stem "knob" at density 4 gives <bundle>/knob_4x.png.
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
    std::set<std::string> produced;
    std::map<std::string, std::string> stems; // stem -> the source that registered it
    for (const Artwork& piece : all()) {
        // A duplicate stem fails before any file is removed or rendered, naming both registering
        // sources.
        if (const auto [first, added] = stems.emplace(piece.stem, piece.source); !added) {
            std::cerr << "bundle: artwork \"" << piece.stem << "\" is registered twice: in " << first->second
                      << " and in " << piece.source << "\n";
            return false;
        }
        for (int density : kDensities)
            produced.insert(piece.stem + "_" + std::to_string(density) + "x.png");
    }
    // Density variants shipped as static files from resources/bundle are kept although no artwork
    // produces them.
    const std::string copied = paths.resources + "/bundle";
    // A stale knob_2x.png is removed, while a static photo_2x.jpg that also exists in
    // resources/bundle stays.
    for (const std::string& name : foundation::listFolder(paths.bundle))
        if (isDensityVariant(name) && !produced.count(name) && !foundation::fileExists(copied + "/" + name))
            foundation::removeFile(paths.bundle + "/" + name);
    for (const Artwork& piece : all())
        if (!render(piece, paths))
            return false;
    return true;
}

// Order 20 runs after the layout (10) and string (15) tables.
bundle::StepRegistration sArtwork("artwork", 20, renderAll);

} // namespace

const std::vector<Artwork>& all() {
    return registry();
}

// The recorded source feeds the duplicate-stem message in renderAll.
Registration::Registration(Artwork artwork, const char* file) {
    artwork.source = file;
    registry().push_back(std::move(artwork));
}

graphics::Image withMarkerRuns(const graphics::Image& picture, const MarkerRuns& runs) {
    const int w = picture.pixelWidth(), h = picture.pixelHeight();
    // The scale is carried over, so the bordered image keeps the picture's density.
    graphics::Image bordered = graphics::Image::create(w + 2, h + 2, picture.scale());
    cairo_t* cr = cairo_create(bordered.surface());
    // The picture is offset by one pixel so that it sits inside the border.
    cairo_set_source_surface(cr, picture.surface(), 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    constexpr uint32_t kMark = 0xff000000;
    auto mark = [&](const MarkerRuns::Runs& line, bool horizontal, int at) {
        // Runs are clamped to 1..w or 1..h, so a corner pixel is never marked, and a run with
        // first greater than last marks nothing.
        for (const auto& [first, last] : line)
            for (int i = std::max(first, 1); i <= std::min(last, horizontal ? w : h); ++i)
                horizontal ? setPixel(bordered, i, at, kMark) : setPixel(bordered, at, i, kMark);
    };
    mark(runs.top, true, 0);
    mark(runs.bottom, true, h + 1);
    mark(runs.left, false, 0);
    mark(runs.right, false, w + 1);
    return bordered;
}

// The run of a border line between the two insets (in pixels), within positions 1..length.
static std::pair<int, int> insetRun(int length, double before, double after) {
    // Example: a width of 120 pixels with insets of 10 and 10 points at density 2 gives 20 and 20
    // pixels, so the run is 21..100, the middle 80 of the positions 1..120.
    return {1 + int(std::lround(before)), length - int(std::lround(after))};
}

graphics::Image withNinePatchMarkers(const graphics::Image& picture, const NinePatch& patch, double density) {
    const int w = picture.pixelWidth(), h = picture.pixelHeight();
    const auto& caps = patch.caps;
    const auto& content = patch.content;
    MarkerRuns runs;
    // Caps set the stretch runs on the top and left edges, and content insets set the bottom and
    // right runs, each scaled from points to pixels by density.
    runs.top = {insetRun(w, caps.left * density, caps.right * density)};
    runs.left = {insetRun(h, caps.top * density, caps.bottom * density)};
    runs.bottom = {insetRun(w, content.left * density, content.right * density)};
    runs.right = {insetRun(h, content.top * density, content.bottom * density)};
    return withMarkerRuns(picture, runs);
}

} // namespace artwork
