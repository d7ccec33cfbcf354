#pragma once
#include <functional>

#include "platform/core/Core.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

// One volume slider of the options: its title, the value in whole percent, and the audio
// volume it moves (not stored: the options store the settings when they hide). A sound slider
// also runs its change action (the options play a sample with it).
class OptionSliderControl : public drift::Component {
public:
    enum class OptionType : int { Music = 0, Sound = 1 };

    OptionType _optionType = OptionType::Music;
    drift::Ref<drift::Slider> _slider;
    drift::Ref<drift::Text> _textTitle;
    drift::Ref<drift::Text> _textValue;
    std::function<void()> _changeNotify;

    void Start() override;
    void Init(std::function<void()> changeNotify) { _changeNotify = std::move(changeNotify); }
    // Sets the slider (and so the value text and the volume).
    void SetValue(float value);
    float Value() const { return _slider ? _slider->value() : 0.0f; }
    void OnChangeValue(float val);

    // The slider's placeholder layout under `parent` at `pos`, bound.
    static OptionSliderControl* Build(const std::string& name, drift::Transform& parent, drift::Vector2 pos,
                                      OptionType type);
};
