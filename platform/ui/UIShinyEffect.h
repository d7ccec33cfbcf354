#pragma once
#include "platform/core/Core.h"

namespace drift {

class Image;

// A highlight that sweeps across a UI element: a bright band (a child image, not a raycast
// target) moves from the element's left edge to its right over the play's duration, fading in
// and out, then hides until the next play. `location` runs from 0 to 1 during a play; a play
// while one runs starts over. Put it on the element the highlight crosses (a button, a gauge).
class UIShinyEffect : public Component {
public:
    float width = 0.3f;                  // the band's width, a share of the element's width
    Color color{1, 1, 1, 0.55f};         // the band's colour at its brightest (mid-sweep)
    bool unscaledTime = false;

    void Play(float duration);
    void Stop();
    bool isPlaying() const { return _playing; }
    float location() const { return _location; }
    int playCount() const { return _plays; }
    // The band's object (made on the first play), for tests and layouts.
    GameObject* band() const { return _band.Get(); }

    void Update() override;
    void OnDisable() override { Stop(); }

private:
    void Place();
    Ref<GameObject> _band;
    float _duration = 0, _location = 0;
    bool _playing = false;
    int _plays = 0;
};

} // namespace drift
