#pragma once
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// Two loot-box spin-button widgets that no screen places (kept for the loot-box screens' art).

// A spin button that only ever turns available: its image takes `_colorAvailable`, the button
// is enabled and the animator flag "Available" is set. `_colorDisable` is never applied.
class SpinButtonController : public drift::Component {
public:
    drift::Ref<drift::Image> _imageButton;
    drift::Ref<drift::Button> _buttonSpin;
    drift::Color _colorAvailable = drift::Color::white();
    drift::Color _colorDisable = drift::Color(0.5f, 0.5f, 0.5f, 1);
    // The animator flag "Available" (no animator exists yet; the flag is kept here).
    bool _animatorAvailable = false;

    void CheckForActivate();
    void OnClickDoSpin() {}
};

// A spin button with an enabled and a disabled face and a price label.
class UIButtonSpin : public drift::Component {
public:
    drift::Ref<drift::Button> _button;
    drift::Ref<drift::GameObject> _spriteButtontEnable, _spriteButtonDisable;
    drift::Ref<drift::Text> _textPrice;
    drift::Color _colorTextEnable = drift::Color::white();
    drift::Color _colorTextDisable = drift::Color(0.6f, 0.6f, 0.6f, 1);

    void SetEnable(bool enable);
    void UpdatePrice(const std::string& strPrice);
};
