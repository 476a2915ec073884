/*
 * Pure functions over the ruler's units; nothing here keeps state beyond constant tables. Each
 * unit code is held to 0..3 by validUnit before it indexes a table. Lengths move between screen
 * points and unit values through pointsPerUnit. markCrossed finds tick and snap marks during a
 * drag, appendKey and typedLengthPoints govern keypad input, and placementForLength and
 * handXForMark turn lengths back into a page and a hand x. scaleMarks lists one page's ticks and
 * labels, using Family for spacing, label period and tick lengths, and scaleLook gives the
 * matching baselines and label offsets.
 */
#include "tools/ruler/RulerModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/CommonFunctions.h"

namespace ruler {

namespace {

// One row per unit in cm, in, px, pc order; the column is the stored sensitivity row, clamped by
// snapStep.
constexpr double kSnapSteps[4][3] = {
    {0.1, 0.5, 1},
    {0.0625, 0.25, 0.5},
    {10, 20, 50},
    {1, 5, 10},
};
// The mark step, in each unit, used for drag ticks when snapping is off.
constexpr double kTickSteps[4] = {1, 0.25, 50, 1};

bool isDigit(const std::string& key) {
    return key.size() == 1 && key[0] >= '0' && key[0] <= '9';
}

// One scale's period, spacing and tick lengths (tablet, phone halves them).
struct Family {
    double spacing;
    int period;
    double tickLength(int k, bool tablet) const;
    int unit;
};

double Family::tickLength(int k, bool tablet) const {
    double l = 0;
    switch (unit) {
    case RulerUnitCentimeter:
        // Lengths grow with the tick's place in the period. For an inch at k 8 this gives 80 on a
        // tablet and 40 on a phone.
        l = k % 10 == 0 ? 90 : k % 5 == 0 ? 60 : 40;
        break;
    case RulerUnitInch:
        l = k % 16 == 0 ? 100 : k % 8 == 0 ? 80 : k % 2 == 0 ? 50 : 32;
        break;
    case RulerUnitPixel:
        l = k % 25 == 0 ? 90 : k % 5 == 0 ? 60 : 30;
        break;
    default:
        l = k % 20 == 0 ? 100 : k % 10 == 0 ? 80 : k % 2 == 0 ? 50 : 32;
        break;
    }
    return tablet ? l : l / 2;
}

} // namespace

int validUnit(int unit) {
    // Any out-of-range code reads as centimetres, so the symbol and caption tables are never
    // indexed outside 0..3.
    return unit >= 0 && unit <= 3 ? unit : RulerUnitCentimeter;
}

int nextUnit(int unit) {
    // Cycles 0, 1, 2, 3, 0. An invalid code such as 7 reads as centimetres and moves on to inches.
    return validUnit(unit) < 3 ? validUnit(unit) + 1 : 0;
}

double pointsPerUnit(int unit, double ppi) {
    switch (validUnit(unit)) {
    case RulerUnitCentimeter:
        return ppi / 2.54;
    case RulerUnitInch:
        return ppi;
    case RulerUnitPixel:
        return 1;
    default:
        // Pica: six per inch.
        return ppi / 6;
    }
}

double lengthInUnit(int unit, double points, double ppi) {
    const double perUnit = pointsPerUnit(unit, ppi);
    // A density of zero gives a length of 0 instead of a division by zero.
    return perUnit > 0 ? points / perUnit : 0;
}

double pointsForLength(int unit, double length, double ppi) {
    return length * pointsPerUnit(unit, ppi);
}

std::string readoutText(int unit, double points, double ppi) {
    const double value = lengthInUnit(unit, points, ppi);
    // Pixels show no decimals; the other units show two.
    std::string text = fixedDecimals(value, validUnit(unit) == RulerUnitPixel ? 0 : 2);
    // A length a hair below the zero shows as 0, not as -0.
    if (text.find_first_of("123456789") == std::string::npos && text[0] == '-')
        text.erase(0, 1);
    return text;
}

const char* unitSymbol(int unit) {
    static const char* const symbols[] = {"cm", "in", "px", "pc"};
    return symbols[validUnit(unit)];
}

const char* unitCaption(int unit) {
    static const char* const captions[] = {"cm", "inch", "px", "pica"};
    return captions[validUnit(unit)];
}

double lengthAt(int page, double x, double pageWidth, bool flipped) {
    // Page 2 of a 320-point ruler at x 100 measures 740. Flipped, the same x measures 640 + 220 =
    // 860.
    return page * pageWidth + (flipped ? pageWidth - x : x);
}

double snapStep(int unit, int row) {
    return kSnapSteps[validUnit(unit)][std::clamp(row, 0, 2)];
}

double tickStep(int unit) {
    return kTickSteps[validUnit(unit)];
}

std::optional<double> markCrossed(double newLength, double oldLength, double step) {
    // A zero, negative or NaN step never reports a mark.
    if (!(step > 0))
        return std::nullopt;
    // A hair of tolerance, so that a length that sits on a mark (a typed or snapped one) counts as on
    // it and not just below it.
    const double q = newLength / step;
    const double nearest = std::round(q);
    const double onMark = std::abs(q - nearest) < 1e-6 ? nearest : q;
    // Going up, the mark is the highest step at or below the new length. From 2.7 to 3.4 with step
    // 1 it is 3, reported because it lies above 2.7. Going down, the mark is the lowest step at or
    // above the new length. Equal lengths report nothing.
    if (newLength > oldLength) {
        const double mark = std::floor(onMark) * step;
        if (mark > oldLength + 1e-9)
            return mark;
    } else if (newLength < oldLength) {
        const double mark = std::ceil(onMark) * step;
        if (mark < oldLength - 1e-9)
            return mark;
    }
    return std::nullopt;
}

double handXForMark(double markPoints, int page, double pageWidth, bool flipped) {
    // Mark 700 on page 2 of a 320-point ruler gives x 60. Mark 500 would be at minus 140, so it is
    // held to 0.
    const double x = std::clamp(markPoints - page * pageWidth, 0.0, pageWidth);
    return flipped ? pageWidth - x : x;
}

Placement placementForLength(double points, double pageWidth, bool flipped) {
    Placement p;
    if (!(pageWidth > 0))
        return p;
    // The page is truncated and held at 0. With a 320-point page, 700 points gives page 2 at x 60,
    // or x 260 when flipped. A page width of zero or less leaves page 0 and x 0.
    p.page = std::max(0, int(points / pageWidth));
    p.x = points - p.page * pageWidth;
    if (flipped)
        p.x = pageWidth - p.x;
    return p;
}

bool appendKey(std::string& text, bool& firstInput, const std::string& key, int unit) {
    const bool pixels = validUnit(unit) == RulerUnitPixel;
    if (key != "." && !isDigit(key))
        return false;
    // Pixel lengths are whole.
    if (pixels && key == ".")
        return false;
    // The first accepted key replaces the value that was shown. Keys rejected by the two checks
    // above leave the text untouched.
    if (firstInput)
        text.clear();
    const std::size_t point = text.find('.');
    if (key == ".") {
        if (text.empty()) {
            // A leading point becomes "0.".
            text = "0.";
            firstInput = false;
            return true;
        }
        if (point != std::string::npos)
            return false;
    } else if (key == "0" && text == "0") {
        return false;
    } else if (!text.empty()) {
        // At most two decimals: "12.34" refuses another digit. With no point, the whole part stops
        // at nine digits.
        if (point != std::string::npos && (pixels || text.size() - point - 1 >= 2))
            return false;
        if (point == std::string::npos && text.size() >= 9)
            return false;
    }
    text += key;
    firstInput = false;
    return true;
}

double typedLengthPoints(const std::string& text, int unit, double ppi) {
    // strtod reads the leading number and ignores the rest, so "12.5x" reads as 12.5. A NaN, an
    // infinity or a negative value becomes 0.
    double value = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(value) || value < 0)
        value = 0;
    static constexpr double limits[4] = {25400, 10000, 0, 10000};
    // 25400 cm and ppi times 10000 pixels are both 10000 inches of points. Inches and picas stop
    // at 10000 of their own unit.
    const double limit = validUnit(unit) == RulerUnitPixel ? ppi * 10000 : limits[validUnit(unit)];
    return pointsForLength(unit, std::min(value, limit), ppi);
}

std::vector<ScaleMark> scaleMarks(int unit, int page, double pageWidth, double ppi, bool tablet) {
    unit = validUnit(unit);
    std::vector<ScaleMark> marks;
    // A zero or negative density or width yields no marks, which also keeps the loop below from
    // running without end.
    if (!(ppi > 0) || !(pageWidth > 0))
        return marks;
    Family family{1, 10, unit};
    switch (unit) {
    case RulerUnitCentimeter:
        family.spacing = ppi / 25.4;
        family.period = 10;
        break;
    case RulerUnitInch:
        family.spacing = ppi * 0.0625;
        family.period = 16;
        break;
    case RulerUnitPixel:
        family.spacing = 2;
        family.period = 50;
        break;
    default:
        family.spacing = ppi / 12;
        family.period = 20;
        break;
    }
    // Worked example, cm at 163 ppi on page 1 of a 320-point ruler: spacing is 6.417 points and
    // 49.87 ticks lie before the start, so count is 4. The offset is about 63.3, which puts k 0 at
    // x -63.3 labelled "4" and k 10 at x 0.87 labelled "5".
    const double start = double(page) * pageWidth;
    // Ticks before the page start, whole periods of them (the label counter), and how far the last
    // labelled tick lies left of the page.
    const double ticksBefore = start / family.spacing;
    long long count = (long long)std::floor(ticksBefore / family.period);
    const double offset = family.spacing * (ticksBefore - double(count) * family.period);
    // Marks continue up to 100 points past the right edge, so a label centred just beyond the page
    // still shows its part that reaches in.
    const double limit = std::floor(pageWidth + 100);
    for (int k = 0;; ++k) {
        const double x = family.spacing * k - offset;
        if (x > limit)
            break;
        ScaleMark mark;
        mark.x = x;
        mark.length = family.tickLength(k, tablet);
        if (k % family.period == 0) {
            // The very first labelled tick of the ruler shows the unit's caption instead of 0.
            if (k == 0 && page == 0) {
                mark.label = unitCaption(unit);
                mark.caption = true;
            } else if (unit == RulerUnitCentimeter && count > 10000 && k % 20 != 0) {
                // Far out the numbers are long: every second centimetre only.
            } else {
                // Pixel labels fall every 50 ticks of 2 points and show hundreds. Pica labels fall
                // every 20 half-pica ticks and show tens.
                const long long shown = unit == RulerUnitPixel  ? 100 * count
                                        : unit == RulerUnitPica ? 10 * count
                                                                : count;
                mark.label = std::to_string(shown);
            }
            ++count;
        } else if (unit == RulerUnitPica && k % 10 == 0) {
            // count has already advanced past the last label, so the midway pica label reads
            // 10·count − 5. After label "30", k 10 shows "35".
            mark.label = std::to_string(10 * count - 5);
        }
        marks.push_back(std::move(mark));
    }
    return marks;
}

ScaleLook scaleLook(int unit, bool tablet, bool flipped) {
    ScaleLook look;
    // Phones use half the tablet tick lengths, matching Family::tickLength.
    const double t = tablet ? 1 : 0.5;
    switch (validUnit(unit)) {
    case RulerUnitCentimeter:
        look.baseline = tablet ? 30 : 15;
        look.longestTick = 90 * t;
        look.topLabelOffset = 90 * t + 10;
        look.bottomAdjust = tablet ? -5 : 3;
        break;
    case RulerUnitInch:
        look.baseline = tablet ? 30 : 15;
        look.longestTick = 100 * t;
        // Only inches move their top labels when the ruler is flipped.
        look.topLabelOffset = flipped ? 100 * t + 15 : (tablet ? 115 : 55);
        look.bottomAdjust = tablet ? -10 : 3;
        look.guideLines = true;
        break;
    case RulerUnitPixel:
        look.baseline = 15;
        look.longestTick = 90 * t;
        look.topLabelOffset = tablet ? 100 : 50;
        look.bottomAdjust = tablet ? -8 : 3;
        break;
    default:
        look.baseline = tablet ? 30 : 15;
        look.longestTick = 100 * t;
        look.topLabelOffset = 100 * t + 10;
        look.bottomAdjust = tablet ? -5 : 3;
        look.guideLines = true;
        break;
    }
    look.oddTick = 32 * t;
    look.evenTick = 50 * t;
    return look;
}

} // namespace ruler
