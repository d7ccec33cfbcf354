// The scripted races and the earlier lesson set against the local service on loopback: the end
// of the touch race (the driver's creation, the lobby, the reload on a new rally day, the
// signed-out way home), the garage entry's car grant, and the lesson dialogs' scripts with
// their grants.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/controller/GameController.h"
#include "app/overlay/HudFlow.h"
#include "app/overlay/SceneFlow.h"
#include "app/popup/RewardListItem.h"
#include "app/popup/RewardPopup.h"
#include "app/scene/SceneController.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/standins/AttributionRecorder.h"
#include "race/flow/RaceSavePath.h"
#include "race/tests/RaceFlowRig.h"
#include "racelobby/legacytutorial/LegacyLessonPopups.h"
#include "racelobby/legacytutorial/TutorialController.h"
#include "racelobby/tests/RaceLobbyFixture.h"
#include "racelobby/tutorialrace/TutorialPlayController.h"
#include "racelobby/tutorialrace/TutorialRaceScene.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;

namespace {

// Records scene change requests and ignores the rest of the interface. The reload on a new rally
// day arrives here, while the way back to the lobby is heard as an EnterTransition event, so the
// tests can tell the two exits apart.
struct SceneRecorder : SceneFlow {
    std::vector<std::string> requests;
    void DoFadeIn(const std::string&) override {}
    void DoFadeOut() override {}
    void VSPreloading() override {}
    void RequestSceneChange(const std::string& scene, float) override { requests.push_back(scene); }
    void ReloadLogin() override {}
};

// The top HUD's fly-ins, written down.
struct FlyIns : HudFlow {
    // One entry per call, so the size counts the fly-ins and the values give their amounts.
    std::vector<int> ticketLootbox;
    void OnHUDChange(HUDType) override {}
    void UpdateVirtualCurrency(bool) override {}
    void UpdateExp() override {}
    void ClearMoneyTransfer() override {}
    void DoGetTicketLootbox(int amount, Vector3, bool, std::function<void()>, bool, bool) override {
        ticketLootbox.push_back(amount);
    }
};

// The player card, with the entry it was opened for.
struct PlayerCardStandIn : KelDialog {
    // Static because the dialog is built by its registered factory and the tests hold no pointer
    // to it. The list outlives the dialog and the test, so SetUp has to clear it.
    static inline std::vector<std::string> shownFor;
    void OnSet(const std::any& data) override {
        // Data of another type adds nothing to the list, so a card opened without an entry shows
        // up as a missing id. An entry without a PlayFabId is noted as an empty string.
        if (const PF_GameData::Entry* e = DataAs<PF_GameData::Entry>(data)) shownFor.push_back(e->PlayFabId.value_or(""));
    }
};

PF_GameData::Entry Entry(const std::string& id, const std::string& name, int position, int points = 0) {
    PF_GameData::Entry e;
    e.PlayFabId = id;
    e.DisplayName = name;
    e.Position = position;
    e.StatValue = points;
    return e;
}

// A save path with nobody signed in. Its saves do nothing and drop the completion callback, so a
// race end that waited for a save here would hang until Pump gives up.
struct SignedOut : RaceSavePath {
    bool IsSignedIn() const override { return false; }
    void UpdatePlayerDataRecord(const XJ_RacingResultData&, std::function<void()>) override {}
    void UpdateUserStatistics(const std::map<std::string, int>&) override {}
};

// Runs the race and lesson code against the economy world's service, with scene changes, HUD
// fly-ins and some dialogs replaced by recorders. Tests drive the fake clock by whole frames and
// then read the recorders and the service's state.
class TutorialRaceServiceTest : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        // The id left by the base SetUp is kept across SeedData and put back below, also in
        // AccountInfo, so that the seeded race data and the service speak of the same player.
        const std::string me = PF_PlayerData::PlayerId;
        racetest::RaceFlowRig::SeedData();
        PF_PlayerData::PlayerId = me;
        PF_PlayerData::AccountInfo.PlayFabId = me;
        // A step before the end of the tutorial. The race end must turn it into 1000 when signed
        // in and leave it at 3 when signed out.
        PF_PlayerData::PlayerData.tutorial = 3;
        data_MissionInfo a, b;
        a.id = 1;
        b.id = 2;
        // These two missions are the defaults that the end of the race is expected to save. The
        // first test finds them again in the stored record.
        table.missionInfoList = {a, b};
        // Both lists are static and would otherwise carry entries over from an earlier test.
        StandInDialog::opened.clear();
        PlayerCardStandIn::shownFor.clear();
        DialogRegistry::Register("PlayerInfoPopup", [](GameObject& root) {
            root.EnsureRectTransform();
            root.AddComponent<PlayerCardStandIn>()->SetDialogType(KelDialog::Type::Popup);
        });
        for (const char* name : {"NewDriverCreatePopup", "LootBoxPopup", "FAQPopup"})
            DialogRegistry::Register(name, [](GameObject& root) {
                root.EnsureRectTransform();
                root.AddComponent<StandInDialog>()->SetDialogType(KelDialog::Type::Popup);
            });
        GameObject* host = GameObject::Create("GameController");
        host->SetTag("GameController");
        // LoadTouch loads a scene after this point. The host has to outlive that load to keep its
        // SceneController.
        host->SetSurviveSceneLoad();
        host->AddComponent<SceneController>();
        scenes = std::make_shared<SceneRecorder>();
        SceneFlow::SetCurrent(scenes);
        flyIns = std::make_shared<FlyIns>();
        HudFlow::SetCurrent(flyIns);
        // The handler writes into this fixture, so the subscription must be released before the
        // fixture goes away. TearDown does that first.
        transitionsSub = OverlayChannel::OnGameplayEvent.Subscribe([this](Types t, const std::string& arg) {
            if (t == Types::EnterTransition) transitions.push_back(arg);
        });
    }
    void TearDown() override {
        transitionsSub.Reset();
        SceneFlow::SetCurrent(nullptr);
        HudFlow::SetCurrent(nullptr);
        RaceSavePath::SetCurrent(nullptr);
        Time::SetTimeScale(1);
        EconomyWorld::TearDown();
    }
    // Whole frames, the fake real clock a frame time each, waiting on the service between them.
    bool Pump(const std::function<bool()>& done, int maxFrames = 2000) {
        // Two limits apply: maxFrames bounds the fake time, 2000 frames being about 33 seconds,
        // and the steady clock bounds the real wait at 10 seconds. The condition is checked before
        // each frame, so one that already holds costs no frame.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int f = 0; !done(); ++f) {
            if (f >= maxFrames || std::chrono::steady_clock::now() > deadline) return false;
            Frames(1);
            std::this_thread::yield();
        }
        return true;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the step, so the frame sees its own sixtieth of a second as
            // already passed.
            clock.Advance(1.0 / 60.0);
            Engine::StepFrame();
        }
    }
    // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole number
    // does not lose one: 0.15 seconds gives 9 frames.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    // Loads the tutorial scene with the touch script and gives it four frames to set up. The
    // script is chosen before the scene is built. The result is null if no controller came up, so
    // callers assert it first.
    TutorialPlayController* LoadTouch() {
        TutorialRaceScene::script = TutorialRaceScene::Script::Touch;
        TutorialRaceScene::Register();
        RaceScenes::RegisterTemplates();
        SceneManager::Register("ScKVD_Tutorial", 3,
                               [] { RaceScenes::BuildRaceScene("ScKVD_Tutorial", RaceScenes::tutorialController); });
        SceneManager::LoadScene("ScKVD_Tutorial");
        GameObject::Create("RaisesLoadTrack")->AddComponent<racetest::RaisesLoadTrack>();
        Frames(4);
        return Engine::FindObjectOfType<TutorialPlayController>();
    }
    // Finds a component of the type and accepts it only if its object is active in the hierarchy.
    // A dialog that exists but is hidden therefore counts as not shown.
    template <class T>
    T* Shown() const {
        T* p = Engine::FindObjectOfType<T>();
        return p && p->gameObject()->activeInHierarchy() ? p : nullptr;
    }
    bool Sent(const std::string& op) const {
        // The qualification is needed because this method hides the base one of the same name. The
        // match is on the whole string, so a cloud script call has to be given with its function
        // name.
        const auto ops = EconomyWorld::Sent();
        return std::find(ops.begin(), ops.end(), op) != ops.end();
    }

    std::shared_ptr<SceneRecorder> scenes;
    std::shared_ptr<FlyIns> flyIns;
    std::vector<std::string> transitions;
    Subscription transitionsSub;
};

TEST_F(TutorialRaceServiceTest, TheEndCreatesADriverSavesTheStepAndReturnsToTheLobbyOnTheSameRallyDay) {
    TutorialPlayController* c = LoadTouch();
    ASSERT_TRUE(c);
    // The race is not driven here. The flag is set by hand so that EndRace meets a running race,
    // and the handler must clear it.
    c->_inRacing = true;
    // Slow motion is left on to show that the end of the race restores normal speed itself.
    Time::SetTimeScale(0.05f);
    GamePlayController::RaiseGameplayEvent(Types::EndRace); // the line after the lap
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(c->_inRacing);
    EXPECT_TRUE(PF_GamePlay::NeedUpdate_LeaderBoard);
    ASSERT_TRUE(Pump([&] { return IsOpen("NewDriverCreatePopup"); }));
    Frames(3);
    auto* toast = Engine::FindObjectOfType<InstanceToastPopup>();
    ASSERT_TRUE(toast);
    ASSERT_TRUE(toast->_textContents);
    EXPECT_EQ(toast->_textContents->text, Localization::Translate("Notice/str_CreateNewDrive"));
    // The default missions and step 1000, saved on the service.
    ASSERT_TRUE(Settle());
    const QV_PlayerData saved = SavedRecord();
    EXPECT_EQ(saved.tutorial, 1000);
    ASSERT_EQ(saved.missionList.size(), 2u);
    EXPECT_EQ(saved.missionList[1].id, 2);
    // The step is already saved, yet the lobby waits until the driver dialog is closed.
    EXPECT_TRUE(transitions.empty());

    manager->DoHideMe("NewDriverCreatePopup", true);
    ASSERT_TRUE(Pump([&] { return !transitions.empty(); }, 120));
    EXPECT_EQ(transitions, std::vector<std::string>{"ScMainLobby"});
    // On the same rally day the way out is the transition alone, without the scene request of the
    // reload.
    EXPECT_TRUE(scenes->requests.empty());
}

TEST_F(TutorialRaceServiceTest, OnANewRallyDayTheEndTellsOfTheNewRallyAndReloadsATenthOfASecondLater) {
    TutorialPlayController* c = LoadTouch();
    ASSERT_TRUE(c);
    c->_inRacing = true;
    BackendClockAt(2024, 1, 11, 12); // the race loaded on the 10th
    // The board needs an entry beforehand, or the check below that the new day empties it would
    // prove nothing.
    PF_GameData::totalLeaderboard = {Entry("x", "X", 1)};
    GamePlayController::RaiseGameplayEvent(Types::EndRace);
    ASSERT_TRUE(Pump([&] { return IsOpen("NewDriverCreatePopup"); }));
    ASSERT_TRUE(Settle());
    manager->DoHideMe("NewDriverCreatePopup", true);
    ASSERT_TRUE(Pump([&] { return IsOpen(ToastPopup::DialogName); }, 120));
    Frames(3);
    EXPECT_TRUE(PF_GameData::totalLeaderboard.empty());
    auto* notice = Shown<ToastPopup>();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->_textTitle->text, Localization::Translate("Notice/str_Notice"));
    EXPECT_EQ(notice->_textMsg->text, Localization::Translate("Notice/str_NewRally"));
    EXPECT_TRUE(transitions.empty());

    manager->DoHideMe(ToastPopup::DialogName, true);
    // One frame lets the close take effect before the time is taken. The delay is then measured in
    // real time with two frames of tolerance, as requests can fall only on frame boundaries.
    Frames(1);
    const double closed = Time::realtimeAsDouble();
    ASSERT_TRUE(Pump([&] { return !scenes->requests.empty(); }, 60));
    EXPECT_NEAR(Time::realtimeAsDouble() - closed, TutorialRaceBase::ReloadDelay, 2.0 / 60);
    EXPECT_EQ(scenes->requests, std::vector<std::string>{"ScLogin"});
    EXPECT_TRUE(transitions.empty()); // FinishRace is skipped
}

TEST_F(TutorialRaceServiceTest, SignedOutTheEndGoesStraightBackToTheLobby) {
    RaceSavePath::SetCurrent(std::make_shared<SignedOut>());
    TutorialPlayController* c = LoadTouch();
    ASSERT_TRUE(c);
    c->_inRacing = true;
    // The count is taken after loading, so the equality at the end covers just the race end:
    // signed out, it must not call the service at all.
    const size_t calls = CallCount();
    GamePlayController::RaiseGameplayEvent(Types::EndRace);
    ASSERT_TRUE(Pump([&] { return !transitions.empty(); }, 120));
    EXPECT_EQ(transitions, std::vector<std::string>{"ScMainLobby"});
    EXPECT_FALSE(IsOpen("NewDriverCreatePopup"));
    EXPECT_EQ(Engine::FindObjectOfType<InstanceToastPopup>(), nullptr);
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorial, 3);
    EXPECT_EQ(CallCount(), calls);
}

TEST_F(TutorialRaceServiceTest, AGarageEntryInStepTenGrantsTheTutorialCarAFifthOfASecondLater) {
    TutorialController controller;
    controller.Init();
    PF_PlayerData::PlayerData.tutorial = 9;
    TutorialController::RaiseGameplayEvent(Types::EnterGarage);
    // Half a second is well past the 0.2 second wait, so a grant wrongly started in step nine
    // would have been sent by now.
    Seconds(0.5);
    EXPECT_FALSE(Sent("ExecuteCloudScript GrantTutorialCar"));

    PF_PlayerData::PlayerData.tutorial = 10;
    Time::SetTimeScale(0.1f); // real time: the wait does not stretch
    TutorialController::RaiseGameplayEvent(Types::EnterGarage);
    // Nine frames, 0.15 seconds, end before the wait is over; six more bring 0.25 seconds, just
    // past it. Measured in game time at scale 0.1, the wait would take two real seconds and the
    // second check would fail.
    Seconds(0.15);
    EXPECT_FALSE(Sent("ExecuteCloudScript GrantTutorialCar"));
    Seconds(0.1);
    EXPECT_TRUE(Sent("ExecuteCloudScript GrantTutorialCar"));
    ASSERT_TRUE(Settle());
    controller.Close();
}

// Adds the reward and lesson templates and a record of garage events to the race fixture. Lessons
// are opened by name through the dialog manager and advanced by calling their tap handler
// directly.
class LegacyLessonTest : public TutorialRaceServiceTest {
protected:
    void SetUp() override {
        TutorialRaceServiceTest::SetUp();
        RewardPopup::RegisterTemplates();
        LegacyLessonPopups::RegisterTemplates();
        // Kept in order of arrival, since the upgrade lesson must refresh the car list before it
        // opens the upgrade.
        garageSub = GarageChannel::OnGameplayEvent.Subscribe([this](Types t, const std::string&) { garage.push_back(t); });
    }
    void TearDown() override {
        garageSub.Reset();
        TutorialRaceServiceTest::TearDown();
    }
    // Shows the dialog and allows three frames for it to appear. Those frames already count
    // towards the lesson's own timings. Null means that it is not visible.
    template <class Lesson>
    Lesson* OpenLesson(const std::string& name) {
        manager->DoShowPopup(name);
        Frames(3);
        return Shown<Lesson>();
    }
    // The tap, then the frames of `seconds`.
    template <class Lesson>
    void Tap(Lesson* lesson, double seconds) {
        lesson->OnClickToNext();
        Seconds(seconds);
    }
    std::vector<Types> garage;
    Subscription garageSub;
};

// The texts a reward cell shows for an item, from a cell of the same template.
std::pair<std::string, std::string> CellTexts(const RewardPopup::RewardItem& item) {
    // The expected texts come from the cell's own formatting, so the test need not repeat how a
    // car or gold amount is written. The strings are copied out before the cell goes back to its
    // pool.
    GameObject* go = Pools::Spawn("CommonUI", RewardListItem::ItemName);
    auto* cell = go->GetComponent<RewardListItem>();
    cell->UpdateData(item, false);
    std::pair<std::string, std::string> texts{cell->_textName ? cell->_textName->text : "",
                                              cell->_textAmount ? cell->_textAmount->text : ""};
    Pools::Despawn(go);
    return texts;
}

TEST_F(LegacyLessonTest, UpgradeLessonShowsTheTwoRewardsRefreshesTheGarageAndOpensTheUpgrade) {
    auto* p = OpenLesson<TutorialUpgradePopup>("TutorialUpgradePopup");
    ASSERT_TRUE(p);
    Seconds(0.6);
    ASSERT_TRUE(p->_goMessageTab->activeSelf());
    Tap(p, 0.05);
    // Three frames after the tap nothing has reached the garage yet; the refresh comes within the
    // following second.
    EXPECT_TRUE(garage.empty());
    Seconds(1.0);
    ASSERT_EQ(p->_spawnedItem.size(), 2u);
    RewardPopup::RewardItem car, gold;
    car.rewardItemType = data_ItemType::Type::Car;
    car.amount = 10;
    car.carId = "car_001";
    gold.rewardItemType = data_ItemType::Type::Gold;
    gold.amount = 2000;
    int k = 0;
    for (const auto& item : {car, gold}) {
        // The index moves on in this line, so the parent check below sees k already raised: the
        // car is cell 0 with k at 1 and belongs under _parentItem1, the gold is cell 1 with k at 2
        // and belongs under _parentItem2.
        GameObject* cell = p->_spawnedItem[k++].Get();
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->transform().parent()->gameObject(), (k == 1 ? p->_parentItem1 : p->_parentItem2).Get());
        auto* view = cell->GetComponent<RewardListItem>();
        EXPECT_EQ(std::make_pair(view->_textName->text, view->_textAmount->text), CellTexts(item));
    }
    EXPECT_EQ(garage, std::vector<Types>{Types::GarageCarListRefresh});
    Tap(p, 1.2); // the cells go back, the third message and the indicator
    EXPECT_TRUE(p->_spawnedItem.empty());
    EXPECT_EQ(p->_state, static_cast<int>(TutorialUpgradePopup::TutorialState::GoUpgrade));
    // Called without Tap so that no frame passes: the garage event must be raised within the call
    // itself, while the dialog closes some frames later.
    p->OnClickToNext();
    EXPECT_EQ(garage, (std::vector<Types>{Types::GarageCarListRefresh, Types::GarageOpenUpgrade}));
    EXPECT_TRUE(IsOpen("TutorialUpgradePopup"));
    Seconds(0.15);
    EXPECT_FALSE(IsOpen("TutorialUpgradePopup"));
}

TEST_F(LegacyLessonTest, FirstRacingSendsItsAttributionAndStartsTheRaceOnTheNextFrame) {
    service.Admin().SetCurrency(PF_PlayerData::PlayerId, "TK", 1);
    // The ticket is set both on the service and in the local copy, so the two agree when the race
    // start spends it.
    PF_PlayerData::VirtualCurrency = {{"TK", 1}};
    auto* p = OpenLesson<TutorialFirstRacingPopup>("TutorialFirstRacingPopup");
    ASSERT_TRUE(p);
    p->OnClickToNext(); // not yet in GoRace: nothing
    Seconds(1.0);
    EXPECT_TRUE(IsOpen("TutorialFirstRacingPopup"));
    Seconds(1.0);
    EXPECT_EQ(p->_state, static_cast<int>(TutorialFirstRacingPopup::TutorialState::GoRace));
    // The recorder is shared, so the test compares with the count before the tap instead of
    // expecting an empty list.
    const size_t tokens = AttributionRecorder::Shared().Tokens().size();
    p->OnClickToNext();
    ASSERT_EQ(AttributionRecorder::Shared().Tokens().size(), tokens + 1);
    EXPECT_EQ(AttributionRecorder::Shared().Tokens().back(), "r8jdkc");
    // The tap itself must not start the race yet; the spend appears once frames have run.
    EXPECT_FALSE(Sent("SubtractUserVirtualCurrency"));
    Frames(2);
    EXPECT_TRUE(Sent("SubtractUserVirtualCurrency")); // the race button's own ticket spend
    EXPECT_FALSE(IsOpen("TutorialFirstRacingPopup"));
    // Lets the spend finish before the fixture is torn down.
    ASSERT_TRUE(Settle());
}

TEST_F(LegacyLessonTest, OptionLessonIsPaidOnceByTheServiceAndALostCallShowsTheSorryToast) {
    EXPECT_EQ(ServiceBalance("LT"), 0);
    auto* p = OpenLesson<TutorialOptionPopup>("TutorialOptionPopup");
    ASSERT_TRUE(p);
    // The fly-in here depends on the grant's answer, so the service is settled first and the
    // frames follow.
    ASSERT_TRUE(Settle());
    Seconds(0.2);
    EXPECT_EQ(ServiceBalance("LT"), 5);
    EXPECT_EQ(flyIns->ticketLootbox, std::vector<int>{5});
    EXPECT_EQ(p->_textMessage->text, Localization::Translate("Tutorial/str_OptionInfo01"));
    EXPECT_FALSE(IsOpen(ToastPopup::DialogName));
    // Through its pages to the help dialog.
    Tap(p, 1.0);
    Tap(p, 1.0);
    EXPECT_EQ(p->_state, static_cast<int>(TutorialOptionPopup::TutorialState::GoPlay));
    p->OnClickToNext();
    Frames(3);
    EXPECT_TRUE(IsOpen("FAQPopup"));
    EXPECT_FALSE(IsOpen("TutorialOptionPopup"));
    // Clears the help dialog so that the next lesson opens on an empty stack.
    manager->CloseAllPopUp();
    Frames(3);

    // Paid once: the service refuses the second grant, a script error that calls nothing
    // back (no fly-in, no toast); a call that never arrives shows the sorry toast.
    ASSERT_TRUE(OpenLesson<TutorialOptionPopup>("TutorialOptionPopup"));
    ASSERT_TRUE(Settle());
    Seconds(1.0);
    // The list is not cleared between the openings, so a size of one means that the first
    // payment's fly-in is still the sole one.
    EXPECT_EQ(flyIns->ticketLootbox.size(), 1u);
    EXPECT_FALSE(IsOpen(ToastPopup::DialogName));
    manager->CloseAllPopUp();
    Frames(3);
    Fake().TimeOut("ExecuteCloudScript");
    ASSERT_TRUE(OpenLesson<TutorialOptionPopup>("TutorialOptionPopup"));
    // Allows up to 2400 frames, 40 seconds of fake time, for the lost call to be given up and
    // reported.
    ASSERT_TRUE(Pump([&] { return IsOpen(ToastPopup::DialogName); }, 60 * 40));
    Frames(3);
    auto* sorry = Shown<ToastPopup>();
    ASSERT_TRUE(sorry);
    EXPECT_EQ(sorry->_textTitle->text, Localization::Translate("Notice/str_Sorry"));
    EXPECT_EQ(sorry->_textMsg->text, Localization::Translate("Notice/str_NetworkOrServerFail"));
    EXPECT_EQ(flyIns->ticketLootbox.size(), 1u);
    EXPECT_EQ(ServiceBalance("LT"), 5);
}

TEST_F(LegacyLessonTest, RallyScheduleFliesInAfterTwoAndAHalfSecondsWhateverTheGrantAnswered) {
    for (int round = 0; round < 2; ++round) { // the second grant is refused
        SCOPED_TRACE(round);
        // Cleared each round, or the second wait would end at once on the first round's entry.
        flyIns->ticketLootbox.clear();
        auto* p = OpenLesson<TutorialRallySchedulePopup>("TutorialRallySchedulePopup");
        ASSERT_TRUE(p);
        int frames = 3; // those of the open
        // Pump tests the condition once before its first frame and again after each, so the
        // counter ends one above the frames run. A fly-in 149 frames after the open gives 3 + 150
        // = 153, or 2.55 seconds, the middle of the accepted range of about 150 to 156.
        ASSERT_TRUE(Pump([&] { ++frames; return !flyIns->ticketLootbox.empty(); }, 60 * 5));
        EXPECT_NEAR(frames / 60.0, 2.5 + 3.0 / 60, 3.0 / 60); // from the show, two frames after the open
        EXPECT_EQ(flyIns->ticketLootbox, std::vector<int>{5});
        EXPECT_EQ(p->_textMessage->text, Localization::Translate("Tutorial/str_RallyScheduleInform01"));
        // The grant's answer is awaited only now, after the fly-in has been timed, because the
        // animation must not depend on it.
        ASSERT_TRUE(Settle());
        Seconds(1.5);
        Tap(p, 0.05);
        EXPECT_FALSE(IsOpen("TutorialRallySchedulePopup"));
        EXPECT_FALSE(IsOpen(ToastPopup::DialogName));
    }
    // Both rounds showed a fly-in of 5, but the service paid once.
    EXPECT_EQ(ServiceBalance("LT"), 5);
}

TEST_F(LegacyLessonTest, RivalInfoOpensThePlayerCardOfTheRival) {
    // The rival stands one place ahead of the player, and its id differs from the player's, so the
    // recorded id tells whose entry the card received.
    PF_GameData::totalLeaderboard = {Entry(PF_PlayerData::PlayerId, "Me", 20), Entry("rival-7", "Rival#KR", 19, 1200)};
    PF_GameData::SetCompetitorInfo("rival-7");
    auto* p = OpenLesson<TutorialRivalInfoPopup>("TutorialRivalInfoPopup");
    ASSERT_TRUE(p);
    Seconds(3.6);
    Tap(p, 2.1); // the second message, the indicator off, the tab
    EXPECT_EQ(p->_state, static_cast<int>(TutorialRivalInfoPopup::TutorialState::GoOut));
    // This one tap both opens the card and closes the lesson, which the checks below confirm
    // together.
    p->OnClickToNext();
    Frames(3);
    EXPECT_TRUE(IsOpen("PlayerInfoPopup"));
    EXPECT_EQ(PlayerCardStandIn::shownFor, std::vector<std::string>{"rival-7"});
    EXPECT_FALSE(IsOpen("TutorialRivalInfoPopup"));
}

} // namespace
