/*
 * Drives the look and the interactable state of two spin-button widgets; each scene reference is
 * looked up and tested before use, so a widget with only some of its parts wired updates just
 * those parts.
 */
#include "garage/lootbox/SpinButtons.h"

using namespace drift;

void SpinButtonController::CheckForActivate() {
    if (Image* image = _imageButton.Get()) image->color = _colorAvailable;
    if (Button* button = _buttonSpin.Get()) button->SetInteractable(true);
    _animatorAvailable = true;
}

void UIButtonSpin::SetEnable(bool enable) {
    if (Button* button = _button.Get()) button->SetInteractable(enable);
    if (GameObject* on = _spriteButtontEnable.Get()) on->SetActive(enable);
    if (GameObject* off = _spriteButtonDisable.Get()) off->SetActive(!enable);
    if (Text* price = _textPrice.Get()) price->color = enable ? _colorTextEnable : _colorTextDisable;
}

void UIButtonSpin::UpdatePrice(const std::string& strPrice) {
    if (Text* price = _textPrice.Get()) price->text = strPrice;
}
