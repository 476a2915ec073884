#pragma once
// The magnetometer's settings page: the unit, the update rate (whole hertz, 2 to 10), and the alert:
// on or off, its level typed in the unit shown, and its sound.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TextField.h"
#include "settings/SettingsRowPage.h"
#include "tools/magnetometer/TeslameterSettings.h"

class UICustomTextField;

class TeslameterSettingsView : public SettingsRowPage, public ui::TextFieldDelegate {
public:
    std::vector<SettingsSection> sections() override;

    // The threshold (µT) for what was typed in the unit: a decimal number with "." as its mark
    // whatever the user's locale, held within 30 to 99,999 µT (300 to 999,999 mG); text that is not a
    // finite number gives the lowest level.
    static double thresholdFromText(const std::string& text, TeslameterUnit unit);
    // The threshold as the field shows it in the unit, without decimals.
    static std::string thresholdText(double microtesla, TeslameterUnit unit);
    // The slider's whole hertz for a stored interval.
    static double sliderValueForInterval(double seconds);

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    const std::weak_ptr<UICustomTextField>& thresholdField() const { return mThresholdEditor; }

private:
    void configureLevelRow(UITableViewCellCustom& cell, bool isNew);

    std::weak_ptr<UICustomTextField> mThresholdEditor;
};
