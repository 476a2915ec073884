#pragma once
// The device class, decided from the model identifier and model name of the device profile, and the
// screen density that the ruler needs. Nothing is cached: every question reads the identifier afresh.

#include <string>

class UIDeviceHardware {
public:
    UIDeviceHardware() = delete;

    static std::string platform();
    static std::string platformString();
    static bool isIphone4();
    static bool isIpod4();
    static bool isIpod3();
    static bool isIpadMini();
    static bool isIpadPro();
    static bool isIpad();
    static bool isIphone6x();
    static bool isIphone6xPlus();
    static bool isIphone3GS();
    static bool isSmallScreen();
    static bool isZoomMode();
    // Screen points per inch: the device class's, or the monitor's when the window has measured it.
    static float getDeviceDPI();
    static void printScreenSize();
};
