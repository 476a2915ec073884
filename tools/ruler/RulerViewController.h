#pragma once
// The ruler tool as the shell creates it: the controller of the ruler screen.

#include "common/ToolViewController.h"
#include "tools/ruler/RulerView.h"

class RulerViewController : public ToolViewController<RulerView> {};
