/*
 * Feeds the race's informational widgets from calls made at track load, race start and race end.
 * For the minimap, loading must come before entering, because OnLoadTrack spawns the markers and
 * hands them the angle that OnEnterTrack uses at once to place them. During the race, car events
 * push in lap, time and progress: the info panel stores its values for a routine to print, while
 * the markers move straight away. Elements that follow a world object poll instead, working out
 * their place again in LateUpdate.
 */
#include "racehud/RaceInfoWidgets.h"

#include <cmath>

#include "app/core/KelCoroutine.h"
#include "app/data/DataTable.h"
#include "app/util/Util.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/ParticleEffect.h"
#include "platform/time/NumberFormat.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race/car/BezierCar.h"
#include "race/flow/GamePlayController.h"
#include "race/spline/BezierSpline.h"

using namespace drift;

namespace {
void Show(const Ref<GameObject>& go, bool shown) {
    if (GameObject* g = go.Get()) g->SetActive(shown);
}
ParticleEffect* EffectOf(const Ref<GameObject>& go) { return go ? go->GetComponent<ParticleEffect>() : nullptr; }
} // namespace

// ---- race info ----

void RaceInfo::OnEnterTrack(GameObject* player) {
    Show(_goPause, false);
    gameObject()->SetActive(true);
    if (!_bezierCar && player) _bezierCar = player->GetComponent<BezierCar>();
    if (_bezierCar) _sub = _bezierCar->onLapAndTime.Subscribe([this](int lap, float time) { OnLapAndTime(lap, time); });
    _lapCount = 1;
    // Matches the "1 / n" written below, so Refresh leaves the lap text alone until the lap number
    // changes.
    _lapCount_set = 1;
    if (_textLap) _textLap->text = "1 / " + std::to_string(PF_GamePlay::maxLapCount);
    Show(_goLapCount, PF_PlayerData::PlayerData.tutorial > 7);
    _time = 0;
    if (_textTime) _textTime->text = "00.00";
    StartRoutine(Refresh());
    // The tutorial never starts this routine, so the pause button hidden above stays hidden there.
    if (PF_GamePlay::RaceType != UB_RACE_TYPE::Tutorial) StartRoutine(ShowPauseLater());
}

void RaceInfo::OnEndRace() {
    _sub.Reset();
    gameObject()->SetActive(false);
}

// Only stores the values, so the text work does not depend on how often the car raises the event;
// Refresh picks them up on its next pass.
void RaceInfo::OnLapAndTime(int lap, float time) {
    _lapCount = lap;
    _time = time;
}

void RaceInfo::OnClickPause() { GamePlayController::RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes::PausePopup); }

// Polls the stored values every 0.1 s. A time of zero is skipped, which keeps "00.00" on screen
// until the first event. The lap text is rebuilt only when it differs from _lapCount_set: going
// from lap 1 to lap 2 of 3 writes "2 / 3" once.
Routine RaceInfo::Refresh() {
    for (;;) {
        co_await Seconds(0.1);
        if (_time > 0 && _textTime) _textTime->text = Localization::Format("{0}", NumberFormat::Format(_time, "F2"));
        if (_lapCount > 0 && _lapCount != _lapCount_set) {
            if (_textLap) _textLap->text = std::to_string(_lapCount) + " / " + std::to_string(PF_GamePlay::maxLapCount);
            _lapCount_set = _lapCount;
        }
    }
}

Routine RaceInfo::ShowPauseLater() {
    co_await RealSeconds(5);
    Show(_goPause, true);
}

// ---- track title ----

void TrackTitle::OnLoadTrack() {
    Show(_goTextData, false);
    const data_TrackInfo* row = DataTable::Instance()->GetTrack(PF_GamePlay::selectedTrackKey);
    if (_textData) _textData->text = row ? Localization::Translate(row->titleAlias) : std::string();
    // The flash is spawned on the first load and kept for later ones. It is stopped here so that
    // it shows only when Play reaches it.
    if (!_flashEffect) _flashEffect = Pools::Spawn("CommonUI", "FX_UI_Flash", _rtText);
    if (ParticleEffect* fx = EffectOf(_flashEffect)) fx->StopEffect();
    // A title still running from an earlier load would fade the same text, so it is stopped before
    // the new one starts.
    StopRoutine(_play);
    _play = StartRoutine(Play());
}

void TrackTitle::OnTutorialLoadTrack() {
    if (_textData) _textData->text = Localization::Translate("Track/str_Title_Tutorial");
}

// Timeline: 0.7 s hidden, 0.3 s fading in, the flash, 1.8 s until the fade out begins, and hidden
// again 0.2 s after that, which makes 3.0 s plus one frame.
Routine TrackTitle::Play() {
    co_await Seconds(0.7);
    // Made transparent before the object is activated; otherwise the title would appear at its old
    // opacity before the fade in.
    if (_textData) _textData->color = Color(1, 1, 1, 0);
    Show(_goTextData, true);
    co_await NextFrame();
    Tween::Fade(_textData, 1.0f, 0.3f);
    co_await Seconds(0.3);
    if (ParticleEffect* fx = EffectOf(_flashEffect)) {
        fx->StopEffect();
        fx->PlayEffect();
    }
    co_await Seconds(1.8);
    Tween::Fade(_textData, 0.0f, 0.3f);
    co_await Seconds(0.2);
    Show(_goTextData, false);
}

// ---- minimap ----

void MiniMapCar::OnEnterTrack(bool isMine, GameObject* car, BezierSolution::BezierSpline* road) {
    // Hidden before the check, so a race without this car, such as one with no rival, leaves no
    // marker on the map.
    gameObject()->SetActive(false);
    if (!car) return;
    gameObject()->SetActive(true);
    _bezierCar = car->GetComponent<BezierCar>();
    if (BezierCar* c = _bezierCar.Get()) _sub = c->onTrackProgress.Subscribe([this](float p) { OnUpdatePosition(p); });
    if (_imageCar) _imageCar->color = isMine ? _ColorPlayer : _ColorCompetitor;
    _curRoad = road;
    // Puts the marker at the start of the road right away instead of waiting for the first
    // progress event.
    OnUpdatePosition(0);
}

// Samples the road at the lap progress, drops the height and turns the ground point (x, z) by
// _angle. With 90 degrees, the road point x = 10, z = 0 lands at (0, 10) on the map.
void MiniMapCar::OnUpdatePosition(float progress) {
    BezierSolution::BezierSpline* road = _curRoad.Get();
    RectTransform* rt = gameObject()->rectTransform();
    if (!road || !rt) return;
    const Vector3 p = road->GetPoint(progress);
    const float a = _angle * 3.14159265358979f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    rt->anchoredPosition = {p.x * c - p.z * s, p.x * s + p.z * c};
}

void MiniMap::OnLoadTrack(float cameraAngle) {
    for (MiniMapCar** slot : {&_minimapCarPlayer, &_minimapCarCompetitor}) {
        // Markers spawned by an earlier load are kept, so each slot is filled once.
        if (*slot) continue;
        if (GameObject* g = Pools::Spawn(MiniMapCar::PoolName, MiniMapCar::ItemName, &transform())) {
            *slot = g->GetComponent<MiniMapCar>();
            g->SetActive(false);
        }
    }
    float angle = cameraAngle;
    if (rtBase) {
        // The camera angle is added to the turn the base already has: 10 degrees on the base and
        // 30 from the camera give 40. The markers must get this same sum, or they would leave the
        // drawn road.
        angle += rtBase->localEulerAngles().z;
        rtBase->SetLocalEulerAngles({0, 0, angle});
    }
    for (MiniMapCar* car : {_minimapCarPlayer, _minimapCarCompetitor})
        if (car) car->_angle = angle;
}

void MiniMap::OnEnterTrack(GameObject* player, GameObject* rival) {
    if (_minimapCarPlayer) _minimapCarPlayer->OnEnterTrack(true, player, _minimapRoad.Get());
    if (_minimapCarCompetitor) _minimapCarCompetitor->OnEnterTrack(false, rival, _minimapRoad.Get());
}

void MiniMap::OnEndRace() {
    if (_minimapCarPlayer) _minimapCarPlayer->OnEndRace();
    if (_minimapCarCompetitor) _minimapCarCompetitor->OnEndRace();
}

// ---- following a world object ----

Vector3 FollowTrans::OwnPosition() const {
    if (const RectTransform* rt = gameObject()->rectTransform())
        return {rt->anchoredPosition.x, rt->anchoredPosition.y, transform().localPosition().z};
    return transform().localPosition();
}

void FollowTrans::SetOwnPosition(Vector3 p) {
    if (RectTransform* rt = gameObject()->rectTransform()) {
        rt->anchoredPosition = {p.x, p.y};
        // Read after the anchored position is written, so that putting it back changes only z.
        Vector3 l = rt->localPosition();
        l.z = p.z;
        rt->SetLocalPosition(l);
    } else {
        transform().SetLocalPosition(p);
    }
}

void FollowTrans::OnEnable() {
    _transform = &transform();
    UpdateFollowObjectCamera();
    // Jumps to the target at once, so a smoothed element does not glide in from where it was last
    // left.
    Follow(true);
}

void FollowTrans::SetFollowObj(GameObject* obj) {
    if (obj == _followTrans.Get()) return;
    oldFollowObject = _followTrans;
    _followTrans = obj;
    UpdateFollowObjectCamera();
    Follow(true);
}

void FollowTrans::UpdateFollowObjectCamera() {
    GameObject* target = _followTrans.Get();
    if (!toScreen || !target) return;
    // Each camera is found by layer: one draws the target, the other draws this element. Changing
    // either object's layer therefore changes which camera is used.
    followObjectCamera = KelTool::Util::FindCameraForLayer(target->layer());
    thisCamera = KelTool::Util::FindCameraForLayer(gameObject()->layer());
}

void FollowTrans::Follow(bool immediately) {
    GameObject* target = _followTrans.Get();
    if (!target) return;
    // A camera found earlier may be gone with its scene: look again.
    if (toScreen && (!followObjectCamera || !thisCamera)) UpdateFollowObjectCamera();
    Vector3 goal = target->transform().position();
    if (toScreen && followObjectCamera && thisCamera) goal = followObjectCamera->WorldToScreenPoint(goal);
    const Vector3 own = OwnPosition();
    // Moves a share of the remaining gap, capped at 1 so a long frame cannot overshoot. With a
    // factor of 3, a 0.02 s frame covers 6%: from 100 towards 200 gives 106 with no offset.
    if (!immediately && smooth) goal = own + (goal - own) * std::min(1.0f, Time::deltaTime() * smoothFactor);
    SetOwnPosition({xFllow ? goal.x + offset.x : own.x, yFllow ? goal.y + offset.y : own.y, zFllow ? goal.z + offset.z : own.z});
}

// ---- markers ----

void PlayerIndicator::Init(Type type, GameObject* followObject) {
    _type = type;
    if (_followTrans) _followTrans->SetFollowObj(followObject);
    const char* icon = "IconPlayerIndicator";
    Color color = _colorPlayer;
    if (type == Type::Competitor) {
        icon = "IconRivalIndicator";
        color = _colorRival;
    } else if (type == Type::Ghost) {
        icon = "IconGhostIndicator";
        color = _colorGhost;
    }
    if (_imageIcon) {
        // The sprite is set first because the native size is taken from it.
        _imageIcon->SetSprite(_atlasIcon, icon);
        _imageIcon->SetNativeSize();
    }
    if (_imageArrow) _imageArrow->color = color;
    // Init leaves the marker hidden; DoActivate decides when it shows.
    gameObject()->SetActive(false);
}

void PlayerIndicator::DoActivate(bool active) {
    gameObject()->SetActive(active);
    // Only the player's own marker hides itself, 8 s after being shown. The timer holds a Ref
    // because the marker may be destroyed before it fires.
    if (active && _type == Type::Player) {
        const Ref<GameObject> self(gameObject());
        KelCoroutine::Instance()->WaitTime(
            [self] {
                if (GameObject* g = self.Get()) g->SetActive(false);
            },
            8.0f);
    }
}
