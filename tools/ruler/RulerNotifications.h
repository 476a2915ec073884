#pragma once
// Posted (without an object) when the ruler's scales must be painted again: every page repaints.
inline constexpr const char* kNotifyRefreshRuler = "kNotifyRefreshRuler";
