#pragma once
#include <functional>

#include "platform/core/Core.h"

class BezierCar;
class DriftCar;

// The drift button. It holds this frame's inputs (press, release, boost, spin,
// automatic release) and the car's position at the last release; the recorder
// records and clears them in the late step of every frame, and the drift logic
// reads them during the frame through the recorder. Pointer down and up on the
// button (each finger on its own, so a held drift and a boost tap mix; the
// HUD's template binds them to OnDriftStart and OnDriftEnd) and the race key
// RaceButton::Drift drive it; its Update runs before the cars' (the race HUD is
// made before the cars), so a key press is acted on in its frame.
class DriftInput : public drift::Component {
public:
    static constexpr const char* Tag = "DriftInput";

    drift::Color _colorNormal = drift::Color(0.85f, 0.85f, 0.9f, 0.9f);
    drift::Color _colorDrift = drift::Color(1.0f, 0.55f, 0.1f, 1.0f);
    // The button image's colour (set by the template; none: no image).
    std::function<void(const drift::Color&)> _imageButton;
    BezierCar* _bezierCar = nullptr;
    DriftCar* _driftCar = nullptr;
    bool _start = false, _end = false, _boost = false, _spin = false, _autoRelese = false;
    float _progress = 0;
    bool _enableDrift = true;
    drift::Ref<drift::GameObject> _tButton, _tLeft, _tRight;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnEnterTrack(drift::GameObject* goPlayer);
    void OnStartRace();
    void OnEndRace();
    void OnDriftStart();
    void OnDriftEnd();
    void OnDriftEnable() { _enableDrift = true; }
    void OnDriftDisable() { _enableDrift = false; }
    void OnStartBoost() { _boost = true; }
    void OnClickBoost() { _boost = true; }
    void OnSpin360();
    void OnAutoRelease();
    void Reset();

    // The recorder's code of this frame: 1 press, 2 release, 3 boost, 4 spin,
    // 5 automatic release, 0 none (the first set flag in that order).
    int GetInput() const;
    // The release position for a release, else 0.
    float GetExtraData() const { return _end ? _progress : 0.0f; }
    bool HasInput() const { return _start || _end || _boost || _spin || _autoRelese; }

    bool start() const { return _start; }
    bool end() const { return _end; }
    bool boost() const { return _boost; }
    bool spin() const { return _spin; }
    bool autoRelease() const { return _autoRelese; }
    float progress() const { return _progress; }

    void SetPositionLeft();
    void SetPositionRight();

private:
    void SetColor(const drift::Color& c);
    void SetShown(bool shown);
    void Unlisten();

    drift::Subscription _subs[5];
    bool _keyHeld = false;
};
