#pragma once
// The sound-level meter tool as the shell creates it: the controller of the meter screen.

#include <memory>

#include "platform/ui/ViewController.h"
#include "tools/decibel/DecibelView.h"

class DecibelViewController : public ui::ViewController {
public:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    const std::shared_ptr<DecibelView>& decibelView() const { return mDecibelView; }

private:
    std::shared_ptr<DecibelView> mDecibelView;
};
