/*
 * Drives a graphic's scale and alpha from one clock that starts below zero during the delay.
 * Update advances the clock, Show turns it into a look and enables the graphic, and Hide disables
 * it.
 */
#include "platform/ui/UIImageEffect.h"

#include <algorithm>

#include "platform/ui/Image.h"

namespace drift {

void UIImageEffect::Awake() {
    _graphic = GetComponent<Graphic>();
    // Show overwrites the graphic's colour, so the original is kept as the base for every fade.
    if (_graphic) _color = _graphic->color;
    Hide();
}

void UIImageEffect::OnEnable() {
    if (!playOnEnable) return;
    // Lets a flash interrupted by disabling start over, since PlayEffect ignores calls while
    // playing.
    _playing = false;
    PlayEffect();
}

void UIImageEffect::PlayEffect() {
    if (_playing) return;
    _playing = true;
    _time = -startDelay;
    if (_time >= 0) Show(0);
}

void UIImageEffect::StopEffect() {
    _playing = false;
    Hide();
}

void UIImageEffect::Update() {
    if (!_playing) return;
    _time += unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (_time < 0) return;
    if (_time >= duration) {
        // Subtracting whole durations keeps the overshoot: 0.52 of 0.5 goes on at 0.02. A zero
        // duration would never leave that loop.
        if (loop && duration > 0) {
            while (_time >= duration) _time -= duration;
            Show(_time);
            return;
        }
        StopEffect();
        return;
    }
    Show(_time);
}

void UIImageEffect::Show(float t) {
    if (!_graphic) return;
    // With the default values, t = 0.25 gives k = 0.5, scale 1.1 and half the alpha.
    const float k = duration > 0 ? std::clamp(t / duration, 0.0f, 1.0f) : 1.0f;
    const float s = fromScale + (toScale - fromScale) * k;
    transform().SetLocalScale({s, s, 1});
    Color c = _color;
    c.a = _color.a * peakAlpha * (1 - k);
    _graphic->color = c;
    _graphic->SetEnabled(true);
}

void UIImageEffect::Hide() {
    if (_graphic) _graphic->SetEnabled(false);
}

void UIImageEffect::Build(GameObject& root, const std::string& atlas, const std::string& sprite, Vector2 size, Color color) {
    RectTransform& rt = root.EnsureRectTransform();
    rt.sizeDelta = size;
    // The image goes on before the effect, whose Awake looks up the graphic.
    auto* image = root.AddComponent<Image>();
    image->SetSprite(atlas, sprite);
    image->color = color;
    image->raycastTarget = false;
    root.AddComponent<UIImageEffect>();
}

} // namespace drift
