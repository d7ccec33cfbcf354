/*
 * Wraps the lobby's own builder so that the scene also gets a developer strip, a line of player
 * state that takes the Return key. Register puts Build under the lobby's scene name, Build lays
 * out the strip, and the strip's component calls Describe on each update. The text comes from the
 * static fields of PF_PlayerData and from onReturn, which may be empty.
 */
#include "game/LobbyScene.h"

#include "app/account/AccountDialogs.h"
#include "app/account/DriverLicensePopup.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "backend/player/PF_PlayerData.h"
#include "garage/scene/GarageExScene.h"
#include "lobby/main/MainLobbyScene.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "race/model/CarModels.h"

using namespace drift;

namespace {
class DeveloperStrip : public Component {
public:
    Ref<Text> text;
    void Update() override {
        if (text) text->text = LobbyScene::Describe();
        // An empty onReturn must not be called; Describe makes the same check, so the hint shows
        // only while the key works.
        if (Input::GetKeyDown(KeyCode::Return) && LobbyScene::onReturn) LobbyScene::onReturn();
    }
};
} // namespace

// With no name, flag or car, no guest mode and no onReturn, the result is "[developer] (no name)
// car -".
std::string LobbyScene::Describe() {
    std::string text = "[developer] ";
    text += PF_PlayerData::DisplayName.empty() ? std::string("(no name)") : PF_PlayerData::DisplayName;
    if (!PF_PlayerData::Nationflag.empty()) text += "#" + PF_PlayerData::Nationflag;
    text += PF_PlayerData::isOffLineMode ? "  guest" : "";
    text += "  car " + (PF_PlayerData::PlayerCarId.empty() ? std::string("-") : PF_PlayerData::PlayerCarId);
    if (onReturn) text += "  Return: race again";
    return text;
}

void LobbyScene::Build() {
    CarModels::RegisterTemplates();
    MainLobbyScene::Build();

    // The developer strip, drawn over the lobby and marked as such.
    GameObject* canvasGo = GameObject::CreateUI("DeveloperCanvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1920, 1080};
    // Lower than the 100 of Canvas_UI, so the HUD and dialogs there draw over the strip.
    canvas->sortOrder = -5;
    GameObject* strip = GameObject::CreateUI("DeveloperStrip", &canvasGo->transform());
    RectTransform* rt = strip->rectTransform();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    rt->sizeDelta = {900, 100};
    // Measured from the top left corner: 20 units in and 190 down on the reference canvas.
    rt->anchoredPosition = {20, -190};
    PopupLayout::Tint("Mark", strip->transform(), Color(0.6f, 0.1f, 0.5f, 0.55f));
    Text* t = PopupLayout::Label("Text", strip->transform(), {0, 26}, {880, 40}, 24, Color::white());
    t->alignment = TextAnchor::MiddleLeft;
    // Filled here so the strip has text before its first update.
    t->text = Describe();
    strip->AddComponent<DeveloperStrip>()->text = t;
    // Until the story tutorial reaches it: the licence for a guest (the account pane is in the options).
    if (PF_PlayerData::isOffLineMode) {
        // Decided once per build: unlike the text, the button does not follow a later change of
        // guest mode.
        Button* licence = PopupLayout::MakeButton("DriverLicense", strip->transform(), {-220, -22}, {420, 48},
                                                  Color(0.2f, 0.6f, 0.3f, 1), "Driver licence");
        licence->onClick.Add([] { KelDialogManager::Instance()->DoShow(DriverLicensePopup::DialogName, {}, true); });
    }
}

void LobbyScene::Register() {
    // The check keeps an earlier registration of the same scene name and lets Register run twice.
    if (!SceneManager::Exists(MainLobbyScene::SceneName)) SceneManager::Register(MainLobbyScene::SceneName, 5, &LobbyScene::Build);
    // The garage with the same car models.
    if (!SceneManager::Exists(GarageExScene::SceneName))
        SceneManager::Register(GarageExScene::SceneName, GarageExScene::SceneIndex, [] {
            // Repeated from Build, so the garage does not depend on the lobby having been built
            // first.
            CarModels::RegisterTemplates();
            GarageExScene::Build();
        });
}
