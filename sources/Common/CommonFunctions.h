#pragma once
// Small helpers shared across the application: the interface-language test, folder listings, the
// heading flag, number helpers and the version text. The settings writer saveSettings lives with the
// settings store.

#include <optional>
#include <string>
#include <vector>

// One accelerometer reading as the seismometer's history and the plumb bob keep it.
struct AccelerationRecord {
    double x = 0;
    double y = 0;
    double z = 0;
    char timeStamp[16] = {};
    int axisMask = 0;
};

// Whether the compass heading can be used; starts true.
extern bool gHeadingAvailable;

// True when the interface is English, or when the first preferred language that is English or
// localised in the bundle is English; decides the LED digit font.
bool isEnglishUserInterface();
// Appends to list (emptied first) every entry below directory, as a path relative to it, whose
// extension is exactly extension. Without an extension it returns false and leaves list alone; a
// missing folder gives an empty list and true.
bool listFilesWithExtension(const std::optional<std::string>& extension, std::vector<std::string>& list,
                            const std::string& directory);
void updateHeadingAvailable();
// -1 when the sign bit is set (also for -0), else 1.
int signOf(float x);
// "short version (build)" from the bundle's information file.
std::string versionString();
// Away from zero to the next multiple of 3; 0 (and a non-number) gives 3.
float roundToMultipleOfThree(float x);
void clearAccelerationRecord(AccelerationRecord& record);
void traceMethodEntry(const void* object, const char* operation);
