#pragma once
// The ruler's arithmetic, apart from its screen: units and their points, the read-outs, the marks of a
// scale page, the steps that ticks and snapping follow, where a snapped or typed length puts the
// hand, and the rules of typing a length. Lengths are in screen points from the ruler's zero; the
// density (points per inch) is a parameter so that every device and monitor is the same case.

#include <optional>
#include <string>
#include <vector>

#include "common/SettingsKeys.h"
#include "common/TypedSettings.h"

enum RulerUnit {
    RulerUnitCentimeter = 0,
    RulerUnitInch = 1,
    RulerUnitPixel = 2,
    RulerUnitPica = 3,
};

// The ruler's settings; the settings file is outside input, so every index is held to its table.
inline constexpr IntSetting kRulerPrimaryUnit{kSettingRulerPrimaryUnit, 0, 3, 0};
inline constexpr IntSetting kRulerSecondaryUnit{kSettingRulerSecondaryUnit, 0, 3, 1};
inline constexpr IntSetting kRulerUnitToSnap{kSettingRulerUnitToSnap, 0, 3, 0};
inline constexpr BoolSetting kRulerSnapEnable{kSettingRulerSnapEnable, false};
inline constexpr BoolSetting kRulerHFlipped{kSettingRulerHFlipped, false};
inline constexpr BoolSetting kRulerShowHandLine{kSettingRulerShowHandLine, true};
inline constexpr BoolSetting kRulerLock{kSettingRulerLock, false};
inline constexpr IntSetting kRulerPage{kRulerCurrentPage, 0, 1 << 24, 0};
inline constexpr FloatSetting kRulerHandX{kRulerCurrentX, -1e5, 1e5, 240};
// The snap key of each unit, its stored row 0 to 2.
inline constexpr IntSetting kRulerSnapRows[4] = {
    {kSettingRulerCentimeterSnap, 0, 2, 0},
    {kSettingRulerInchSnap, 0, 2, 0},
    {kSettingRulerPixelSnap, 0, 2, 0},
    {kSettingRulerPicaSnap, 0, 2, 0},
};

namespace ruler {

// A unit code held to 0..3 (anything else reads as centimetres).
int validUnit(int unit);
// The next unit when a read-out's symbol is tapped: cm, in, px, pc, cm.
int nextUnit(int unit);

// Points per unit at a density.
double pointsPerUnit(int unit, double pointsPerInch);
double lengthInUnit(int unit, double points, double pointsPerInch);
double pointsForLength(int unit, double length, double pointsPerInch);
// The read-out of a length: "%.2f" in cm, in and pc, "%.0f" in px; the symbol "cm", "in", "px", "pc".
std::string readoutText(int unit, double points, double pointsPerInch);
const char* unitSymbol(int unit);
// The measured length in points of a hand at view x on a page W wide.
double lengthAt(int page, double x, double pageWidth, bool flipped);

// --- ticks and snapping -------------------------------------------------------------------------------
// The snapping step of a unit for a stored row, and the tick step used without snapping.
double snapStep(int unit, int row);
double tickStep(int unit);
// The last mark of a step reached going from oldLength to newLength, when one was passed.
std::optional<double> markCrossed(double newLength, double oldLength, double step);
// The view x of the hand for a mark (points from the zero) while the ruler shows a page: the mark's
// place on that page, held to the page so the hand never leaves the strip it is on.
double handXForMark(double markPoints, int page, double pageWidth, bool flipped);

// Where a length puts the ruler: the page that holds it and the hand's view x on it.
struct Placement {
    int page = 0;
    double x = 0;
};
Placement placementForLength(double points, double pageWidth, bool flipped);

// --- typed lengths ------------------------------------------------------------------------------------
// Applies one key to the text being typed, under the ruler's rules; false when the key was ignored.
bool appendKey(std::string& text, bool& firstInput, const std::string& key, int unit);
// The typed text as a length in points: its leading number, held to 0 and the unit's upper limit.
double typedLengthPoints(const std::string& text, int unit, double pointsPerInch);

// --- scale pages --------------------------------------------------------------------------------------
struct ScaleMark {
    double x = 0;      // from the page's left edge, before any mirroring
    double length = 0; // of the tick
    std::string label; // empty when the tick has none
    bool caption = false;
};
struct ScaleLook {
    double baseline = 0;
    double longestTick = 0;
    // Distance from the baseline to the top of a top-scale label.
    double topLabelOffset = 0;
    // Added to a bottom-scale label's top.
    double bottomAdjust = 0;
    bool guideLines = false;
    // The two shorter tick lengths, at which the ladder's guide lines run.
    double oddTick = 0, evenTick = 0;
};
// The ticks of one scale on a page: up to 100 points past its right edge.
std::vector<ScaleMark> scaleMarks(int unit, int page, double pageWidth, double pointsPerInch, bool tablet);
ScaleLook scaleLook(int unit, bool tablet, bool flipped);
const char* unitCaption(int unit);

} // namespace ruler
