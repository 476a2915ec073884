#pragma once
// The protractor tool as the shell creates it: the controller of the protractor screen.

#include "common/ToolViewController.h"
#include "tools/protractor/ProtractorView.h"

class ProtractorViewController : public ToolViewController<ProtractorView> {};
