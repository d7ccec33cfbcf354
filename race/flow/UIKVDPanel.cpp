#include "race/flow/UIKVDPanel.h"

#include <cmath>
#include <cstdio>

#include "app/popup/PopupLayout.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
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
    _info->text = line;
}

void UIKVDPanel::Build(GameObject& root) {
    root.EnsureRectTransform();
    auto* canvas = root.AddComponent<Canvas>();
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1920, 1080};
    canvas->sortOrder = 10;
    auto* hub = root.AddComponent<UIKVDPanel>();

    Image* drift = PopupLayout::Panel("DriftButton", root.transform(), {700, -330}, {360, 300}, Color(0.85f, 0.85f, 0.9f, 0.9f));
    PopupLayout::Label("Text", drift->gameObject()->transform(), {0, 0}, {360, 80}, 48, Color::black())->text = "DRIFT";
    hub->_driftInput = drift->gameObject()->AddComponent<DriftInput>();
    hub->_driftInput->_imageButton = drift;
    hub->_driftInput->_tButton = drift->gameObject();
    hub->_driftInput->_tLeft = PopupLayout::Rect("DriftLeft", root.transform(), {-700, -330}, {10, 10});
    hub->_driftInput->_tRight = PopupLayout::Rect("DriftRight", root.transform(), {700, -330}, {10, 10});

    GameObject* boostHolder = PopupLayout::Rect("Boost", root.transform(), {0, 0}, {1920, 1080});
    hub->_boostInput = boostHolder->AddComponent<BoostInput>();
    Image* boost = PopupLayout::Panel("BoostButton", boostHolder->transform(), {-700, -330}, {300, 300}, Color(0.35f, 0.35f, 0.4f, 0.8f));
    PopupLayout::Label("Text", boost->gameObject()->transform(), {0, 0}, {300, 80}, 48, Color::white())->text = "BOOST";
    hub->_boostButton = boost->gameObject()->AddComponent<BoostButton>();
    hub->_boostButton->_imageButton = boost;
    hub->_boostButton->_goReadyEffect = PopupLayout::Rect("Ready", boost->gameObject()->transform(), {0, 0}, {10, 10});
    hub->_boostButton->_goNotifyEffect = PopupLayout::Rect("Notify", boost->gameObject()->transform(), {0, 0}, {10, 10});
    hub->_boostButton->_goReadyEffect->SetActive(false);
    hub->_boostButton->_goNotifyEffect->SetActive(false);
    hub->_boostInput->_buttonRight = hub->_boostButton;
    hub->_boostInput->_tButton = boost->gameObject();
    hub->_boostInput->_tLeft = hub->_driftInput->_tLeft;
    hub->_boostInput->_tRight = hub->_driftInput->_tRight;

    Image* pedal = PopupLayout::Panel("BoostStartPanel", root.transform(), {0, -330}, {240, 300}, Color(0.6f, 0.6f, 0.6f, 1));
    Image* gauge = PopupLayout::Panel("ChargingGauge", pedal->gameObject()->transform(), {150, 0}, {40, 300},
                                      Color(1.0f, 0.5f, 0.1f, 1));
    gauge->type = ImageType::Filled;
    gauge->fillMethod = FillMethod::Vertical;
    gauge->fillAmount = 0;
    hub->_boostStartPanel = pedal->gameObject()->AddComponent<BoostStartPanel>();
    hub->_boostStartPanel->ChargingButton = pedal;
    hub->_boostStartPanel->ChargingGauge = gauge;
    hub->_boostStartPanel->hand = PopupLayout::Label("Hand", pedal->gameObject()->transform(), {0, 0}, {240, 80}, 40,
                                                     Color::black())->gameObject();
    hub->_boostStartPanel->hand->GetComponent<Text>()->text = "HOLD";
    pedal->gameObject()->SetActive(false);

    hub->_info = PopupLayout::Label("Info", root.transform(), {0, 470}, {1800, 70}, 40, Color::white());
    hub->_info->alignment = TextAnchor::MiddleCenter;
}
