/*
 * Builds a list row's background from the settings row strip. Initialisation picks the strip's
 * upper half, or its lower half when selected, and cuts it into nine equal pieces, keeping them
 * with the separator image. drawRect lays those pieces and the separator over the bounds by
 * position, and setPosition changes the position and marks the view for redrawing. create
 * allocates and initialises in one call.
 */
#include "common/CellBackgroundView.h"

#include "platform/graphics/Context.h"
#include "common/CS_Extensions.h"

using graphics::Rect;

std::shared_ptr<CellBackgroundView> CellBackgroundView::create(const Rect& frame, bool isSelected) {
    auto view = std::make_shared<CellBackgroundView>();
    view->initWithFrameIsSelected(frame, isSelected);
    return view;
}

void CellBackgroundView::initWithFrameIsSelected(const Rect& frame, bool isSelected) {
    ui::View::initWithFrame(frame);
    // A clear background lets whatever is behind the row show wherever a position leaves parts
    // undrawn, as in position 4.
    setBackgroundColor(graphics::Color::clear());
    mIsSelect = isSelected;
    mPosition = 0;
    // The pieces are cut once: every list row has two of these views, redrawn as the list scrolls.
    const graphics::Image strip = CS_Extensions::loadImageWithName("settings_list_item.png");
    mSeparator = CS_Extensions::loadImageWithName("settings_list_item_separator.png");
    // The separator is loaded before this return, so it is kept even when the strip is missing;
    // the nine pieces then stay empty images.
    if (!strip)
        return;
    // For example, a 90 × 120 strip gives a 90 × 60 half and 30 × 20 pieces. Selected, top is 60,
    // so the piece at row 1, column 2 is cut from {60, 80, 30, 20}.
    const graphics::Size half{strip.size().width, strip.size().height / 2};
    mPieceSize = {half.width / 3, half.height / 3};
    const double top = isSelected ? half.height : 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            mPieces[size_t(row * 3 + column)] =
                CS_Extensions::imageInRect(strip, {column * mPieceSize.width, top + row * mPieceSize.height,
                                                   mPieceSize.width, mPieceSize.height});
}

void CellBackgroundView::setPosition(int position) {
    // An unchanged position skips setNeedsDisplay, so reassigning rows while scrolling does not
    // force redraws.
    if (position == mPosition)
        return;
    mPosition = position;
    setNeedsDisplay();
}

void CellBackgroundView::drawRect(graphics::Context& c, const Rect&) {
    const double w = bounds().width(), h = bounds().height();
    const double pw = mPieceSize.width, ph = mPieceSize.height;
    const double sh = mSeparator.size().height;
    // draw stretches a piece into any rect; at places a corner at its own pw × ph size; separator
    // spans the full width at its own height.
    auto draw = [&](Piece piece, const Rect& into) { c.drawImage(mPieces[piece], into); };
    auto at = [&](Piece piece, double x, double y) { draw(piece, {x, y, pw, ph}); };
    auto separator = [&](double y) { c.drawImage(mSeparator, Rect{0, y, w, sh}); };
    switch (mPosition) {
    // The centre goes first and the edges and corners are drawn over it; stretched lengths are w -
    // 2pw across and h - 2ph down.
    case 0:
        draw(Centre, {pw, ph, w - 2 * pw, h - 2 * ph});
        draw(Top, {pw, 0, w - 2 * pw, ph});
        at(TopLeft, 0, 0);
        at(TopRight, w - pw, 0);
        draw(Left, {0, ph, pw, h - 2 * ph});
        draw(Right, {w - pw, ph, pw, h - 2 * ph});
        draw(Bottom, {pw, h - ph, w - 2 * pw, ph});
        at(BottomLeft, 0, h - ph);
        at(BottomRight, w - pw, h - ph);
        break;
    case 1:
        draw(Centre, {pw, ph, w - 2 * pw, h - ph});
        draw(Top, {pw, 0, w - 2 * pw, ph});
        at(TopLeft, 0, 0);
        at(TopRight, w - pw, 0);
        draw(Left, {0, ph, pw, h - ph});
        draw(Right, {w - pw, ph, pw, h - ph});
        break;
    case 2:
        draw(Centre, {pw, 0, w - 2 * pw, h - ph});
        // The separator is drawn after the centre so that the line lies over it at the top edge.
        separator(0);
        draw(Bottom, {pw, h - ph, w - 2 * pw, ph});
        at(BottomLeft, 0, h - ph);
        at(BottomRight, w - pw, h - ph);
        draw(Left, {0, 0, pw, h - ph});
        draw(Right, {w - pw, 0, pw, h - ph});
        break;
    case 3:
        draw(Centre, {pw, 0, w - 2 * pw, h});
        separator(0);
        draw(Left, {0, 0, pw, h});
        draw(Right, {w - pw, 0, pw, h});
        break;
    case 4:
        // Only the line is drawn; the rest of the row is left transparent.
        separator(h - sh);
        break;
    case 5:
        draw(Centre, {0, 0, w, h});
        separator(h - sh);
        break;
    default:
        break;
    }
}
