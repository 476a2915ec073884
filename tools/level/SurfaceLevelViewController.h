#pragma once
// The surface level tool as the shell creates it: the controller of its screen.

#include "common/ToolViewController.h"
#include "tools/level/SurfaceLevelView.h"

class SurfaceLevelViewController : public ToolViewController<SurfaceLevelView> {};
