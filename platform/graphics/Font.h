#pragma once
// Fonts: a name and a size in points. Names are those the application asks for ("MyLed-Digital",
// "EurostileLT", the system font); the bundle's fontconfig file maps them to the installed faces, and
// only the fonts that file names are ever used, so text measures the same on every machine.

#include <string>

namespace graphics {

class Font {
public:
    // The names under which the bundle registers the system font and its bold face.
    static constexpr const char* kSystemName = "System";
    static constexpr const char* kBoldSystemName = "System-Bold";

    Font() = default;
    Font(std::string name, double pointSize) : mName(std::move(name)), mPointSize(pointSize) {}
    static Font systemFont(double size) { return {kSystemName, size}; }
    static Font boldSystemFont(double size) { return {kBoldSystemName, size}; }

    const std::string& name() const { return mName; }
    double pointSize() const { return mPointSize; }
    Font withSize(double size) const { return {mName, size}; }

    // Metrics in points: the distance between baselines of wrapped lines, the height above the
    // baseline, the depth below it (negative, or 0 for faces without descenders) and the height of capital
    // letters.
    double lineHeight() const;
    double ascender() const;
    double descender() const;
    double capHeight() const;
    // The family of the face that the name resolves to, for diagnostics and tests.
    std::string resolvedFamily() const;

    friend bool operator==(const Font&, const Font&) = default;

private:
    std::string mName;
    double mPointSize = 0;
};

// Makes the text functions use only the fonts that this fontconfig file names. Without a call, the
// first use loads the bundle's fonts/fonts.conf, or falls back to the system's own font setup, saying
// so on standard error.
// Returns false, changing nothing, when the file cannot be loaded.
bool useFontConfiguration(const std::string& path);

} // namespace graphics
