#pragma once
// The settings controls on a device class (see PopupKitTest), with a settings dictionary whose sound
// switch the test chooses and a sound output that records what the interface sounds play.

#include "platform/media/SoundPlayer.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "tests/common/PopupKitFixture.h"
#include "tests/support/FakeSoundOutput.h"

#include <memory>
#include <string>
#include <vector>

class SettingsControlTest : public PopupKitTest {
protected:
    void SetUp() override {
        PopupKitTest::SetUp();
        mSavedSettings = gSettings;
        gSettings = std::make_shared<foundation::Dictionary>();
        setSoundEnabled(false);
        media::soundOutputFacility().chooseBackend(mSound);
        initSoundEffects();
    }
    void TearDown() override {
        releaseSoundEffects();
        media::soundOutputFacility().choose(nullptr);
        gSettings = mSavedSettings;
        PopupKitTest::TearDown();
    }
    static void setSoundEnabled(bool on) { gSettings->set(kGeneralSoundEnable, foundation::Value(on)); }
    // The interface sounds played so far, by file name.
    std::vector<std::string> soundsPlayed() const {
        std::vector<std::string> names;
        for (const auto& played : mSound->played())
            names.push_back(played.path.substr(played.path.rfind('/') + 1));
        return names;
    }

    std::shared_ptr<testing_support::FakeSoundOutput> mSound =
        std::make_shared<testing_support::FakeSoundOutput>();

private:
    std::shared_ptr<foundation::Dictionary> mSavedSettings;
};
