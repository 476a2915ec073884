#include "common/CommonFunctions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <utility>

#include "platform/device/Location.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Screen.h"
#include "common/CS_Extensions.h"

bool gHeadingAvailable = true;
std::array<ui::ResizableImage, 10> gListItemImages;

namespace {

namespace fs = std::filesystem;

std::string extensionOf(const std::string& name) {
    auto dot = name.rfind('.');
    // A leading dot marks a hidden name, not an extension.
    if (dot == std::string::npos || dot == 0)
        return "";
    return name.substr(dot + 1);
}

// Every entry below folder, depth first, names sorted so that the order is the same on every machine.
void walk(const fs::path& folder, const fs::path& relative, std::vector<fs::path>& out) {
    std::error_code ec;
    std::vector<fs::path> names;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename());
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        out.push_back(relative / name);
        std::error_code statError;
        if (fs::is_directory(fs::symlink_status(folder / name, statError)))
            walk(folder / name, relative / name, out);
    }
}

// A localisation for the language in the bundle: a "<code>.lproj" folder at its top, as the
// application's resources were first laid out, or this platform's string table strings/<code>.plist.
bool bundleHasLocalization(const std::string& code, const std::vector<fs::path>& entries) {
    for (const auto& entry : entries) {
        std::string path = entry.string();
        if (extensionOf(entry.filename().string()) == "lproj" && path.substr(0, path.size() - 6) == code)
            return true;
        if (path == "strings/" + code + ".plist")
            return true;
    }
    return false;
}

} // namespace

bool isEnglishUserInterface() {
    std::vector<fs::path> entries;
    bool walked = false;
    for (std::string code : foundation::preferredLanguages()) {
        if (auto dash = code.rfind('-'); dash != std::string::npos)
            code.erase(dash);
        if (code.rfind("en", 0) == 0)
            return true;
        if (!walked) {
            walk(foundation::Paths::bundle(), {}, entries);
            walked = true;
        }
        if (bundleHasLocalization(code, entries))
            return false;
    }
    return true;
}

bool listFilesWithExtension(const std::optional<std::string>& extension, std::vector<std::string>& list,
                            const std::string& directory) {
    if (!extension)
        return false;
    list.clear();
    std::vector<fs::path> entries;
    walk(directory, {}, entries);
    for (const auto& entry : entries)
        if (extensionOf(entry.filename().string()) == *extension)
            list.push_back(entry.string());
    return true;
}

namespace {

// Released with the other shared instances, so a test's provider does not outlive the test.
foundation::SharedInstance<HeadingSensorProvider> gHeadingSensorProvider{
    [] { return std::make_shared<HeadingSensorProvider>(); }};

} // namespace

void setHeadingSensorProvider(HeadingSensorProvider provider) {
    gHeadingSensorProvider.set(std::make_shared<HeadingSensorProvider>(std::move(provider)));
}

bool deviceHasHeadingSensor() {
    const std::shared_ptr<HeadingSensorProvider> provider = gHeadingSensorProvider.get();
    return *provider && (*provider)();
}

void updateHeadingAvailable() {
    gHeadingAvailable = true;
    // Without the sensor the place service is not asked at all: making one may reach the desktop's
    // location service. Its authorisation also says whether location services are on.
    if (!deviceHasHeadingSensor()) {
        gHeadingAvailable = false;
        return;
    }
    const device::LocationAuthorization status = device::LocationManager::create()->authorizationStatus();
    gHeadingAvailable =
        status == device::LocationAuthorization::Always || status == device::LocationAuthorization::WhenInUse;
}

ui::ResizableImage makeListItemImage(int kind, const graphics::Image& strip, float heightFactor,
                                     bool separator) {
    if (!strip)
        return {};
    const double w = strip.size().width, h = strip.size().height;
    const double t = std::round(h / 3);
    const graphics::Image top = CS_Extensions::imageInRect(strip, {0, 0, w, t});
    const graphics::Image middle = CS_Extensions::imageInRect(strip, {0, t, w, t});
    const graphics::Image bottom = CS_Extensions::imageInRect(strip, {0, std::round(2 * h / 3), w, t});

    double height = std::trunc(h * heightFactor);
    if (kind == 0 || kind == 2)
        height -= 2;
    else if (kind == 1)
        height -= 4;
    const double width = std::trunc(w);
    if (width <= 0 || height <= 0)
        return {};
    auto canvas = graphics::Context::bitmap({width, height}, ui::Screen::main().scale());

    const bool startsWithTop = kind == 0 || kind >= 3;
    const graphics::Image& first = startsWithTop ? top : middle;
    canvas.drawImage(first, graphics::Point{0, 0});
    const bool endsWithBottom = kind >= 2;
    const double bottomHeight = endsWithBottom ? std::trunc(bottom.size().height) : 0;
    const double firstHeight = top.size().height;
    canvas.drawImage(middle, graphics::Rect(0, firstHeight, width, height - bottomHeight - firstHeight));
    if (endsWithBottom) {
        canvas.drawImage(bottom, graphics::Point{0, height - bottomHeight});
    } else if (separator) {
        canvas.setFillColor(graphics::Color::rgb255(64, 64, 64));
        canvas.fillRect({7, height - 1, width - 14, 1});
    }
    return ui::ResizableImage::stretchable(canvas.makeImage(), std::trunc(width / 2), std::trunc(height / 2));
}

void buildListItemImages() {
    const graphics::Image list = CS_Extensions::imageWithName("settings_list_item.png");
    graphics::Image normal, selected;
    if (list) {
        const graphics::Size s = list.size();
        normal = CS_Extensions::imageInRect(list, {0, 0, s.width, s.height / 2});
        selected = CS_Extensions::imageInRect(list, {0, s.height / 2, s.width, s.height / 2});
    }
    gListItemImages[0] = makeListItemImage(3, normal, 1, true);
    gListItemImages[2] = makeListItemImage(0, normal, 1, true);
    gListItemImages[4] = makeListItemImage(1, normal, 1, true);
    gListItemImages[6] = makeListItemImage(2, normal, 1, true);
    gListItemImages[1] = makeListItemImage(3, selected, 1, true);
    gListItemImages[3] = makeListItemImage(0, selected, 1, false);
    gListItemImages[5] = makeListItemImage(1, selected, 1, false);
    gListItemImages[7] = makeListItemImage(2, selected, 1, false);
    const graphics::Image editBox = CS_Extensions::imageWithName("settings_editbox.png");
    gListItemImages[8] = makeListItemImage(4, editBox, 1, true);
    gListItemImages[9] = makeListItemImage(5, editBox, 2, true);
}

void releaseListItemImages() {
    for (auto& slot : gListItemImages)
        slot = {};
}

std::string fixedDecimals(double value, int decimals) {
    // A value whose last written digit is plainly rounded one way is written from its whole number of
    // units of that digit: std::to_chars's exact path reads large tables, out of the cache on each frame
    // of a read-out that follows a finger. The product is within half a unit in its last place of the
    // exact one, so a fraction of a unit further than that from a half rounds as the exact value does;
    // values near a half, and large ones, take the exact path.
    constexpr double kUnitsPerOne[] = {1, 10, 100, 1000};
    if (decimals >= 0 && decimals < int(std::size(kUnitsPerOne)) && std::abs(value) < 1e9) {
        const double scaled = std::abs(value) * kUnitsPerOne[decimals];
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        if (std::abs(fraction - 0.5) > scaled * 0x1p-50 + 0x1p-60) {
            auto units = std::uint64_t(whole) + (fraction > 0.5 ? 1 : 0);
            char digits[24];
            char* end = digits + sizeof digits;
            char* at = end;
            for (int d = 0; d < decimals; ++d, units /= 10)
                *--at = char('0' + units % 10);
            if (decimals > 0)
                *--at = '.';
            do {
                *--at = char('0' + units % 10);
                units /= 10;
            } while (units > 0);
            if (std::signbit(value))
                *--at = '-';
            return std::string(at, end);
        }
    }
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (written.ec != std::errc())
        return {};
    return std::string(text, written.ptr);
}

int signOf(float x) {
    return std::signbit(x) ? -1 : 1;
}

std::string localizedFormat(const std::string& formatKey, std::initializer_list<std::string> arguments) {
    const std::string format = foundation::localizedString(formatKey);
    std::string out;
    auto next = arguments.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 2, "%@") == 0 && next != arguments.end()) {
            out += *next++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string bundleInfoString(const std::string& key) {
    auto info = foundation::readDictionaryFile(foundation::Paths::bundleResource("Info.plist"));
    return info ? (*info)[key].stringValue() : std::string();
}

std::string versionString() {
    return bundleInfoString("CFBundleShortVersionString") + " (" + bundleInfoString("CFBundleVersion") + ")";
}

float roundToMultipleOfThree(float x) {
    if (x > 0)
        return float(std::ceil(double(x) / 3) * 3);
    if (x < 0)
        return float(std::floor(double(x) / 3) * 3);
    return 3;
}

void clearAccelerationRecord(AccelerationRecord& record) {
    record.x = record.y = record.z = 0;
    std::memset(record.timestamp, 0, sizeof record.timestamp);
    record.monitor = 0;
}

void traceMethodEntry(const void*, const char*) {}
