// The garage scene's controller in the overlay's test host: the race-car choice, the turntable's
// working turn and the leave path that needs no request.
#include "app/tests/OverlayFixture.h"

#include "backend/player/PF_PlayerData.h"
#include "garage/scene/GarageExController.h"
#include "garage/scene/GarageExScene.h"

using namespace drift;

namespace {

class GarageSceneTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        controller = GarageExScene::Build();
        PF_PlayerData::carList.push_back(QV_O_CarItem{"car_001", 1, 1, 0, 0, 0, 0});
        PF_PlayerData::carList.push_back(QV_O_CarItem{"car_002", 2, 3, 1, 0, 0, 0});
        PF_PlayerData::carList.push_back(QV_O_CarItem{"car_065", 0, 0, 0, 0, 0, 12});
        PF_PlayerData::PlayerCarId = "car_001";
        PF_PlayerData::PlayerData.playerCarData = QV_PlayerCarData{"car_001", 1, 0, 0, 0};
        controller->_nowSelectCar = "car_001";
        controller->_preCarData = PF_PlayerData::PlayerData.playerCarData;
        controller->onCarListRefresh = [this](const std::string& id) { refreshed.push_back(id); };
    }
    float PlatformY() const { return controller->_trRootObject->transform().localEulerAngles().y; }

    GarageExController* controller = nullptr;
    std::vector<std::string> refreshed;
};

TEST_F(GarageSceneTest, OnlyACreatedCarBecomesTheRaceCar) {
    controller->OnSelectCar("car_065"); // held at star 0
    controller->OnSelectCar("car_999"); // not held
    EXPECT_EQ(controller->_nowSelectCar, "car_001");
    EXPECT_TRUE(refreshed.empty());
    controller->OnSelectCar("car_002");
    EXPECT_EQ(controller->_nowSelectCar, "car_002");
    EXPECT_EQ(refreshed, std::vector<std::string>{"car_002"});
}

TEST_F(GarageSceneTest, WorkingTurnRunsUntilStoppedThenTurnsBack) {
    using Types = PF_GamePlay::GameplayEventTypes;
    GarageExController::RaiseGameplayEvent(Types::GarageStartRotateCar, "");
    EXPECT_TRUE(controller->IsRotating());
    StepReal(30);
    EXPECT_NE(PlatformY(), 180.0f);
    for (Types ignored : {Types::GarageSelectCar, Types::HideRaceLobbyMainMenu, Types::ChekcRaceLobbyNotice})
        GarageExController::RaiseGameplayEvent(ignored, "");
    EXPECT_TRUE(controller->IsRotating());
    GarageExController::RaiseGameplayEvent(Types::GarageStopRotateCar, "Fail"); // stops whatever its argument
    EXPECT_FALSE(controller->IsRotating());
    StepReal(40);
    EXPECT_NEAR(PlatformY(), 180.0f, 0.5f);
    // Only "Success" refreshes the carousel, 0.5 s later.
    GarageExController::RaiseGameplayEvent(Types::GarageUpgradeCar, "Fail");
    StepReal(40);
    EXPECT_TRUE(refreshed.empty());
    GarageExController::RaiseGameplayEvent(Types::GarageUpgradeCar, "Success");
    StepReal(20);
    EXPECT_TRUE(refreshed.empty());
    StepReal(20);
    EXPECT_EQ(refreshed, std::vector<std::string>{"car_001"});
}

TEST_F(GarageSceneTest, LeavingUnchangedGoesToTheLobbyWithoutARequest) {
    controller->HandleRequestLeaveGarage();
    EXPECT_EQ(flow->calls, std::vector<std::string>{"RequestSceneChange(ScMainLobby, 0)"});
    EXPECT_EQ(PF_PlayerData::PlayerCarId, "car_001");
}

TEST_F(GarageSceneTest, LeavingOfflineTakesTheChosenCarLocally) {
    PF_PlayerData::isOffLineMode = true;
    controller->OnSelectCar("car_002");
    controller->HandleRequestLeaveGarage();
    EXPECT_EQ(PF_PlayerData::PlayerCarId, "car_002");
    EXPECT_EQ(flow->calls, std::vector<std::string>{"RequestSceneChange(ScMainLobby, 0)"});
    PF_PlayerData::isOffLineMode = false;
}

} // namespace
