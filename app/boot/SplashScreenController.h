#pragma once
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// A still-image splash: fades a dark or light logo in and out, then loads the
// next scene. No shipped scene uses it.
class SplashScreenController : public drift::Component {
public:
    enum class SplashScreenMode { UseDarkLogo = 0, UseLightLogo = 1 };

    SplashScreenMode activeMode = SplashScreenMode::UseLightLogo;
    std::string sceneToLoadNext;
    drift::Ref<drift::Image> darkImg;
    drift::Ref<drift::Image> lightImg;
    drift::Ref<drift::Image> hideFire;
    float waitTime = 3;
    float fadeInTime = 0.5f;
    float fadeOutTime = 0.5f;
    drift::Ref<drift::Text> countDown;

    void Start() override;
    void Update() override;

private:
    drift::Routine FadeRoutine();
    drift::Image* Logo() const { return activeMode == SplashScreenMode::UseLightLogo ? lightImg.Get() : darkImg.Get(); }

    float _startTime = 0;
};
