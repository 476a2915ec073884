#pragma once
// Texts of places and directions for the read-outs: a latitude or longitude in degrees, minutes and
// seconds, and a heading in whole degrees. The LED font draws "~" as the degree sign.

#include <cstdint>
#include <string>

namespace AngleText {

// A coordinate split for display: its sign, whole degrees and minutes, and seconds rounded to
// hundredths, carried upwards so that no part reaches 60.
struct DegreesMinutesSeconds {
    bool negative = false;
    std::int64_t degrees = 0;
    int minutes = 0;
    double seconds = 0;
};
DegreesMinutesSeconds split(double degrees);

// `D~ M' S.SS"`, with a minus sign for any place south or west of 0 that does not round to 0 (so
// -0.5 reads "-0~ 30' 0.00\""); "N/A" for a value that is not a number.
std::string coordinate(double degrees);

// A heading rounded to whole degrees (halves away from 0) within 0 to 359: 359.6 is 0, as north is.
// Negative headings (no heading known) keep their rounded value.
int wholeHeading(double degrees);

} // namespace AngleText
