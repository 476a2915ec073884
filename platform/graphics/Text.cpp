#include "platform/graphics/Text.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/detail/FontBackend.h"

#include <algorithm>
#include <cmath>
#include <pango/pangocairo.h>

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

LayoutPtr makeLayout(PangoContext* context, std::string_view text, const Font& font) {
    LayoutPtr layout(pango_layout_new(context));
    auto description = detail::describe(font);
    pango_layout_set_font_description(layout.get(), description.get());
    pango_layout_set_text(layout.get(), text.data(), int(text.size()));
    return layout;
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

// Fills the layout's outline with the context's fill colour at the layout's top left.
void fillLayout(Context& context, PangoLayout* layout, Point at) {
    cairo_t* cr = context.cairo();
    cairo_new_path(cr);
    cairo_move_to(cr, at.x, at.y);
    pango_cairo_layout_path(cr, layout);
    context.fillPath();
}

} // namespace

Size measureText(std::string_view text, const Font& font) {
    if (text.empty())
        return {};
    LayoutPtr layout = makeLayout(detail::measuringContext(), text, font);
    makeSingleLine(layout.get(), -1, LineBreakMode::Clip);
    return logicalSize(layout.get());
}

Size measureTextInWidth(std::string_view text, const Font& font, double width, LineBreakMode mode) {
    if (text.empty())
        return {};
    LayoutPtr layout = makeLayout(detail::measuringContext(), text, font);
    makeSingleLine(layout.get(), std::max(0.0, width), mode);
    Size size = logicalSize(layout.get());
    size.width = std::min(size.width, std::max(0.0, width));
    return size;
}

Size measureWrappedText(std::string_view text, const Font& font, double width, LineBreakMode mode) {
    if (text.empty())
        return {};
    LayoutPtr layout = makeLayout(detail::measuringContext(), text, font);
    makeWrapped(layout.get(), std::max(0.0, width), mode);
    return logicalSize(layout.get());
}

Size drawText(Context& context, std::string_view text, const Font& font, Point at) {
    if (text.empty() || !context.isValid())
        return {};
    auto pango = detail::newContext();
    LayoutPtr layout = makeLayout(pango.get(), text, font);
    makeSingleLine(layout.get(), -1, LineBreakMode::Clip);
    fillLayout(context, layout.get(), at);
    return logicalSize(layout.get());
}

Size drawText(Context& context, std::string_view text, const Font& font, const Rect& rect, LineBreakMode mode,
              TextAlignment alignment) {
    if (text.empty() || !context.isValid() || rect.width() <= 0 || rect.height() <= 0)
        return {};
    auto pango = detail::newContext();
    LayoutPtr layout = makeLayout(pango.get(), text, font);
    PangoLayout* l = layout.get();
    const bool truncates = ellipsizeMode(mode) != PANGO_ELLIPSIZE_NONE;
    makeWrapped(l, rect.width(), mode);
    if (truncates) {
        pango_layout_set_ellipsize(l, ellipsizeMode(mode));
        pango_layout_set_height(l, toPango(rect.height()));
    }
    switch (alignment) {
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
    // Whole lines only: the lines that fit the rectangle's height, at least the first.
    const double lineHeight = font.lineHeight();
    int lines = pango_layout_get_line_count(l);
    double used = logicalSize(l).height;
    if (used > rect.height() + 0.01 && lineHeight > 0) {
        const int fit = std::max(1, int(std::floor((rect.height() + 0.01) / lineHeight)));
        if (fit < lines) {
            lines = fit;
            used = fit * lineHeight;
        }
    }
    context.saveState();
    context.clipToRect({rect.x(), rect.y(), rect.width(), std::max(used, lineHeight)});
    fillLayout(context, l, rect.origin);
    context.restoreState();
    double width = 0;
    for (int i = 0; i < lines; ++i) {
        PangoRectangle logical;
        pango_layout_line_get_extents(pango_layout_get_line_readonly(l, i), nullptr, &logical);
        width = std::max(width, double(logical.width) / PANGO_SCALE);
    }
    return {std::min(width, rect.width()), used};
}

} // namespace graphics
