// Every layout key that the application reads exists in every layout table, and every image it loads
// exists in both densities. The names are collected from the sources themselves, so a new view cannot
// forget to add its keys or artwork:
// - dimensInt("KEY"), dimensFloat("KEY") and gDimens["KEY"] give layout keys;
// - imageWithName("name"), loadImageWithName("name") and setImageName("name") give image names;
// - names made at run time are listed in a comment beside the call: "// layout-keys: A_KEY B_KEY" or
//   "// bundle-images: knob_red.png knob_green.png".
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Three parents up from this file's path give the root of the source tree, under which sources,
// settings and tools are scanned.
const fs::path kRoot = fs::path(__FILE__).parent_path().parent_path().parent_path();
// Every key read must be in all four tables; TheTablesHoldTheSameKeys also compares each table's
// keys with those of the first.
const char* kTables[] = {"dimens-iPhone", "dimens-iPhone6", "dimens-iPhone6Plus", "dimens-iPad"};
const char* kWhere =
    " of the tool's resources/ folder (tools/<tool>/resources/), or of resources/ when shared";

struct Uses {
    std::map<std::string, std::string> keys;   // key -> where it is read first
    std::map<std::string, std::string> images; // name -> where it is loaded first
};

// The first capture group of each match is the name; emplace keeps the first place recorded, so a
// name used in several files reports only the first file scanned.
void collect(const std::string& text, const std::regex& pattern, std::map<std::string, std::string>& into,
             const std::string& where) {
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        into.emplace((*it)[1].str(), where);
}

void collectListed(const std::string& text, const std::string& marker,
                   std::map<std::string, std::string>& into, const std::string& where) {
    // Each marker's names are the rest of its line, split on whitespace; the search resumes one
    // character past the marker, so each marker is read once. On a last line with no newline, the
    // length wraps to a huge value and substr takes the rest of the text.
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        std::istringstream names(text.substr(at + marker.size(), text.find('\n', at) - at - marker.size()));
        for (std::string name; names >> name;)
            into.emplace(name, where);
    }
}

Uses scanSources() {
    // The patterns are static so they are compiled once, though each test calls scanSources.
    static const std::regex keyIndex(R"re(gDimens\s*\[\s*"([^"]*)")re");
    static const std::regex keyCall(R"re((?:dimensInt|dimensFloat)\(\s*"([^"]*)")re");
    static const std::regex image(R"re((?:imageWithName|loadImageWithName|setImageName)\(\s*"([^"]*)")re");
    Uses uses;
    // A folder that does not exist is skipped, so a tree without tools/ still scans.
    for (const char* folder : {"sources", "settings", "tools"}) {
        if (!fs::exists(kRoot / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
            const std::string ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Places are reported relative to the root, e.g. "tools/clock/ClockView.cpp", to keep
            // failure messages short.
            const std::string where = fs::relative(entry.path(), kRoot).string();
            collect(text, keyCall, uses.keys, where);
            collect(text, keyIndex, uses.keys, where);
            collect(text, image, uses.images, where);
            collectListed(text, "// layout-keys:", uses.keys, where);
            collectListed(text, "// bundle-images:", uses.images, where);
        }
    }
    return uses;
}

std::string bundleFile(const std::string& name) {
    return std::string(METROVA_TEST_BUNDLE) + "/" + name;
}

// The two density files of a logical image name, as the loader makes them.
std::pair<std::string, std::string> variants(const std::string& name) {
    // Everything before the last dot is the stem and everything after it the extension; with no
    // dot, or a dot at the very end, the extension is png. "knob.png" gives knob_2x.png and
    // knob_4x.png, "frame" gives frame_2x.png and frame_4x.png.
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos || dot + 1 == name.size() ? "png" : name.substr(dot + 1);
    return {stem + "_2x." + ext, stem + "_4x." + ext};
}

} // namespace

TEST(BundleAudit, EveryLayoutKeyReadExistsInEveryTable) {
    const Uses uses = scanSources();
    for (const char* table : kTables) {
        // A missing table stops this test at once, since none of its keys could be checked.
        const auto dictionary = foundation::readDictionaryFile(bundleFile(std::string(table) + ".plist"));
        ASSERT_TRUE(dictionary) << table << ".plist is missing from the bundle";
        for (const auto& [key, where] : uses.keys) {
            const foundation::Value* value = dictionary->find(key);
            // A key that is present but not a number fails as well.
            EXPECT_TRUE(value && value->isNumber()) << key << " (read in " << where << ") has no number in "
                                                    << table << ": add it to layout/dimens.tsv" << kWhere;
        }
    }
}

TEST(BundleAudit, TheTablesHoldTheSameKeys) {
    std::set<std::string> first;
    for (const char* table : kTables) {
        const auto dictionary = foundation::readDictionaryFile(bundleFile(std::string(table) + ".plist"));
        ASSERT_TRUE(dictionary) << table;
        std::set<std::string> keys;
        for (const auto& [key, value] : *dictionary)
            keys.insert(key);
        // The first table read becomes the reference that every other table must match; the check
        // after the loop fails if that reference has no keys.
        if (first.empty())
            first = keys;
        EXPECT_EQ(keys, first) << table;
    }
    EXPECT_FALSE(first.empty());
}

TEST(BundleAudit, EveryImageLoadedExistsInBothDensities) {
    const Uses uses = scanSources();
    for (const auto& [name, where] : uses.images) {
        const auto [low, high] = variants(name);
        EXPECT_TRUE(foundation::fileExists(bundleFile(low)))
            << name << " (loaded in " << where << ") has no " << low << ": add its artwork in artwork/"
            << kWhere;
        EXPECT_TRUE(foundation::fileExists(bundleFile(high)))
            << name << " (loaded in " << where << ") has no " << high << ": add its artwork in artwork/"
            << kWhere;
    }
}

// The audit itself finds what it is meant to find.
TEST(BundleAudit, TheScanSeesTheCallsItLooksFor) {
    std::map<std::string, std::string> keys, images;
    // The sample holds five keys (A, B and C from calls, D and E from the comment) and four images
    // (knob.png, frame, one.png, two).
    const std::string sample =
        "x = dimensInt(\"A_KEY\"); y = dimensFloat( \"B_KEY\" ); z = gDimens[\"C_KEY\"];\n"
        "// layout-keys: D_KEY E_KEY\n"
        "CS_Extensions::loadImageWithName(\"knob.png\"); view->setImageName(\"frame\");\n"
        "// bundle-images: one.png two\n";
    collect(sample, std::regex(R"re((?:dimensInt|dimensFloat)\(\s*"([^"]*)")re"), keys, "");
    collect(sample, std::regex(R"re(gDimens\s*\[\s*"([^"]*)")re"), keys, "");
    collectListed(sample, "// layout-keys:", keys, "");
    collect(sample, std::regex(R"re((?:imageWithName|loadImageWithName|setImageName)\(\s*"([^"]*)")re"),
            images, "");
    collectListed(sample, "// bundle-images:", images, "");
    EXPECT_EQ(keys.size(), 5u);
    EXPECT_EQ(images.size(), 4u);
    EXPECT_TRUE(images.count("frame"));
    EXPECT_EQ(variants("frame"), std::make_pair(std::string("frame_2x.png"), std::string("frame_4x.png")));
    EXPECT_EQ(variants("photo.jpg"),
              std::make_pair(std::string("photo_2x.jpg"), std::string("photo_4x.jpg")));
}
