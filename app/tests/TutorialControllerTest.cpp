// The story tutorial's controller against the real service on loopback: lobby and screen
// entries route by main step, completions advance it once, the controller is made once.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "OverlayFixture.h"
#include "ProgressFixture.h"
#include "app/controller/GameController.h"
#include "app/overlay/GameplayChannels.h"
#include "app/player/OfflineController.h"
#include "backend/player/PF_PlayerData.h"
#include "backend/player/TutorialControllerEx.h"
#include "platform/l10n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "platform/standins/AttributionRecorder.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;
using Sub = TutorialControllerEx::TutorialSubType;

namespace {

// Records what the gameplay channels carry, in order, as pairs of channel name and event number.
// Tests raise events on the tutorial channel and compare the controller's replies on the other
// channels.
class TutorialControllerTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        AttributionRecorder::Shared().Reset();
        Listen<LobbyChannel>("lobby");
        Listen<RaceLobbyChannel>("raceLobby");
        Listen<GarageChannel>("garage");
        Listen<LootBoxChannel>("lootBox");
        Listen<TutorialChannel>("tutorial");
        GameController::Instance()->CreateTutorialController();
        // Creating the controller raises EnterTutorial, which the listeners above have already
        // heard. Clearing afterwards lets each test start from an empty record.
        heard.clear();
    }
    void TearDown() override {
        // The handlers write to this fixture through a captured pointer, so they are dropped
        // before the rest of it is torn down.
        subscriptions.clear();
        ProgressTest::TearDown();
    }
    template <class Channel>
    void Listen(const std::string& name) {
        // The name is captured by value because the handler outlives this call. The event's text
        // is not recorded.
        subscriptions.push_back(Channel::OnGameplayEvent.Subscribe(
            [this, name](Types type, const std::string&) { heard.push_back({name, static_cast<int>(type)}); }));
    }
    // What the listeners heard besides the tutorial channel's own event.
    std::vector<std::pair<std::string, int>> Requests() const {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& h : heard)
            if (h.first != "tutorial") out.push_back(h);
        return out;
    }
    void Complete(const std::string& text) {
        // The save a completion starts needs time to reach the fake service, so tests can look at
        // Sent only after Settle.
        TutorialChannel::RaiseGameplayEvent(Types::TutorialComplete, text);
        Settle();
    }

    std::vector<Subscription> subscriptions;
    std::vector<std::pair<std::string, int>> heard;
};

using Heard = std::vector<std::pair<std::string, int>>;

TEST_F(TutorialControllerTest, LobbyEntrySetsTheSubStepThenRaisesTheLobbyRequestThenTheAttribution) {
    // Each row gives the main step on entry, the sub-step it must set, the requests other channels
    // must hear and the attribution tokens sent. Step 5, for example, sets 19 and raises event 51
    // on the lobby channel without a token. Steps 0, 9, 16 and 1000 must do nothing.
    const struct {
        int step;
        int sub; // -1: unchanged
        Heard requests;
        std::vector<std::string> tokens;
    } cases[] = {
        {1, 1, {{"lobby", 50}}, {"tz4hxa"}},
        {2, 9, {{"lobby", 50}}, {}},
        {3, 13, {{"lobby", 50}}, {}},
        {4, 16, {{"lobby", 50}}, {}},
        {5, 19, {{"lobby", 51}}, {}},
        {6, 21, {{"lobby", 54}}, {}},
        {7, 27, {{"lobby", 50}}, {"m3vqyd"}},
        {8, 31, {{"lobby", 55}}, {}},
        {0, -1, {}, {}},
        {9, -1, {}, {}},
        {16, -1, {}, {}},
        {1000, -1, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        heard.clear();
        AttributionRecorder::Shared().Reset();
        PF_PlayerData::PlayerData.tutorial = c.step;
        // 99 is not a sub-step any row expects, so it shows whether the entry wrote one: rows with
        // -1 must still read 99.
        PF_PlayerData::PlayerData.tutorialSub(99);
        std::vector<std::string> tokensAtRequest;
        // Copies the tokens sent so far at the moment the lobby request is raised. For step 1 the
        // copy must be empty although "tz4hxa" is there afterwards, which proves the order. The
        // probe is declared after the list it fills, so it goes away first at the end of each
        // pass.
        auto probe = LobbyChannel::OnGameplayEvent.Subscribe(
            [&](Types, const std::string&) { tokensAtRequest = AttributionRecorder::Shared().Tokens(); });
        TutorialChannel::RaiseGameplayEvent(Types::EnterLobby);
        EXPECT_EQ(PF_PlayerData::PlayerData.tutorialSub(), c.sub == -1 ? 99 : c.sub);
        EXPECT_EQ(Requests(), c.requests);
        EXPECT_EQ(AttributionRecorder::Shared().Tokens(), c.tokens);
        EXPECT_TRUE(tokensAtRequest.empty()) << "the attribution goes out after the request";
    }
    // Gives a wrongly started save time to arrive, so that the empty list below means something.
    Settle();
    EXPECT_TRUE(Sent("UpdateUserData").empty()) << "the sub-step waits for the next save";
    EXPECT_FALSE(Preferences::HasKey("TutorialSub"));
}

TEST_F(TutorialControllerTest, ScreenEntriesGetTheirGuidedActionOnlyInTheirSteps) {
    for (int step : {1, 2, 3, 4, 5, 6, 7, 8, 1000}) {
        SCOPED_TRACE(step);
        PF_PlayerData::PlayerData.tutorial = step;
        heard.clear();
        TutorialChannel::RaiseGameplayEvent(Types::EnterRaceLobby);
        TutorialChannel::RaiseGameplayEvent(Types::EnterGarage);
        TutorialChannel::RaiseGameplayEvent(Types::EnterLootBox);
        TutorialChannel::RaiseGameplayEvent(Types::EnterTutorial);
        // The race lobby replies in steps 1 to 4 and 7, the garage only in 6 and the loot box only
        // in 5. Steps 8 and 1000 get nothing, and EnterTutorial gets no reply in any of these
        // steps.
        Heard expected;
        if (step <= 4 || step == 7) expected.push_back({"raceLobby", 58});
        if (step == 6) expected.push_back({"garage", 66});
        if (step == 5) expected.push_back({"lootBox", 63});
        EXPECT_EQ(Requests(), expected);
    }
}

TEST_F(TutorialControllerTest, ACompletionOfTheCurrentStepAdvancesItOnceAndSavesWhenSignedIn) {
    PF_PlayerData::PlayerData.tutorial = 3;
    Complete("3");
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorial, 4);
    EXPECT_EQ(Preferences::GetInt("TutorialMain"), 4);
    // The new step goes to three places: the player record, the TutorialMain preference and a
    // single request carrying the player data.
    const auto saves = Sent("UpdateUserData");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(saves[0]["Data"].contains("PlayerData"));
    Complete("3");
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorial, 4) << "a repeated completion is stale";
    EXPECT_EQ(Sent("UpdateUserData").size(), 1u);
    EXPECT_FALSE(Preferences::HasKey("TutorialSub"));
}

TEST_F(TutorialControllerTest, IgnoredCompletionsChangeNothing) {
    // Covers empty, zero, non-numeric and negative text, and steps ahead of or behind the current
    // 3. "3x" shows that the whole text must be a number: reading only its leading digit would
    // complete step 3.
    for (const char* text : {"", "0", "x", "3x", "-3", "4", "2"}) {
        SCOPED_TRACE(text);
        PF_PlayerData::PlayerData.tutorial = 3;
        Complete(text);
        EXPECT_EQ(PF_PlayerData::PlayerData.tutorial, 3);
    }
    EXPECT_TRUE(Sent("UpdateUserData").empty());
    EXPECT_FALSE(Preferences::HasKey("TutorialMain"));
}

TEST_F(TutorialControllerTest, AGuestAdvancesInMemoryAndPreferencesAndSendsNothing) {
    // The flag is static and would carry over to later tests, so it is switched back at the end. A
    // guest's step still advances and is kept in preferences; only the request to the service is
    // left out.
    PF_PlayerData::isOffLineMode = true;
    PF_PlayerData::PlayerData.tutorial = 3;
    Complete("3");
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorial, 4);
    EXPECT_EQ(Preferences::GetInt("TutorialMain"), 4);
    EXPECT_TRUE(Sent("UpdateUserData").empty());
    PF_PlayerData::isOffLineMode = false;
}

TEST_F(TutorialControllerTest, TheLicenceCompletionMakesSixteenAndACorruptRecordOnlyShowsTheNotice) {
    PF_PlayerData::PlayerData.tutorial = 8;
    // 15 is accepted here although the current step is 8, an exception to the rule that only the
    // current step can be completed. The result is the completed number plus one, 16, not 9.
    Complete("15");
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorial, 16);
    EXPECT_EQ(Sent("UpdateUserData").size(), 1u);

    // Drops the save recorded above, so the empty check below covers only the second completion.
    fake->Clear();
    // A main step of 0 is the corrupt record: the same text "15" now changes and sends nothing,
    // and opens the notice with 0 as its number.
    PF_PlayerData::PlayerData.tutorial = 0;
    Complete("15");
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorial, 0);
    EXPECT_TRUE(Sent("UpdateUserData").empty());
    EXPECT_EQ(OpenNotice(), Localization::TranslateFormat("Notice/str_NetworkFail", 0));
}

TEST_F(TutorialControllerTest, AFailedSaveStillAdvancesTheStep) {
    // The service answers the save with 503. The step must not depend on that answer: memory and
    // preferences both keep 4, with no return to 3.
    fake->Fail("UpdateUserData", BackendErrorCode::ServiceUnavailable, "down", 503);
    PF_PlayerData::PlayerData.tutorial = 3;
    Complete("3");
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorial, 4);
    EXPECT_EQ(Preferences::GetInt("TutorialMain"), 4);
    EXPECT_EQ(Sent("UpdateUserData").size(), 1u) << "no retry";
}

TEST_F(TutorialControllerTest, TheControllerIsMadeOnceAndRoutesOncePerEntry) {
    // The listeners from SetUp have to go before new ones are added; otherwise a single lobby
    // request would be recorded twice and look like a second controller.
    subscriptions.clear();
    heard.clear();
    Listen<LobbyChannel>("lobby");
    Listen<TutorialChannel>("tutorial");
    GameController::Instance()->CreateTutorialController(); // made in SetUp already
    EXPECT_TRUE(heard.empty()) << "no second EnterTutorial";
    PF_PlayerData::PlayerData.tutorial = 2;
    TutorialChannel::RaiseGameplayEvent(Types::EnterLobby);
    // A second controller would answer the same entry too, leaving two lobby requests here.
    EXPECT_EQ(Requests(), (Heard{{"lobby", 50}}));

    // A reload through the title keeps the one controller: the next lobby entry makes none and
    // routes once.
    auto flow = std::make_shared<SceneFlowRecorder>();
    // The recorder takes the scene request, so the test can check which scene the reload asks for.
    // It is taken out again before the next lobby entry.
    SceneFlow::SetCurrent(flow);
    GameController::Instance()->DoReloading();
    EXPECT_EQ(flow->calls, std::vector<std::string>{"RequestSceneChange(ScLogin, 0)"});
    SceneFlow::SetCurrent(nullptr);
    heard.clear();
    GameController::Instance()->CreateTutorialController();
    TutorialChannel::RaiseGameplayEvent(Types::EnterLobby);
    EXPECT_EQ(Requests(), (Heard{{"lobby", 50}}));
    EXPECT_EQ(heard.size(), 2u) << "EnterLobby heard once on the tutorial channel, no EnterTutorial";
}

TEST(TutorialStepNames, TheSubStepNamesAreTheLessonKeysBothWays) {
    // The names are lookup keys and must stay letter for letter as they are, "Controll" included:
    // the spelling "Control" is looked up below and finds nothing.
    const std::tuple<Sub, const char*> names[] = {
        {Sub::None, "None"},
        {Sub::RaceLobby_1_1_WaitStart, "RaceLobby_1_1_WaitStart"},
        {Sub::RaceLobby_1_1_Controll, "RaceLobby_1_1_Controll"},
        {Sub::RaceLobby_1_3_FirstRacing_Waiting, "RaceLobby_1_3_FirstRacing_Waiting"},
        {Sub::RaceLobby_1_4_1_RivalRacing1, "RaceLobby_1_4_1_RivalRacing1"},
        {Sub::RaceLobby_1_4_3_Garage1_Improve_Info, "RaceLobby_1_4_3_Garage1_Improve_Info"},
        {Sub::RaceLobby_1_5_WaitFor_Race, "RaceLobby_1_5_WaitFor_Race"},
        {Sub::Create_Driver1, "Create_Driver1"},
    };
    for (const auto& [value, name] : names) {
        EXPECT_EQ(TutorialControllerEx::SubTypeName(value), name);
        EXPECT_EQ(TutorialControllerEx::SubTypeValue(name), static_cast<int>(value));
    }
    // An empty name maps to -1 and a shared name could lead back to only one value, so this round
    // trip proves that 0 to 31 each have a name of their own. Just outside that range, 32 and -1
    // give an empty name.
    for (int v = 0; v <= 31; ++v) EXPECT_EQ(TutorialControllerEx::SubTypeValue(TutorialControllerEx::SubTypeName(v)), v);
    EXPECT_EQ(TutorialControllerEx::SubTypeName(32), "");
    EXPECT_EQ(TutorialControllerEx::SubTypeName(-1), "");
    EXPECT_EQ(TutorialControllerEx::SubTypeValue("RaceLobby_1_1_Control"), -1);
    EXPECT_EQ(TutorialControllerEx::SubTypeValue(""), -1);
}

} // namespace
