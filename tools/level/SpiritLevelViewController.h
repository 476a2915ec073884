#pragma once
// The spirit level tool as the shell creates it: the controller of its screen.

#include "common/ToolViewController.h"
#include "tools/level/SpiritLevelView.h"

class SpiritLevelViewController : public ToolViewController<SpiritLevelView> {};
