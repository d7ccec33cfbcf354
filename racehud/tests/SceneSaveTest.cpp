// A whole race scene against the local backend on loopback: LoadTrack, the
// countdown, two laps against the rival replay, the result dialog and the save
// of the recording and the statistics.
#include <filesystem>
#include <random>

#include "LoopbackSavePath.h"
#include "RaceFlowRig.h"
#include "platform/backend/tests/BackendFixture.h"
#include "platform/fs/Folders.h"
#include "platform/reset/ProcessReset.h"
#include "racehud/RaceHudTemplates.h"

using namespace racetest;

class RaceSceneSaveTest : public BackendFixture {
protected:
    void SetUp() override {
        drift::ProcessReset::Run();
        BackendFixture::SetUp();
        drift::Folders::SetPersistentDataPath(dir);
    }
    void TearDown() override {
        drift::ProcessReset::Run();
        BackendFixture::TearDown();
    }
    drift::FakeClock clock;
};

TEST_F(RaceSceneSaveTest, ARaceToTheGoalSavesItsRecordingAndPostsItsStatistics) {
    auto& me = SignedIn("scene-player");
    auto path = std::make_shared<LoopbackSavePath>(me);
    RaceSavePath::SetCurrent(path);
    RaceHudTemplates::Register();
    RaceFlowRig::SeedData();
    PF_PlayerData::PlayerId = PF_PlayerData::AccountInfo.PlayFabId = me.Session().playFabId;
    PF_GameData::totalLeaderboard[0].PlayFabId = PF_PlayerData::PlayerId;   // the own league entry
    RaceFlowRig rig;
    rig.BuildScene();
    rig.Frame(clock, 3); // LoadTrack and its load routine
    GamePlayController::RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes::EnterTrack);
    ASSERT_TRUE(rig.FrameUntil(clock, [&] { return rig.ResultDialog() != nullptr; }, 60 * 200));
    ASSERT_TRUE(Pump([&] { return path->posts == 1 && me.PendingCalls() == 0; }));
    EXPECT_EQ(PF_GamePlay::RaceResult, UB_RACE_RESULT::Win_MySelf); // the first run on the track
    auto mine = PF_GamePlay::RecordingDataMine(1);
    ASSERT_TRUE(mine);

    drift::GetUserDataRequest read;
    read.Keys = std::vector<std::string>{"RP_ScKVD_011"};
    auto got = Run(me, &drift::BackendClient::GetUserData, read);
    ASSERT_EQ(got.Ok().Data.count("RP_ScKVD_011"), 1u);
    auto stored = RecordingParser::Parse(got.Ok().Data.find("RP_ScKVD_011")->second.Value.value_or(""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->record, mine->record);
    EXPECT_EQ(stored->frames.size(), mine->frames.size());
    auto stats = Run(me, &drift::BackendClient::GetPlayerStatistics, drift::GetPlayerStatisticsRequest{});
    std::map<std::string, int> values;
    for (const auto& s : stats.Ok().Statistics) values[s.StatisticName.value_or("")] = s.Value;
    EXPECT_EQ(values["LB_ScKVD_011"], mine->record);
    EXPECT_EQ(values["league_point_01"], PF_GamePlay::RaceResult_LP_Point);
    EXPECT_LT(PF_GamePlay::RaceResult_LP_Point, 0); // lost to the faster replay
}
