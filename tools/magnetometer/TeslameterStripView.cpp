#include "tools/magnetometer/TeslameterStripView.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/graphics/Context.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"

namespace {

const graphics::Color kTickColour(84 / 255.0, 143 / 255.0, 239 / 255.0);

} // namespace

void TeslameterStripView::initWithFrame(const graphics::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    setUserInteractionEnabled(false);
}

void TeslameterStripView::setMiddleValue(int middle) {
    if (middle == mMiddle)
        return;
    mMiddle = middle;
    setNeedsDisplay();
}

void TeslameterStripView::setUnitFactor(int factor) {
    if (factor == mUnitFactor)
        return;
    mUnitFactor = factor;
    setNeedsDisplay();
}

void TeslameterStripView::drawRect(graphics::Context& context, const graphics::Rect& rect) {
    const bool tablet = mMetrics.stripWidth > 2000;
    const double unit = mMetrics.majorStep / 10; // points per µT
    const double baseline = bounds().height();
    const double scale = baseline / (tablet ? 170.0 : 83.0);
    context.setStrokeColor(kTickColour);
    // Labelled ticks every 10 µT, half ticks every 5, small ticks every 1; only those in the rect.
    struct Row {
        int every;
        double length, width;
    };
    const Row rows[] = {{10, tablet ? 100.0 : 50.0, tablet ? 8.0 : 4.0},
                        {5, tablet ? 60.0 : 30.0, tablet ? 8.0 : 4.0},
                        {1, tablet ? 40.0 : 20.0, tablet ? 4.0 : 2.0}};
    const int first = std::max(0, int(std::floor(rect.minX() / unit)) - 1);
    const int last = std::min(200, int(std::ceil(rect.maxX() / unit)) + 1);
    // The ticks of a row never touch one another: stroked as one path, each pixel is covered as by
    // strokes of their own, at the cost of one stroke instead of dozens at every step of a slide.
    for (const Row& row : rows) {
        context.setLineWidth(row.width);
        context.beginPath();
        for (int i = first; i <= last; ++i) {
            if (i % row.every)
                continue;
            if (row.every < 10 && i % (row.every == 5 ? 10 : 5) == 0)
                continue;
            const double x = i * unit;
            context.moveTo({x, baseline - row.length * scale});
            context.lineTo({x, baseline});
        }
        context.strokePath();
    }
    const graphics::Font font("EurostileLT", tablet ? 20 : 12);
    context.setFillColor(kTickColour);
    // The labels' texts and sizes are worked out once for the numbering, not at every step of a slide.
    if (mLabelsMiddle != mMiddle || mLabelsFactor != mUnitFactor || mLabelsTablet != tablet) {
        for (int i = 0; i < int(mLabels.size()); ++i) {
            mLabels[std::size_t(i)].text =
                std::to_string(TeslameterTape::labelValue(mMiddle, i, mUnitFactor));
            mLabels[std::size_t(i)].size = graphics::measureText(mLabels[std::size_t(i)].text, font);
        }
        mLabelsMiddle = mMiddle;
        mLabelsFactor = mUnitFactor;
        mLabelsTablet = tablet;
    }
    // Labels stand well apart: drawn in one go.
    std::vector<graphics::PlacedText> labels;
    for (int i = std::max(0, first / 10); i <= std::min(20, last / 10 + 1); ++i) {
        const std::string& text = mLabels[std::size_t(i)].text;
        const graphics::Size size = mLabels[std::size_t(i)].size;
        labels.push_back(
            {text, graphics::Point{i * mMetrics.majorStep - std::round(size.width / 2),
                                   (tablet ? 48 : 15) * scale - size.height / 2 + (tablet ? 10 : 6)}});
    }
    graphics::drawTexts(context, labels, font);
}
