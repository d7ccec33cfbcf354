/*
 * Passes the phases of a race on to the input widgets and the race camera. EnterTrack binds the
 * widgets and camera effects to the current player car, StartRace opens the running phase, and
 * EndRace or FinishRace closes it. The _racing flag they share decides whether the pause key works
 * and which text LateUpdate sends.
 */
#include "race/flow/UIKVDPanel.h"

#include <cmath>
#include <cstdio>

#include "backend/player/PF_PlayerData.h"
#include "race/car/BezierCar.h"
#include "race/car/BoostCar.h"
#include "race/car/DriftCar.h"
#include "race/flow/DriftRaceCamera.h"
#include "race/flow/GamePlayController.h"
#include "platform/input/Input.h"
#include "platform/scene3d/CameraShake.h"
#include "race/input/BoostButton.h"
#include "race/input/BoostInput.h"
#include "race/input/BoostStartPanel.h"
#include "race/input/DriftInput.h"

using namespace drift;

// Looks the car up by tag on each call, so no pointer to an old car is kept between frames. Null
// when there is no tagged object or it has no BezierCar.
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
    // A car that is not among the player's items counts as zero stars.
    if (_boostStartPanel) _boostStartPanel->OnEnterTrack(go, owned ? owned->star : 0);
    RouteToCamera(car);
}

// The camera rows of the hub's routing table.
void UIKVDPanel::RouteToCamera(BezierCar* car) {
    // Drops the earlier rows first, so entering a track again doesn't fire each effect twice, and
    // no row stays on the old car when the new one is null.
    for (auto& s : _cameraRows) s.Reset();
    DriftCar* drift = car ? car->_driftCar : nullptr;
    BoostCar* boost = car ? car->_boostCar : nullptr;
    // Searched when an event fires, not once at subscription, so the handlers hold no camera
    // pointer and do nothing while there is none.
    auto camera = [] { return Engine::FindObjectOfType<DriftRaceCamera>(); };
    if (drift) {
        _cameraRows[0] = drift->onShake360.Subscribe([camera] {
            if (DriftRaceCamera* cam = camera()) {
                auto shake = std::make_shared<CameraShake>(2.0f, 3.0f, 0.5f, 0.5f);
                shake->positionInfluence = {3, 1.5f, 0};
                shake->rotationInfluence = {0, 0, 0};
                cam->ShakeOnce(shake);
            }
        });
        _cameraRows[1] = drift->onStartDrift.Subscribe([camera] {
            if (DriftRaceCamera* cam = camera()) cam->DriftEffect();
        });
        _cameraRows[2] = drift->onStopDrift.Subscribe([camera](DriftStopType) {
            if (DriftRaceCamera* cam = camera()) cam->StopDrift();
        });
        _cameraRows[3] = drift->onShortBoost.Subscribe([camera] {
            if (DriftRaceCamera* cam = camera()) cam->ShortBoostEffect();
        });
    }
    if (boost) {
        // The event also reports updates without boosting; only those with usingBoost set start
        // the effect.
        _cameraRows[4] = boost->onCurNitroUpdateEvent.Subscribe([camera](bool usingBoost, float) {
            if (DriftRaceCamera* cam = camera(); cam && usingBoost) cam->BoostEffect();
        });
        _cameraRows[5] = boost->onNitroAddNitifyEvent.Subscribe([camera](bool, float) {
            if (DriftRaceCamera* cam = camera()) cam->DriftEffect();
        });
    }
}

void UIKVDPanel::OnDestroy() {
    for (auto& s : _cameraRows) s.Reset();
}

// The pause button of the race info widget stands in here as the key P.
void UIKVDPanel::Update() {
    // The time scale check keeps P from raising the popup again while the game is already paused
    // at zero.
    if (_racing && Time::timeScale() > 0 && Input::GetKeyDown(KeyCode::P))
        GamePlayController::RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes::PausePopup);
}

void UIKVDPanel::ActivateIndicator(IndicatorType type, bool active) {
    (type == IndicatorType::Player ? indicatorPlayer : indicatorCompetitor) = active;
}

void UIKVDPanel::StartRace() {
    _racing = true;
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

// Only ends the running phase, which stops the pause key and the lap line; the widgets keep
// running until EndRace tells them.
void UIKVDPanel::FinishRace() { _racing = false; }

void UIKVDPanel::LateUpdate() {
    if (!_info) return;
    char line[160];
    BezierCar* car = PlayerCar();
    if (car && _racing) {
        const BoostCar* tank = car->GetComponent<BoostCar>();
        // _lapCount counts from zero, hence the plus one, and the cap holds the display on the
        // last lap: of 3 laps, counts 0, 1 and 2 show as 1, 2 and 3, and a count of 3 still shows
        // 3/3.
        const int lap = std::min(static_cast<int>(car->_lapCount) + 1, static_cast<int>(car->_maxLapCount));
        std::snprintf(line, sizeof line, "Lap %d/%d   Time %.2f   Nitro %.0f   (Space: drift, B: boost, P: pause)", lap,
                      static_cast<int>(car->_maxLapCount), car->_lapTime, tank ? tank->CurBoost() : 0.0f);
    } else if (car && _boostStartPanel && _boostStartPanel->gameObject()->activeSelf()) {
        // Shown before the start only, since StartRace hides the pedal object that this branch
        // checks.
        std::snprintf(line, sizeof line, "(hold Return: turbo start)");
    } else {
        // The empty line is sent too, so that old text is cleared.
        line[0] = '\0';
    }
    _info(line);
}
