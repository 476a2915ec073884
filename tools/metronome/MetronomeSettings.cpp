/*
 * Reads each metronome setting through its typed setting and writes meter, note value and
 * subdivision back as strings of digits. setMetronomeMeter and setMetronomeSubdivision do nothing
 * when there is no gSettings.
 */
#include "tools/metronome/MetronomeSettings.h"

#include <algorithm>
#include <string>

#include "platform/foundation/Value.h"
#include "common/SettingsStore.h"

// 2, 4 and 8 pass; any other value, such as 16 or 3, becomes 4.
int MetronomeTempo::validSubBeat(int value) {
    return value == 2 || value == 4 || value == 8 ? value : 4;
}

MetronomeTempo MetronomeTempo::fromSettings() {
    return {metronomeBPM(), metronomeMeter(), metronomeSubBeat(), metronomeSubdivision()};
}

int metronomeBPM() {
    return settingValue(kMetronomeBPM);
}

int metronomeMeter() {
    return settingValue(kMetronomeMeter);
}

int metronomeSubBeat() {
    // Read wide, so that a stored 16 or 3 is not held to a neighbour but refused as a note value.
    return MetronomeTempo::validSubBeat(settingValue(IntSetting{kSettingMetronomeSubBeat, 0, 64, 4}));
}

int metronomeSubdivision() {
    return settingValue(kMetronomeSubdivision);
}

void setMetronomeMeter(int meter, int subBeat) {
    if (!gSettings)
        return;
    // Both parts are held to what the metronome can play. For example, setMetronomeMeter(20, 16)
    // stores "13" and "4".
    gSettings->set(kSettingMetronomeMeter, std::to_string(std::clamp(meter, 1, 13)));
    gSettings->set(kSettingMetronomeSubBeat, std::to_string(MetronomeTempo::validSubBeat(subBeat)));
}

void setMetronomeSubdivision(int subdivision) {
    if (gSettings)
        gSettings->set(kSettingMetronomeSubdivision, std::to_string(std::clamp(subdivision, 1, 4)));
}

void setMetronomeBPM(int bpm) {
    setSettingValue(kMetronomeBPM, bpm);
}
