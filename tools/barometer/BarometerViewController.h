#pragma once
// The barometer tool as the shell creates it: the controller of its screen.

#include "common/ToolViewController.h"
#include "tools/barometer/BarometerView.h"

class BarometerViewController : public ToolViewController<BarometerView> {
public:
    const std::shared_ptr<BarometerView>& barometerView() const { return toolView(); }
};
