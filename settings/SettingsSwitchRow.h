#pragma once
// The switch row of the settings page pattern and the settings flags that switch rows show, shared by
// the pages that have them.

#include <memory>
#include <string>
#include <utility>

#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"

class UICustomSwitch;
class UITableViewCellCustom;
class UIView_Settings;

// The row's cell (made once per row, then found again) with its localized title, drawn by its
// position in the section without selection, and its switch as accessory. The switch's action is
// bound once, when the row is made; the caller sets its state on every display.
std::pair<std::shared_ptr<UITableViewCellCustom>, std::shared_ptr<UICustomSwitch>>
makeSwitchRow(UIView_Settings& page, ui::IndexPath indexPath, const std::string& title,
              ui::Control::Action action);

template <class T>
std::pair<std::shared_ptr<UITableViewCellCustom>, std::shared_ptr<UICustomSwitch>>
makeSwitchRow(UIView_Settings& page, ui::IndexPath indexPath, const std::string& title,
              const std::shared_ptr<T>& target, void (T::*method)(ui::Control&)) {
    std::weak_ptr<T> weak = target;
    return makeSwitchRow(page, indexPath, title, [weak, method](ui::Control& sender) {
        if (auto t = weak.lock())
            (t.get()->*method)(sender);
    });
}

// A boolean of the settings; false without settings.
bool settingsFlag(const char* key);
void setSettingsFlag(const char* key, bool on);
// Stores the help switch and tells every tool view to show or hide its tooltips.
void applyHelpSwitch(bool on);
// Whether the interface sounds (clicks) are on.
bool interfaceSoundsOn();
