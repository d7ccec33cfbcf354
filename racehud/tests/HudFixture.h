#pragma once
// The HUD tests' fixture: a race scene's HUD layers and main camera (with a
// camera that records what the hub asks of it), a player car and a rival car
// that never drive (tests raise their events), the data the hub reads, and a
// frame pump on a fake real clock.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/data/DataTable.h"
#include "app/overlay/FrameRateSettings.h"
#include "app/settings/SystemOption.h"
#include "app/store/PF_GameData.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/core/Core.h"
#include "platform/fs/testing/ScopedDataFolder.h"
#include "platform/pool/Pools.h"
#include "platform/prefs/Preferences.h"
#include "platform/reset/ProcessReset.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/CameraShake.h"
#include "race/car/BezierCar.h"
#include "race/car/BoostCar.h"
#include "race/car/DriftCar.h"
#include "race/car/MissionCar.h"
#include "race/car/RaceCarAssembly.h"
#include "race/car/ScriptedCarInput.h"
#include "race/flow/DriftRaceCamera.h"
#include "racehud/RaceHudTemplates.h"
#include "racehud/UIKVDPanel.h"

namespace hudtest {

// The race camera, recording the hub's calls in order.
class RecordingCamera : public DriftRaceCamera {
public:
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<drift::CameraShake>> shakes;
    void ShakeOnce(std::shared_ptr<drift::CameraShake> shake) override {
        calls.push_back("ShakeOnce");
        shakes.push_back(std::move(shake));
    }
    void DriftEffect() override { calls.push_back("DriftEffect"); }
    void StopDrift() override { calls.push_back("StopDrift"); }
    void ShortBoostEffect() override { calls.push_back("ShortBoostEffect"); }
    void BoostEffect() override { calls.push_back("BoostEffect"); }
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        drift::ProcessReset::Run();
        Seed();
    }
    void TearDown() override { drift::ProcessReset::Run(); }

    // A ranked race of two laps on track 1 by a finished-tutorial player of
    // 40 races (every optional widget but the hints).
    // Also after a process reset inside a test: the data folder setting is forgotten by it.
    void Seed() {
        dataFolder.Point();
        data_TrackInfo track;
        track.id = 1;
        track.trackName = "ScKVD_011";
        track.lbKey = "LB_ScKVD_011";
        track.titleAlias = "Track/str_Title_011";
        DataTable::Instance()->data.trackInfoList = {track};
        PF_PlayerData::PlayerData.tutorial = 1000;
        PF_PlayerData::PlayerData.raceCount = 40;
        PF_PlayerData::PlayerCarId = "car_001";
        QV_O_CarItem car;
        car.carId = "car_001";
        car.star = 2;
        PF_PlayerData::carList = {car};
        PF_GamePlay::RaceType = UB_RACE_TYPE::Tournament;
        PF_GamePlay::selectedTrackKey = 1;
        PF_GamePlay::maxLapCount = 2;
        PF_GameData::GameContents.DriftGood = 200;
        PF_GameData::GameContents.DriftGreat = 350;
        PF_GameData::GameContents.DriftPerfect = 450;
    }

    // The scene: camera, HUD layers, cars, and the hub loaded with `angle`.
    UIKVDPanel* Load(float angle = 0) {
        RaceHudTemplates::Register();
        drift::GameObject* camGo = drift::GameObject::Create("RaceCamera");
        camGo->SetTag("MainCamera");
        camGo->AddComponent<drift::Camera>();
        camera = camGo->AddComponent<RecordingCamera>();
        RaceHudTemplates::BuildHudLayers("ScKVD_011");
        player = MakeCar("PlayerCar");
        rival = MakeCar("CompetitorCar");
        drift::GameObject* hubGo = drift::Pools::Spawn(RaceHud::PoolName, RaceHud::ItemName);
        hubGo->transform().SetParent(nullptr, false);
        hub = hubGo->GetComponent<UIKVDPanel>();
        hub->LoadTrack(angle);
        return hub;
    }
    static BezierCar* MakeCar(const char* tag) {
        drift::GameObject* go = drift::GameObject::Create(tag);
        go->SetTag(tag);
        go->AddComponent<ScriptedCarInput>();
        return RaceCarAssembly::Build(*go, BezierCar::PlayMode::NormalPlayer);
    }
    // Enter and start, as a race does.
    void Enter() {
        hub->EnterTrack();
        hub->ActivateIndicator(PlayerIndicatorType::Player, true);
        hub->ActivateIndicator(PlayerIndicatorType::Competitor, true);
        hub->StartRace();
    }
    void Frame(int n = 1) {
        for (int k = 0; k < n; ++k) {
            clock.Advance(1.0 / 60.0);
            drift::Engine::StepFrame();
        }
    }
    // Frames for `seconds` of game time at 60 frames a second.
    void Seconds(double s) { Frame(static_cast<int>(s * 60 + 0.5)); }

    DriftCar& drift() { return *player->GetComponent<DriftCar>(); }
    BoostCar& tank() { return *player->GetComponent<BoostCar>(); }

    drift::FakeClock clock;
    drift::ScopedDataFolder dataFolder;
    RecordingCamera* camera = nullptr;
    BezierCar* player = nullptr;
    BezierCar* rival = nullptr;
    UIKVDPanel* hub = nullptr;
};

} // namespace hudtest
