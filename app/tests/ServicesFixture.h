#pragma once
#include "AppTestFixture.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "platform/audio/Audio.h"
#include "platform/device/Device.h"
#include "platform/l10n/Localization.h"
#include "platform/tween/Tween.h"

// An app test that uses the process-wide services (tweens, audio, translations,
// the device, the gameplay statics). The process reset of AppTest already puts
// every one of them back; the name says what the test leans on.
class ServicesTest : public AppTest {};
