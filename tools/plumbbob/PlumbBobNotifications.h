#pragma once
// Posted by the plumb bob's settings page once it has written the default calibration: an open plumb
// bob reads the file again.
inline constexpr const char* kNotifyResetPlumbBobCalibration = "kNotifyResetPlumbBobCalibration";
