#pragma once
// The sound-level meter tool as the shell creates it: the controller of the meter screen.

#include <memory>

#include "common/ToolViewController.h"
#include "tools/decibel/DecibelView.h"

class DecibelViewController : public ToolViewController<DecibelView> {
public:
    const std::shared_ptr<DecibelView>& decibelView() const { return toolView(); }
};
