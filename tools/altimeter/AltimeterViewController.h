#pragma once
// The altimeter tool as the shell creates it: the controller of its screen.

#include "common/ToolViewController.h"
#include "tools/altimeter/AltimeterView.h"

class AltimeterViewController : public ToolViewController<AltimeterView> {
public:
    const std::shared_ptr<AltimeterView>& altimeterView() const { return toolView(); }
};
