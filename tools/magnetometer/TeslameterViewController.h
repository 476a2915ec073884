#pragma once
// The magnetometer tool as the shell creates it: the controller of its screen.

#include "common/ToolViewController.h"
#include "tools/magnetometer/TeslameterView.h"

class TeslameterViewController : public ToolViewController<TeslameterView> {};
