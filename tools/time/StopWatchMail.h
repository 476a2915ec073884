#pragma once
// The stopwatch's results as a plain-text e-mail: the start and stop instants, every split or lap of
// the mode shown, newest first, and in lap mode the average, fastest, slowest and span of the laps.
// Instants are written in the device's time zone; labels go through the localisation table.

#include <string>

class CStopWatch;

namespace StopWatchMail {

// "<application name> data".
std::string subject();
std::string body(const CStopWatch& stopWatch, bool splitMode);

} // namespace StopWatchMail
