#include "race/flow/UIKVDPanel.h"

#include <cmath>
#include <cstdio>

#include "backend/player/PF_PlayerData.h"
#include "race/car/BezierCar.h"
#include "race/car/BoostCar.h"
#include "race/input/BoostButton.h"
#include "race/input/BoostInput.h"
#include "race/input/BoostStartPanel.h"
#include "race/input/DriftInput.h"

using namespace drift;

BezierCar* UIKVDPanel::PlayerCar() const {
    GameObject* g = Engine::FindWithTag("PlayerCar");
    return g ? g->GetComponent<BezierCar>() : nullptr;
}

void UIKVDPanel::LoadTrack(float angle) { cameraAngle = angle; }

void UIKVDPanel::EnterTrack() {
    BezierCar* car = PlayerCar();
    GameObject* go = car ? car->gameObject() : nullptr;
    _racing = false;
    if (_driftInput) _driftInput->OnEnterTrack(go);
    if (_boostInput) _boostInput->OnEnterTrack(go, [this] { ++emptyBoostCount; });
    const QV_O_CarItem* owned = PF_PlayerData::GetCarItem(PF_PlayerData::PlayerCarId);
    if (_boostStartPanel) _boostStartPanel->OnEnterTrack(go, owned ? owned->star : 0);
}

void UIKVDPanel::ActivateIndicator(IndicatorType type, bool active) {
    (type == IndicatorType::Player ? indicatorPlayer : indicatorCompetitor) = active;
}

void UIKVDPanel::StartRace() {
    _racing = true;
    _countdownEnd = -1;
    // The pedal goes; its value stays for GetTurboStart.
    if (_boostStartPanel) _boostStartPanel->gameObject()->SetActive(false);
    if (_driftInput) _driftInput->OnStartRace();
}

bool UIKVDPanel::GetTurboStart() const { return _boostStartPanel && _boostStartPanel->GetTurboStart(); }

void UIKVDPanel::EndRace() {
    _racing = false;
    if (_driftInput) _driftInput->OnEndRace();
    if (_boostInput) _boostInput->OnEndRace();
}

void UIKVDPanel::FinishRace() { _racing = false; }

void UIKVDPanel::LateUpdate() {
    if (!_info) return;
    char line[160];
    BezierCar* car = PlayerCar();
    if (_countdownEnd >= 0) {
        const double left = _countdownEnd - Time::realtimeAsDouble();
        std::snprintf(line, sizeof line, "Start in %.0f   (hold Return: turbo start)", std::ceil(std::max(0.0, left)));
    } else if (car && _racing) {
        const BoostCar* tank = car->GetComponent<BoostCar>();
        const int lap = std::min(static_cast<int>(car->_lapCount) + 1, static_cast<int>(car->_maxLapCount));
        std::snprintf(line, sizeof line, "Lap %d/%d   Time %.2f   Nitro %.0f   (Space: drift, B: boost)", lap,
                      static_cast<int>(car->_maxLapCount), car->_lapTime, tank ? tank->CurBoost() : 0.0f);
    } else {
        line[0] = '\0';
    }
    _info(line);
}
