#pragma once
// A race scene for the flow tests: the data the race reads, the dialog canvas
// and the race scene of "ScKVD_011" with its controller, pumped frame by
// frame with the fake real clock moving one frame time per frame.
#include <fstream>
#include <functional>

#include "app/data/DataTable.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "app/store/PF_GameData.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/core/Core.h"
#include "race/car/BezierCar.h"
#include "race/flow/GamePlayController.h"
#include "race/flow/RaceResultPopup.h"
#include "race/flow/RaceScenes.h"
#include "race/recording/RecordingParser.h"

namespace racetest {

// What the application controller does when a race scene has loaded, in the scene's first
// frame: LoadTrack on the race channel.
class RaisesLoadTrack : public drift::Component {
public:
    void Start() override {
        GamePlayController::RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes::LoadTrack);
        SetEnabled(false);
    }
};

inline std::shared_ptr<RecordingData> ShippedRival(const std::string& track = "ScKVD_011") {
    std::ifstream in(std::string(DRIFT_SOURCE_DIR) + "/content/race/rivals/" + track + ".json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return RecordingParser::Parse(text);
}

struct RaceFlowRig {
    GamePlayController* controller = nullptr;

    static void SeedData() {
        data_TrackInfo track;
        track.id = 1;
        track.trackName = "ScKVD_011";
        track.lbKey = "LB_ScKVD_011";
        track.rpKey = "RP_ScKVD_011";
        track.angleList = {30, 60};
        DataTable::Instance()->data.trackInfoList = {track};
        DataTable::Instance()->data.carInfoDictionary.carIdToName = {{"car_001", "Car01"}, {"car_002", "Car02"}};
        data_LeagueTierInfo tier;
        tier.minValue = 0;
        tier.maxValue = 5000;
        tier.winPoint = 10;
        tier.losePoint = 10;
        DataTable::Instance()->data.leagueTierInfoList = {tier};
        PF_PlayerData::PlayerCarId = "car_001";
        PF_PlayerData::DisplayName = "Tester#KR";
        PF_PlayerData::PlayerId = "P1";
        PF_PlayerData::AccountInfo.PlayFabId = PF_PlayerData::PlayerId;
        QV_O_CarItem car;
        car.carId = "car_001";
        car.star = 2;
        PF_PlayerData::carList = {car};
        // The account's current login; the game's own client is not signed in here, so the
        // player stands one step before the end of the tutorial, where the track load's
        // re-check of the login asks the backend nothing.
        PF_PlayerData::loginTrackerState = PF_PlayerData::LoginTrackerState::Valid;
        PF_PlayerData::PlayerData.tutorial = 999;
        PF_PlayerData::PlayerData.raceCount = 40;
        // The league cache: the player at 20 and the remembered rival above.
        drift::PlayerLeaderboardEntry me, other;
        me.PlayFabId = PF_PlayerData::PlayerId;
        me.StatValue = 1000;
        me.Position = 20;
        other.PlayFabId = "rig-rival";
        other.StatValue = 1200;
        other.Position = 19;
        PF_GameData::totalLeaderboard = {me, other};
        PF_GameData::SetCompetitorInfo("rig-rival");
        PF_GameData::myPosition = 20;
        PF_GamePlay::RaceType = UB_RACE_TYPE::Tournament;
        PF_GamePlay::selectedTrackKey = 1;
        PF_GamePlay::maxLapCount = 2;
        PF_GamePlay::UpdateRecordingDataCompetitor(ShippedRival());
    }

    void BuildScene() {
        drift::GameObject* canvas = drift::GameObject::CreateUI("Canvas_UI");
        canvas->SetSurviveSceneLoad();
        DialogRegistry::SetupDialogCanvas(*canvas);
        RaceScenes::RegisterTemplates();
        drift::SceneManager::Register("ScKVD_011", 7, [] { RaceScenes::BuildRaceScene("ScKVD_011"); });
        drift::SceneManager::LoadScene("ScKVD_011");
        drift::GameObject::Create("RaisesLoadTrack")->AddComponent<RaisesLoadTrack>();
        controller = drift::Engine::FindObjectOfType<GamePlayController>();
    }

    template <class Clock>
    void Frame(Clock& clock, int n = 1) {
        for (int k = 0; k < n; ++k) {
            clock.Advance(1.0 / 60.0);
            drift::Engine::StepFrame();
        }
    }
    template <class Clock>
    bool FrameUntil(Clock& clock, const std::function<bool()>& done, int maxFrames) {
        for (int k = 0; k < maxFrames; ++k) {
            if (done()) return true;
            Frame(clock);
        }
        return done();
    }
    int CarCount() const { return static_cast<int>(drift::Engine::FindObjectsOfType<BezierCar>().size()); }
    RaceResultPopup* ResultDialog() const {
        RaceResultPopup* p = drift::Engine::FindObjectOfType<RaceResultPopup>();
        return p && p->gameObject()->activeInHierarchy() ? p : nullptr;
    }
};

} // namespace racetest
