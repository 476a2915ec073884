#pragma once
// The stopwatch's screen in a window of a device class (ToolScreenTest), with a private home folder for
// its session file and the settings of a new settings file.

#include <algorithm>
#include <string>

#include "platform/ui/ImageView.h"
#include "tests/tools/ToolScreenFixture.h"
#include "tools/time/CStopWatch.h"
#include "tools/time/LEDView.h"
#include "tools/time/StopWatchViewController.h"

class StopWatchScreenTest : public ToolScreenTest<StopWatchViewController> {
protected:
    void setSetting(const char* key, bool on) { gSettings->set(key, foundation::Value(on)); }

    CStopWatch& model() { return *view().model(); }

    // The eight digits a clock shows ("01020599"), "?" where a position shows no digit picture.
    static std::string digits(const LEDView& clock) {
        std::string out;
        const auto& images = clock.digitImages();
        for (const auto& pair : clock.digitViews())
            for (const auto& digit : pair) {
                const auto found = std::find_if(images.begin(), images.end(), [&](const graphics::Image& i) {
                    return digit->image().image.sameStorage(i);
                });
                out += found == images.end() ? '?' : char('0' + (found - images.begin()));
            }
        return out;
    }
    static bool lit(const LEDView& clock) { return !clock.digitViews()[0][0]->isHidden(); }
};
