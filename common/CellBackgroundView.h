#pragma once
// The background of a row of the tools' pop-up lists, drawn at the row's size from the settings row
// strip: its upper half (the row at rest) or its lower half (the row touched), cut into a 3 x 3 grid
// of corners, edges and centre, plus the separator line. The position says which part of a framed
// group the row is:
//   0 the whole frame (a single row)     1 open at the bottom (first row)
//   2 open at the top (last row)         3 open at both ends (rows between)
//   4 only a separator under the row     5 the centre filled, a separator under it
// Any other position draws nothing. Corners keep their size; edges stretch along their length and the
// centre both ways.

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

#include <array>
#include <memory>

class CellBackgroundView : public ui::View {
public:
    static std::shared_ptr<CellBackgroundView> create(const graphics::Rect& frame, bool isSelected);
    void initWithFrameIsSelected(const graphics::Rect& frame, bool isSelected);

    int position() const { return mPosition; }
    // Redraws only when the position changes.
    void setPosition(int position);
    bool isSelect() const { return mIsSelect; }

    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

private:
    enum Piece { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };

    bool mIsSelect = false;
    int mPosition = 0;
    std::array<graphics::Image, 9> mPieces;
    graphics::Size mPieceSize;
    graphics::Image mSeparator;
};
