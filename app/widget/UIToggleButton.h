#pragma once
#include <functional>

#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIMaterial.h"

// A tab button with an enabled look (navy panel, white text) and a disabled
// one (grey panel, black text), and a selection marker. Selecting runs the click event.
class UIToggleButton : public drift::Component {
public:
    std::function<void()> onClickEvent; // set by code; run when the button becomes selected
    drift::Ref<drift::Image> _ImageBG;
    const drift::UIMaterial* _matGrayScale = nullptr; // kept on the template, not used by code
    drift::Ref<drift::GameObject> _goSelection;
    drift::Ref<drift::Text> _text;
    drift::SpriteAtlas* _spriteAtlas = nullptr;

    void SetEnable(bool value);
    bool enable() const { return _enable; }
    bool isOn() const { return _isOn; }
    // true selects as a click does; false only clears the state and the marker.
    void SetIsOn(bool value);
    // Bound to the button's click: selects it when it is enabled, not yet
    // selected and has a click event.
    void OnClickItem();
    drift::Text* textMeshProUGUI() const { return _text.Get(); }

private:
    bool _isOn = false;
    bool _enable = true;
};
