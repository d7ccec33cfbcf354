// The garage scene in the overlay's test host: the race-car choice, the turntable's working turn
// and effects, the drop, the guide, the road, the leave path that needs no request, and the
// carousel's cells.
#include "app/tests/OverlayFixture.h"

#include <array>
#include <cmath>

#include "app/data/DataTable.h"
#include "app/overlay/HudFlow.h"
#include "app/settings/SystemOption.h"
#include "app/store/PF_GameData.h"
#include "backend/data/data_GameData.h"
#include "backend/player/PF_PlayerData.h"
#include "garage/carlist/GarageExCarList.h"
#include "garage/scene/GarageExController.h"
#include "garage/scene/GarageExScene.h"
#include "garage/scene/GarageRoadTraverse.h"
#include "platform/pool/Pools.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

using namespace drift;

namespace {

// Every test starts from the same garage: four cars in the table, three of them held, car_001 in
// use. SetUp fills the static stores before it builds the scene, then sets the controller's own
// fields, so values put there by the build do not decide a result. Tests drive the controller
// directly or through gameplay events and move time on with StepReal.
class GarageSceneTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        // car_070 is in the table but not in the player's list, which gives the carousel test its
        // car that is not owned. The order matters too: cells are later looked up by index, and
        // car_002 is index 1.
        table.carInfoDictionary.carIdList = {"car_001", "car_002", "car_065", "car_070"};
        DataTable::Instance()->data.carInfoDictionary = table.carInfoDictionary;
        // The second number of a row is the parts goal shown for a car one star below: star 0
        // reads against 10, star 1 against 20. A star 3 car has no further row and counts as
        // complete.
        PF_GameData::CarSpecs.enhanceInfo_B = {{1, 10, 500}, {2, 20, 1000}, {3, 40, 2000}};
        for (const char* id : {"car_001", "car_002", "car_065", "car_070"})
            PF_GameData::CarStatsList.push_back(QV_CarStats{id, 0, 0, 0, 0, 0});
        // After the id come the star, four upgrade levels and the parts count. The carousel shows
        // the sum of the levels, so car_001 reads "+1" and car_002, with 3, 1, 2 and 0, reads
        // "+6".
        PF_PlayerData::carList.push_back(QV_O_CarItem{"car_001", 1, 1, 0, 0, 0, 5});
        PF_PlayerData::carList.push_back(QV_O_CarItem{"car_002", 3, 3, 1, 2, 0, 0});
        PF_PlayerData::carList.push_back(QV_O_CarItem{"car_065", 0, 0, 0, 0, 0, 12});
        PF_PlayerData::PlayerCarId = "car_001";
        PF_PlayerData::PlayerData.playerCarData = QV_PlayerCarData{"car_001", 1, 0, 0, 0};
        controller = GarageExScene::Build();
        controller->_nowSelectCar = "car_001";
        controller->_preCarData = PF_PlayerData::PlayerData.playerCarData;
        // Emptied after the build, so a name returned by Refreshed() can only come from what the
        // test itself did.
        controller->_carList->_selectedCar.clear();
    }
    float PlatformY() const { return controller->_trRootObject->transform().localEulerAngles().y; }
    // The car the carousel last marked as in use (empty: never refreshed).
    const std::string& Refreshed() const { return controller->_carList->_selectedCar; }

    // The pooled objects standing active under a root.
    static int Active(const Ref<GameObject>& root) {
        int n = 0;
        // activeSelf adds 0 or 1. Only direct children count, and inactive ones are skipped
        // because a pooled object may stay under its root after use.
        for (int i = 0; i < root->transform().childCount(); ++i) n += root->transform().GetChild(i)->gameObject()->activeSelf();
        return n;
    }
    std::array<int, 3> Sparks() const {
        std::array<int, 3> n{};
        for (size_t k = 0; k < 3; ++k) n[k] = Active(controller->_garageExUpgradeWorking->_effectRoots[k]);
        return n;
    }

    data_GameData table;
    GarageExController* controller = nullptr;
};

TEST_F(GarageSceneTest, SparksComeAtTheirTimesAndTheGlowFollowsOnlySuccess) {
    using Types = PF_GamePlay::GameplayEventTypes;
    using A = std::array<int, 3>;
    // One event starts the whole series. The frames below add up, 16, 20, 44, 86 and 146 in all,
    // and at 60 frames a second they give the times noted beside them.
    GarageExController::RaiseGameplayEvent(Types::GarageStartRotateCar, "");
    StepReal(16); // 0.27 s
    EXPECT_EQ(Sparks(), (A{0, 0, 0}));
    StepReal(4); // 0.33 s
    EXPECT_EQ(Sparks(), (A{1, 0, 0}));
    StepReal(24); // 0.73 s
    EXPECT_EQ(Sparks(), (A{1, 1, 0}));
    StepReal(42); // 1.43 s: the first is back in its pool after 1 s
    EXPECT_EQ(Sparks(), (A{0, 1, 1}));
    StepReal(60); // 2.43 s
    EXPECT_EQ(Sparks(), (A{0, 0, 0}));

    GarageExUpgradeWorking& working = *controller->_garageExUpgradeWorking;
    GarageExController::RaiseGameplayEvent(Types::GarageUpgradeCar, "Fail");
    StepReal(2);
    // "Fail" must leave the glow's root empty, so the single object counted after "Success"
    // belongs to that second event.
    EXPECT_EQ(Active(working._trObejct), 0);
    GarageExController::RaiseGameplayEvent(Types::GarageUpgradeCar, "Success");
    StepReal(2);
    // An assertion that ends the test, because the next line takes child 0 and needs one to be
    // there.
    ASSERT_EQ(Active(working._trObejct), 1);
    const Quaternion q = working._trObejct->transform().GetChild(0)->localRotation();
    const Quaternion want = Quaternion::Euler({-90, 0, 0});
    // A quaternion and its negative describe the same turn, so the absolute value of the dot
    // product is compared: 1 means equal rotations whichever sign the engine kept.
    EXPECT_NEAR(std::abs(q.x * want.x + q.y * want.y + q.z * want.z + q.w * want.w), 1.0f, 1e-4f);
    StepReal(114); // 1.93 s
    EXPECT_EQ(Active(working._trObejct), 1);
    // 2 + 114 frames are 1.93 s and 8 more make 2.07 s, so the two checks put the end of the glow
    // around 2 s.
    StepReal(8);
    EXPECT_EQ(Active(working._trObejct), 0);
}

TEST_F(GarageSceneTest, AViewedCarDropsOnceAndAMissingModelLeavesTheTableEmpty) {
    // Both cars have a model name, but only Model001 gets an item in the pool. Spawning car_002
    // therefore fails at the pool and not at the name lookup.
    DataTable::Instance()->data.carInfoDictionary.carIdToName = {{"car_001", "Model001"}, {"car_002", "NoSuchModel"}};
    Pools::Create(GarageExController::CarPool)->AddItem("Model001", [](GameObject&) {});
    controller->DoSpawnCar("car_002"); // no model
    EXPECT_EQ(controller->_tCar.Get(), nullptr);
    controller->OnOpenUpgradePopup("car_002");
    controller->OnOpenEvolution("car_002");
    // A few frames pass before the stack is read, so a popup that opened late would be caught as
    // well.
    StepReal(6);
    EXPECT_TRUE(manager->StackPopUp().empty());

    controller->DoSpawnCar("car_001");
    GameObject* car = controller->_tCar.Get();
    ASSERT_NE(car, nullptr);
    // The drop starts 0.8 above the platform at once, before any frame has run.
    EXPECT_FLOAT_EQ(car->transform().localPosition().y, 0.8f);
    StepReal(15); // about half of the out-bounce: past its first landing
    // The drop takes 0.5 s and 15 frames are 0.25 s. The usual out-bounce curve is at about 0.766
    // there, so the height is 0.8 x 0.234, about 0.19. A straight fall would still be at 0.4 and
    // miss the upper bound.
    EXPECT_GT(car->transform().localPosition().y, 0.05f);
    EXPECT_LT(car->transform().localPosition().y, 0.3f);
    StepReal(16);
    // 31 frames are 0.52 s, just past the end, so the height must be exactly 0 and not merely
    // close.
    EXPECT_FLOAT_EQ(car->transform().localPosition().y, 0.0f);
    controller->DoSpawnCar("car_001"); // already shown: no second drop
    EXPECT_EQ(controller->_tCar.Get(), car);
    EXPECT_FLOAT_EQ(car->transform().localPosition().y, 0.0f);
}

TEST_F(GarageSceneTest, TheGuideShowsAfterThreeTenthsOfASecondFromStepTwelve) {
    Pools::Create(GarageExController::GuidePool)->AddItem(GarageExController::GuideName, [](GameObject&) {}, true);
    int shown = 0, hidden = 0;
    // The hooks are static and the lambdas refer to this test's local counters, so they have to be
    // cleared before the test returns.
    GarageExController::Guide().show = [&](GameObject&) { ++shown; };
    GarageExController::Guide().hide = [&](GameObject&) { ++hidden; };
    PF_PlayerData::isOffLineMode = true;
    struct Case {
        int tutorial;
        bool placed, hiddenBySetting;
        int shown;
    };
    // Each of the first three rows breaks one condition: the step is below 12, a guide is already
    // placed, or the setting hides it. Only the last row meets them all. It has to stay last,
    // because the leave check after the loop needs a guide on show.
    const Case cases[] = {{11, false, false, 0}, {12, true, false, 0}, {12, false, true, 0}, {12, false, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tutorial) + (c.placed ? " placed" : "") + (c.hiddenBySetting ? " hidden" : ""));
        shown = 0;
        PF_PlayerData::PlayerData.tutorial = c.tutorial;
        // The NPC root is borrowed as the guide that is already there; the other rows use an empty
        // reference.
        controller->_garageGuide = c.placed ? controller->_trRootNpc : Ref<GameObject>();
        auto option = std::make_shared<SystemOption>();
        option->SetHideGarageGuide(c.hiddenBySetting);
        // A fresh option goes in for each row, so the hidden setting of one row does not carry
        // over to the next.
        FrameRateSettings::SetCurrent(option);
        controller->HandleEnterGarage();
        StepReal(16);
        // 16 frames are 0.27 s, still short of the delay, and 4 more make 0.33 s. The pair shows
        // that the guide waits and does not come at once.
        EXPECT_EQ(shown, 0);
        StepReal(4);
        EXPECT_EQ(shown, c.shown);
    }
    ASSERT_NE(controller->_npcGuide.Get(), nullptr);
    // Leaving has to call the hide hook once and drop the controller's reference to the guide.
    controller->HandleRequestLeaveGarage();
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(controller->_npcGuide.Get(), nullptr);
    PF_PlayerData::isOffLineMode = false;
    GarageExController::Guide() = {};
}

TEST_F(GarageSceneTest, TheRoadsBoxCarRidesTheSplineInALoop) {
    GameObject* rider = Engine::Find("RoadCar");
    ASSERT_NE(rider, nullptr);
    auto* traverse = rider->GetComponent<GarageRoadTraverse>();
    ASSERT_NE(traverse, nullptr);
    StepReal(60);
    // 60 frames are one second, so at an even speed the progress is one second's share of the lap.
    EXPECT_NEAR(traverse->_progress, 1.0f / GarageExScene::RoadLapTime, 0.01f);
    // On the road, at most one frame's travel (the tween steps after the rider) behind.
    const Vector3 at = traverse->_curRoad->GetPoint(traverse->_progress);
    EXPECT_LT(Vector3::Distance(rider->transform().position(), at), 0.1f);
    // Facing along the road once the turn has caught up.
    StepReal(60);
    const Vector3 tangent = traverse->_curRoad->GetTangent(traverse->_progress).Normalized();
    // Both vectors have length 1, so the dot product is the cosine of the angle between them; 0.95
    // allows about 18 degrees of lag on a bend.
    EXPECT_GT(Vector3::Dot(rider->transform().forward(), tangent), 0.95f);
    // These 12 s bring the run to 14 s. The check tells something only while a lap is shorter than
    // that, since a ride without a loop would then rest at 1.
    StepReal(12 * 60);
    EXPECT_LT(traverse->_progress, 1.0f) << "the lap starts over";
}

TEST_F(GarageSceneTest, OnlyACreatedCarBecomesTheRaceCar) {
    controller->OnSelectCar("car_065"); // held at star 0
    controller->OnSelectCar("car_999"); // not held
    // Both refusals must leave the choice and the carousel alone, so the empty Refreshed() matters
    // as much as the unchanged car.
    EXPECT_EQ(controller->_nowSelectCar, "car_001");
    EXPECT_EQ(Refreshed(), "");
    controller->OnSelectCar("car_002");
    EXPECT_EQ(controller->_nowSelectCar, "car_002");
    EXPECT_EQ(Refreshed(), "car_002");
}

TEST_F(GarageSceneTest, WorkingTurnRunsUntilStoppedThenTurnsBack) {
    using Types = PF_GamePlay::GameplayEventTypes;
    GarageExController::RaiseGameplayEvent(Types::GarageStartRotateCar, "");
    EXPECT_TRUE(controller->IsRotating());
    StepReal(30);
    EXPECT_NE(PlatformY(), 180.0f);
    // Other events on the same channel must not be taken for a stop.
    for (Types ignored : {Types::GarageSelectCar, Types::HideRaceLobbyMainMenu, Types::ChekcRaceLobbyNotice})
        GarageExController::RaiseGameplayEvent(ignored, "");
    EXPECT_TRUE(controller->IsRotating());
    GarageExController::RaiseGameplayEvent(Types::GarageStopRotateCar, "Fail"); // stops whatever its argument
    EXPECT_FALSE(controller->IsRotating());
    // The platform needs time to turn back: 40 frames are 0.67 s, after which it must be at its
    // rest angle of 180 degrees.
    StepReal(40);
    EXPECT_NEAR(PlatformY(), 180.0f, 0.5f);
    // Only "Success" refreshes the carousel, 0.5 s later.
    GarageExController::RaiseGameplayEvent(Types::GarageUpgradeCar, "Fail");
    // 0.67 s is longer than the 0.5 s delay of a success, so an unwanted refresh would have
    // happened by now.
    StepReal(40);
    EXPECT_EQ(Refreshed(), "");
    GarageExController::RaiseGameplayEvent(Types::GarageUpgradeCar, "Success");
    StepReal(20);
    // 20 frames are 0.33 s, before the delay ends; the next 20 pass it. The refresh marks the car
    // held in _nowSelectCar.
    EXPECT_EQ(Refreshed(), "");
    StepReal(20);
    EXPECT_EQ(Refreshed(), "car_001");
}

TEST_F(GarageSceneTest, TutorialEvolutionTurnsForItsFullWorkingTimeWithoutAServer) {
    using Types = PF_GamePlay::GameplayEventTypes;
    GarageExController::RaiseGameplayEvent(Types::TutorialEvolutionStart, "");
    EXPECT_EQ(Refreshed(), "car_001"); // the garage's callback runs at once
    EXPECT_TRUE(controller->IsRotating());
    StepReal(84); // 1.4 s
    EXPECT_TRUE(controller->IsRotating());
    // No stop event is raised here. The turn ends by itself between 84 frames (1.4 s) and 96
    // frames (1.6 s).
    StepReal(12);
    EXPECT_FALSE(controller->IsRotating());
}

TEST_F(GarageSceneTest, LeavingUnchangedGoesToTheLobbyWithoutARequest) {
    controller->HandleRequestLeaveGarage();
    // The chosen car and the saved car data equal what SetUp stored, so there is nothing to send
    // and the scene change follows in the same call.
    EXPECT_EQ(flow->calls, std::vector<std::string>{"RequestSceneChange(ScMainLobby, 0)"});
    EXPECT_EQ(PF_PlayerData::PlayerCarId, "car_001");
}

// A top HUD that hides when the test says so.
struct HidingHud : HudFlow {
    float duration = -1;
    // Starts as the opposite of the expected value, and duration starts at -1, so both checks fail
    // if DoHide is never called.
    bool closeAll = true;
    std::function<void()> hidden;
    void OnHUDChange(HUDType) override {}
    void UpdateVirtualCurrency(bool) override {}
    void UpdateExp() override {}
    void ClearMoneyTransfer() override {}
    void DoHide(float time, std::function<void()> onComplete, bool all) override {
        duration = time;
        closeAll = all;
        hidden = std::move(onComplete);
    }
};

TEST_F(GarageSceneTest, LeavingWaitsForTheHudToHide) {
    auto hud = std::make_shared<HidingHud>();
    HudFlow::SetCurrent(hud);
    controller->HandleRequestLeaveGarage();
    EXPECT_FLOAT_EQ(hud->duration, 0.7f);
    EXPECT_FALSE(hud->closeAll);
    // The request must wait for the callback; only running it by hand below may start the scene
    // change.
    EXPECT_TRUE(flow->calls.empty());
    ASSERT_TRUE(hud->hidden);
    hud->hidden();
    EXPECT_EQ(flow->calls, std::vector<std::string>{"RequestSceneChange(ScMainLobby, 0)"});
    // The current HUD is static. Left in place, it would hold back a later test's leave, waiting
    // for a callback that nobody runs.
    HudFlow::SetCurrent(nullptr);
}

TEST_F(GarageSceneTest, LeavingOfflineTakesTheChosenCarLocally) {
    PF_PlayerData::isOffLineMode = true;
    controller->OnSelectCar("car_002");
    controller->HandleRequestLeaveGarage();
    // Offline, the new choice is written straight to the player's data, and the lobby is requested
    // just as for an unchanged car.
    EXPECT_EQ(PF_PlayerData::PlayerCarId, "car_002");
    EXPECT_EQ(flow->calls, std::vector<std::string>{"RequestSceneChange(ScMainLobby, 0)"});
    PF_PlayerData::isOffLineMode = false;
}

TEST_F(GarageSceneTest, CarouselCellsFollowTheGarage) {
    GameObject* go = Resources::Load(GarageExCarListItem::TemplateName)->Instantiate(&canvas->transform());
    auto* cell = go->GetComponent<GarageExCarListItem>();
    struct Case {
        const char* carId;
        bool inUse, viewed;
        std::string collect;
        const char* level;
        float bar;
        bool grey, useButton, ready, maxColour;
    };
    // One cell serves all the rows in turn, so a value left over from the row before would show.
    // The full bar is 218 wide: 5 of 20 parts give 218 x 0.25 = 54.5, and 12 of 10 stop at 218.
    const Case cases[] = {
        {"car_070", false, true, "0/10", "", 0, true, false, false, false},     // not owned
        {"car_065", false, true, "12/10", "", 218, true, false, true, false},   // star 0, parts enough
        {"car_001", true, true, "5/20", "+1", 54.5f, false, false, false, false}, // in use and viewed
        {"car_001", false, true, "5/20", "+1", 54.5f, false, true, false, false}, // viewed, not in use
        {"car_001", false, false, "5/20", "+1", 54.5f, false, false, false, false},
        {"car_002", false, false, Localization::Translate("Car/str_MaxStar"), "+6", 218, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.carId) + (c.inUse ? " in use" : "") + (c.viewed ? " viewed" : ""));
        cell->UpdateData(c.carId, {c.carId, c.inUse, c.viewed});
        EXPECT_EQ(cell->textCollect->text, c.collect);
        EXPECT_EQ(cell->textUpgradeLevel->text, c.level);
        EXPECT_FLOAT_EQ(cell->_rtProgressImage->rectTransform()->sizeDelta.x, c.bar);
        EXPECT_FLOAT_EQ(cell->_rtProgressImage->rectTransform()->sizeDelta.y, 32);
        EXPECT_EQ(cell->_imageCar->greyscale(), c.grey);
        EXPECT_EQ(cell->_goSelectButton->activeSelf(), c.useButton);
        EXPECT_EQ(cell->_goUpgradeIcon->activeSelf(), c.ready);
        EXPECT_EQ(cell->_goInUse->activeSelf(), c.inUse);
        EXPECT_EQ(cell->_goView->activeSelf(), c.viewed);
        // Compared with the flag in both directions: the full colour must appear on the complete
        // car and on no other row, not even car_065 with its full bar.
        EXPECT_EQ(cell->_imageProgress->color == cell->_colorParts[GarageExCarListItem::COLOR_MAX_LEVEL], c.maxColour);
    }
}

// A tap on the car's picture, its parts bar or its label reaches the cell's button.
TEST_F(GarageSceneTest, ATapOnACarouselCellsPictureSelectsTheCar) {
    GameObject* go = Resources::Load(GarageExCarListItem::TemplateName)->Instantiate(&canvas->transform());
    auto* cell = go->GetComponent<GarageExCarListItem>();
    cell->UpdateData("car_002", {"car_002", false, false});
    std::vector<std::string> tapped;
    cell->onCellClicked = [&tapped](const std::string& id) { tapped.push_back(id); };
    Engine::StepFrame();
    Canvas* root = canvas->GetComponent<Canvas>();
    const float k = root->scaleFactor();
    const RectTransform* rootRt = root->rectTransform();
    for (GameObject* part : {cell->_imageCar->gameObject(), cell->textCollect->gameObject(), cell->_imageProgress->gameObject()}) {
        SCOPED_TRACE(part->name());
        const Rect r = part->rectTransform()->CanvasRect();
        // CanvasRect is measured from the canvas pivot. Adding size times pivot moves the origin
        // to the corner, and the scale factor turns units into pixels: with a width of 1280, a
        // pivot of 0.5 and a centre at -100, x is 540 times k.
        const Vector2 at{(r.center().x + rootRt->rect().size().x * rootRt->pivot.x) * k,
                         (r.center().y + rootRt->rect().size().y * rootRt->pivot.y) * k};
        GameObject* hit = EventSystem::Raycast(at);
        ASSERT_NE(hit, nullptr);
        // The button must be on the very object that was hit, so a picture or label that caught
        // the tap itself would fail here.
        Button* button = hit->GetComponent<Button>();
        ASSERT_NE(button, nullptr) << "the tap stops on " << hit->name();
        button->onClick.Invoke();
    }
    EXPECT_EQ(tapped, (std::vector<std::string>{"car_002", "car_002", "car_002"}));
}

TEST_F(GarageSceneTest, BuildJumpsToTheStartCarAndViewsIt) {
    std::vector<std::string> viewed;
    GarageExCarList& list = *controller->_carList;
    list.Build([&](const std::string& id) { viewed.push_back(id); }, nullptr, "car_002");
    // Build does not call back before it returns; the view comes in a later frame, once the list
    // has jumped to its start car.
    EXPECT_TRUE(viewed.empty());
    StepReal(30);
    EXPECT_EQ(viewed, std::vector<std::string>{"car_002"});
    ASSERT_EQ(list._garageCarListInfo.size(), 4u);
    // Index 1 is car_002, in the order of the id list. As the start car it carries both marks,
    // selected and viewed.
    EXPECT_TRUE(list._garageCarListInfo[1].isSelectedCar && list._garageCarListInfo[1].isViewCar);
    // A start car the table lacks: the first cell, and the car is viewed anyway.
    viewed.clear();
    list.Build([&](const std::string& id) { viewed.push_back(id); }, nullptr, "car_999");
    StepReal(30);
    EXPECT_EQ(viewed, std::vector<std::string>{"car_999"});
}

} // namespace
