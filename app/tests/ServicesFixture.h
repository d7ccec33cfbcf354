#pragma once
#include <memory>

#include "AppTestFixture.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/device/Device.h"
#include "platform/l10n/Localization.h"
#include "platform/tween/Tween.h"

// An app test whose process-wide services start and end fresh too: no tweens,
// a silent audio output, no translations, the default device, the gameplay
// statics cleared, the default scene-load pace and time scale 1.
class ServicesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ResetServices();
    }
    void TearDown() override {
        ResetServices();
        AppTest::TearDown();
    }
    static void ResetServices() {
        drift::Tween::Reset();
        drift::Audio::SetOutput(std::make_unique<drift::NullAudioOutput>());
        drift::Audio::Reset();
        drift::Localization::Reset();
        drift::Device::Reset();
        PF_GamePlay::ResetStatics();
        drift::SceneManager::SetLoadFrames(3);
        drift::Time::SetTimeScale(1);
    }
};
