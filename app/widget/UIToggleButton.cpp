/*
 * Keeps the enabled look apart from the selection, which is switched on only in OnClickItem.
 */
#include "app/widget/UIToggleButton.h"

using namespace drift;

void UIToggleButton::SetEnable(bool value) {
    if (_ImageBG && _spriteAtlas) _ImageBG->sprite = _spriteAtlas->GetSprite(value ? "PanelNavy" : "PanelGray");
    if (_text) _text->color = value ? Color::white() : Color::black();
    _enable = value;
}

void UIToggleButton::SetIsOn(bool value) {
    if (value) {
        // The click's guards apply here too, so a disabled button stays unselected.
        OnClickItem();
        return;
    }
    _isOn = false;
    if (_goSelection) _goSelection->SetActive(false);
}

void UIToggleButton::OnClickItem() {
    if (!_enable || _isOn || !onClickEvent) return;
    // Set before the event runs, so a handler that selects this button again returns at once.
    _isOn = true;
    if (_goSelection) _goSelection->SetActive(true);
    onClickEvent();
}
