#pragma once
// Notifications between the seismograph and the seismometer's screen, posted without an object on
// the default centre except where said.

// The seismograph was dragged through its history; the object is the distance in points, so the
// paper can follow.
inline constexpr const char* kNotifyMoveGraph = "kNotifyMoveGraph";
// The seismograph was tapped: the data menu opens.
inline constexpr const char* kNotifyOpenActionView = "kNotifyOpenActionView";
