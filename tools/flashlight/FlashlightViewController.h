#pragma once
// The flashlight tool as the shell creates it: the controller of the flashlight screen.

#include "common/ToolViewController.h"
#include "tools/flashlight/FlashlightView.h"

class FlashlightViewController : public ToolViewController<FlashlightView> {};
