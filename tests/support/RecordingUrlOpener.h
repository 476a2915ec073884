#pragma once
// A URL opener that writes down each address it is asked to open instead of opening it; one that
// refuses every address stands for a desktop with nothing to open them.

#include "platform/ui/Application.h"

#include <string>
#include <vector>

namespace testing_support {

class RecordingUrlOpener : public ui::UrlOpener {
public:
    explicit RecordingUrlOpener(bool refuses = false) : mRefuses(refuses) {}
    bool canOpenURL(const std::string& url) const override { return !mRefuses && UrlOpener::canOpenURL(url); }
    bool openURL(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;

private:
    bool mRefuses;
};

} // namespace testing_support
