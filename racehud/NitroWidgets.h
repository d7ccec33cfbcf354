#pragma once
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "race/car/CarEnums.h"

namespace drift {
class Image;
class ParticleEffect;
class Text;
} // namespace drift
class BezierCar;
class BoostCar;
class DriftCar;

// The race HUD's nitro widgets, each pooled in "GameUI" and driven by the HUD
// hub (`UIKVDPanel`) or by their own subscriptions to the player car. None of
// them changes the race. Every subscription is a scoped token the widget
// holds; a new subscription replaces the old one, and OnDestroy drops them.

// Sprites of the race HUD (placeholder art generated from the names).
inline constexpr const char* RaceHudAtlas = "KVD";

// One segment of the nitro gauge: nitro [index × G, (index + 1) × G).
class NitroGauge : public drift::Component {
public:
    static constexpr float GAUGE_MAX_SIZE = 600;
    static constexpr float GAUGE_EFFECT_SCALE = 1;
    static constexpr float GAUGE_HEIGHT = 46;

    drift::Ref<drift::GameObject> _goFull;
    drift::Image* _imageGauge = nullptr;
    drift::RectTransform* _rtGauge = nullptr;
    drift::Color _colorNormal = drift::Color(0.2f, 0.6f, 1.0f, 1);
    drift::Color _colorFull = drift::Color(1.0f, 0.85f, 0.1f, 1);
    drift::Color _colorBoost = drift::Color(1.0f, 0.3f, 0.2f, 1);
    drift::Ref<drift::GameObject> _goEffectFull, _tEffectFull;
    int _gaugeIndex = 0;
    float _startGauge = 0, _maxGauge = 0;
    bool _enoughToBoost = false;
    bool _readyByState = true;
    float NITRO_GAUGE_MAX = 1000;

    void Init(int index);
    void UpdateNitro(bool useBoost, float nitro);
    void UpdateFullState();
    void UpdateFullState(bool readyByState);
    void DoClear() { UpdateNitro(false, 0); }

private:
    void SetWidth(float w);
    void SetColor(const drift::Color& c);
};

// The segmented gauge: a boost drains it from the value before the boost to
// the stored value in 1 s (held until 1.5 s); full marks vanish while boosting.
class NitroGaugeBar : public drift::Component {
public:
    std::vector<NitroGauge*> nitroGauges;
    BoostCar* _boostCar = nullptr;
    BezierCar* _bezierCar = nullptr;
    float _curNitro = 0;
    bool _boostAni = false;
    bool _readyByState = true;
    int _maxCount = 1;

    void OnDestroy() override;
    void OnEnterTrack(drift::GameObject* player);
    void OnEndRace();
    void OnUpdateNitro(bool useBoost, float curNitro);
    void OnCarStateChange(BezierCarState state);

private:
    void Draw(bool useBoost, float nitro);
    drift::Routine BoostDrain();
    drift::Subscription _subNitro, _subState;
    drift::RoutineHandle _drain;
};

// The running gain text of a drift.
class NitroEffectText : public drift::Component {
public:
    drift::Text* _textNitro = nullptr;
    std::string _formatTextGetBoostText;
    void Start() override { _formatTextGetBoostText = "+"; }
    void UpdateData(int value);
};

// The drift-quality and spin badge.
class NitroEffectImage : public drift::Component {
public:
    static constexpr const char* BonusTypeGood = "BoostBonusType1";
    static constexpr const char* BonusTypeGreat = "BoostBonusType2";
    static constexpr const char* BonusTypePerfect = "BoostBonusType3";
    static constexpr const char* BonusTypeSpin360 = "BoostBonusTypeSpin";
    std::string _atlasKvd = RaceHudAtlas;
    drift::Image* _imageBonus = nullptr;
    int _driftGood = 200, _driftGreat = 350, _driftPerfect = 450;

    void Start() override;
    void UpdateData(int val);
    void UpdateDataForSpin360();
};

// The boost and super-boost badge.
class BoostEffectImage : public drift::Component {
public:
    enum class EffectType { None = 0, Boost = 1, SuperBoost = 2 };
    static constexpr const char* effectTypeBoost = "BoostEffectImage";
    static constexpr const char* effectTypeSuperBoost = "SuperBoostEffectImage";
    std::string _atlasKvd = RaceHudAtlas;
    drift::Image* _imageEffect = nullptr;
    EffectType _preEffectType = EffectType::None;

    void UpdateData(int effectType);
};

// Pop-ups over the car's HUD anchor: the gain text, the badges and a flash.
class GettingNitroEffect : public drift::Component {
public:
    static constexpr const char* FlashPool = "CommonUI";
    static constexpr const char* FlashItem = "FX_UI_Flash";

    drift::Transform* _from = nullptr;
    drift::Transform* _fromForParticle = nullptr;
    drift::RoutineHandle _IEUpdateNitro;
    int _curAddValue = 0;
    float remaintAnimationTime = 0;
    bool _usingBoost = false;
    bool _driftable = false;
    drift::Ref<drift::GameObject> _goTextEffecxt;
    NitroEffectText* _effectText = nullptr;
    drift::RectTransform* _rtEffect = nullptr;
    drift::Ref<drift::GameObject> _flashEffect;
    std::string _poolGameUI = "GameUI";
    drift::Ref<drift::GameObject> _tEffectBonus;

    void Start() override;
    void StartDrift();
    void StopDrift() { _curAddValue = 0; }
    void DoNitroEffect(int value);
    void Bonus(int value);
    void Spin360();
    void OnBoost(bool isSuper);

private:
    drift::Routine UpdateNitroText();
    drift::Routine ReturnBonus(float after);
    drift::Routine SpinBadge();
    drift::Routine ReturnLater(drift::Ref<drift::GameObject> badge, float after);
    drift::GameObject* SpawnBadge(const char* item, float popTime);
    void RestartFlash();
};

// The short-boost timing gauge filled during a drift; the flash plays once per filling.
class ShortBoostGaugeNiotify : public drift::Component {
public:
    drift::Image* _imageSpinGauge = nullptr;
    drift::Ref<drift::GameObject> _goSpinGauge, _goSpinGaugeBG, _goSpinGaugeFull, _goFlash;
    drift::Ref<drift::GameObject> _fxFlash;
    DriftCar* _driftCar = nullptr;
    bool _isPlayEffect = false;
    int flashCount = 0; // flashes played (a tally for the screen's tests)

    void Awake() override;
    void OnDestroy() override { _sub.Reset(); }
    void OnEnterTrack(drift::GameObject* player);
    void OnEndRace() { _sub.Reset(); }
    void OnShortBoostGauge(float normalValue);

private:
    drift::Subscription _sub;
};

// The plainer form of the short-boost gauge (no full mark, no flash); nothing spawns it.
class SpinNotify : public drift::Component {
public:
    drift::Image* _imageSpinGauge = nullptr;
    drift::Ref<drift::GameObject> _goSpinGauge, _goSpinGaugeBG;
    DriftCar* _driftCar = nullptr;

    void OnDestroy() override { _sub.Reset(); }
    void OnEnterTrack(drift::GameObject* player);
    void OnEndRace() { _sub.Reset(); }
    void OnValue(float normalValue);

private:
    drift::Subscription _sub;
};

// The banner naming the current drift type, shown from a drift's first frame to its end.
class BoostChargeBonusInfo : public drift::Component {
public:
    static constexpr const char* _charageBonusTypes[3] = {"DriftNormal", "DriftBoost", "DriftSuper"};
    std::string _atlasKvd = RaceHudAtlas;
    drift::Image* _imageBonus = nullptr;
    drift::Ref<drift::GameObject> _goBonus;
    drift::RectTransform* _rtMoveBonus = nullptr;
    drift::RectTransform* _rtSize = nullptr;
    bool _isShow = false;
    int _preDriftType = 2147483647;

    void OnEnterTrack();
    void OnEndRace() { Hide(); }
    void OnDriftStart(int driftType);
    void OnDriftEnd() { Hide(); }
    void OnShow();

private:
    void Hide();
    drift::Routine ScaleUp();
};
