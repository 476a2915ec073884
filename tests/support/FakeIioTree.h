#pragma once
// A kernel's industrial I/O device tree of a test's own (as under /sys/bus/iio/devices): a folder per
// device holding its attributes, each a small text file ending in a newline, that a test may rewrite
// while a backend reads it.
//
//     testing_support::FakeIioTree tree;
//     tree.device("iio:device0", {{"in_magn_x_raw", "300"}, ...});
//     device::magnetometerFacility().choose([root = tree.root()] { return device::findIioMagnetometer(root);
//     }); tree.set("iio:device0", "in_magn_x_raw", "-120");

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <string>

#include "tests/support/TestSupport.h"

namespace testing_support {

class FakeIioTree {
public:
    using Attributes = std::map<std::string, std::string>;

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
    const std::string& root() const { return mTree.path(); }
    // The path of a file or folder under the tree.
    std::string file(const std::string& name) const { return mTree.file(name); }

private:
    TempDir mTree;
};

} // namespace testing_support
