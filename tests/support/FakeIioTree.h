#pragma once
// A folder standing in for the kernel's industrial I/O devices (/sys/bus/iio/devices): device folders
// of attribute files, each holding its text with a newline as the kernel's do. The real backends
// read it when pointed at root():
//
//     FakeIioTree tree;
//     tree.device("iio:device0", FakeIioTree::accelerometer("0", "0", "1000"));
//     device::motionFacility().choose([root = tree.root()] { return device::findIioAccelerometer(root); });
//     tree.set("iio:device0", "in_accel_y_raw", "-170");   // the next reading sees it

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <string>

#include "tests/support/TestSupport.h"

namespace testing_support {

class FakeIioTree {
public:
    using Attributes = std::map<std::string, std::string>;

    // An accelerometer as many phones and convertibles carry: raw counts, one scale for the three
    // axes, 1000 counts to 1 g.
    static Attributes accelerometer(const std::string& x, const std::string& y, const std::string& z) {
        return {{"name", "lis3dh"},
                {"in_accel_x_raw", x},
                {"in_accel_y_raw", y},
                {"in_accel_z_raw", z},
                {"in_accel_scale", "0.009806650"}};
    }

    // A device folder under the tree with these attributes; its path.
    std::string device(const std::string& name, const Attributes& attributes) {
        const std::string folder = mTree.file(name);
        ::mkdir(folder.c_str(), 0700);
        for (const auto& [file, text] : attributes)
            set(name, file, text);
        return folder;
    }
    void set(const std::string& device, const std::string& file, const std::string& text) {
        std::ofstream(mTree.file(device + "/" + file)) << text << "\n";
    }
    // A path inside the tree.
    std::string file(const std::string& name) const { return mTree.file(name); }
    const std::string& root() const { return mTree.path(); }

private:
    TempDir mTree;
};

} // namespace testing_support
