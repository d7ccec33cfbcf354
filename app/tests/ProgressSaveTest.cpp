// The progress saves against the real service: the race save with its recording limit, the
// validated saves, the statistics, and the reservation.
#include "ProgressFixture.h"
#include "SceneRecorder.h"

#include "app/controller/GameController.h"
#include "app/player/QV_PlayerData_Controller.h"
#include "app/overlay/SceneFlow.h"
#include "app/store/PF_CloudScript.h"
#include "platform/l10n/Localization.h"
#include "platform/core/Time.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;

namespace {

// Adds two instruments to the signed-in player: a recorder installed as the current scene flow,
// and a fake real-time clock that moves when a test advances it. The clock sits in an optional so
// that it can start after the sign-in has finished and end before the base tear-down begins.
class ProgressSaveTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        realTime.emplace();  // real time under the test's hand from here on
        scenes = std::make_shared<SceneRecorder>();
        SceneFlow::SetCurrent(scenes);
    }

    // A race recording whose JSON text is exactly `length` characters.
    static XJ_RacingResultData RaceOfLength(std::size_t length) {
        // The record is measured first, then its name is filled up to the wanted length. An 'n'
        // needs no escape in JSON, so it adds exactly one character: a base of 200 and a length of
        // 1000 give a name of 800. A length below the base would wrap round, because both are
        // unsigned.
        XJ_RacingResultData race;
        race.replayKey = "rp_011";
        race.myRecordindData->record = 654321;
        const std::size_t base = DumpJson(ToJson(*race.myRecordindData)).size();
        race.myRecordindData->displayName = std::string(length - base, 'n');
        return race;
    }

    // The player's own user data as the service holds it.
    std::map<std::string, std::string> Stored() {
        // Reads back from the service through the callback, not from the fields the game keeps in
        // memory, so a test can tell a stored value from a merely local one. A record without a
        // value becomes empty text.
        std::map<std::string, std::string> out;
        bool done = false;
        PF_PlayerData::GetOtherData(PF_PlayerData::PlayerId, {"PlayerData", "rp_011"}, [&](const GetUserDataResult& r) {
            for (const auto& [key, record] : r.Data) out[key] = record.Value.value_or("");
            done = true;
        });
        EXPECT_TRUE(Pump([&] { return done; }));
        return out;
    }

    // Closes the open message box with its accept button.
    void Accept() {
        // A failed ASSERT in this helper returns from the helper alone; the calling test carries
        // on.
        GameObject* go = manager->GetDialog(ToastPopup::DialogName);
        ASSERT_NE(go, nullptr);
        ToastPopup* box = go->GetComponent<ToastPopup>();
        ASSERT_NE(box, nullptr);
        box->OnClickAccept();
        Engine::StepFrames(5);
    }

    void TearDown() override {
        // Ends the fake clock first, in the reverse order of the set-up.
        realTime.reset();
        ProgressTest::TearDown();
    }

    std::shared_ptr<SceneRecorder> scenes;
    std::optional<FakeClock> realTime;
};

TEST_F(ProgressSaveTest, ARaceSaveIsOneWriteOfRecordAndRecordingThenOneStatisticsWrite) {
    // The stored count of 8 expected below is this 7 plus the race being saved.
    PF_PlayerData::RaceCount = 7;
    PF_GamePlay::RaceResult_LP_Point = -12;
    QV_PlayerData_Controller::UpdatePlayerDataRecord(RaceOfLength(PF_PlayerData::kMaxReplayLength),
                                                     [](const UpdateUserDataResult&) {
                                                         // Sent from the save's completion, so the statistics
                                                         // go out after the record write has been answered.
                                                         PF_PlayerData::UpdateUserStatistics(
                                                             {{"league_point_01", -12}, {"track_011", 654321}});
                                                     });
    Settle();
    auto writes = Sent("UpdateUserData");
    // Record and recording travel as two keys of a single request. The recording is exactly at the
    // limit, so the limit itself still passes; the next test goes one character over.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]["Data"].size(), 2u);
    EXPECT_EQ(writes[0]["Data"]["rp_011"].get<std::string>().size(), PF_PlayerData::kMaxReplayLength);
    ASSERT_EQ(Sent("UpdatePlayerStatistics").size(), 1u);
    EXPECT_EQ(PF_PlayerData::statistics["league_point_01"], -12);
    EXPECT_EQ(PF_PlayerData::statistics["track_011"], 654321);
    auto stored = Stored();
    EXPECT_EQ(stored["rp_011"].size(), PF_PlayerData::kMaxReplayLength);
    EXPECT_EQ(FromJsonText<QV_PlayerData>(stored["PlayerData"])->raceCount, 8) << "the race is counted";
    EXPECT_FALSE(PF_GamePlay::reservePacket.playData || PF_GamePlay::reservePacket.showBusy);
    // Two requests went out, yet busy was raised once and lowered once.
    EXPECT_EQ(OverlayCount(Events::EnterNetworkBusy), 1);
    EXPECT_EQ(OverlayCount(Events::LeaveNetworkBusy), 1);
}

TEST_F(ProgressSaveTest, ATooLongRecordingWritesNothingKeepsTheReservationAndReturnsToTheLobby) {
    QV_PlayerData_Controller::UpdatePlayerDataRecord(RaceOfLength(PF_PlayerData::kMaxReplayLength + 1));
    Settle();
    EXPECT_TRUE(Sent("UpdateUserData").empty());
    EXPECT_EQ(OpenNotice(), Localization::TranslateFormat("Notice/str_NetworkFail", 10000));
    EXPECT_TRUE(PF_GamePlay::reservePacket.playData && PF_GamePlay::reservePacket.showBusy);
    Accept();
    EXPECT_EQ(scenes->requests, (std::vector<std::string>{"ScMainLobby"}));

    // The kept reservation: the next plain busy save still shows busy and still writes the record.
    bool saved = false;
    // This save passes no recording; it picks up the two flags the refused save left standing. The
    // busy count below runs from the start of the test, so both saves together raised it once.
    PF_CloudScript::UpdatePlayerData([&](bool ok) { saved = ok; });
    Settle();
    EXPECT_TRUE(saved);
    EXPECT_EQ(OverlayCount(Events::EnterNetworkBusy), 1);
    EXPECT_EQ(Sent("UpdateUserData").size(), 1u);
    EXPECT_FALSE(PF_GamePlay::reservePacket.playData);
}

TEST_F(ProgressSaveTest, AClearedRecordIsNeverWrittenAndTheGameReloadsAfterTheNotice) {
    // A tutorial value of 0 makes the record count as cleared. The race type and the pause are set
    // so that their reset by the reload can be seen.
    PF_PlayerData::PlayerData.tutorial = 0;
    PF_GamePlay::RaceType = UB_RACE_TYPE::Tournament;
    GameController::Instance()->OnPause(true);
    QV_PlayerData_Controller::UpdatePlayerDataLevel(3);
    Settle();
    EXPECT_TRUE(Sent("UpdateUserData").empty());
    EXPECT_EQ(OpenNotice(), Localization::TranslateFormat("Notice/str_NetworkFail", 0));
    Accept();
    EXPECT_TRUE(scenes->requests.empty()) << "0.1 s of real time first";
    // Stepping frames does not move the fake clock, so the 0.1 s wait can end only after this
    // advance.
    realTime->Advance(0.2);
    Engine::StepFrames(3);
    EXPECT_EQ(scenes->requests, (std::vector<std::string>{"ScLogin"}));
    EXPECT_EQ(PF_GamePlay::RaceType, UB_RACE_TYPE::None);
    EXPECT_EQ(PF_PlayerData::PlayerData.oldPosition, 1000);
    EXPECT_FALSE(GameController::Instance()->isPause());
    EXPECT_EQ(Time::timeScale(), 1.0f) << "a reload from the pause screen runs the clock again";
}

TEST_F(ProgressSaveTest, ValidatedSavesSetTheirFieldAndAStatisticsFailureRaisesOnlyItsEvent) {
    QV_PlayerData_Controller::UpdatePlayerDataTutorial(1003);
    Settle();  // two saves in a row are two independent writes of the record as it was
    QV_PlayerData_Controller::UpdatePlayerDataLevel(4);
    Settle();
    // One stored record holds both results: the tutorial argument 1003 is stored as 1004, the
    // level 4 as given. The second write therefore kept what the first had set.
    auto stored = FromJsonText<QV_PlayerData>(Stored()["PlayerData"]);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->tutorial, 1004);
    EXPECT_EQ(stored->lastLevelUp, 4);

    ListenToErrors();
    // The local value starts at 30 and the refused write asks for 45. It must still read 30
    // afterwards, because a statistic changes locally only when the service has accepted it.
    PF_PlayerData::statistics["league_point_01"] = 30;
    fake->Fail("UpdatePlayerStatistics", BackendErrorCode::ServiceUnavailable, "stats down", 503);
    PF_PlayerData::UpdateUserRecord("league_point_01", 45);
    Settle();
    ASSERT_EQ(errorEvents.size(), 1u);
    EXPECT_EQ(errorEvents[0].method, PlayFabAPIMethods::UpdateUserStatistics);
    EXPECT_EQ(errorEvents[0].style, MessageDisplayStyle::error);
    EXPECT_EQ(OpenNotice(), "") << "not the common reporter";
    EXPECT_EQ(PF_PlayerData::statistics["league_point_01"], 30);
}

} // namespace
