/*
 * Formats tilt angles in the four read-out units and places a read-out's two rows of labels. The
 * unit helpers map codes 0 to 2 explicitly and send every other code to the slope branch.
 * Rows::layout measures label sizes through a function-static cache, keyed by kind of measurement,
 * font and text. It places the rows only when a size or the content height has changed since its
 * last call.
 */
#include "common/LevelReadout.h"

#include <functional>
#include <string>
#include <unordered_map>

#include "common/Converter.h"
#include "common/CustomAlertView.h"
#include "common/Dimens.h"
#include "common/SoundEffects.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Label.h"

namespace LevelReadout {

// The Converter call does both the conversion from radians and the formatting, so the text arrives
// ready to show.
std::string angleText(int unit, float radians) {
    switch (unit) {
    case 0:
        return Converter::getDegreeFromRadian(radians);
    case 1:
        return Converter::getRadianFromRadian(radians);
    case 2:
        return Converter::getGradFromRadian(radians);
    default:
        return Converter::getSlopeFromRadian(radians);
    }
}

const char* unitText(int unit) {
    switch (unit) {
    case 0:
        return "~";
    case 1:
        return "rad";
    case 2:
        return "grad";
    default:
        return "%";
    }
}

const char* unitName(int unit) {
    switch (unit) {
    case 0:
        return "Degree";
    case 1:
        return "Radian";
    case 2:
        return "Gradian";
    default:
        return "Slope";
    }
}

// Only the radian and gradian texts take the small font; the degree and slope signs stay full
// size.
bool usesSmallUnitFont(int unit) {
    return unit == 1 || unit == 2;
}

int nextUnit(int unit) {
    // Codes 0 to 2 step up by one; 3, a negative code or any code from 4 up goes back to 0.
    return unit >= 0 && unit < kUnitCount - 1 ? unit + 1 : 0;
}

namespace {

// The read-outs show the same few texts again and again, each sample: their sizes are measured once.
// How names the measurement: a line's height and a label's fitting size differ for one text.
graphics::Size measuredSize(const std::string& how, const std::string& text, const graphics::Font& font,
                            const std::function<graphics::Size()>& measure) {
    // The one cache is shared by every read-out and every kind of measurement; the parts of the
    // key keep their entries apart.
    static std::unordered_map<std::string, graphics::Size> sizes;
    // The point size as its bytes: printing it as a number on every reading cost more than the look-up.
    const double points = font.pointSize();
    std::string key;
    // The two separators keep the kind and the font name from running into each other.
    key.reserve(how.size() + font.name().size() + sizeof points + text.size() + 2);
    key.append(how).append(1, '\n').append(font.name()).append(1, '\n');
    key.append(reinterpret_cast<const char*>(&points), sizeof points).append(text);
    if (auto found = sizes.find(key); found != sizes.end())
        return found->second;
    // A device rocking on its side shows angles over much of the circle: a few thousand texts, a few
    // hundred kilobytes.
    constexpr std::size_t kMostSizes = 4096;
    // Clearing the whole map bounds its memory at the cost of measuring everything again; the
    // entry about to be added is always stored afterwards.
    if (sizes.size() >= kMostSizes)
        sizes.clear();
    // measure runs only on a miss, and its result is both cached and returned.
    return sizes.emplace(std::move(key), measure()).first->second;
}

graphics::Size fittingSize(const ui::Label& label) {
    // Putting the line count in the kind keeps apart labels with the same text and font but
    // different line limits.
    return measuredSize("f" + std::to_string(label.numberOfLines()), label.text(), label.font(), [&] {
        // A 500 by 500 bound lets a one-line read-out text reach its natural size.
        return label.sizeThatFits({500, 500});
    });
}

} // namespace

void Rows::layout(const std::shared_ptr<ui::Label> (&labels)[2][3], double contentHeight) {
    // A new content height alone is enough to force the rows to be placed again.
    bool moved = contentHeight != mHeight;
    // Row 0's value font sets the line height for both rows.
    const graphics::Font& valueFont = labels[0][1]->font();
    if (valueFont != mLineFont) {
        mLineHeight =
            measuredSize("l", "X:", valueFont, [&] { return graphics::measureText("X:", valueFont); }).height;
        mLineFont = valueFont;
        moved = true;
    }
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            const ui::Label& label = *labels[r][c];
            Measured& m = mMeasured[r][c];
            // While mHeight is still below zero, the rows have never been placed, so every label
            // is measured even if its text looks unchanged.
            if (mHeight >= 0 && label.text() == m.text && label.font() == m.font)
                continue;
            m.text = label.text();
            m.font = label.font();
            const graphics::Size size = fittingSize(label);
            // Once moved is true it stays true; the loop still records the new sizes of the
            // remaining labels.
            moved = moved || size != m.size;
            m.size = size;
        }
    if (!moved)
        return;
    mHeight = contentHeight;
    const double vh = mLineHeight;
    // There are three equal gaps: above row 0, between the rows and below row 1. For example, a
    // height of 100 with vh 20 gives g 20, so row 0 sits at y 20 and row 1 at y 60, leaving 20
    // points below it.
    const double g = (contentHeight - 2 * vh) / 3;
    const double gap = gIsIpad ? 5 : 3;
    for (int r = 0; r < 2; ++r) {
        const double y = g * (r + 1) + r * vh;
        const auto& caption = labels[r][0];
        const auto& value = labels[r][1];
        const auto& unit = labels[r][2];
        const graphics::Size cs = mMeasured[r][0].size;
        const graphics::Size vs = mMeasured[r][1].size;
        const graphics::Size us = mMeasured[r][2].size;
        // The caption keeps its own measured height, and its bottom is set against the value
        // line's bottom plus its font's descender rather than aligned to the top of the row.
        caption->setFrame({0, y + vh - cs.height + caption->font().descender(), cs.width, cs.height});
        // Each label starts one gap after the right edge of the label before it, which is why
        // caption, value and unit are placed in that order.
        value->setFrame({caption->frame().maxX() + gap, y, vs.width, vh});
        // The unit text sits 2 points lower than the value in the same line height.
        unit->setFrame({value->frame().maxX() + gap, y + 2, us.width, vh});
    }
}

std::shared_ptr<CustomAlertView>
confirmCalibrationReset(const std::weak_ptr<CustomAlertViewDelegate>& delegate) {
    // The click plays before the alert appears, and only when interface sounds are wanted.
    if (interfaceSoundsWanted())
        playClickSound(1.0f);
    const std::string message =
        foundation::localizedString("This will reset calibration to its default values.") + "\n\n" +
        foundation::localizedString("Do you want to continue?");
    auto alert = CustomAlertView::create(
        message, {foundation::localizedString("OK"), foundation::localizedString("Cancel")});
    alert->setDelegate(delegate);
    alert->show();
    // The alert is already on screen; it is returned so the caller can hold on to it.
    return alert;
}

} // namespace LevelReadout
