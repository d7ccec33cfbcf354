#pragma once
#include <string>

#include "platform/core/Core.h"
#include "platform/scene3d/ParticleEffect.h"

namespace drift {

class Graphic;

// A flash on a canvas, played through the particle interface: after the start
// delay (scaled time, as particles) the graphic on the same object shows,
// grows from `fromScale` to `toScale` and fades from `peakAlpha` to 0 over
// `duration`, then hides until the next play. It draws in the UI draw list,
// in its canvas's order, where 3D particles (drawn under every canvas) cannot.
// The pooled "FX_UI_*" placeholders and the ticket effect are one of these on
// an image (`Build`).
class UIImageEffect : public Component, public ParticleEffect {
public:
    float startDelay = 0;
    float duration = 0.5f;
    float fromScale = 0.6f;
    float toScale = 1.6f;
    float peakAlpha = 1;
    // Plays whenever the object is enabled (a pool spawn), as particles play on awake.
    bool playOnEnable = false;
    // Runs on unscaled time (effects on a paused game's dialogs).
    bool unscaledTime = false;
    // Starts over at the end of each flash until stopped (a pointer that keeps pulsing).
    bool loop = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void PlayEffect() override;
    void StopEffect() override;
    void SetStartDelay(float seconds) override { startDelay = seconds; }
    bool IsEffectPlaying() const override { return _playing; }

    // Elapsed time of the running flash (negative during the delay).
    float elapsed() const { return _time; }

    // A placeholder effect template: an image of `sprite` from `atlas`
    // (placeholder art), `size` canvas units, tinted `color`, not a raycast target.
    static void Build(GameObject& root, const std::string& atlas, const std::string& sprite, Vector2 size, Color color);

private:
    void Show(float t);
    void Hide();
    Graphic* _graphic = nullptr;
    Color _color = Color::white();
    bool _playing = false;
    float _time = 0;
};

} // namespace drift
