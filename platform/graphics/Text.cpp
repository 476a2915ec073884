#include "platform/graphics/Text.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/detail/FontBackend.h"

#include <algorithm>
#include <cmath>
#include <hb-ot.h>
#include <optional>
#include <pango/pangocairo.h>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace graphics {

namespace {

using LayoutPtr = detail::GObjectPtr<PangoLayout>;

PangoWrapMode wrapMode(LineBreakMode mode) {
    // Word wrapping breaks a word that is longer than the width between characters, as readers expect.
    return mode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR;
}

PangoEllipsizeMode ellipsizeMode(LineBreakMode mode) {
    switch (mode) {
    case LineBreakMode::TruncateHead:
        return PANGO_ELLIPSIZE_START;
    case LineBreakMode::TruncateMiddle:
        return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreakMode::TruncateTail:
        return PANGO_ELLIPSIZE_END;
    default:
        return PANGO_ELLIPSIZE_NONE;
    }
}

int toPango(double points) {
    return int(std::lround(std::clamp(points, 0.0, 1e6) * PANGO_SCALE));
}

void makeSingleLine(PangoLayout* layout, double width, LineBreakMode mode) {
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    if (width >= 0) {
        pango_layout_set_width(layout, toPango(width));
        pango_layout_set_ellipsize(layout, ellipsizeMode(mode));
        // Without ellipsizing a narrow width would wrap; a single line is clipped at the width instead.
        if (ellipsizeMode(mode) == PANGO_ELLIPSIZE_NONE)
            pango_layout_set_width(layout, -1);
    }
}

void makeWrapped(PangoLayout* layout, double width, LineBreakMode mode) {
    pango_layout_set_width(layout, toPango(width));
    pango_layout_set_wrap(layout, wrapMode(mode));
}

Size logicalSize(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return {double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
}

// How a cached layout was set up: for one line (within a width, when one is given), wrapped to a width,
// or wrapped into a box with truncation and alignment.
enum class Shape { Line, LineInWidth, Wrapped, Box };

struct LayoutKey {
    std::string text;
    Font font;
    Shape shape = Shape::Line;
    double width = -1, height = -1;
    LineBreakMode mode = LineBreakMode::Clip;
    TextAlignment alignment = TextAlignment::Left;
    bool operator==(const LayoutKey&) const = default;
};

struct LayoutKeyHash {
    size_t operator()(const LayoutKey& k) const {
        size_t h = std::hash<std::string>()(k.text);
        for (size_t part : {std::hash<std::string>()(k.font.name()), std::hash<double>()(k.font.pointSize()),
                            std::hash<double>()(k.width), std::hash<double>()(k.height),
                            size_t(k.shape) << 8 | size_t(k.mode) << 4 | size_t(k.alignment)})
            h = h * 1000003 ^ part;
        return h;
    }
};

void setUp(PangoLayout* l, const LayoutKey& key) {
    switch (key.shape) {
    case Shape::Line:
        makeSingleLine(l, -1, LineBreakMode::Clip);
        break;
    case Shape::LineInWidth:
        makeSingleLine(l, key.width, key.mode);
        break;
    case Shape::Wrapped:
        makeWrapped(l, key.width, key.mode);
        break;
    case Shape::Box:
        makeWrapped(l, key.width, key.mode);
        if (ellipsizeMode(key.mode) != PANGO_ELLIPSIZE_NONE) {
            pango_layout_set_ellipsize(l, ellipsizeMode(key.mode));
            pango_layout_set_height(l, toPango(key.height));
        }
        switch (key.alignment) {
        case TextAlignment::Center:
            pango_layout_set_alignment(l, PANGO_ALIGN_CENTER);
            break;
        case TextAlignment::Right:
            pango_layout_set_alignment(l, PANGO_ALIGN_RIGHT);
            break;
        case TextAlignment::Justified:
            pango_layout_set_justify(l, TRUE);
            break;
        default:
            pango_layout_set_alignment(l, PANGO_ALIGN_LEFT);
        }
        break;
    }
}

// Shaping text is most of what measuring and drawing it costs, and the same labels are measured and
// drawn frame after frame; a laid-out text is kept for its text, font and shape. Layouts are in points
// and independent of the context they are drawn into, so one serves every scale.
struct ScaledFontDeleter {
    void operator()(cairo_scaled_font_t* font) const { cairo_scaled_font_destroy(font); }
};

// The glyphs of one run in one font, placed as Pango's Cairo renderer places them: a glyph's x is the
// drawing's origin plus `baseX`, then plus `x` (two sums, in that order, for the very same doubles).
struct GlyphRun {
    std::unique_ptr<cairo_scaled_font_t, ScaledFontDeleter> font;
    double baseX = 0, baseY = 0;
    std::vector<cairo_glyph_t> glyphs; // x and y from the run's base
};

struct Laid {
    // Pango's layout, or what to set it up from when first asked for (pangoLayout): one put together
    // from noted glyphs needs it only where Pango draws it itself or finds carets in it.
    LayoutPtr layout;
    std::optional<LayoutKey> pending;
    // Pango works extents out again on every request; they are kept with the layout.
    Size logical;
    std::vector<double> lineWidths;
    // Walking the layout through Pango's renderer costs more than drawing its glyphs: the runs are
    // noted once, the first time the layout is drawn, and drawn directly after that. Empty with `plain`
    // false where the layout needs Pango's own drawing (a missing glyph's box, a shape, a line).
    bool recorded = false;
    bool plain = false;
    std::vector<GlyphRun> runs;
    // Whether every run's face places a character's glyph the same whatever stands beside it: no
    // substitutions, positioning or kerning that could join or move neighbours.
    bool alone = false;
};

// A renderer that draws nothing and notes each run's glyphs and where they go; anything other than
// plain glyphs marks the layout as one for Pango to draw.
struct RunRecorder {
    PangoRenderer parent;
    Laid* laid;
};
struct RunRecorderClass {
    PangoRendererClass parent;
};

GType runRecorderType();

RunRecorder* recorderOf(PangoRenderer* renderer) {
    return G_TYPE_CHECK_INSTANCE_CAST(renderer, runRecorderType(), RunRecorder);
}

// A face without tables that substitute, position or kern glyphs (or their older Apple forms): its
// shaping of plain text gives each character its own glyph and advance, whatever stands beside it.
bool placesEachGlyphAlone(PangoFont* font) {
    hb_font_t* hb = pango_font_get_hb_font(font);
    if (!hb)
        return false;
    hb_face_t* face = hb_font_get_face(hb);
    if (hb_ot_layout_has_substitution(face) || hb_ot_layout_has_positioning(face))
        return false;
    for (const hb_tag_t tag :
         {HB_TAG('k', 'e', 'r', 'n'), HB_TAG('m', 'o', 'r', 'x'), HB_TAG('m', 'o', 'r', 't'),
          HB_TAG('k', 'e', 'r', 'x'), HB_TAG('t', 'r', 'a', 'k')}) {
        hb_blob_t* table = hb_face_reference_table(face, tag);
        const unsigned length = hb_blob_get_length(table);
        hb_blob_destroy(table);
        if (length > 0)
            return false;
    }
    return true;
}

void recordGlyphs(PangoRenderer* renderer, PangoFont* font, PangoGlyphString* glyphs, int x, int y) {
    Laid& laid = *recorderOf(renderer)->laid;
    cairo_scaled_font_t* scaled =
        PANGO_IS_CAIRO_FONT(font) ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)) : nullptr;
    if (!scaled || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
        laid.plain = false;
        return;
    }
    laid.alone = laid.alone && placesEachGlyphAlone(font);
    GlyphRun run;
    run.font.reset(cairo_scaled_font_reference(scaled));
    run.baseX = double(x) / PANGO_SCALE;
    run.baseY = double(y) / PANGO_SCALE;
    int position = 0;
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& glyph = glyphs->glyphs[i];
        if (glyph.glyph != PANGO_GLYPH_EMPTY) {
            if (glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG) {
                laid.plain = false;
                return;
            }
            run.glyphs.push_back({glyph.glyph, double(position + glyph.geometry.x_offset) / PANGO_SCALE,
                                  double(glyph.geometry.y_offset) / PANGO_SCALE});
        }
        position += glyph.geometry.width;
    }
    laid.runs.push_back(std::move(run));
}

void recordOther(PangoRenderer* renderer) {
    recorderOf(renderer)->laid->plain = false;
}

void runRecorderClassInit(void* klass, void*) {
    auto* renderer = static_cast<PangoRendererClass*>(klass);
    renderer->draw_glyphs = recordGlyphs;
    renderer->draw_rectangle = [](PangoRenderer* r, PangoRenderPart, int, int, int, int) { recordOther(r); };
    renderer->draw_error_underline = [](PangoRenderer* r, int, int, int, int) { recordOther(r); };
    renderer->draw_shape = [](PangoRenderer* r, PangoAttrShape*, int, int) { recordOther(r); };
    renderer->draw_trapezoid = [](PangoRenderer* r, PangoRenderPart, double, double, double, double, double,
                                  double) { recordOther(r); };
}

GType runRecorderType() {
    static const GType type =
        g_type_register_static_simple(PANGO_TYPE_RENDERER, "MetrovaRunRecorder", sizeof(RunRecorderClass),
                                      runRecorderClassInit, sizeof(RunRecorder), nullptr, GTypeFlags(0));
    return type;
}

LayoutPtr setUpLayout(const LayoutKey& key);

PangoLayout* pangoLayout(Laid& laid) {
    if (!laid.layout && laid.pending) {
        laid.layout = setUpLayout(*laid.pending);
        laid.pending.reset();
    }
    return laid.layout.get();
}

void recordRuns(Laid& laid) {
    laid.recorded = true;
    laid.plain = false;
    // A context that turns its layouts is left to Pango, which places their glyphs through the turn.
    if (pango_context_get_matrix(pango_layout_get_context(pangoLayout(laid))))
        return;
    static auto* recorder = static_cast<RunRecorder*>(g_object_new(runRecorderType(), nullptr));
    laid.plain = true;
    laid.alone = true;
    recorder->laid = &laid;
    pango_renderer_draw_layout(&recorder->parent, pangoLayout(laid), 0, 0);
    recorder->laid = nullptr;
    if (!laid.plain) {
        laid.runs.clear();
        laid.alone = false;
    }
}

bool gGlyphRunsEnabled = true;

Laid& layoutFor(LayoutKey key);

// Printable ASCII runs left to right and breaks only where a line overflows.
bool plainAscii(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// Whether a line of the given width fits the width of a wrapped layout unbroken: Pango keeps a line
// whose width equals the layout's width.
bool fitsOnOneLine(double lineWidth, double width) {
    return std::lround(lineWidth * PANGO_SCALE) <= toPango(width);
}

// The one-line layout of a plain text that fits the width on one line: wrapped, truncated or aligned
// left, it is laid out the same, so a read-out's new value is shaped once rather than once for each
// way it is measured and drawn. Nothing when the shape could place the glyphs otherwise.
Laid* sameAsOneLine(const LayoutKey& key) {
    if (key.shape == Shape::Line || !plainAscii(key.text))
        return nullptr;
    if (key.shape == Shape::Box && key.alignment != TextAlignment::Left &&
        key.alignment != TextAlignment::Natural)
        return nullptr;
    Laid& line = layoutFor({key.text, key.font, Shape::Line});
    if (!fitsOnOneLine(line.logical.width, key.width))
        return nullptr;
    return &line;
}

LayoutPtr setUpLayout(const LayoutKey& key) {
    LayoutPtr layout(pango_layout_new(detail::measuringContext()));
    auto description = detail::describe(key.font);
    pango_layout_set_font_description(layout.get(), description.get());
    pango_layout_set_text(layout.get(), key.text.data(), int(key.text.size()));
    setUp(layout.get(), key);
    return layout;
}

// A plain text that fits its box on one line, aligned right or centred (a read-out's value): Pango
// moves the one-line layout's glyphs along by the room the line leaves, in its own units and rounding,
// so the box's layout is made from the line's noted glyphs without shaping the text again. Its Pango
// layout is set up but not laid out: Pango lays it out only if asked to draw it itself.
std::optional<Laid> alignedOneLine(const LayoutKey& key) {
    if (key.shape != Shape::Box || !gGlyphRunsEnabled || !plainAscii(key.text) ||
        (key.alignment != TextAlignment::Right && key.alignment != TextAlignment::Center))
        return std::nullopt;
    Laid& line = layoutFor({key.text, key.font, Shape::Line});
    const int lineWidth = int(std::lround(line.logical.width * PANGO_SCALE));
    const int width = toPango(key.width);
    if (lineWidth > width)
        return std::nullopt;
    if (!line.recorded)
        recordRuns(line);
    if (!line.plain)
        return std::nullopt;
    int offset = width - lineWidth;
    if (key.alignment == TextAlignment::Center) {
        offset /= 2;
        if (((width | lineWidth) & (PANGO_SCALE - 1)) == 0)
            offset = PANGO_UNITS_ROUND(offset);
    }
    Laid laid;
    laid.pending = key;
    laid.logical = line.logical;
    laid.lineWidths = line.lineWidths;
    laid.recorded = true;
    laid.plain = true;
    for (const GlyphRun& run : line.runs) {
        GlyphRun moved;
        moved.font.reset(cairo_scaled_font_reference(run.font.get()));
        moved.baseX = double(std::lround(run.baseX * PANGO_SCALE) + offset) / PANGO_SCALE;
        moved.baseY = run.baseY;
        moved.glyphs = run.glyphs;
        laid.runs.push_back(std::move(moved));
    }
    return laid;
}

bool gComposedLinesEnabled = true;
bool gDropLayouts = false;

// A plain one-line text in a face that places each glyph alone (the LED digits of a read-out): its
// layout is put together from those of its characters, each shaped once, instead of shaping every new
// value. The glyphs, their places and the line's size come out as shaping the whole text gives them, in
// Pango's own units; the Pango layout is set up but not laid out, as Pango lays it out only if asked to
// draw it itself. Nothing when a character needs another face, more than one glyph, or Pango's drawing.
std::optional<Laid> composedLine(const LayoutKey& key) {
    if (key.shape != Shape::Line || key.text.size() < 2 || !gGlyphRunsEnabled || !gComposedLinesEnabled ||
        !plainAscii(key.text))
        return std::nullopt;
    GlyphRun run;
    double height = 0;
    int position = 0;
    for (const char c : key.text) {
        // Copied out at once: a later character's layout may empty the cache.
        Laid& one = layoutFor({std::string(1, c), key.font, Shape::Line});
        if (!one.recorded)
            recordRuns(one);
        if (!one.plain || !one.alone || one.runs.size() != 1 || one.runs[0].glyphs.size() > 1)
            return std::nullopt;
        const GlyphRun& own = one.runs[0];
        if (!run.font) {
            run.font.reset(cairo_scaled_font_reference(own.font.get()));
            run.baseX = own.baseX;
            run.baseY = own.baseY;
            height = one.logical.height;
        } else if (own.font.get() != run.font.get() || own.baseX != run.baseX || own.baseY != run.baseY ||
                   one.logical.height != height) {
            return std::nullopt;
        }
        for (const cairo_glyph_t& glyph : own.glyphs)
            run.glyphs.push_back(
                {glyph.index, double(position + std::lround(glyph.x * PANGO_SCALE)) / PANGO_SCALE, glyph.y});
        position += int(std::lround(one.logical.width * PANGO_SCALE));
    }
    Laid laid;
    laid.pending = key;
    laid.logical = {double(position) / PANGO_SCALE, height};
    laid.lineWidths = {laid.logical.width};
    laid.recorded = true;
    laid.plain = true;
    laid.alone = true;
    laid.runs.push_back(std::move(run));
    return laid;
}

Laid& layoutFor(LayoutKey key) {
    static auto* cache = new std::unordered_map<LayoutKey, Laid, LayoutKeyHash>;
    static unsigned generation = 0;
    detail::dropWhenStale(*cache, generation, 512);
    if (std::exchange(gDropLayouts, false))
        cache->clear();
    auto found = cache->find(key);
    if (found != cache->end())
        return found->second;
    if (Laid* line = sameAsOneLine(key))
        return *line;
    if (std::optional<Laid> aligned = alignedOneLine(key))
        return cache->emplace(std::move(key), std::move(*aligned)).first->second;
    if (std::optional<Laid> composed = composedLine(key))
        return cache->emplace(std::move(key), std::move(*composed)).first->second;
    LayoutPtr layout = setUpLayout(key);
    const Size logical = logicalSize(layout.get());
    Laid laid;
    laid.layout = std::move(layout);
    laid.logical = logical;
    for (int i = 0, n = pango_layout_get_line_count(laid.layout.get()); i < n; ++i) {
        PangoRectangle line;
        pango_layout_line_get_extents(pango_layout_get_line_readonly(laid.layout.get(), i), nullptr, &line);
        laid.lineWidths.push_back(double(line.width) / PANGO_SCALE);
    }
    return cache->emplace(std::move(key), std::move(laid)).first->second;
}

// Draws the layout's glyphs with the context's fill at the layout's top left. Glyphs come from Cairo's
// glyph cache, rasterised once per face, size and scale; outlines would be filled anew every frame.
void showLayout(Context& context, Laid& laid, Point at) {
    if (!laid.recorded && gGlyphRunsEnabled)
        recordRuns(laid);
    context.fillUsing([&](cairo_t* cr) {
        cairo_new_path(cr);
        cairo_move_to(cr, at.x, at.y);
        if (!laid.plain || !gGlyphRunsEnabled) {
            pango_cairo_show_layout(cr, pangoLayout(laid));
            return;
        }
        // The origin as Pango reads it back, through the device's fixed point.
        double x = 0, y = 0;
        cairo_get_current_point(cr, &x, &y);
        thread_local std::vector<cairo_glyph_t> placed;
        for (const GlyphRun& run : laid.runs) {
            const double baseX = x + run.baseX, baseY = y + run.baseY;
            placed.resize(run.glyphs.size());
            for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
                const cairo_glyph_t& glyph = run.glyphs[i];
                placed[i] = {glyph.index, baseX + glyph.x, glyph.y == 0 ? baseY : baseY + glyph.y};
            }
            cairo_save(cr);
            cairo_set_scaled_font(cr, run.font.get());
            cairo_show_glyphs(cr, placed.data(), int(placed.size()));
            cairo_restore(cr);
        }
    });
}

} // namespace

namespace detail {
void setGlyphRunsEnabled(bool enabled) {
    gGlyphRunsEnabled = enabled;
}
void setComposedLinesEnabled(bool enabled) {
    gComposedLinesEnabled = enabled;
    gDropLayouts = true;
}
} // namespace detail

Size measureText(std::string_view text, const Font& font) {
    if (text.empty())
        return {};
    return layoutFor({std::string(text), font, Shape::Line}).logical;
}

Size measureTextInWidth(std::string_view text, const Font& font, double width, LineBreakMode mode) {
    if (text.empty())
        return {};
    width = std::max(0.0, width);
    Size size = layoutFor({std::string(text), font, Shape::LineInWidth, width, -1, mode}).logical;
    size.width = std::min(size.width, width);
    return size;
}

bool wrapsToOneLine(std::string_view text, double lineWidth, double width) {
    return plainAscii(text) && fitsOnOneLine(lineWidth, std::max(0.0, width));
}

Size measureWrappedText(std::string_view text, const Font& font, double width, LineBreakMode mode) {
    if (text.empty())
        return {};
    return layoutFor({std::string(text), font, Shape::Wrapped, std::max(0.0, width), -1, mode}).logical;
}

Size drawText(Context& context, std::string_view text, const Font& font, Point at) {
    if (text.empty() || !context.isValid())
        return {};
    Laid& laid = layoutFor({std::string(text), font, Shape::Line});
    showLayout(context, laid, at);
    return laid.logical;
}

void drawTexts(Context& context, const std::vector<PlacedText>& texts, const Font& font) {
    if (!context.isValid())
        return;
    // Each text's runs are copied out of its layout before the next is asked for: asking may empty the
    // cache of layouts.
    struct Placed {
        Point at;
        double baseX, baseY;
        std::vector<cairo_glyph_t> glyphs;
    };
    std::vector<Placed> runs;
    std::unique_ptr<cairo_scaled_font_t, ScaledFontDeleter> shared;
    bool together = gGlyphRunsEnabled;
    for (const PlacedText& placed : texts) {
        if (placed.text.empty() || !together)
            continue;
        Laid& laid = layoutFor({std::string(placed.text), font, Shape::Line});
        if (!laid.recorded)
            recordRuns(laid);
        together = laid.plain;
        for (const GlyphRun& run : laid.runs) {
            together = together && (!shared || run.font.get() == shared.get());
            if (!shared)
                shared.reset(cairo_scaled_font_reference(run.font.get()));
            runs.push_back({placed.at, run.baseX, run.baseY, run.glyphs});
        }
    }
    if (!together || !shared) {
        for (const PlacedText& placed : texts)
            if (!placed.text.empty())
                showLayout(context, layoutFor({std::string(placed.text), font, Shape::Line}), placed.at);
        return;
    }
    // Labels apart from one another in one font: their glyphs in one request, which costs Cairo
    // about as much as one label's and leaves the same pixels.
    context.fillUsing([&](cairo_t* cr) {
        thread_local std::vector<cairo_glyph_t> placed;
        placed.clear();
        for (const Placed& run : runs) {
            cairo_new_path(cr);
            cairo_move_to(cr, run.at.x, run.at.y);
            double x = 0, y = 0;
            cairo_get_current_point(cr, &x, &y);
            for (const cairo_glyph_t& glyph : run.glyphs)
                placed.push_back({glyph.index, x + run.baseX + glyph.x,
                                  glyph.y == 0 ? y + run.baseY : y + run.baseY + glyph.y});
        }
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_set_scaled_font(cr, shared.get());
        cairo_show_glyphs(cr, placed.data(), int(placed.size()));
        cairo_restore(cr);
    });
}

Size drawText(Context& context, std::string_view text, const Font& font, const Rect& rect, LineBreakMode mode,
              TextAlignment alignment) {
    if (text.empty() || !context.isValid() || rect.width() <= 0 || rect.height() <= 0)
        return {};
    // Only a truncating layout depends on the height; leaving it out for the others lets them share.
    const bool truncates = ellipsizeMode(mode) != PANGO_ELLIPSIZE_NONE;
    Laid& laid = layoutFor(
        {std::string(text), font, Shape::Box, rect.width(), truncates ? rect.height() : -1, mode, alignment});
    // Whole lines only: the lines that fit the rectangle's height, at least the first.
    const double lineHeight = font.lineHeight();
    int lines = int(laid.lineWidths.size());
    double used = laid.logical.height;
    if (used > rect.height() + 0.01 && lineHeight > 0) {
        const int fit = std::max(1, int(std::floor((rect.height() + 0.01) / lineHeight)));
        if (fit < lines) {
            lines = fit;
            used = fit * lineHeight;
        }
    }
    context.saveState();
    context.clipToRect({rect.x(), rect.y(), rect.width(), std::max(used, lineHeight)});
    showLayout(context, laid, rect.origin);
    context.restoreState();
    double width = 0;
    for (int i = 0; i < lines; ++i)
        width = std::max(width, laid.lineWidths[size_t(i)]);
    return {std::min(width, rect.width()), used};
}

namespace {
Laid& caretLayout(std::string_view text, const Font& font, double width) {
    if (width < 0)
        return layoutFor({std::string(text), font, Shape::Line});
    return layoutFor({std::string(text), font, Shape::Wrapped, width, -1, LineBreakMode::WordWrap});
}
} // namespace

Rect caretRectInText(std::string_view text, const Font& font, double width, std::size_t byteOffset) {
    PangoLayout* layout = pangoLayout(caretLayout(text, font, width));
    const int index = int(std::min(byteOffset, text.size()));
    PangoRectangle strong;
    pango_layout_get_cursor_pos(layout, index, &strong, nullptr);
    // The caret spans its whole line: the cursor's own box is that of the glyph run it stands in,
    // which a fallback face (an emoji's) makes taller or lower than the rest.
    int line = 0, lineX = 0;
    pango_layout_index_to_line_x(layout, index, FALSE, &line, &lineX);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    for (int i = 0; i < line && pango_layout_iter_next_line(iter); ++i) {
    }
    int top = 0, bottom = 0;
    pango_layout_iter_get_line_yrange(iter, &top, &bottom);
    pango_layout_iter_free(iter);
    double height = double(bottom - top) / PANGO_SCALE;
    if (height <= 0)
        height = font.lineHeight();
    return {double(strong.x) / PANGO_SCALE, double(top) / PANGO_SCALE, 0, height};
}

std::size_t textOffsetAtPoint(std::string_view text, const Font& font, double width, Point point) {
    if (text.empty())
        return 0;
    Laid& laid = caretLayout(text, font, width);
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(pangoLayout(laid), toPango(std::max(0.0, point.x)),
                             toPango(std::clamp(point.y, 0.0, std::max(0.0, laid.logical.height - 0.01))),
                             &index, &trailing);
    // trailing counts characters past the one hit: the caret goes after them.
    const char* start = text.data();
    const char* end = start + text.size();
    const char* at = start + std::clamp(index, 0, int(text.size()));
    for (; trailing > 0 && at < end; --trailing) {
        const char* next = g_utf8_find_next_char(at, end);
        at = next ? next : end;
    }
    return std::size_t(at - start);
}

} // namespace graphics
