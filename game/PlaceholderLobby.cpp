/*
 * Fills in for the "ScMainLobby" scene with one block of text and up to two buttons. Register
 * hands Build to the scene manager, so it has to run before that scene is loaded. Build creates
 * the canvas and attaches a component that rewrites the text from the static PF_PlayerData fields
 * every frame and runs onReturn on the Return key.
 */
#include "game/PlaceholderLobby.h"

#include "app/account/AccountDialogs.h"
#include "app/account/DriverLicensePopup.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

using namespace drift;

namespace {
class PlaceholderLobbyScreen : public Component {
public:
    Ref<Text> text;
    // Reading the store again each frame shows a changed balance or name without any event. Both
    // checks matter: Build assigns the text after the component is added, and calling an empty
    // std::function throws.
    void Update() override {
        if (text) text->text = PlaceholderLobby::Describe();
        if (Input::GetKeyDown(KeyCode::Return) && PlaceholderLobby::onReturn) PlaceholderLobby::onReturn();
    }
};
} // namespace

// A guest "Ann" with flag "KR" and 500 GC gives "Ann#KR   guest", then "GC 500" on the next line.
std::string PlaceholderLobby::Describe() {
    std::string text = "Main lobby (placeholder)\n\n";
    text += PF_PlayerData::DisplayName.empty() ? std::string("(no name)") : PF_PlayerData::DisplayName;
    if (!PF_PlayerData::Nationflag.empty()) text += "#" + PF_PlayerData::Nationflag;
    text += PF_PlayerData::isOffLineMode ? "   guest\n" : "\n";
    for (const auto& [code, balance] : PF_PlayerData::VirtualCurrency) {
        text += code + " " + std::to_string(balance) + "   ";
    }
    text += "\nCar: " + (PF_PlayerData::PlayerCarId.empty() ? std::string("-") : PF_PlayerData::PlayerCarId);
    text += "   garage: " + std::to_string(PF_PlayerData::carList.size()) + " car(s)";
    text += onReturn ? "\n\nReturn: race again   Escape: quit" : "\n\nEscape: quit";
    return text;
}

void PlaceholderLobby::Build() {
    GameObject* canvasGo = GameObject::CreateUI("LobbyCanvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1920, 1080};
    PopupLayout::Tint("Background", canvasGo->transform(), Color(0.08f, 0.1f, 0.16f, 1));
    Text* t = PopupLayout::Label("Text", canvasGo->transform(), {0, 0}, {1700, 700}, 48, Color::white());
    t->alignment = TextAnchor::MiddleCenter;
    t->text = Describe();
    canvasGo->AddComponent<PlaceholderLobbyScreen>()->text = t;
    // Until the lobby's own buttons and the options exist: the licence for a guest, and the account pane
    // (above the HUD's bottom bar).
    if (PF_PlayerData::isOffLineMode) {
        // Guest state is read once, here, so a later sign-in leaves this button until the scene is
        // built again.
        Button* licence = PopupLayout::MakeButton("DriverLicense", canvasGo->transform(), {-260, -250}, {420, 96},
                                                  Color(0.2f, 0.6f, 0.3f, 1), "Driver licence");
        licence->onClick.Add([] { KelDialogManager::Instance()->DoShow(DriverLicensePopup::DialogName, {}, true); });
    }
    Button* account = PopupLayout::MakeButton("Account", canvasGo->transform(), {260, -250}, {420, 96},
                                              Color(0.3f, 0.4f, 0.6f, 1), "Account");
    account->onClick.Add([] { KelDialogManager::Instance()->DoShow(AccountPanePopup::DialogName, {}, true); });
}

void PlaceholderLobby::Register() {
    // A scene already registered under this name stays in place, and a repeated call changes
    // nothing.
    if (!SceneManager::Exists("ScMainLobby")) SceneManager::Register("ScMainLobby", 5, &PlaceholderLobby::Build);
}
