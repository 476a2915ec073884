#pragma once
// The compass tool as the shell creates it: the controller of its screen.

#include "common/ToolViewController.h"
#include "tools/compass/CompassView.h"

class CompassViewController : public ToolViewController<CompassView> {};
