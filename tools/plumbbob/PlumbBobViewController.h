#pragma once
// The plumb bob tool as the shell creates it: the controller of its screen.

#include "common/ToolViewController.h"
#include "tools/plumbbob/PlumbBobView.h"

class PlumbBobViewController : public ToolViewController<PlumbBobView> {};
