#pragma once
// The tools of the shell, by their index in the settings file.

enum ToolIndex : int {
    ToolProtractor = 0,
    ToolRuler = 1,
    ToolSpiritLevel = 2,
    ToolSurfaceLevel = 3,
    ToolPlumbBob = 4,
    ToolSeismometer = 5,
    ToolStopwatch = 6,
    ToolTimer = 7,
    ToolMetronome = 8,
    ToolDecibel = 9,
    ToolTeslameter = 10,
    ToolCompass = 11,
    ToolAltimeter = 12,
    ToolBarometer = 13,
    ToolFlashlight = 14,
    ToolSettings = 15,
};

inline constexpr int kToolCount = 15;
