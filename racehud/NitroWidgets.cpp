/*
 * Shows the player's nitro during a race: a segmented gauge, pop-ups for gains and boosts, a
 * short-boost gauge and a drift-type banner. NitroGaugeBar receives nitro values from the car and
 * passes each to all its segments, which cut out their own share. In a boost a routine feeds the
 * segments interpolated values instead, and _boostAni keeps ordinary updates from drawing over
 * them. The pop-ups come from a pool, grow by a tween and go back through delayed routines, so
 * they hold references that may have become empty by then.
 */
#include "racehud/NitroWidgets.h"

#include <algorithm>

#include "app/store/PF_GameData.h"
#include "backend/data/QV_Data.h"
#include "platform/pool/Pools.h"
#include "platform/scene3d/ParticleEffect.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race/car/BezierCar.h"
#include "race/car/BoostCar.h"
#include "race/car/DriftCar.h"

using namespace drift;

namespace {
void Show(const Ref<GameObject>& go, bool shown) {
    if (GameObject* g = go.Get()) g->SetActive(shown);
}
// An empty reference counts as not shown.
bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }
void Restart(GameObject* fx) {
    if (!fx) return;
    if (auto* e = fx->GetComponent<ParticleEffect>()) {
        e->StopEffect();
        e->PlayEffect();
    }
}
} // namespace

// ---- gauge ----

void NitroGauge::Init(int index) {
    _gaugeIndex = index;
    NITRO_GAUGE_MAX = QV_Data::NITRO_GAUGE_MAX;
    _startGauge = index * NITRO_GAUGE_MAX;
    _maxGauge = (index + 1) * NITRO_GAUGE_MAX;
    // Clears a block left by a boost in the last race, so the full mark can appear again.
    _readyByState = true;
    Show(_goFull, false);
    Show(_goEffectFull, false);
    if (_rtGauge) _rtGauge->sizeDelta = {0, GAUGE_HEIGHT};
}

void NitroGauge::SetWidth(float w) {
    if (_rtGauge) _rtGauge->sizeDelta = {w, GAUGE_HEIGHT};
}

void NitroGauge::SetColor(const Color& c) {
    // UpdateNitro runs every frame during a drain, so an unchanged colour is not written again.
    if (_imageGauge && !(_imageGauge->color == c)) _imageGauge->color = c;
}

// Each segment gets the car's whole nitro and works out its own part. With a maximum of 1000 and
// nitro at 1500, segment 0 is 600 wide, segment 1 is 0.5 × 600 = 300 and segment 2 is 0.
void NitroGauge::UpdateNitro(bool useBoost, float nitro) {
    // Stored before the early returns, so that a later change of car state judges the full mark by
    // the newest value.
    _enoughToBoost = nitro >= _maxGauge;
    if (nitro < _startGauge) {
        SetWidth(0);
        if (useBoost) return;
    } else if (nitro < _maxGauge) {
        SetWidth(std::min(1.0f, (nitro - _startGauge) / NITRO_GAUGE_MAX) * GAUGE_MAX_SIZE);
        if (useBoost) {
            SetColor(_colorBoost);
            return;
        }
        SetColor(_colorNormal);
    } else {
        // The cap matters here: at nitro 2500, segment 0 would get 2.5 times its width without it.
        SetWidth(std::min(1.0f, (nitro - _startGauge) / NITRO_GAUGE_MAX) * GAUGE_MAX_SIZE);
        SetColor(_colorFull);
        if (useBoost) return;
    }
    UpdateFullState();
}

// The mark needs a full segment and a car that is not boosting. These two facts come from separate
// events in either order, so both paths end in this test.
void NitroGauge::UpdateFullState() {
    const bool full = _readyByState && _enoughToBoost;
    Show(_goFull, full);
    Show(_goEffectFull, full);
}

void NitroGauge::UpdateFullState(bool readyByState) {
    _readyByState = readyByState;
    UpdateFullState();
}

void NitroGaugeBar::OnDestroy() {
    _subNitro.Reset();
    _subState.Reset();
}

void NitroGaugeBar::OnEnterTrack(GameObject* player) {
    gameObject()->SetActive(true);
    if (player) {
        if (!_boostCar) _boostCar = player->GetComponent<BoostCar>();
        if (!_bezierCar) _bezierCar = player->GetComponent<BezierCar>();
    }
    if (_boostCar) _subNitro = _boostCar->onCurNitroUpdateEvent.Subscribe([this](bool b, float n) { OnUpdateNitro(b, n); });
    if (_bezierCar) _subState = _bezierCar->onCarStateChange.Subscribe([this](BezierCarState s) { OnCarStateChange(s); });
    _maxCount = static_cast<int>(nitroGauges.size());
    // Init sets the range of each segment, so it has to precede the Draw below.
    for (int i = 0; i < _maxCount; ++i) nitroGauges[static_cast<size_t>(i)]->Init(i);
    // A drain cut off before its end leaves this true, and OnUpdateNitro would then skip plain
    // updates until another drain finished.
    _boostAni = false;
    _curNitro = 0;
    Draw(false, 0);
}

void NitroGaugeBar::OnEndRace() {
    for (NitroGauge* g : nitroGauges) g->DoClear();
    gameObject()->SetActive(false);
    _boostAni = false;
    _subNitro.Reset();
}

void NitroGaugeBar::Draw(bool useBoost, float nitro) {
    for (NitroGauge* g : nitroGauges) g->UpdateNitro(useBoost, nitro);
}

void NitroGaugeBar::OnUpdateNitro(bool useBoost, float curNitro) {
    // Stored even while a drain is running and nothing is drawn, because the drain moves towards
    // this value and ends on it.
    _curNitro = curNitro;
    if (useBoost) {
        StopRoutine(_drain);
        _drain = StartRoutine(BoostDrain());
    } else if (!_boostAni) {
        Draw(false, curNitro);
    }
}

Routine NitroGaugeBar::BoostDrain() {
    _boostAni = true;
    // The event brings the value after the boost, so one gauge is added back to get the start.
    // With a gauge of 1000 and 1500 left, the drain starts at 2500, passes 2000 after 0.5 s and
    // reaches 1500 after 1 s.
    const float from = _curNitro + QV_Data::NITRO_GAUGE_MAX;
    double elapsed = 0;
    // The small tolerance avoids an extra frame when the summed frame times fall just short of
    // 1.5.
    while (elapsed < 1.5 - 1e-6) {
        const float k = static_cast<float>(std::min(1.0, elapsed));
        // _curNitro is read anew each frame, so nitro gained during the drain moves its target.
        Draw(true, from + (_curNitro - from) * k);
        co_await NextFrame();
        elapsed += Time::deltaTime();
    }
    _boostAni = false;
    // Drawing without boost restores the normal colours and runs the full-mark test that the boost
    // draws skip.
    Draw(false, _curNitro);
}

void NitroGaugeBar::OnCarStateChange(BezierCarState state) {
    _readyByState = !HasFlag(state, BezierCarState::Boosting);
    for (NitroGauge* g : nitroGauges) g->UpdateFullState(_readyByState);
}

// ---- pop-ups ----

void NitroEffectText::UpdateData(int value) {
    if (_textNitro) _textNitro->text = _formatTextGetBoostText + std::to_string(value);
}

void NitroEffectImage::Start() {
    _driftGood = PF_GameData::GameContents.DriftGood;
    _driftGreat = PF_GameData::GameContents.DriftGreat;
    _driftPerfect = PF_GameData::GameContents.DriftPerfect;
}

void NitroEffectImage::UpdateData(int val) {
    if (!_imageBonus) return;
    // Tested from the highest threshold down, as a perfect value also passes the lower ones. With
    // limits of 200, 350 and 450, a value of 400 is Great; one below 200 leaves the sprite as it
    // is.
    if (val >= _driftPerfect) _imageBonus->SetSprite(_atlasKvd, BonusTypePerfect);
    else if (val >= _driftGreat) _imageBonus->SetSprite(_atlasKvd, BonusTypeGreat);
    else if (val >= _driftGood) _imageBonus->SetSprite(_atlasKvd, BonusTypeGood);
}

void NitroEffectImage::UpdateDataForSpin360() {
    if (_imageBonus) _imageBonus->SetSprite(_atlasKvd, BonusTypeSpin360);
}

void BoostEffectImage::UpdateData(int effectType) {
    const auto type = static_cast<EffectType>(effectType);
    if (type == _preEffectType || !_imageEffect) return;
    _preEffectType = type;
    _imageEffect->SetSprite(_atlasKvd, type == EffectType::Boost ? effectTypeBoost : effectTypeSuperBoost);
    // The native size comes from the sprite, so this has to follow SetSprite.
    _imageEffect->SetNativeSize();
}

void GettingNitroEffect::Start() {
    if (GameObject* fx = Pools::Spawn(FlashPool, FlashItem, _fromForParticle)) {
        fx->transform().SetLocalPosition({0, 45, 0});
        if (auto* e = fx->GetComponent<ParticleEffect>()) {
            // The delay puts the flash in the middle of a badge's 0.7 s pop. The effect then stays
            // stopped until RestartFlash.
            e->SetStartDelay(0.4f);
            e->StopEffect();
        }
        _flashEffect = fx;
    }
}

void GettingNitroEffect::RestartFlash() { Restart(_flashEffect.Get()); }

void GettingNitroEffect::StartDrift() {
    _curAddValue = 0;
    if (!_goTextEffecxt) {
        if (GameObject* g = Pools::Spawn(_poolGameUI, "NitroEffectText", _from)) {
            _goTextEffecxt = g;
            _effectText = g->GetComponent<NitroEffectText>();
            _rtEffect = g->rectTransform();
        }
    }
    // Only one routine may write the text, so the old one is stopped before a new one starts. The
    // new one ends at once if no display time is left, and DoNitroEffect starts it again with the
    // next gain.
    StopRoutine(_IEUpdateNitro);
    if (GameObject* g = _goTextEffecxt.Get()) {
        g->transform().SetLocalPosition({0, 0, 0});
        if (_rtEffect) _rtEffect->anchoredPosition = {0, 0};
        g->SetActive(true);
    }
    _IEUpdateNitro = StartRoutine(UpdateNitroText());
}

void GettingNitroEffect::DoNitroEffect(int value) {
    // The text shows the running sum of the drift: gains of 30 and 50 end as +80.
    _curAddValue += value;
    remaintAnimationTime = 2;
    if (!_IEUpdateNitro.IsRunning()) _IEUpdateNitro = StartRoutine(UpdateNitroText());
}

Routine GettingNitroEffect::UpdateNitroText() {
    for (;;) {
        if (remaintAnimationTime <= 0) co_return;
        remaintAnimationTime -= Time::deltaTime();
        if (_curAddValue > 0 && _effectText) _effectText->UpdateData(_curAddValue);
        // StopDrift and Spin360 only set the sum to 0; it is this line that then hides the text,
        // on the next pass.
        if (GameObject* g = _goTextEffecxt.Get()) g->SetActive(_curAddValue > 0);
        co_await Seconds(0.2);
    }
}

GameObject* GettingNitroEffect::SpawnBadge(const char* item, float popTime) {
    GameObject* g = Pools::Spawn(_poolGameUI, item, _from);
    if (!g) return nullptr;
    g->SetActive(true);
    // A pooled object keeps the transform of its last use, so position, rotation and scale are all
    // set again, and a leftover tween is killed before the new one starts.
    g->transform().SetLocalPosition({0, 45, 0});
    g->transform().SetLocalRotation(Quaternion::identity());
    g->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    Tween::Kill(&g->transform());
    Tween::Scale(&g->transform(), 1.0f, popTime).SetEase(Ease::OutBounce);
    return g;
}

void GettingNitroEffect::Bonus(int value) {
    GameObject* g = SpawnBadge("NitroEffectImage", 0.7f);
    // Kept in a member so that OnBoost can remove the badge before its 0.8 s are over.
    _tEffectBonus = g;
    if (!g) return;
    if (auto* image = g->GetComponent<NitroEffectImage>()) image->UpdateData(value);
    RestartFlash();
    StartRoutine(ReturnBonus(0.8f));
}

Routine GettingNitroEffect::ReturnBonus(float after) {
    co_await Seconds(after);
    if (GameObject* g = _tEffectBonus.Get()) Pools::Despawn(g);
    _tEffectBonus = nullptr;
}

void GettingNitroEffect::Spin360() {
    _curAddValue = 0;
    StartRoutine(SpinBadge());
}

Routine GettingNitroEffect::SpinBadge() {
    // About one pass of UpdateNitroText, which gives it time to hide the gain text before the
    // badge appears.
    co_await Seconds(0.2);
    GameObject* g = SpawnBadge("NitroEffectImage", 0.5f);
    if (!g) co_return;
    if (auto* image = g->GetComponent<NitroEffectImage>()) image->UpdateDataForSpin360();
    // Held locally and not in _tEffectBonus, so OnBoost leaves the spin badge alone.
    const Ref<GameObject> badge(g);
    co_await Seconds(1.0);
    if (GameObject* b = badge.Get(); b && Pools::IsSpawned(b)) Pools::Despawn(b);
}

// The badge is passed by value, since the coroutine goes on after its caller has returned and a
// reference parameter could dangle.
Routine GettingNitroEffect::ReturnLater(Ref<GameObject> badge, float after) {
    co_await Seconds(after);
    if (GameObject* g = badge.Get()) {
        g->SetActive(false);
        if (Pools::IsSpawned(g)) Pools::Despawn(g);
    }
}

void GettingNitroEffect::OnBoost(bool isSuper) {
    // Both badges sit at the same place, so the bonus badge makes way first. Setting the member to
    // null afterwards keeps the pending ReturnBonus from despawning it a second time.
    if (GameObject* bonus = _tEffectBonus.Get()) {
        bonus->SetActive(false);
        Pools::Despawn(bonus);
    }
    _tEffectBonus = nullptr;
    GameObject* g = SpawnBadge("BoostEffectImage", 0.7f);
    if (!g) return;
    if (auto* image = g->GetComponent<BoostEffectImage>())
        image->UpdateData(static_cast<int>(isSuper ? BoostEffectImage::EffectType::SuperBoost : BoostEffectImage::EffectType::Boost));
    RestartFlash();
    StartRoutine(ReturnLater(g, 1.0f));
}

// ---- short-boost gauge ----

void ShortBoostGaugeNiotify::Awake() {
    Show(_goSpinGauge, false);
    Show(_goSpinGaugeBG, false);
    Show(_goSpinGaugeFull, false);
    Show(_goFlash, false);
}

void ShortBoostGaugeNiotify::OnEnterTrack(GameObject* player) {
    Show(_goSpinGauge, false);
    Show(_goSpinGaugeBG, false);
    Show(_goFlash, false);
    _isPlayEffect = false;
    if (_imageSpinGauge) _imageSpinGauge->fillAmount = 0;
    if (!_driftCar && player) _driftCar = player->GetComponent<DriftCar>();
    if (_driftCar) _sub = _driftCar->onShortBoostGaugeNiotifyEvent.Subscribe([this](float v) { OnShortBoostGauge(v); });
}

void ShortBoostGaugeNiotify::OnShortBoostGauge(float v) {
    if (v > 0) {
        if (_imageSpinGauge) _imageSpinGauge->fillAmount = v;
        if (!Shown(_goSpinGauge)) Show(_goSpinGauge, true);
        if (!Shown(_goSpinGaugeBG)) Show(_goSpinGaugeBG, true);
        // _isPlayEffect blocks further flashes until the value falls to 0. The values 0.5, 1, 1,
        // 0, 1 give two flashes.
        if (v >= 1 && !_isPlayEffect) {
            Show(_goSpinGaugeFull, true);
            Show(_goFlash, true);
            Restart(_fxFlash.Get());
            _isPlayEffect = true;
            ++flashCount;
        }
    } else if (Shown(_goSpinGauge)) {
        Show(_goSpinGaugeFull, false);
        Show(_goSpinGauge, false);
        Show(_goSpinGaugeBG, false);
        Show(_goFlash, false);
        _isPlayEffect = false;
    }
}

void SpinNotify::OnEnterTrack(GameObject* player) {
    if (!_driftCar && player) _driftCar = player->GetComponent<DriftCar>();
    if (_driftCar) _sub = _driftCar->onShortBoostGaugeNiotifyEvent.Subscribe([this](float v) { OnValue(v); });
}

void SpinNotify::OnValue(float v) {
    // At 0 or below the fill keeps its last value, which does not show because the gauge is
    // hidden.
    if (v > 0 && _imageSpinGauge) _imageSpinGauge->fillAmount = v;
    Show(_goSpinGauge, v > 0);
    Show(_goSpinGaugeBG, v > 0);
}

// ---- drift-type banner ----

void BoostChargeBonusInfo::OnEnterTrack() {
    Hide();
    // No valid drift type has this value, so the first drift of a race sets the sprite.
    _preDriftType = 2147483647;
}

void BoostChargeBonusInfo::Hide() {
    Show(_goBonus, false);
    _isShow = false;
}

void BoostChargeBonusInfo::OnDriftStart(int driftType) {
    // The entrance plays once until Hide clears the flag, so repeated calls within a drift can
    // change the type without moving the banner again.
    if (!_isShow) {
        OnShow();
        _isShow = true;
    }
    // The range test protects _charageBonusTypes, which has three entries; any other type keeps
    // the current sprite.
    if (driftType != _preDriftType && driftType >= 0 && driftType < 3) {
        _preDriftType = driftType;
        if (_imageBonus) _imageBonus->SetSprite(_atlasKvd, _charageBonusTypes[driftType]);
    }
}

void BoostChargeBonusInfo::OnShow() {
    Show(_goBonus, true);
    if (_rtMoveBonus) {
        _rtMoveBonus->anchoredPosition = {256, 200};
        Tween::Kill(_rtMoveBonus);
        Tween::AnchorPos(_rtMoveBonus, {0, 0}, 0.3f).SetEase(Ease::OutQuad);
    }
    if (_rtSize) {
        Tween::Kill(_rtSize);
        // The banner slides in at half size until ScaleUp enlarges it.
        _rtSize->SetLocalScale({0.5f, 0.5f, 0});
    }
    StartRoutine(ScaleUp());
}

Routine BoostChargeBonusInfo::ScaleUp() {
    // The slide takes 0.3 s, so growth starts when it is two thirds done and ends about 0.1 s
    // after it.
    co_await RealSeconds(0.2);
    if (_rtSize) Tween::Scale(_rtSize, 1.0f, 0.2f).SetEase(Ease::OutBack);
}
