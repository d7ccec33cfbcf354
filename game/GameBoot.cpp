#include "game/GameBoot.h"

#include <memory>

#include "app/account/AccountDialogs.h"
#include "app/audio/AudioContainer.h"
#include "app/boot/GameContainer.h"
#include "app/boot/LoadingBarController.h"
#include "app/boot/SplashController.h"
#include "app/controller/GameController.h"
#include "app/player/OfflineController.h"
#include "app/popup/OperationNoticePopup.h"
#include "app/popup/TermsOfUsePopup.h"
#include "app/signin/AuthenticationController.h"
#include "app/signin/PanelLogin.h"
#include "game/DeveloperScenes.h"
#include "garage/carstats/CarStatsController.h"
#include "garage/lootbox/LootBoxControls.h"
#include "garage/scene/GarageExController.h"
#include "garage/scene/GarageExScene.h"
#include "game/LobbyScene.h"
#include "lobby/help/HelpDialogs.h"
#include "lobby/options/OptionDialogs.h"
#include "racelobby/tutorial/TrackTutorialController.h"
#include "racelobby/tutorial/TutorialTemplates.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/dialog/GlobalStrings.h"
#include "app/overlay/DialogCanvasController.h"
#include "app/overlay/HudFlow.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/MissionRewardPopup.h"
#include "app/popup/RewardPopup.h"
#include "app/popup/SystemToastPopup.h"
#include "app/popup/ToastPopup.h"
#include "app/scene/LoadingScreen.h"
#include "app/scene/SceneController.h"
#include "app/scene/VSCarUI.h"
#include "app/scene/VSController.h"
#include "lobby/guide/NpcGuidePanel.h"
#include "garage/TicketShopPopup.h"
#include "garage/shop/ShopTemplates.h"
#include "lobby/hud/HudCanvas.h"
#include "lobby/hud/MoneyTransfer.h"
#include "lobby/hud/TopHudFlow.h"
#include "lobby/hud/TopHudManager.h"
#include "lobby/mail/MainLobbyMailBox.h"
#include "lobby/mission/KelMissionPopup.h"
#include "lobby/playercard/PlayerInfoPopup.h"
#include "platform/scene3d/TextureLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PlaceholderArt.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "race/flow/RaceResultPopup.h"
#include "race/flow/RaceScenes.h"
#include "racelobby/tutorialrace/TutorialRaceScene.h"
#include "racehud/RaceHudTemplates.h"
#include "racelobby/RaceLobbyTemplates.h"
#include "lobby/tier/TierChangeAnimPopup.h"
#include "lobby/tier/TierInfoPopup.h"
#include "lobby/battlepass/BattlePassPopup.h"
#include "lobby/event/LobbyEventPopup.h"
#include "tools/toolkit/ToolkitDemoScene.h"

using namespace drift;

namespace {

GameObject* Stretched(const std::string& name, Transform& parent) {
    GameObject* go = GameObject::CreateUI(name, &parent);
    go->rectTransform()->StretchToParent();
    return go;
}

GameObject* Box(const std::string& name, Transform& parent, Vector2 anchor, Vector2 pivot, Vector2 position,
                Vector2 size) {
    GameObject* go = GameObject::CreateUI(name, &parent);
    RectTransform* rt = go->rectTransform();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return go;
}

Text* Label(const std::string& name, Transform& parent, Vector2 position, Vector2 size, const std::string& text,
            int fontSize, TextAnchor alignment) {
    GameObject* go = Box(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* label = go->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->color = Color::white();
    return label;
}

// The 1920 x 1080 reference canvas every screen is laid out for, scaled to the window.
Canvas* AddReferenceCanvas(GameObject& root, int sortOrder) {
    Canvas* canvas = root.AddComponent<Canvas>();
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1920, 1080};
    canvas->sortOrder = sortOrder;
    return canvas;
}

VSCarUI* VersusRow(const std::string& name, Transform& panel, float x) {
    GameObject* row = Box(name, panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {640, 360});
    auto* ui = row->AddComponent<VSCarUI>();
    GameObject* profile = Stretched("Profile", row->transform());
    profile->AddComponent<Image>()->color = Color(0.1f, 0.12f, 0.2f, 0.9f);
    GameObject* icon = Box("Icon", profile->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 90}, {120, 80});
    ui->_icon = icon->AddComponent<RawImage>();
    ui->_name = Label("Name", profile->transform(), {0, -10}, {600, 80}, "", 48, TextAnchor::MiddleCenter);
    ui->_value = Label("Value", profile->transform(), {0, -100}, {600, 70}, "-", 40, TextAnchor::MiddleCenter);
    ui->_profile = profile;
    return ui;
}

// The fade cover and the versus panel above it.
LoadingScreen* BuildLoadingScreen(Transform& canvas) {
    GameObject* screen = Stretched("LoadingScreen", canvas);
    GameObject* cover = Stretched("Cover", screen->transform());
    GameObject* bg = Stretched("ImageBG", cover->transform());
    auto* image = bg->AddComponent<Image>();
    image->color = Color::white();
    cover->SetActive(false);

    GameObject* vsGo = Stretched("VSController", screen->transform());
    auto* vs = vsGo->AddComponent<VSController>();
    GameObject* panel = Stretched("VSPanel", vsGo->transform());
    panel->AddComponent<Image>()->color = Color(0.05f, 0.05f, 0.1f, 1);
    vs->_lbMine = VersusRow("Mine", panel->transform(), -520);
    vs->_lbCompetitor = VersusRow("Competitor", panel->transform(), 520);
    Label("VS", panel->transform(), {0, 0}, {300, 200}, "VS", 120, TextAnchor::MiddleCenter);
    vs->_goTutorial = panel;
    vs->_rtTransform = vsGo;
    panel->SetActive(false);

    auto* loading = screen->AddComponent<LoadingScreen>();
    loading->_goCover = cover;
    loading->_imageBG = image;
    loading->vsController = vs;
    return loading;
}

void BuildGameController(GameObject& root) {
    root.SetTag(GameContainer::GAME_CONTROLLER_TAG);
    root.AddComponent<SceneController>();
    root.AddComponent<GameController>();
    root.AddComponent<OfflineController>();
}

void BuildCanvasUI(GameObject& root) {
    AddReferenceCanvas(root, 100);
    KelDialogManager* dialogs = DialogRegistry::SetupDialogCanvas(root);
    // The top strip, bottom bar, side bar and the fly-in with its own boxes: above the pages,
    // below the popups (a popup over the lobby covers its HUD and takes its taps).
    HudCanvas::Build(root.transform());
    if (Transform* popups = dialogs ? dialogs->rootPopup() : nullptr) popups->SetAsLastSibling();
    BuildLoadingScreen(root.transform());
    // The overlays (tint, busy) and the game tip go on top of everything.
    DialogCanvasController::Build(root);
}

void BuildLoadingBar(GameObject& root) {
    root.rectTransform()->StretchToParent();
    auto* bar = root.AddComponent<LoadingBarController>();
    GameObject* frame = Box("Frame", root.transform(), {0.5f, 0}, {0.5f, 0.5f}, {0, 140}, {1450, 36});
    frame->AddComponent<Image>()->color = Color(0.15f, 0.15f, 0.18f, 1);
    GameObject* fill = Box("ImageLoading", frame->transform(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 36});
    fill->AddComponent<Image>()->color = Color(1.0f, 0.55f, 0.1f, 1);
    GameObject* car = Box("ImageCar", frame->transform(), {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {96, 48});
    car->AddComponent<Image>()->SetSprite("UI", "LoadingCar");
    bar->_rtImageLoading = fill;
    bar->_rtImageCar = car;
}

} // namespace

void GameBoot::InstallGuideReaction() {
    // The race result's guide reaction: the lobby's guide panel on the race screen.
    NpcGuidePanel::RegisterTemplate();
    RaceResultPopup::Guide().show = [](GameObject& panel, int aniType, float messageTime, int leaguePoints,
                                       bool needStartAnim, std::function<void()> then) {
        NpcGuidePanel* guide = panel.GetComponent<NpcGuidePanel>();
        if (!guide) {
            if (then) then();
            return;
        }
        guide->DoShow(NpcGuidePanel::ContentsType::Race, static_cast<NpcGuidePanel::AniType>(aniType),
                      NpcGuidePanel::PopupData{messageTime, leaguePoints}, needStartAnim, std::move(then));
    };
    RaceResultPopup::Guide().hide = [](GameObject& panel) {
        if (NpcGuidePanel* guide = panel.GetComponent<NpcGuidePanel>()) guide->DoHide();
    };
    // The garage's guide: the garage tips.
    GarageExController::Guide().show = [](GameObject& panel) {
        if (NpcGuidePanel* guide = panel.GetComponent<NpcGuidePanel>())
            guide->DoShow(NpcGuidePanel::ContentsType::Garage, NpcGuidePanel::AniType::Normal, std::nullopt, true);
    };
    GarageExController::Guide().hide = [](GameObject& panel) {
        if (NpcGuidePanel* guide = panel.GetComponent<NpcGuidePanel>()) guide->DoHide();
    };
}

void GameBoot::RegisterTemplates() {
    // The overlay and the scene switcher reach the HUD of Canvas_UI through this.
    HudFlow::SetCurrent(std::make_shared<TopHudFlow>());
    ToastPopup::RegisterTemplate();
    SystemToastPopup::RegisterTemplate();
    InstanceToastPopup::RegisterTemplate();
    TicketShopPopup::RegisterTemplate();
    AccountDialogs::RegisterTemplates();
    RewardPopup::RegisterTemplates();
    TierChangeAnimPopup::RegisterTemplate(); // the tier-up dialog ("PopupCommon")
    TierInfoPopup::RegisterTemplate();       // the tier dialog the race lobby's tier button opens
    BattlePassPopup::RegisterTemplate();     // the battle pass the lobby's pass buttons open ("PopupLobby")
    LobbyEventPopup::RegisterTemplate();     // the attendance dialog of the event button ("PopupLobby")
    // The story tutorial's lessons, tap overlay and lecture pictures.
    TutorialTemplates::Register();
    // Story races (tutorial step below 8) get their lessons at track entry.
    TrackTutorialController::InstallIntoRaceFlow();
    HelpDialogs::RegisterTemplates(); // the review prompt and the FAQ
    OptionDialogs::RegisterTemplates(); // the options and the language choice
    MissionRewardPopup::RegisterTemplates();
    KelMissionPopup::RegisterTemplates();   // the lobby's missions page ("PopupLobby")
    MainLobbyMailBox::RegisterTemplates();  // the lobby's mailbox page ("PopupLobby")
    PlayerInfoPopup::RegisterTemplate();    // the player card ("PopupLobby")
    InstallGuideReaction();
    TermsOfUsePopup::RegisterTemplate();
    OperationNoticePopup::RegisterTemplate();
    PanelLogin::RegisterTemplate();
    CarStatsController::RegisterTemplates(); // the garage's stat panel ("GarageUI")
    GarageExScene::RegisterTemplates();      // the upgrade and evolution dialogs, the working effects
    LootBoxScreen::RegisterTemplates();      // the paid loot-box screen and the free box
    AudioContainer::RegisterTemplate();
    Resources::RegisterTemplate("Prefabs/GameContainer/GameController", BuildGameController);
    Resources::RegisterTemplate("Prefabs/GameContainer/Canvas_UI", BuildCanvasUI, true);
    Resources::RegisterTemplate("Prefabs/UI/LoadingBar", BuildLoadingBar, true);
    // The shop, its sale popup and the deals' placeholder pictures.
    ShopTemplates::Register();
    // Placeholder flags, the size of the versus rows' icon, until real pictures exist.
    for (const std::string& code : GlobalStrings::NATIONS) {
        TextureLibrary::Register("Icons/Flag/" + code, [code] {
            auto flag = std::make_shared<Texture>(120, 80, code);
            flag->pixels() = PlaceholderArt::GenerateFlag(code, 120, 80);
            flag->MarkChanged();
            return flag;
        });
    }
}

void GameBoot::RegisterScenes() {
    RegisterTemplates();
    SceneManager::Register("ScSplash", 0, BuildSplashScene);
    SceneManager::Register("ScLogin", 1, BuildLoginScene);
    // The main lobby with its developer strip.
    LobbyScene::Register();
    // The race scenes ("ScKVD_011" ...) with their car, HUD and result templates.
    RaceScenes::Register();
    RaceHudTemplates::Register();
    RaceLobbyTemplates::Register();
    TutorialRaceScene::Register(); // the scripted races of "ScKVD_Tutorial" and their prompts
    ToolkitDemoScene::Register(); // developer scene of the toolkit (drift --toolkit-demo)
    DeveloperScenes::Register();  // the tool and test scenes, in a developer build only
}

void GameBoot::BuildSplashScene() {
    GameObject* canvasGo = GameObject::CreateUI("SplashCanvas");
    AddReferenceCanvas(*canvasGo, 0);
    Stretched("Background", canvasGo->transform())->AddComponent<Image>()->color = Color::black();
    auto* logo = Stretched("Logo", canvasGo->transform())->AddComponent<RawImage>();
    auto* splash = GameObject::Create("Splash")->AddComponent<SplashController>();
    splash->image = logo;
}

void GameBoot::BuildLoginScene() {
    GameObject* containerGo = GameObject::Create("GameContainer");
    auto* container = containerGo->AddComponent<GameContainer>();
    container->_transform = containerGo;

    GameObject* canvasGo = GameObject::CreateUI("LoginCanvas");
    AddReferenceCanvas(*canvasGo, 0);
    Stretched("Background", canvasGo->transform())->AddComponent<Image>()->color = Color(0.08f, 0.1f, 0.16f, 1);
    GameObject* hud = Stretched("HUD", canvasGo->transform());

    auto* start = GameObject::Create("AuthenticationController")->AddComponent<AuthenticationController>();
    start->_tHud = hud;
    start->gameContainer = container;
    DeveloperScenes::SpawnTools(); // the developer console, in a developer build only
}
