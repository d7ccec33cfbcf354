// The outcome of a race: league points, results, experience, grade, missions,
// analytics, the rally and its ghost, and the save through the backend on
// loopback.
#include <algorithm>

#include "FlowFixture.h"
#include "RaceFlowRig.h"
#include "LoopbackSavePath.h"
#include "backend/bridge/PF_Client.h"
#include "platform/backend/tests/BackendFixture.h"
#include "platform/json/JsonRecord.h"
#include "race/flow/RaceResultRules.h"
#include "race/replay/ReplayRecording.h"

using namespace racetest;

// The rules are called directly with plain numbers, so no scene or fixture is needed. With 10 and
// 10 as the last arguments, a win over an equal rival gives 10 and a loss takes 10. Against a
// higher-placed rival a win earns more (12) and a loss costs less (9); against a lower one it is 8
// and 13.
TEST(RaceResultRulesTest, LeaguePointsByRankAndOutcome) {
    struct Case {
        int mine, rival, myLP, rivalLP, points;
    } cases[] = {
        {900, 800, 1000, 1100, 12},  {800, 900, 1000, 1100, -9},  // the rival ranked higher
        {900, 800, 1000, 1000, 10},  {800, 900, 1000, 1000, -10}, // equal
        {900, 800, 1000, 900, 8},    {800, 900, 1000, 900, -13},  // ranked lower
        {850, 850, 1000, 1000, -10},                              // a tie is a loss
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaceResultRules::LeaguePoints(c.mine, c.rival, c.myLP, c.rivalLP, 10, 10), c.points)
            << c.mine << " " << c.rival << " " << c.rivalLP;
    EXPECT_EQ(RaceResultRules::Experience(10, 0.1f, 125), 22); // 12.5 to even
    EXPECT_EQ(RaceResultRules::Experience(10, 0.1f, 135), 24); // 13.5 to even
    // Both limits are exclusive: 40 is under 45 and earns 3, exactly 45 already drops to 2, and
    // exactly 50 drops to 1.
    EXPECT_EQ(RaceResultRules::Grade(40, 45, 50), 3);
    EXPECT_EQ(RaceResultRules::Grade(45, 45, 50), 2);
    EXPECT_EQ(RaceResultRules::Grade(50, 45, 50), 1);
    // The lower bounds belong to the better grade: 199 is still bad, while 200 is good and 350
    // perfect.
    EXPECT_EQ(RaceResultRules::PlayGrade(199), "bad");
    EXPECT_EQ(RaceResultRules::PlayGrade(200), "good");
    EXPECT_EQ(RaceResultRules::PlayGrade(350), "perfect");
}

namespace {

// A controller outside a full scene, with a player car whose counters the test sets.
struct BareRace {
    // Both point to components that live on game objects; this struct doesn't own them.
    GamePlayController* controller = nullptr;
    BezierCar* car = nullptr;

    // Sets up the state that EndRace reads, without driving a race. The data is seeded first
    // because the track is taken from it, and the canvas is marked to survive because the scene is
    // loaded after it is made. The player's record is simply handed in; without a rival the
    // competitor's recording is left unset.
    BareRace(int mine, std::optional<int> rival) {
        RaceFlowRig::SeedData();
        drift::GameObject* canvas = drift::GameObject::CreateUI("Canvas_UI");
        canvas->SetSurviveSceneLoad();
        DialogRegistry::SetupDialogCanvas(*canvas);
        RaceScenes::RegisterTemplates();
        // The scene has the track's name but an empty builder, so the controller and the car below
        // are put in by this struct and not by the scene.
        drift::SceneManager::Register("ScKVD_011", 7, [] {});
        drift::SceneManager::LoadScene("ScKVD_011");
        controller = drift::GameObject::Create("GamePlayController")->AddComponent<GamePlayController>();
        controller->_trackInfo = *DataTable::Instance()->GetTrack(1);
        auto* carGo = drift::GameObject::Create("PlayerCar");
        car = RaceCarAssembly::Build(*carGo, PlayMode::NormalPlayer);
        car->presentationEnabled = false;
        controller->_playerCar = car;
        auto data = std::make_shared<RecordingData>();
        data->carId = "car_001";
        data->record = mine;
        // Filed under key 1, the same key the controller's track was fetched with.
        PF_GamePlay::UpdateRecordingDataMine(1, data);
        if (rival) {
            auto r = std::make_shared<RecordingData>();
            r->record = *rival;
            controller->_recordingDataCompetitor = r;
        }
    }
    // Slot 3 is the drift distance in metres, which the tests follow into experience, the play
    // grade and missions of type 3.
    void SetDrift(int metres) { car->_missionCar->missionData.dataList[3] = metres; }
};

// Returns copies in recorded order and compares the whole name, so a prefix doesn't match.
std::vector<drift::AnalyticsRecorder::Event> Events(const std::string& name) {
    std::vector<drift::AnalyticsRecorder::Event> out;
    for (auto& e : drift::AnalyticsRecorder::Shared().Events())
        if (e.name == name) out.push_back(e);
    return out;
}

} // namespace

// The result and the points are judged apart. A first run of 700000 against 800000 loses 9 points
// but is still a personal result, as there is no earlier best. A run of 800000 that beats 650000
// but not the own 900000 gives None, yet still earns 12 points.
TEST_F(FlowTest, RankedResultCases) {
    struct Case {
        const char* name;
        int mine;
        std::optional<int> rival;
        int prev;
        bool highPosition;
        UB_RACE_RESULT result;
        int points;
    } cases[] = {
        {"first run, lost", 700000, 800000, 0, false, UB_RACE_RESULT::Win_MySelf, -9},
        {"beat a rival better than the best", 800000, 750000, 700000, true, UB_RACE_RESULT::Win_Rival, 12},
        {"won, no best, rival not better", 800000, 650000, 900000, false, UB_RACE_RESULT::None, 12},
        {"personal best, lost", 750000, 800000, 700000, false, UB_RACE_RESULT::Win_MySelf, -9},
        {"no rival recording", 750000, std::nullopt, 700000, false, UB_RACE_RESULT::Win_MySelf, -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Points, experience and events live in process-wide state. Without the reset a second
        // case would add to the first, and the exact 22 experience and single events would fail.
        Reset();
        BareRace race(c.mine, c.rival);
        // A previous record of 0 stands for no record at all.
        PF_PlayerData::statistics["LB_ScKVD_011"] = c.prev;
        race.controller->_isHighPosition = c.highPosition;
        // 125 m gives 10 + 12 = 22 experience and, being under 200, the play grade bad.
        race.SetDrift(125);
        race.controller->EndRace();
        EXPECT_EQ(PF_GamePlay::RaceResult, c.result);
        EXPECT_EQ(PF_GamePlay::RaceResult_LP_Point, c.points);
        // A missing rival recording counts as a loss, so the optional is tested before it is read.
        EXPECT_EQ(race.controller->_racingReport.isWinner, c.rival && c.mine > *c.rival);
        EXPECT_EQ(race.controller->_racingReport.gettingExp, 22);
        EXPECT_EQ(PF_PlayerData::PlayerData.exp, 22);
        // Without an earlier record the old position is expected to be 1000, otherwise the seeded
        // 20.
        EXPECT_EQ(PF_PlayerData::PlayerData.oldPosition, c.prev == 0 ? 1000 : 20);
        EXPECT_EQ(PF_PlayerData::PlayerData.raceWin, c.rival && c.mine > *c.rival ? 1 : 0);
        // Signed out: nothing saved, the dialog opens.
        EXPECT_FALSE(PF_GamePlay::NeedUpdate_LeaderBoard);
        // The space at the end belongs to the event name. Names are compared whole, so a trimmed
        // one would find nothing.
        ASSERT_EQ(Events("game_play_bad ").size(), 1u);
        EXPECT_EQ(Events("game_play_bad ")[0].value, "bad");
        EXPECT_EQ(Events("race_total_exp").size(), 1u);
    }
}

TEST_F(FlowTest, GradeRisesOnlyAndMissionsCount) {
    // 42 seconds is under the track's first limit of 45 set below, which earns grade 3. Its record
    // is below the rival's 800000, so the race is lost.
    BareRace race(KelConstants::GetLeaderBoardValue(42.0f), 800000);
    PF_GameData::TrackInfoList = {UB_TrackInfo{1, "car_001", 45, 50}};
    // Type 3 adds the drift distance, 5 + 360 = 365. Type 10 stays at 0 because the race is lost.
    PF_PlayerData::PlayerData.missionList = {QV_MissionData{3, 5}, QV_MissionData{10, 0}, QV_MissionData{11, 7}};
    race.SetDrift(360);
    race.controller->EndRace();
    EXPECT_EQ(PF_PlayerData::PlayerData.raceGrade, 3);
    EXPECT_EQ(PF_PlayerData::PlayerData.missionList[0].value, 365);
    EXPECT_EQ(PF_PlayerData::PlayerData.missionList[1].value, 0); // lost
    EXPECT_EQ(PF_PlayerData::PlayerData.missionList[2].value, 7); // not a counter
    EXPECT_EQ(Events("game_play_perfect").size(), 1u);
    // A slower race never lowers the grade.
    PF_GamePlay::UpdateRecordingDataMine(1, std::make_shared<RecordingData>());
    // Called directly, so the grade is tried again without a second EndRace adding experience and
    // mission progress.
    race.controller->UpdateRaceGrade();
    EXPECT_EQ(PF_PlayerData::PlayerData.raceGrade, 3);
}

// _inRacing is set beforehand so that it can serve as a sign: still true afterwards means EndRace
// returned before it ended anything.
TEST_F(FlowTest, RefusedLoginGuardAtTheGoalDoesNothing) {
    BareRace race(800000, 700000);
    race.controller->_inRacing = true;
    PF_PlayerData::loginTrackerState = PF_PlayerData::LoginTrackerState::MultiLogin;
    race.controller->EndRace();
    EXPECT_TRUE(race.controller->_inRacing);
    EXPECT_EQ(PF_PlayerData::PlayerData.exp, 0);
}

TEST_F(FlowTest, RallyChangesNoPointsAndKeepsOnlyABetterGhost) {
    BareRace race(800000, 750000);
    PF_GamePlay::RaceType = UB_RACE_TYPE::Rally;
    // The rally takes its outcome from here; the test sets it by hand before the goal.
    PF_GamePlay::isWin = true;
    PF_PlayerData::PlayerData.missionList = {QV_MissionData{3, 5}};
    race.SetDrift(300);
    race.controller->EndRace();
    EXPECT_EQ(PF_GamePlay::RaceResult_LP_Point, 0);
    EXPECT_EQ(PF_PlayerData::PlayerData.raceGrade, 0);
    // Unchanged in spite of 300 m of drift.
    EXPECT_EQ(PF_PlayerData::PlayerData.missionList[0].value, 5);
    // Only the base 10: with the drift bonus of the rules test it would be 10 + 30 = 40.
    EXPECT_EQ(PF_PlayerData::PlayerData.exp, 10);
    EXPECT_EQ(PF_PlayerData::PlayerData.raceWin, 1);
    EXPECT_EQ(PF_PlayerData::RaceCount, 1);
    EXPECT_TRUE(race.controller->_racingReport.isWinner);
    // Leaving keeps the better run as the ghost, in memory and in the ghost file.
    race.controller->UpdateGhostRecordingData();
    auto ghost = PF_GamePlay::RecordingDataRally(1);
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->displayName, "Ghost");
    EXPECT_EQ(race.controller->_recordingDataCompetitor, ghost); // a restart races it
    // Read back from the file, so the check covers what was stored and not just the copy in
    // memory.
    auto stored = ReplayRecordingFile::GetFileRecordingData("P1");
    EXPECT_EQ(stored.version, 3);
    ASSERT_EQ(stored.dicRecording.count("LB_ScKVD_011"), 1u);
    EXPECT_EQ(stored.dicRecording["LB_ScKVD_011"].record, 800000);
    // An equal record replaces nothing.
    auto same = std::make_shared<RecordingData>(*ghost);
    // The copy has the same record, so the changed name is the only way to tell whether it took
    // the ghost's place.
    same->displayName = "same";
    PF_GamePlay::UpdateRecordingDataMine(1, same);
    race.controller->UpdateGhostRecordingData();
    EXPECT_EQ(PF_GamePlay::RecordingDataRally(1)->displayName, "Ghost");
    // The rally restart after a win restarts (StartRace clears isWin).
    race.controller->StartRace();
    EXPECT_FALSE(PF_GamePlay::isWin);
}

// Runs against the loopback backend. The game's process-wide state is reset before each test and
// again after it, ahead of the backend's own teardown, so no test inherits a login, a save path or
// statistics.
class RaceSaveTest : public BackendFixture {
protected:
    void SetUp() override {
        drift::ProcessReset::Run();
        BackendFixture::SetUp();
    }
    void TearDown() override {
        drift::ProcessReset::Run();
        BackendFixture::TearDown();
    }
    // Asks the backend and not the game's local copy, so the tests see what was really posted. A
    // statistic without a name lands under the empty key.
    std::map<std::string, int> Stats(drift::BackendClient& client) {
        std::map<std::string, int> out;
        auto got = Run(client, &drift::BackendClient::GetPlayerStatistics, drift::GetPlayerStatisticsRequest{});
        for (const auto& s : got.Ok().Statistics) out[s.StatisticName.value_or("")] = s.Value;
        return out;
    }
};

// Goes the whole way: log in, finish a race, wait for the save and the posts, then read the result
// back from the backend, the recording through a second account.
TEST_F(RaceSaveTest, APersonalBestIsSavedThenItsStatisticsPosted) {
    // The game's own path: the player-data controller's save through the game's client.
    auto& me = PF_Client::Use(std::make_unique<drift::BackendClient>(settings));
    drift::LoginWithCustomIDRequest login;
    login.CustomId = "race-player";
    // The account doesn't exist yet, so the login has to create it.
    login.CreateAccount = true;
    Run(me, &drift::BackendClient::LoginWithCustomID, login).Ok();
    drift::UpdateUserTitleDisplayNameRequest name;
    name.DisplayName = "Tester#KR";
    Run(me, &drift::BackendClient::UpdateUserTitleDisplayName, name).Ok();
    // A second signed-in player, needed to show that the recording can be read by others.
    auto& other = SignedIn("other-player");
    // Drops any path a test put in, so that the game's own one is in use; the next line makes sure
    // it counts as signed in.
    RaceSavePath::SetCurrent(nullptr);
    ASSERT_TRUE(RaceSavePath::Current().IsSignedIn());
    BareRace race(800000, 700000);
    PF_PlayerData::PlayerData.tutorial = 1000;  // a loaded record
    // The player id, the account info and the league entry must all name the account that is
    // logged in, so each is taken from the session.
    PF_PlayerData::PlayerId = me.Session().playFabId;
    PF_PlayerData::AccountInfo.PlayFabId = PF_PlayerData::PlayerId;
    PF_PlayerData::loginTrackerState = PF_PlayerData::LoginTrackerState::Valid;  // this login is the account's
    PF_GameData::totalLeaderboard[0].PlayFabId = PF_PlayerData::PlayerId;   // the own league entry
    race.controller->EndRace();
    ASSERT_EQ(PF_GamePlay::RaceResult, UB_RACE_RESULT::Win_MySelf);
    EXPECT_TRUE(PF_GamePlay::NeedUpdate_LeaderBoard);
    // Waits for both signs: the new record in the local statistics and no call still pending. The
    // first alone could come while another call is under way.
    ASSERT_TRUE(Pump([&] { return PF_PlayerData::statistics.count("LB_ScKVD_011") && me.PendingCalls() == 0; }));
    // The recording under rpKey, readable by another player.
    drift::GetUserDataRequest read;
    read.PlayFabId = me.Session().playFabId;
    read.Keys = std::vector<std::string>{"RP_ScKVD_011"};
    auto got = Run(other, &drift::BackendClient::GetUserData, read);
    ASSERT_EQ(got.Ok().Data.count("RP_ScKVD_011"), 1u);
    auto rec = RecordingParser::Parse(got.Ok().Data.find("RP_ScKVD_011")->second.Value.value_or(""));
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->record, 800000);
    EXPECT_EQ(rec->displayName, "Tester#KR");
    // The league points and the record under lbKey, posted after the save.
    auto stats = Stats(me);
    // The 12 points are those for beating a higher-placed rival, as in the rules test.
    EXPECT_EQ(stats["league_point_01"], 12);
    EXPECT_EQ(stats["LB_ScKVD_011"], 800000);
    // The recording is user data, not a statistic. count is used because [] would insert the
    // missing key.
    EXPECT_EQ(stats.count("RP_ScKVD_011"), 0u);
    EXPECT_EQ(PF_PlayerData::PreviousRecord("LB_ScKVD_011"), 800000);
}

// First a save that fails: it is tried once and nothing is posted. Then a race without a result,
// which must not even try to save.
TEST_F(RaceSaveTest, AFailedSavePostsNothingAndNoResultSavesNothing) {
    auto& me = SignedIn("race-player");
    auto path = std::make_shared<LoopbackSavePath>(me);
    RaceSavePath::SetCurrent(path);
    {
        BareRace race(800000, 700000);
        path->failNextSave = true;
        race.controller->EndRace();
        // A few more frames, so that a post that wrongly follows the failed save would have time
        // to show.
        drift::Engine::StepFrames(5);
        EXPECT_EQ(path->saves, 1);
        EXPECT_EQ(path->posts, 0);
        EXPECT_TRUE(Stats(me).empty());
    }
    path->failNextSave = false;
    drift::ProcessReset::Run();
    // The path is set again after the process reset. The local pointer keeps the same object
    // alive, so its save counter runs on from the first half.
    RaceSavePath::SetCurrent(path);
    // Won without a best and against a rival no better than it: None, nothing at all.
    BareRace race(800000, 650000);
    // The own best of 900000 is above both this run and the rival's 650000, so neither a personal
    // best nor a better rival was beaten.
    PF_PlayerData::statistics["LB_ScKVD_011"] = 900000;
    race.controller->EndRace();
    EXPECT_EQ(PF_GamePlay::RaceResult, UB_RACE_RESULT::None);
    // Still the one attempt from the first half.
    EXPECT_EQ(path->saves, 1);
    EXPECT_TRUE(Stats(me).empty());
}

// _inRacing serves as the probe: the four foreign codes must leave it set, and CleanUpRace must
// clear it.
TEST_F(FlowTest, TheRaceChannelRoutesItsCodesOnly) {
    BareRace race(800000, 700000);
    race.controller->_inRacing = true;
    for (int code : {0, 27, 36, 71}) GamePlayController::RaiseGameplayEvent(static_cast<PF_GamePlay::GameplayEventTypes>(code));
    EXPECT_TRUE(race.controller->_inRacing);
    GamePlayController::RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes::CleanUpRace);
    EXPECT_FALSE(race.controller->_inRacing);
    GamePlayController::RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes::PausePopup);
    // The pause popup stops game time by setting the time scale to zero.
    EXPECT_EQ(drift::Time::timeScale(), 0.0f);
    // A disabled controller hears nothing.
    race.controller->SetEnabled(false);
    // Set again by hand because the CleanUpRace above cleared it; otherwise the last check could
    // not tell a deaf controller from one that reacted.
    race.controller->_inRacing = true;
    GamePlayController::RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes::CleanUpRace);
    EXPECT_TRUE(race.controller->_inRacing);
}
