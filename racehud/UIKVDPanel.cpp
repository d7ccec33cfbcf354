/*
 * Connects the player's car, the race camera and the HUD widgets, which do not call each other
 * here. LoadTrack fills the widget fields, EnterTrack finds the cars by tag and subscribes to the
 * player car's events, StartRace opens the controls, and EndRace drops the subscriptions but keeps
 * the widgets for the next run. In between, each car event arrives at one handler, which passes it
 * to the camera, to widgets or to both. A widget field may be null, so it is tested before use.
 */
#include "racehud/UIKVDPanel.h"

#include <memory>

#include "app/data/DataTable.h"
#include "app/settings/SystemOption.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/pool/Pools.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/CameraShake.h"
#include "race/car/BezierCar.h"
#include "race/car/BoostCar.h"
#include "race/car/DriftCar.h"
#include "race/flow/DriftRaceCamera.h"
#include "race/input/BoostInput.h"
#include "race/input/BoostStartPanel.h"
#include "race/input/DriftInput.h"
#include "racehud/MissionWidgets.h"
#include "racehud/NitroWidgets.h"
#include "racehud/RaceInfoWidgets.h"

using namespace drift;

namespace {

// The field is taken by reference and filled only while it is null. If the pool gives nothing, it
// stays null and the next LoadTrack tries again.
template <class T>
void SpawnInto(T*& field, const std::string& item, GameObject* layer) {
    if (field) return;
    GameObject* g = Pools::Spawn(RaceHud::PoolName, item, layer ? &layer->transform() : nullptr);
    if (!g) return;
    field = g->GetComponentInChildren<T>(true);
}

// If the current settings object is not a SystemOption, the answer is false and the gauge is
// spawned.
bool HideDriftGauge() {
    auto* option = dynamic_cast<SystemOption*>(&FrameRateSettings::Current());
    return option && option->HideDriftGauge();
}

void SetShown(const Ref<GameObject>& go, bool shown) {
    if (GameObject* g = go.Get()) g->SetActive(shown);
}

} // namespace

// The handlers capture this, so no subscription may outlive the hub, even when the scene goes away
// without an EndRace.
void UIKVDPanel::OnDestroy() { Unsubscribe(); }

void UIKVDPanel::Unsubscribe() {
    for (Subscription& s : _subs) s.Reset();
}

void UIKVDPanel::LoadTrack(float cameraAngle) {
    Camera* main = Camera::main();
    _camera = main ? main->GetComponent<DriftRaceCamera>() : nullptr;
    GameObject* hud = Engine::FindWithTag("HUD");
    GameObject* dynamicHud = Engine::FindWithTag("DynamicHUD");
    GameObject* movingHud = Engine::FindWithTag("MovingHUD");
    const int tutorial = PF_PlayerData::PlayerData.tutorial;
    const int raceCount = PF_PlayerData::PlayerData.raceCount;
    const UB_RACE_TYPE raceType = PF_GamePlay::RaceType;

    // The outer test keeps the reordering to the first spawn. As first sibling the drift input is
    // drawn beneath the other children of its layer, so it does not cover them.
    if (!_driftButton) {
        SpawnInto(_driftButton, "DriftInput", hud);
        if (_driftButton) _driftButton->transform().SetAsFirstSibling();
    }
    SpawnInto(_gettingNitroEffect, "GettingNitroEffect", dynamicHud);
    SpawnInto(_nitroGaugeBar, "NitroGaugeBar", dynamicHud);
    // The conditions in this method decide only about spawning: a widget that is already there
    // stays, even if its condition no longer holds at a later load.
    if (tutorial >= 1000) SpawnInto(_boostStartPanel, "BoostStartPanel", hud);
    SpawnInto(_boostButton, "BoostInput", dynamicHud);
    SpawnInto(_raceInfo, "RaceInfo", hud);
    SpawnInto(_missionController, "MissionHudController", hud);
    // The count must exceed the limit, so 30 races give no bonus info and 31 do.
    if (raceCount > 30) SpawnInto(_boostChargeBonusInfo, "BoostChargeBonusInfo", hud);
    if (!HideDriftGauge()) SpawnInto(_shortBoostGaugeNiotify, "ShortBoostGaugeNiotify", dynamicHud);
    SpawnInto(_trackTitle, "TrackTitle", hud);
    if (_trackTitle) _trackTitle->OnLoadTrack();
    const data_TrackInfo* track = DataTable::Instance()->GetTrack(PF_GamePlay::selectedTrackKey);
    // The map's pool item is named after the track, so an unknown track key gives no minimap.
    if (raceType == UB_RACE_TYPE::Tournament && track) SpawnInto(_miniMap, "MiniMap_" + track->lbKey, movingHud);
    if (_miniMap) _miniMap->OnLoadTrack(cameraAngle);
    struct Marker {
        PlayerIndicator** field;
        const char* name;
    };
    // The player's marker has a null name here and keeps the one it was spawned with.
    for (Marker m : {Marker{&_indicatorPlayer, nullptr}, Marker{&_indicatorCompetitor, "indicatorCompetitor"},
                     Marker{&_indicatorGhost, "indicatorGhost"}}) {
        // A marker from an earlier load is neither renamed nor switched off here.
        if (*m.field) continue;
        SpawnInto(*m.field, "PlayerIndicator", movingHud);
        if (PlayerIndicator* p = *m.field) {
            if (m.name) p->gameObject()->SetName(m.name);
            // A new marker stays inactive, since it has no car to follow until EnterTrack calls
            // Init.
            p->gameObject()->SetActive(false);
        }
    }

    // The control side: drift left and boost right, or the other way round.
    if (Preferences::GetInt("Controll", 0) != 0) {
        // The preference is read at every load, so buttons that are reused still move when the
        // player has changed sides.
        if (_driftButton) _driftButton->SetPositionRight();
        if (_boostButton) _boostButton->SetPositionLeft();
    } else {
        if (_driftButton) _driftButton->SetPositionLeft();
        if (_boostButton) _boostButton->SetPositionRight();
    }

    // The beginner hints need a finished threshold of 1000 in the tutorial value and at most 6
    // races, and only these two race types have them.
    if ((raceType == UB_RACE_TYPE::Tournament || raceType == UB_RACE_TYPE::Rally) && tutorial >= 1000 && raceCount <= 6)
        SpawnInto(_newbieDetection, "NewbieDetection", hud);
}

void UIKVDPanel::EnterTrack() {
    GameObject* player = Engine::FindWithTag("PlayerCar");
    GameObject* rival = Engine::FindWithTag("CompetitorCar");
    GameObject* ghost = Engine::FindWithTag("GhostCar");
    // Parts of the car that were found before are kept; only the missing ones are looked up again.
    if (player && (!_bezierCar || !_driftCar || !_boostCar)) {
        if (!_bezierCar) _bezierCar = player->GetComponent<BezierCar>();
        if (!_driftCar) _driftCar = player->GetComponent<DriftCar>();
        if (!_boostCar) _boostCar = player->GetComponent<BoostCar>();
    }
    // Each event has a fixed slot in _subs, so entering the track again replaces its token and
    // does not add a second subscription that would run the handler twice.
    if (BezierCar* car = _bezierCar.Get()) _subs[0] = car->onFireBoost.Subscribe([this](bool s) { OnFireBoost(s); });
    if (DriftCar* d = _driftCar.Get()) {
        _subs[1] = d->onShake360.Subscribe([this] { OnShake360Event(); });
        _subs[2] = d->onStartDrift.Subscribe([this] { OnStartDift(); });
        _subs[3] = d->onStopDrift.Subscribe([this](DriftStopType) { OnStopDift(); });
        _subs[4] = d->onShortBoost.Subscribe([this] { OnShortBoost(); });
    }
    if (BoostCar* b = _boostCar.Get()) {
        _subs[5] = b->onCurNitroUpdateEvent.Subscribe([this](bool u, float n) { OnUpdateNitro(u, n); });
        _subs[6] = b->onNitroAddNitifyEvent.Subscribe([this](bool bonus, float n) { OnAddNitroNotify(bonus, n); });
        _subs[7] = b->onDriftTypeNotify.Subscribe([this](DriftNitroType t) { OnDriftTypeNotify(static_cast<int>(t)); });
    }
    if (_indicatorPlayer && player) _indicatorPlayer->Init(PlayerIndicatorType::Player, player);
    if (_indicatorCompetitor && rival) _indicatorCompetitor->Init(PlayerIndicatorType::Competitor, rival);
    if (_indicatorGhost && ghost) _indicatorGhost->Init(PlayerIndicatorType::Ghost, ghost);
    // Init only ties a marker to its car; it stays hidden until ActivateIndicator shows it.
    for (PlayerIndicator* p : {_indicatorPlayer, _indicatorCompetitor, _indicatorGhost})
        if (p) p->DoActivate(false);

    if (_miniMap) _miniMap->OnEnterTrack(player, rival);
    if (_boostStartPanel) {
        // With no owned item for the current car the panel is given 0 stars.
        const QV_O_CarItem* owned = PF_PlayerData::GetCarItem(PF_PlayerData::PlayerCarId);
        _boostStartPanel->OnEnterTrack(player, owned ? owned->star : 0);
    }
    // The boost input reports a press without nitro through this callback, so the hint logic stays
    // in the hub.
    if (_boostButton) _boostButton->OnEnterTrack(player, [this] { OnClickEmptyBoost(); });
    if (_raceInfo) _raceInfo->OnEnterTrack(player);
    if (_driftButton) _driftButton->OnEnterTrack(player);
    if (_nitroGaugeBar) _nitroGaugeBar->OnEnterTrack(player);
    if (_missionController) _missionController->OnEnterTrack(player);
    if (_boostChargeBonusInfo) _boostChargeBonusInfo->OnEnterTrack();
    if (_shortBoostGaugeNiotify) _shortBoostGaugeNiotify->OnEnterTrack(player);
    if (_newbieDetection) _newbieDetection->OnEnterTrack(player);

    // This comes after the widgets' own OnEnterTrack, so both buttons end up hidden whatever that
    // call does to them.
    if (_driftButton) SetShown(_driftButton->_tButton, false);
    if (_boostButton) SetShown(_boostButton->_tButton, false);
}

// A marker that was not spawned is passed over, so callers need not know which ones exist.
void UIKVDPanel::ActivateIndicator(PlayerIndicatorType type, bool active) {
    PlayerIndicator* p = nullptr;
    switch (type) {
    case PlayerIndicatorType::Player: p = _indicatorPlayer; break;
    case PlayerIndicatorType::Competitor: p = _indicatorCompetitor; break;
    case PlayerIndicatorType::Ghost: p = _indicatorGhost; break;
    }
    if (p) p->DoActivate(active);
}

void UIKVDPanel::StartRace() {
    _isStart = true;
    if (_driftButton) _driftButton->OnStartRace();
    // The boost button hidden in EnterTrack is shown again here; the drift input is left to its
    // own OnStartRace.
    if (_boostButton) SetShown(_boostButton->_tButton, true);
    if (_boostStartPanel) _boostStartPanel->gameObject()->SetActive(false);
}

// Without the start panel, as for a tutorial value below 1000, there is no turbo start.
bool UIKVDPanel::GetTurboStart() const { return _boostStartPanel && _boostStartPanel->GetTurboStart(); }

void UIKVDPanel::EndRace() {
    _isStart = false;
    // The events are cut before the widgets hear of the end, so a car that is still moving cannot
    // set off new effects on them or on the camera.
    Unsubscribe();
    if (_miniMap) _miniMap->OnEndRace();
    if (_boostButton) _boostButton->OnEndRace();
    if (_raceInfo) _raceInfo->OnEndRace();
    if (_driftButton) _driftButton->OnEndRace();
    if (_nitroGaugeBar) _nitroGaugeBar->OnEndRace();
    if (_missionController) _missionController->OnEndRace();
    if (_boostChargeBonusInfo) _boostChargeBonusInfo->OnEndRace();
    if (_shortBoostGaugeNiotify) _shortBoostGaugeNiotify->OnEndRace();
    if (_newbieDetection) _newbieDetection->OnEndRace();
    for (PlayerIndicator* p : {_indicatorPlayer, _indicatorCompetitor, _indicatorGhost})
        if (p) p->DoActivate(false);
}

void UIKVDPanel::TutorialLoadTrack() {
    if (_trackTitle) _trackTitle->OnTutorialLoadTrack();
}

// ---- routing ----

void UIKVDPanel::OnFireBoost(bool isSuper) {
    if (_gettingNitroEffect) _gettingNitroEffect->OnBoost(isSuper);
}

void UIKVDPanel::OnShake360Event() {
    if (DriftRaceCamera* cam = _camera.Get()) {
        // A one-shot shake, removed by the camera once it has faded out.
        auto shake = std::make_shared<CameraShake>(2.0f, 3.0f, 0.5f, 0.5f);
        // The shake moves the camera sideways by up to twice its vertical share and does not turn
        // it. The influences are set before the shake is handed over.
        shake->positionInfluence = {3, 1.5f, 0};
        shake->rotationInfluence = {0, 0, 0};
        shake->deleteOnInactive = true;
        cam->ShakeOnce(shake);
    }
    if (_gettingNitroEffect) _gettingNitroEffect->Spin360();
    if (_newbieDetection) _newbieDetection->OnSpin360();
    // OnStopDift makes the same call, so a drift that reports both events ends the bonus display
    // twice.
    if (_boostChargeBonusInfo) _boostChargeBonusInfo->OnDriftEnd();
}

void UIKVDPanel::OnStartDift() {
    if (DriftRaceCamera* cam = _camera.Get()) cam->DriftEffect();
    if (_gettingNitroEffect) _gettingNitroEffect->StartDrift();
    if (_newbieDetection) _newbieDetection->OnDriftStart();
}

void UIKVDPanel::OnStopDift() {
    if (DriftRaceCamera* cam = _camera.Get()) cam->StopDrift();
    if (_gettingNitroEffect) _gettingNitroEffect->StopDrift();
    if (_boostChargeBonusInfo) _boostChargeBonusInfo->OnDriftEnd();
}

void UIKVDPanel::OnShortBoost() {
    if (DriftRaceCamera* cam = _camera.Get()) cam->ShortBoostEffect();
    if (_newbieDetection) _newbieDetection->OnShortBoost();
}

void UIKVDPanel::OnUpdateNitro(bool usingBoost, float) {
    // Nitro updates also arrive while no boost is in use; those must not start the camera's boost
    // effect.
    if (DriftRaceCamera* cam = _camera.Get(); cam && usingBoost) cam->BoostEffect();
}

void UIKVDPanel::OnAddNitroNotify(bool isBouns, float addNitro) {
    // The camera reacts to a nitro gain as it does to a drift, and does so before the widget test,
    // so it needs no effect widget.
    if (DriftRaceCamera* cam = _camera.Get()) cam->DriftEffect();
    // The fraction is cut off, so a gain of 5.9 is shown as 5.
    const int amount = static_cast<int>(addNitro);
    if (!_gettingNitroEffect) return;
    if (isBouns) _gettingNitroEffect->Bonus(amount);
    else _gettingNitroEffect->DoNitroEffect(amount);
}

void UIKVDPanel::OnDriftTypeNotify(int driftType) {
    // The bonus display starts with the drift's type and not with onStartDrift, because it needs
    // to know which kind of drift it is.
    if (_boostChargeBonusInfo) _boostChargeBonusInfo->OnDriftStart(driftType);
}

void UIKVDPanel::OnClickEmptyBoost() {
    // Presses before the start or after the end of the race do not count as a beginner's mistake.
    if (_isStart && _newbieDetection) _newbieDetection->OnEmptyBoost();
}
