#include "racehud/RaceHudTemplates.h"

#include <functional>

#include "app/dialog/DialogRegistry.h"
#include "app/popup/PopupLayout.h"
#include "platform/pool/Pools.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Text.h"
#include "race/flow/RaceResultPopup.h"
#include "race/flow/UIKVDPanel.h"
#include "race/input/BoostButton.h"
#include "race/input/BoostInput.h"
#include "race/input/BoostStartPanel.h"
#include "race/input/DriftInput.h"
#include "race/model/CarModels.h"
#include "race/model/CarSound.h"
#include "racehud/PausePopup.h"
#include "racehud/TrafficLightPopup.h"

using namespace drift;

namespace {

// A widget's pointer down and up, handed to its race component.
class PointerBinding : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::function<void()> down, up;
    void OnPointerDown(const PointerEventData&) override {
        if (down) down();
    }
    void OnPointerUp(const PointerEventData&) override {
        if (up) up();
    }
};

std::function<void(const Color&)> ColorOf(Image* image) {
    Ref<Image> ref(image);
    return [ref](const Color& c) {
        if (Image* i = ref.Get()) i->color = c;
    };
}

} // namespace

void RaceHudTemplates::BuildKVDPanel(GameObject& root) {
    root.EnsureRectTransform();
    auto* canvas = root.AddComponent<Canvas>();
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1920, 1080};
    canvas->sortOrder = 10;
    auto* hub = root.AddComponent<UIKVDPanel>();

    // The drift button (right) and its two places.
    Image* drift = PopupLayout::Panel("DriftButton", root.transform(), {700, -330}, {360, 300}, Color(0.85f, 0.85f, 0.9f, 0.9f));
    PopupLayout::Label("Text", drift->gameObject()->transform(), {0, 0}, {360, 80}, 48, Color::black())->text = "DRIFT";
    DriftInput* driftInput = drift->gameObject()->AddComponent<DriftInput>();
    driftInput->_imageButton = ColorOf(drift);
    driftInput->_tButton = drift->gameObject();
    driftInput->_tLeft = PopupLayout::Rect("DriftLeft", root.transform(), {-700, -330}, {10, 10});
    driftInput->_tRight = PopupLayout::Rect("DriftRight", root.transform(), {700, -330}, {10, 10});
    auto* driftPointer = drift->gameObject()->AddComponent<PointerBinding>();
    driftPointer->down = [driftInput] { driftInput->OnDriftStart(); };
    driftPointer->up = [driftInput] { driftInput->OnDriftEnd(); };
    hub->_driftInput = driftInput;

    // The boost button (left) under its logic's holder.
    GameObject* boostHolder = PopupLayout::Rect("Boost", root.transform(), {0, 0}, {1920, 1080});
    BoostInput* boostInput = boostHolder->AddComponent<BoostInput>();
    Image* boost = PopupLayout::Panel("BoostButton", boostHolder->transform(), {-700, -330}, {300, 300}, Color(0.35f, 0.35f, 0.4f, 0.8f));
    PopupLayout::Label("Text", boost->gameObject()->transform(), {0, 0}, {300, 80}, 48, Color::white())->text = "BOOST";
    BoostButton* boostButton = boost->gameObject()->AddComponent<BoostButton>();
    boostButton->_imageButton = ColorOf(boost);
    boostButton->_goReadyEffect = PopupLayout::Rect("Ready", boost->gameObject()->transform(), {0, 0}, {10, 10});
    boostButton->_goNotifyEffect = PopupLayout::Rect("Notify", boost->gameObject()->transform(), {0, 0}, {10, 10});
    boostButton->_goReadyEffect->SetActive(false);
    boostButton->_goNotifyEffect->SetActive(false);
    boost->gameObject()->AddComponent<PointerBinding>()->down = [boostButton] { boostButton->OnClickBoost(); };
    boostInput->_buttonRight = boostButton;
    boostInput->_tButton = boost->gameObject();
    boostInput->_tLeft = driftInput->_tLeft;
    boostInput->_tRight = driftInput->_tRight;
    hub->_boostInput = boostInput;
    hub->_boostButton = boostButton;

    // The turbo-start pedal with its gauge and hint.
    Image* pedal = PopupLayout::Panel("BoostStartPanel", root.transform(), {0, -330}, {240, 300}, Color(0.6f, 0.6f, 0.6f, 1));
    Image* gauge = PopupLayout::Panel("ChargingGauge", pedal->gameObject()->transform(), {150, 0}, {40, 300},
                                      Color(1.0f, 0.5f, 0.1f, 1));
    gauge->type = ImageType::Filled;
    gauge->fillMethod = FillMethod::Vertical;
    gauge->fillAmount = 0;
    BoostStartPanel* panel = pedal->gameObject()->AddComponent<BoostStartPanel>();
    panel->ChargingButton = ColorOf(pedal);
    Ref<Image> gaugeRef(gauge);
    panel->ChargingGauge = [gaugeRef](float v) {
        if (Image* g = gaugeRef.Get()) g->fillAmount = v;
    };
    Text* hand = PopupLayout::Label("Hand", pedal->gameObject()->transform(), {0, 0}, {240, 80}, 40, Color::black());
    hand->text = "HOLD";
    panel->hand = hand->gameObject();
    auto* pedalPointer = pedal->gameObject()->AddComponent<PointerBinding>();
    pedalPointer->down = [panel] { panel->OnClickBoostStart(); };
    pedalPointer->up = [panel] { panel->OnClickBoostEnd(); };
    GameObject* engineSound = GameObject::Create("EngineSound", &pedal->gameObject()->transform());
    CarModels::BuildSoundModule(*engineSound);
    panel->_carSoundModule = engineSound->GetComponent<CarSoundModule>();
    pedal->gameObject()->SetActive(false);
    hub->_boostStartPanel = panel;

    Text* info = PopupLayout::Label("Info", root.transform(), {0, 470}, {1800, 70}, 40, Color::white());
    info->alignment = TextAnchor::MiddleCenter;
    Ref<Text> infoRef(info);
    hub->_info = [infoRef](const std::string& line) {
        if (Text* t = infoRef.Get()) t->text = line;
    };
}

void RaceHudTemplates::BuildRaceResultPopup(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<RaceResultPopup>();
    popup->SetDialogType(KelDialog::Type::Page);
    PopupLayout::Tint("Dim", root.transform(), Color(0, 0, 0, 0.6f));
    Image* panel = PopupLayout::Panel("Panel", root.transform(), {0, 0}, {1100, 600}, Color(0.1f, 0.12f, 0.2f, 0.95f));
    Text* text = PopupLayout::Label("Result", panel->gameObject()->transform(), {0, 90}, {1000, 300}, 48, Color::white());
    text->alignment = TextAnchor::MiddleCenter;
    Ref<Text> textRef(text);
    popup->_text = [textRef](const std::string& s) {
        if (Text* t = textRef.Get()) t->text = s;
    };
    Button* again = PopupLayout::MakeButton("Again", panel->gameObject()->transform(), {-230, -200}, {380, 110},
                                            Color(0.2f, 0.6f, 0.3f, 1), "AGAIN (Return)");
    again->onClick.Add(popup, &RaceResultPopup::OnClickAgain);
    Button* close = PopupLayout::MakeButton("Close", panel->gameObject()->transform(), {230, -200}, {380, 110},
                                            Color(0.5f, 0.2f, 0.2f, 1), "LEAVE (Esc)");
    close->onClick.Add(popup, &RaceResultPopup::OnClickClose);
}

void RaceHudTemplates::Register() {
    Pools::Create(UIKVDPanel::PoolName)->AddItem(UIKVDPanel::ItemName, &RaceHudTemplates::BuildKVDPanel, true);
    DialogRegistry::Register(RaceResultPopup::DialogName, &RaceHudTemplates::BuildRaceResultPopup);
    DialogRegistry::Register(TrafficLightPopup::DialogName, &TrafficLightPopup::Build);
    DialogRegistry::Register(PausePopup::DialogName, &PausePopup::Build);
    Pools::Create(PausePopup::TicketEffectPool)->AddItem(PausePopup::TicketEffectItem, &PausePopup::BuildTicketEffect, true);
}
