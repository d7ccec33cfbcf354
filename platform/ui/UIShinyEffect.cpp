/*
 * Slides a child image across its element. Play creates or reuses the band and rewinds it, Update
 * advances the position each frame, and Place turns that position into geometry and alpha.
 */
#include "platform/ui/UIShinyEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/Image.h"

namespace drift {

void UIShinyEffect::Play(float duration) {
    if (!_band) {
        GameObject* band = GameObject::CreateUI("Shine", &transform());
        Image* image = band->AddComponent<Image>();
        image->raycastTarget = false;
        _band = band;
    }
    // A zero or negative duration becomes 0, which Update treats as already finished, so it never
    // divides by zero.
    _duration = std::max(0.0f, duration);
    _location = 0;
    _playing = true;
    ++_plays;
    _band->SetActive(true);
    Place();
}

void UIShinyEffect::Stop() {
    _playing = false;
    _location = 0;
    if (GameObject* band = _band.Get()) band->SetActive(false);
}

void UIShinyEffect::Update() {
    if (!_playing) return;
    const float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    _location = _duration > 0 ? std::min(1.0f, _location + dt / _duration) : 1.0f;
    if (_location >= 1.0f) {
        Stop();
        return;
    }
    Place();
}

void UIShinyEffect::Place() {
    GameObject* band = _band.Get();
    if (!band) return;
    const Vector2 size = gameObject()->EnsureRectTransform().rect().size();
    // With a 200 wide element and width 0.3 the band is 60 wide and its centre runs from -70 to
    // 70.
    const float bandWidth = size.x * std::clamp(width, 0.0f, 1.0f);
    RectTransform& rt = band->EnsureRectTransform();
    rt.sizeDelta = Vector2(bandWidth, size.y);
    // The band's centre crosses from the left edge to the right, inside the element.
    rt.anchoredPosition = Vector2(-size.x / 2 + bandWidth / 2 + _location * (size.x - bandWidth), 0);
    if (Image* image = band->GetComponent<Image>()) {
        Color c = color;
        // The sine is 0 at both ends and 1 halfway.
        c.a = color.a * std::sin(std::numbers::pi_v<float> * _location);
        image->color = c;
    }
}

} // namespace drift
