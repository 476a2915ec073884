#pragma once
// Small helpers shared across the application: the interface-language test, folder listings, the
// heading flag, number helpers and the version text. The settings writer saveSettings lives with the
// settings store.

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"

// One accelerometer reading as the seismometer's history and the plumb bob keep it: acceleration in g,
// the time of day "HH:mm:ss" (or empty), and the axes it was taken on (X = 1, Y = 2, Z = 4).
struct AccelerationRecord {
    double x = 0;
    double y = 0;
    double z = 0;
    char timestamp[16] = {};
    int monitor = 0;
};

// Whether the compass heading can be used (true north needs it); starts true, updateHeadingAvailable
// decides it and the compass clears it when the place cannot be had.
extern bool gHeadingAvailable;

// Backgrounds of the settings rows, built while the settings screen is up. Pairs of normal and
// selected: 0/1 single row, 2/3 top, 4/5 middle, 6/7 bottom; 8 edit box, 9 double-height edit box.
extern std::array<ui::ResizableImage, 10> gListItemImages;

// True when the interface is English, or when the first preferred language that is English or
// localised in the bundle is English; decides the LED digit font.
bool isEnglishUserInterface();
// Appends to list (emptied first) every entry below directory, as a path relative to it, whose
// extension is exactly extension. Without an extension it returns false and leaves list alone; a
// missing folder gives an empty list and true.
bool listFilesWithExtension(const std::optional<std::string>& extension, std::vector<std::string>& list,
                            const std::string& directory);
// Answers whether the device has a sensor that gives a heading: the platform's heading service, which
// the start-up connects here. Until one is connected there is no sensor, as on a machine without a
// compass.
using HeadingSensorProvider = std::function<bool()>;
void setHeadingSensorProvider(HeadingSensorProvider provider);
// Whether the device has a sensor that gives a heading: the one place that asks the provider.
bool deviceHasHeadingSensor();
// gHeadingAvailable := the device has a heading sensor and the user lets the application know its
// place (location authorisation "always" or "when in use", which also says location services are on).
void updateHeadingAvailable();
// A row background from a strip of three equal bands (top cap, middle, bottom cap). kind: 0 top row,
// 1 middle row, 2 bottom row, 3 single row, 4 edit box, 5 double-height edit box. No strip gives no
// image.
ui::ResizableImage makeListItemImage(int kind, const graphics::Image& strip, float heightFactor,
                                     bool separator);
void buildListItemImages();
void releaseListItemImages();
// -1 when the sign bit is set (also for -0), else 1.
int signOf(float x);
// The value with that many decimals, as printf's "%.Nf" writes it, without printf's machinery: a
// read-out that follows a finger writes its value on every frame.
std::string fixedDecimals(double value, int decimals);
// The localised format of the key with each "%@" filled by the next argument, in order; "%@"s
// beyond the arguments stay as they are.
std::string localizedFormat(const std::string& formatKey, std::initializer_list<std::string> arguments);
// "short version (build)" from the bundle's information file.
std::string versionString();
// A text of the bundle's information file (CFBundleName, CFBundleShortVersionString, ...); empty when
// the file or the key is missing.
std::string bundleInfoString(const std::string& key);
// Away from zero to the next multiple of 3; 0 (and a non-number) gives 3.
float roundToMultipleOfThree(float x);
void clearAccelerationRecord(AccelerationRecord& record);
void traceMethodEntry(const void* object, const char* operation);
