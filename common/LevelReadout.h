#pragma once
// The angle read-outs of the tilt tools (spirit level, surface level, plumb bob): the four units the
// user cycles through by touching the LED screen (AngleUnit 0 degree, 1 radian, 2 gradian, 3 slope),
// their texts, and the small unit font of the two longer unit texts. A stored unit outside 0 to 3
// formats as slope.

#include <memory>
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

namespace ui {
class Label;
}
class CustomAlertView;
class CustomAlertViewDelegate;

namespace LevelReadout {

inline constexpr int kUnitCount = 4;

std::string angleText(int unit, float radians);
// "~" (the LED font's degree sign), "rad", "grad", "%".
const char* unitText(int unit);
// The unit's name on the settings pages ("Degree" ...), not localised; slope for any other code.
const char* unitName(int unit);
bool usesSmallUnitFont(int unit);
// The next unit on a touch: 0 → 1 → 2 → 3 → 0, and any other code to 0.
int nextUnit(int unit);

// Two rows ("X:" and "Y:") of caption, value and unit in a read-out's content of the given height:
// the rows share the height evenly, left to right with a small gap, the baselines of caption and value
// in line. A read-out keeps one: a label is measured again only when its text or font changes, and the
// rows are placed again only when a label's measured size or the content's height does, so that a new
// value of the same width, as most new readings are, is drawn where the last one was.
class Rows {
public:
    void layout(const std::shared_ptr<ui::Label> (&labels)[2][3], double contentHeight);

private:
    struct Measured {
        std::string text;
        graphics::Font font;
        graphics::Size size;
    };
    Measured mMeasured[2][3];
    // The value font's line height, and the font it was measured in.
    graphics::Font mLineFont;
    double mLineHeight = 0;
    // The content height the rows were placed in; below zero until they are.
    double mHeight = -1;
};

// The click and the question before a tool's calibration goes back to its defaults; the delegate
// hears the answer (0 "OK", 1 "Cancel").
std::shared_ptr<CustomAlertView>
confirmCalibrationReset(const std::weak_ptr<CustomAlertViewDelegate>& delegate);

} // namespace LevelReadout
