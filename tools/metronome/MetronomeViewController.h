#pragma once
// The metronome tool as the shell creates it: the controller of the metronome screen.

#include "common/ToolViewController.h"
#include "tools/metronome/MetronomeView.h"

class MetronomeViewController : public ToolViewController<MetronomeView> {};
