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
#include "app/controller/GameController.h"
#include "app/scene/SceneController.h"
#include "game/LobbyScene.h"

using namespace drift;

namespace {

// Stand-in player for a developer start without a sign-in: a local player
// owning a two-star car (so the turbo-start pedal shows), whose saves the login
// guard lets through. Its tutorial stands one step before the end, so the
// race's re-check of the login (which needs a signed-in account) is skipped.
// The game data comes from the shipped data table.
void SeedLocalPlayer() {
    if (PF_PlayerData::PlayerCarId.empty()) {
        PF_PlayerData::PlayerCarId = "car_001";
        PF_PlayerData::DisplayName = "Driver#KR";
        QV_O_CarItem car;
        car.carId = "car_001";
        car.star = 2;
        PF_PlayerData::carList = {car};
        PF_PlayerData::PlayerData.tutorial = 999;
        // A mission day stamped: the lobby's first-entry check makes no default mission list (which
        // would also end the tutorial).
        PF_PlayerData::PlayerData.missionTimeStamp = 1;
        PF_PlayerData::loginTrackerState = PF_PlayerData::LoginTrackerState::Valid;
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
        if (!DataTable::Instance()->GetTrack(trackKey)) {
            std::fprintf(stderr, "drift: --race: no track %d in the data table\n", trackKey);
            Device::Quit();
            co_return;
        }
        // A rally starts from the main lobby, as the lobby's rally list does.
        if (rally) {
            LobbyScene::onReturn = [this] { Again(); };
            GameController::Instance()->sceneController()->RequestSceneChange("ScMainLobby", 0.1f);
            co_await Until(LobbyShown);
        }
        Again();
    }
    static bool LobbyShown() { return GameController::Instance()->CheckScMainLobby(); }
    // The application controller's starts, without a ticket: a ranked race against the
    // track's shipped rival (a restart), a rally against the cached run, the stored ghost or
    // an empty "Ghost".
    void Again() {
        GameController* app = GameController::Instance();
        if (rally) {
            app->OnClickGoRally(trackKey);
            return;
        }
        std::string why;
        if (!RaceStart::PrepareRankedRace(trackKey, &why)) {
            std::fprintf(stderr, "drift: --race: %s\n", why.c_str());
            Device::Quit();
            return;
        }
        app->OnClickRestartRace();
    }
};

} // namespace

void RaceDevStart::Begin(int trackKey, bool rally) {
    SeedLocalPlayer();
    LobbyScene::Register();
    auto* race = GameObject::Create("CommandLineRace")->AddComponent<CommandLineRace>();
    race->trackKey = trackKey;
    race->rally = rally;
    LobbyScene::onReturn = [race] { race->Again(); };
}
