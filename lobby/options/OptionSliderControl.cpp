/*
 * Pairs a volume slider with a title and a percentage, and passes each change to the game's
 * settings. Build assembles the parts and connects the slider to OnChangeValue; the option type
 * chosen there decides the title and which volume is written.
 */
#include "lobby/options/OptionSliderControl.h"

#include <cmath>
#include <string>

#include "app/controller/GameController.h"
#include "app/popup/PopupLayout.h"
#include "platform/l10n/Localization.h"
#include "platform/ui/Image.h"

using namespace drift;

void OptionSliderControl::Start() {
    // Reads the type that Build assigns after adding the component.
    if (_textTitle)
        _textTitle->text = Localization::Translate(_optionType == OptionType::Music ? "Option/str_Music" : "Option/str_Sfx");
}

void OptionSliderControl::SetValue(float value) {
    if (_slider) _slider->SetValue(value);
}

void OptionSliderControl::OnChangeValue(float val) {
    // Rounds instead of cutting off: 0.756 shows as 76%, where a plain cast would give 75%. The
    // text is updated even without a controller.
    if (_textValue) _textValue->text = std::to_string(static_cast<int>(std::lround(val * 100.0f))) + "%";
    GameController* game = GameController::Instance();
    if (!game) return;
    if (_optionType == OptionType::Music) {
        game->systemOption().SetMusicVolume(val, false);
    } else {
        game->systemOption().SetSoundVolume(val, false);
        // Runs after the new volume is set, so a sample started by the callback follows it.
        if (_changeNotify) _changeNotify();
    }
}

OptionSliderControl* OptionSliderControl::Build(const std::string& name, Transform& parent, Vector2 pos,
                                                OptionType type) {
    GameObject* root = PopupLayout::Rect(name, parent, pos, {900, 90});
    auto* control = root->AddComponent<OptionSliderControl>();
    control->_optionType = type;
    Transform& t = root->transform();
    control->_textTitle = PopupLayout::Label("Title", t, {-330, 0}, {240, 80}, 36, Color::white());
    Image* track = PopupLayout::Panel("Slider", t, {60, 0}, {480, 24}, Color(0.3f, 0.3f, 0.36f, 1));
    Image* fill = PopupLayout::Panel("Fill", track->gameObject()->transform(), {0, 0}, {480, 24},
                                     Color(0.3f, 0.75f, 0.95f, 1));
    // Fill and handle ignore raycasts so that drags reach the track, which holds the Slider.
    fill->raycastTarget = false;
    fill->rectTransform()->anchorMin = {0, 0};
    fill->rectTransform()->anchorMax = {1, 1};
    // With anchors at both corners, a zero size delta makes the fill follow its parent's size.
    fill->rectTransform()->sizeDelta = {0, 0};
    fill->rectTransform()->anchoredPosition = {0, 0};
    Image* handle = PopupLayout::Panel("Handle", track->gameObject()->transform(), {0, 0}, {40, 60}, Color::white());
    handle->raycastTarget = false;
    auto* slider = track->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill->rectTransform();
    slider->handleRect = handle->rectTransform();
    control->_slider = slider;
    control->_textValue = PopupLayout::Label("Value", t, {380, 0}, {160, 80}, 36, Color::white());
    // Connected last, once the value label and type are in place.
    slider->onValueChanged.Add(control, &OptionSliderControl::OnChangeValue);
    return control;
}
