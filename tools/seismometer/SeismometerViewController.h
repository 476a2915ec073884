#pragma once
// The seismometer tool as the shell creates it: the controller of its screen.

#include "common/ToolViewController.h"
#include "tools/seismometer/SeismometerView.h"

class SeismometerViewController : public ToolViewController<SeismometerView> {
public:
    const std::shared_ptr<SeismometerView>& seismometerView() const { return toolView(); }
};
