#include "race/input/DriftInput.h"

#include "platform/input/Input.h"
#include "race/car/BezierCar.h"
#include "race/car/DriftCar.h"
#include "race/recording/InputVCR.h"

void DriftInput::Awake() { gameObject()->SetTag(Tag); }

void DriftInput::Update() {
    if (drift::Input::GetRaceButtonDown(drift::RaceButton::Drift)) {
        _keyHeld = true;
        OnDriftStart();
    } else if (_keyHeld && drift::Input::GetRaceButtonUp(drift::RaceButton::Drift)) {
        _keyHeld = false;
        OnDriftEnd();
    }
}

void DriftInput::OnDisable() {
    Unlisten();
    _keyHeld = false;
}

void DriftInput::OnDestroy() { Unlisten(); }

void DriftInput::Unlisten() {
    for (auto& s : _subs) s.Reset();
}

void DriftInput::SetColor(const drift::Color& c) {
    if (_imageButton) _imageButton(c);
}

void DriftInput::SetShown(bool shown) {
    if (drift::GameObject* b = _tButton.Get()) b->SetActive(shown);
}

void DriftInput::OnEnterTrack(drift::GameObject* goPlayer) {
    if (goPlayer) {
        if (!_bezierCar) _bezierCar = goPlayer->GetComponent<BezierCar>();
        if (!_driftCar) _driftCar = goPlayer->GetComponent<DriftCar>();
    }
    Unlisten();
    // Scoped tokens: a despawned or destroyed button is never called again.
    if (_bezierCar) _subs[0] = _bezierCar->onStartBoost.Subscribe([this] { OnStartBoost(); });
    if (_driftCar) {
        _subs[1] = _driftCar->onDriftDisable.Subscribe([this] { OnDriftDisable(); });
        _subs[2] = _driftCar->onDriftEnable.Subscribe([this] { OnDriftEnable(); });
        _subs[3] = _driftCar->onSpin.Subscribe([this] { OnSpin360(); });
        _subs[4] = _driftCar->onAutoRelease.Subscribe([this] { OnAutoRelease(); });
    }
    SetShown(true);
    _enableDrift = false;
    SetColor(_colorNormal);
}

void DriftInput::OnStartRace() {
    SetShown(true);
    _enableDrift = true;
}

void DriftInput::OnEndRace() {
    // Every listener goes, not only this button's own.
    if (_driftCar) {
        _driftCar->onDriftDisable.Clear();
        _driftCar->onDriftEnable.Clear();
        _driftCar->onAutoRelease.Clear();
    }
    if (_bezierCar) _bezierCar->onStartBoost.Clear();
    SetShown(false);
    _enableDrift = true;
}

void DriftInput::OnDriftStart() {
    if (!_enableDrift) return;
    _start = true;
    _end = false;
    SetColor(_colorDrift);
}

void DriftInput::OnDriftEnd() {
    _start = false;
    _end = true;
    _progress = _bezierCar ? _bezierCar->Progress() : 0.0f;
    SetColor(_colorNormal);
}

void DriftInput::OnSpin360() {
    _spin = true;
    _start = _end = _boost = _autoRelese = false;
}

void DriftInput::OnAutoRelease() {
    _autoRelese = true;
    _start = _end = _boost = _spin = false;
}

void DriftInput::Reset() {
    _start = _end = _boost = _spin = _autoRelese = false;
    _progress = 0;
}

int DriftInput::GetInput() const {
    if (_start) return InputVCR::INPUT_PRESS;
    if (_end) return InputVCR::INPUT_RELEASE;
    if (_boost) return InputVCR::INPUT_BOOST;
    if (_spin) return InputVCR::INPUT_SPIN360;
    if (_autoRelese) return InputVCR::INPUT_AUTO_RELEASE;
    return 0;
}

void DriftInput::SetPositionLeft() {
    drift::GameObject* b = _tButton.Get();
    drift::GameObject* l = _tLeft.Get();
    if (b && l && b->rectTransform() && l->rectTransform())
        b->rectTransform()->anchoredPosition = l->rectTransform()->anchoredPosition;
}

void DriftInput::SetPositionRight() {
    drift::GameObject* b = _tButton.Get();
    drift::GameObject* r = _tRight.Get();
    if (b && r && b->rectTransform() && r->rectTransform())
        b->rectTransform()->anchoredPosition = r->rectTransform()->anchoredPosition;
}
