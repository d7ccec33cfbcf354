#pragma once
#include "platform/core/Core.h"
#include "platform/ui/Text.h"

// Shows a slider's value in a label.
class SlideText : public drift::Component {
public:
    drift::Ref<drift::Text> _text;

    // Bound to the slider's value change: the value in the default float form ("0.5", "12").
    void OnChangeText(float value);
};
