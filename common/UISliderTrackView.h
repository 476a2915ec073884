#pragma once
// The track of the settings slider, drawn from four pieces of the slider strip (nine equal columns:
// the minimum end, two columns of filled track, three of thumb, two of empty track, the maximum end).
// It lies in the slider under the thumb and draws itself from the slider's value: the filled track
// from the minimum end to the value, the empty track from there to the maximum end, the whole inset by
// one end's width from each side. It takes no touches; without a slider above it, it draws nothing.

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

class UISliderTrackView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    virtual void initImages();
    // Asks for a redraw (the slider's value has changed).
    void updateTrack();
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

    // Where each piece goes for a value at the fraction f (0 to 1) of the slider's range.
    struct Layout {
        graphics::Rect minHead, minBody, maxBody, maxHead;
    };
    Layout layoutForFraction(double f) const;

    const graphics::Image& minHead() const { return imgMinHead; }
    const graphics::Image& minBody() const { return imgMinBody; }
    const graphics::Image& maxHead() const { return imgMaxHead; }
    const graphics::Image& maxBody() const { return imgMaxBody; }

private:
    graphics::Image imgMinHead;
    graphics::Image imgMinBody;
    graphics::Image imgMaxHead;
    graphics::Image imgMaxBody;
};
