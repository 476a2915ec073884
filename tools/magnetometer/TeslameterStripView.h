#pragma once
// One strip of the magnetometer's tape: ticks every µT, longer ones every 5 µT, labelled ones every
// 10 µT, numbered around its middle value in the unit chosen. The ticks are drawn once; relabelling
// or a unit change redraws the strip, sliding only moves it.

#include <array>
#include <string>

#include "platform/ui/View.h"
#include "tools/magnetometer/TeslameterTape.h"

class TeslameterStripView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

    void setMetrics(const TeslameterTape::Metrics& metrics) { mMetrics = metrics; }
    // The value of the middle label, µT (a multiple of 10).
    void setMiddleValue(int middle);
    int middleValue() const { return mMiddle; }
    void setUnitFactor(int factor);

private:
    TeslameterTape::Metrics mMetrics = TeslameterTape::metrics(false);
    int mMiddle = 100;
    int mUnitFactor = 1;
    // The 21 labels as last numbered (texts and sizes), for the numbering and the device they were for.
    struct Label {
        std::string text;
        graphics::Size size;
    };
    std::array<Label, 21> mLabels;
    int mLabelsMiddle = -1, mLabelsFactor = -1;
    bool mLabelsTablet = false;
};
