#include "game/RaceDevStart.h"

#include <cstdio>

#include "app/boot/GameContainer.h"
#include "app/data/DataTable.h"
#include "app/popup/PopupLayout.h"
#include "app/store/PF_GameData.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/core/Core.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "race/flow/RaceStart.h"

using namespace drift;

namespace {

// Stand-in player for a developer start without a sign-in: a local player
// owning a two-star car (so the turbo-start pedal shows). Replaced by the
// sign-in once it lands. The game data comes from the shipped data table.
void SeedLocalPlayer() {
    if (PF_PlayerData::PlayerCarId.empty()) {
        PF_PlayerData::PlayerCarId = "car_001";
        PF_PlayerData::DisplayName = "Driver#KR";
        QV_O_CarItem car;
        car.carId = "car_001";
        car.star = 2;
        PF_PlayerData::carList = {car};
        PF_PlayerData::PlayerData.tutorial = 1000;
        // A league cache holding only the player: no rival is found, the default one races.
        PF_PlayerData::PlayerId = "dev-player";
        drift::PlayerLeaderboardEntry me;
        me.PlayFabId = "dev-player";
        me.StatValue = 1000;
        PF_GameData::totalLeaderboard = {me};
        PF_GameData::myPosition = 0;
    }
}

class CommandLineRace : public Component {
public:
    int trackKey = 0;
    bool rally = false;
    bool requested = false;

    void Start() override {
        GameObject* containerGo = GameObject::Create("GameContainer");
        containerGo->AddComponent<GameContainer>()->Init();
        gameObject()->SetSurviveSceneLoad();
        StartRoutine(Go());
    }
    Routine Go() {
        co_await NextFrame();
        if (DataTable::Instance()->trackInfoList().empty()) {
            bool loaded = false;
            DataTable::Instance()->LoadData([&loaded] { loaded = true; });
            // The load reads the table one frame after it starts.
            co_await NextFrame();
            co_await NextFrame();
            if (!loaded) {
                std::fprintf(stderr, "drift: --race: the data table %s could not be loaded\n", DataTable::DATA_FILE);
                Device::Quit();
                co_return;
            }
        }
        Again();
    }
    void Again() {
        std::string why;
        const bool ok = rally ? RaceStart::PrepareRally(trackKey, &why) : RaceStart::PrepareRankedRace(trackKey, &why);
        if (!ok) {
            std::fprintf(stderr, "drift: --race: %s\n", why.c_str());
            Device::Quit();
            return;
        }
        RaceStart::RequestTrackScene(0.1f);
    }
};

// Where a race's leave goes until the main lobby exists.
class PlaceholderLobby : public Component {
public:
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Return)) {
            if (auto* race = Engine::FindObjectOfType<CommandLineRace>()) race->Again();
        } else if (Input::GetKeyDown(KeyCode::Escape)) {
            Device::Quit();
        }
    }
};

void BuildPlaceholderLobby() {
    GameObject* canvasGo = GameObject::CreateUI("LobbyCanvas");
    canvasGo->AddComponent<Canvas>();
    PopupLayout::Tint("Background", canvasGo->transform(), Color(0.08f, 0.1f, 0.16f, 1));
    Text* t = PopupLayout::Label("Text", canvasGo->transform(), {0, 0}, {1600, 200}, 56, Color::white());
    t->alignment = TextAnchor::MiddleCenter;
    t->text = "Main lobby (placeholder)\nReturn: race again   Escape: quit";
    canvasGo->AddComponent<PlaceholderLobby>();
}

} // namespace

void RaceDevStart::Begin(int trackKey, bool rally) {
    SeedLocalPlayer();
    if (!SceneManager::Exists("ScMainLobby")) SceneManager::Register("ScMainLobby", 5, BuildPlaceholderLobby);
    auto* race = GameObject::Create("CommandLineRace")->AddComponent<CommandLineRace>();
    race->trackKey = trackKey;
    race->rally = rally;
}
