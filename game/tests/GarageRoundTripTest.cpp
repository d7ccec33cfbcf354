// The whole game against the service: from the main lobby's garage button into "ScGarageEx",
// another car chosen there, and the top HUD's back button saving the choice on the way back to
// the lobby, whose turntable then shows that car.
#include <chrono>
#include <string>

#include "GameWorldFixture.h"
#include "app/controller/GameController.h"
#include "app/dialog/KelDialogManager.h"
#include "app/scene/SceneController.h"
#include "app/signin/LoginController.h"
#include "app/util/KelConstants.h"
#include "backend/player/PF_PlayerData.h"
#include "garage/UpgradePartsPopup.h"
#include "garage/carstats/CarStatsController.h"
#include "garage/scene/GarageExController.h"
#include "garage/upgrade/PartsItem.h"
#include "lobby/hud/TopHudManager.h"
#include "lobby/main/MainLobbyController.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/UIDriver.h"

using namespace drift;

namespace {

class GarageRoundTripTest : public GameWorldTest {
protected:
    // The new scene can be active while the change is still finishing, so waits ask for both. They
    // test InScene first, which keeps this from reaching for the controller before a game scene is
    // up.
    static bool Settled() {
        SceneController* scenes = GameController::Instance()->sceneController();
        return scenes && !scenes->changeInProgress();
    }
    // A one-star car with every level at zero, so the first Speed upgrade brings lvSpeed to
    // exactly 1.
    static Json Car(const std::string& id) {
        return Json{{"carId", id}, {"star", 1}, {"lvSpeed", 0}, {"lvAccel", 0}, {"lvCharge", 0}, {"lvTank", 0},
                    {"partsCount", 0}};
    }
};

TEST_F(GarageRoundTripTest, TheGarageButtonLeadsInAndTheBackButtonSavesTheChoice) {
    // Signing in here first yields the player id, which lets the garage and the gold be stored on
    // the service before the game itself logs in.
    BackendClient& client = SignedIn("garage-round-trip");
    const std::string playerId = client.Session().playFabId;
    service.Admin().SetReadOnlyData(playerId, "Garage", Json{{"carList", Json::array({Car("car_001"), Car("car_002")})}}.dump());
    service.Admin().SetCurrency(playerId, "GC", 5000);
    // The terms are accepted and a custom login is stored under the same id, so the game enters as
    // the player prepared above.
    Preferences::SetString("TermOfUse", "OK");
    Preferences::SetInt("LoginType", static_cast<int>(LoginController::LoginType::Custom));
    Preferences::SetString("LoginArg", "garage-round-trip");
    SceneManager::LoadScene("ScLogin");
    ASSERT_TRUE(Until([] { return InScene("ScMainLobby") && Settled(); }));
    ASSERT_EQ(PF_PlayerData::PlayerData.tutorial, 1000);
    // Fixes the starting car, so that ending on car_002 is a real change.
    PF_PlayerData::PlayerCarId = "car_001";

    // The lobby's opening notices (news, attendance ...) close first.
    auto reachable = [] {
        // Besides testing the button, each poll closes one dialog. Until polls once a frame, so a
        // stack of three notices takes three polls to clear.
        GameObject* button = UIDriver::Find("Btn_Garage");
        KelDialogManager* dialogs = KelDialogManager::Registered();
        if (dialogs && !dialogs->StackPopUp().empty()) dialogs->CloseTopDialog();
        return button && button->activeInHierarchy() && UIDriver::IsReachable(button);
    };
    ASSERT_TRUE(Until(reachable));
    ASSERT_TRUE(UIDriver::Click("Btn_Garage"));
    ASSERT_TRUE(Until([] { return InScene("ScGarageEx") && Settled(); }));
    GarageExController* garage = Engine::FindObjectOfType<GarageExController>();
    ASSERT_NE(garage, nullptr);
    // The car model may arrive after the scene has settled, hence a wait of its own.
    ASSERT_TRUE(Until([garage] { return garage->_tCar.Get() != nullptr; }));
    EXPECT_EQ(garage->_carIdShowZone, "car_001") << "the carousel jumped to the player's car";

    // The panel's upgrade button, the Speed row's button: the service upgrades the part.
    CarStatsController* panel = garage->_carStatsController.Get();
    ASSERT_NE(panel, nullptr);
    GameObject* upgrade = panel->_buttonController->_goButtonUpgrade.Get();
    ASSERT_TRUE(Until([upgrade] { return upgrade->activeInHierarchy() && UIDriver::IsReachable(upgrade); }));
    ASSERT_TRUE(UIDriver::Click(upgrade));
    // Looks the popup up afresh at every call and gives null while it is hidden. The calls below
    // that use the result directly rely on the wait just before them.
    auto dialog = [] {
        KelDialogManager* dialogs = KelDialogManager::Registered();
        GameObject* go = dialogs ? dialogs->GetDialog(UpgradePartsPopup::DialogName) : nullptr;
        return go && go->activeInHierarchy() ? go->GetComponent<UpgradePartsPopup>() : nullptr;
    };
    ASSERT_TRUE(Until([&] {
        UpgradePartsPopup* popup = dialog();
        if (!popup) return false;
        // Once the panel has slid in, its close button shows.
        return popup->_goCancel->activeInHierarchy() && UIDriver::IsReachable(popup->_statsTopSpeed->_imageButton->gameObject());
    }));
    // Read right before the click, so the later check measures this upgrade alone: 5000 would
    // become 4500.
    const int gold = PF_PlayerData::GetMoney("GC");
    ASSERT_TRUE(UIDriver::Click(dialog()->_statsTopSpeed->_imageButton->gameObject()));
    ASSERT_TRUE(Until([] { return PF_PlayerData::GetCarItem("car_001")->lvSpeed == 1; }));
    // The work must already be running in the frame where the new level is seen, since no frame is
    // stepped in between.
    EXPECT_TRUE(garage->IsRotating());
    ASSERT_TRUE(Until([garage] { return !garage->IsRotating(); })) << "the work ends";
    EXPECT_EQ(PF_PlayerData::GetMoney("GC"), gold - 500);
    // The popup can be closed again only when its cancel button is back, so the click waits for
    // it.
    ASSERT_TRUE(Until([&] { return dialog()->_goCancel->activeInHierarchy(); }));
    ASSERT_TRUE(UIDriver::Click(dialog()->_goCancel.Get()));
    ASSERT_TRUE(Until([] { return KelDialogManager::Registered()->StackPopUp().empty(); }));

    // Every button of the panel is clear of the carousel along the bottom.
    auto allReachable = [panel] {
        // A missing button fails the poll, while a hidden one is passed over because it cannot be
        // covered.
        for (const char* name : {"Select", "Upgrade", "Evolution", "LootBox"}) {
            Transform* button = panel->_rtContents->transform().Find(name);
            if (!button) return false;
            if (button->gameObject()->activeInHierarchy() && !UIDriver::IsReachable(button->gameObject())) return false;
        }
        return true;
    };
    EXPECT_TRUE(Until(allReachable));
    EXPECT_TRUE(panel->_buttonController->_goButtonEvolution->activeInHierarchy());

    garage->OnSelectCar("car_002"); // the cell's use button
    // Cleared after the choice and before the back button, so the calls read below belong to the
    // way back. A save sent at the moment of choosing would be missing from them and fail the
    // test.
    Fake().Clear();
    TopHudManager* hud = Engine::FindObjectOfType<TopHudManager>();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(Until([hud] { return hud->_goBack && hud->_goBack->activeInHierarchy() && UIDriver::IsReachable(hud->_goBack); }));
    ASSERT_TRUE(UIDriver::Click(hud->_goBack));
    ASSERT_TRUE(Until([] { return InScene("ScMainLobby") && Settled(); }));
    EXPECT_EQ(PF_PlayerData::PlayerCarId, "car_002");
    // Keeps the order of two kinds of call and drops the rest. A cloud script call is listed by
    // its function name, so the expected list starts with "ChangePlayerCar", "UpdateUserData".
    std::vector<std::string> sent;
    for (const auto& call : Fake().Calls())
        if (call.path.ends_with("ExecuteCloudScript") || call.path.ends_with("UpdateUserData"))
            sent.push_back(call.path.ends_with("UpdateUserData") ? "UpdateUserData" : call.body.value("FunctionName", ""));
    // Guards the two index reads. Further calls may follow; just the first two have a fixed order.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], "ChangePlayerCar");
    EXPECT_EQ(sent[1], "UpdateUserData");
    MainLobbyController* lobby = Engine::FindObjectOfType<MainLobbyController>();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(Until([lobby] { return lobby->_tCar.Get() != nullptr; }));
    // A find result of 0 means the name begins with the car's name, so any suffix on the object is
    // accepted.
    EXPECT_EQ(lobby->_tCar->name().find(KelConstants::GetCarName("car_002")), 0u) << lobby->_tCar->name();
}

} // namespace
