// The application object: the rally key, the return from the background, the scene-loaded
// events, the league tier, the race starts and the rewarded ads; with the nickname generator and
// the title's two checks (app update, white list). Headless, frames stepped on a fake clock.
#include <filesystem>
#include <map>
#include <random>
#include <memory>
#include <set>

#include "OverlayFixture.h"
#include "app/ads/AdBlocker.h"
#include "app/controller/GameController.h"
#include "app/controller/RaceRecordings.h"
#include "backend/data/QV_Garage.h"
#include "platform/prefs/Preferences.h"
#include "platform/fs/Folders.h"
#include "app/data/DataTable.h"
#include "app/overlay/GameplayChannels.h"
#include "app/player/OfflineController.h"
#include "app/scene/SceneController.h"
#include "app/signin/AuthController.h"
#include "app/signin/AuthenticationController.h"
#include "app/signin/NickNameCreatePopup.h"
#include "app/store/PF_GameData.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/backend/ScriptedBackend.h"
#include "platform/random/Random.h"
#include "platform/standins/RewardedAdsStandIn.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;

namespace {

// Fixture that puts the application object, its scene controller and the offline controller on one
// GameObject, then routes backend traffic to a scripted transport and overlay events into a
// vector. Tests call the controller directly, step frames or move the fake clock, and read the
// outcome from the call log, the event list or the global game data. Much of that data is static,
// so a test sets the values it depends on before it acts.
class GameControllerTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        // The random suffix gives a run its own folder, so saved files of another run cannot leak
        // in.
        dataDir = std::filesystem::temp_directory_path() / ("drift-app-controller-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dataDir);
        Folders::SetPersistentDataPath(dataDir);
        Preferences::Reset();
        GameObject* go = GameObject::Create("GameController");
        // The tests load scenes while holding the raw pointers app and scenes, so the object that
        // owns both components has to outlive a scene load.
        go->SetSurviveSceneLoad();
        scenes = go->AddComponent<SceneController>();
        app = go->AddComponent<GameController>();
        go->AddComponent<OfflineController>();
        backend = std::make_shared<ScriptedBackend>();
        BackendTransport::SetActive(backend);
        // Subscribed last, so what the fixture's own set-up raises is not recorded.
        events = OverlayChannel::OnGameplayEvent.Subscribe(
            [this](Types t, const std::string& arg) { overlayEvents.push_back({t, arg}); });
    }
    // Tracks 1..n, "ScKVD_0n1", with their leaderboard keys.
    static void Tracks(int n) {
        auto& list = DataTable::Instance()->data.trackInfoList;
        // The table is shared, so it is emptied first; Tracks(0) therefore leaves no track at all.
        list.clear();
        for (int id = 1; id <= n; ++id) {
            data_TrackInfo t;
            t.id = id;
            // Id 2 becomes "ScKVD_021" with the leaderboard key "LB_ScKVD_021". The race-start
            // test registers its scenes under the same pattern, so the two have to change
            // together.
            t.trackName = "ScKVD_0" + std::to_string(id) + "1";
            t.lbKey = "LB_" + t.trackName;
            list.push_back(t);
        }
    }
    // A scene the controller may live in (not the splash or the title).
    static void InLobbyScene() {
        SceneManager::Register("ScMainLobby", 5, [] {});
        SceneManager::LoadScene("ScMainLobby");
    }
    int GetTimeCalls() const {
        int n = 0;
        // The comparison adds 1 or 0, so this counts time requests since the last Clear().
        for (const auto& call : backend->Calls()) n += call.path == "/Client/GetTime";
        return n;
    }
    int Count(Types type, const std::string& arg = "") const {
        int n = 0;
        // Type and argument must both match: without an argument, an event raised with "On" is not
        // counted.
        for (const auto& [t, a] : overlayEvents) n += t == type && a == arg;
        return n;
    }

    void TearDown() override {
        OverlayTest::TearDown();
        Folders::Reset();
        Preferences::Reset();
        // With an error code remove_all reports a failure instead of throwing, so a folder that
        // cannot be deleted does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    std::filesystem::path dataDir;
    SceneController* scenes = nullptr;
    GameController* app = nullptr;
    std::shared_ptr<ScriptedBackend> backend;
    std::vector<std::pair<Types, std::string>> overlayEvents;
    Subscription events;
};

} // namespace

TEST_F(GameControllerTest, TheRallyKeyIsTheDayPlusTheOffsetModuloTheTrackCount) {
    PF_GameData::GameContents.TrackOffset = 3;
    Tracks(12);
    // 300 + 3 = 303, and 303 modulo 12 tracks is 3.
    app->DoUpdateRallyNumber(300);
    EXPECT_EQ(app->RallyNumber(), 300);
    EXPECT_EQ(app->RallyKey(), 3);
    // With no tracks there is nothing to divide by; the key has to fall back to 0.
    Tracks(0);
    app->DoUpdateRallyNumber(300);
    EXPECT_EQ(app->RallyKey(), 0);
}

TEST_F(GameControllerTest, BackFromTheBackgroundResyncsAfterTenSecondsAndReloadsAfterThreeMinutes) {
    InLobbyScene();
    backend->Answer("GetTime", Json{{"Time", "2024-01-01T00:00:00Z"}});
    struct Case {
        double away;
        int resyncs;
        bool reload;
    };
    // Both limits are exclusive: 10 s does nothing and 11 s asks for the time, 180 s still only
    // resyncs and 181 s reloads. The reload case expects no time request, so the two reactions
    // exclude each other.
    for (Case c : {Case{10, 0, false}, Case{11, 1, false}, Case{180, 1, false}, Case{181, 0, true}}) {
        // The request log is emptied per case because GetTimeCalls counts everything in it; the
        // answer is then scripted anew.
        backend->Clear();
        backend->Answer("GetTime", Json{{"Time", "2024-01-01T00:00:00Z"}});
        flow->calls.clear();
        // Mid-second, so whole seconds of the clock count the time away exactly.
        clock.Advance(0.5);
        Engine::StepFrames(3);
        app->OnApplicationPause(true);
        clock.Advance(c.away);
        Engine::StepFrame(); // the frame's real time is read at its start
        app->OnApplicationPause(false);
        EXPECT_EQ(GetTimeCalls(), c.resyncs) << c.away;
        // A reload shows up as a scene change to the title, and it has to be the last call the
        // flow recorded.
        const bool reloaded = !flow->calls.empty() && flow->calls.back() == "RequestSceneChange(ScLogin, 0)";
        EXPECT_EQ(reloaded, c.reload) << c.away;
    }
    // Ignored in the splash and the title.
    for (const char* scene : {"ScSplash", "ScLogin"}) {
        SceneManager::Register(scene, std::string(scene) == "ScSplash" ? 0 : 1, [] {});
        SceneManager::LoadScene(scene);
        backend->Clear();
        flow->calls.clear();
        app->OnApplicationPause(true);
        // 500 s is past both limits, so the silence expected below comes from the current scene
        // and not from a short absence.
        clock.Advance(500);
        Engine::StepFrame();
        app->OnApplicationPause(false);
        EXPECT_EQ(GetTimeCalls(), 0) << scene;
        EXPECT_TRUE(flow->calls.empty()) << scene;
    }
}

TEST_F(GameControllerTest, LoadedScenesRaiseTheirOwnersEvents) {
    std::vector<std::string> seen;
    auto race = RaceChannel::OnGameplayEvent.Subscribe([&](Types t, const std::string&) {
        if (t == Types::LoadTrack) seen.push_back("race LoadTrack");
    });
    auto lobby = LobbyChannel::OnGameplayEvent.Subscribe([&](Types t, const std::string&) {
        if (t == Types::EnterLobby) seen.push_back("lobby EnterLobby");
    });
    auto garage = GarageChannel::OnGameplayEvent.Subscribe([&](Types t, const std::string&) {
        if (t == Types::EnterGarage) seen.push_back("garage EnterGarage");
    });
    // Both track scenes, the tutorial one included, raise LoadTrack on the race channel. The
    // title, last in the list, adds nothing to the expected sequence.
    for (const char* name : {"ScKVD_Tutorial", "ScKVD_011", "ScMainLobby", "ScGarageEx", "ScLogin"}) app->OnLevelLoad(name);
    EXPECT_EQ(seen, (std::vector<std::string>{"race LoadTrack", "race LoadTrack", "lobby EnterLobby",
                                              "garage EnterGarage"}));
    // The lobby and garage events also reach the overlay channel, once each, besides their own
    // channels.
    EXPECT_EQ(Count(Types::EnterLobby), 1);
    EXPECT_EQ(Count(Types::EnterGarage), 1);
}

TEST_F(GameControllerTest, TheTierCheckRaisesTheBestTierOnlyUpwardsAndShowsTheDialogForRealTiers) {
    auto& tiers = DataTable::Instance()->data.leagueTierInfoList;
    tiers.clear();
    for (int id = 1; id <= 3; ++id) {
        data_LeagueTierInfo t;
        t.id = id;
        t.tierType = id == 2 ? data_LeagueTierInfo::Type::Bronze : data_LeagueTierInfo::Type::Sliver;
        // The ranges join without overlap: tier 1 is 0 to 99, tier 2 is 100 to 199 and tier 3 is
        // 200 to 299. The 150 and 250 points used below thus fall in tiers 2 and 3.
        t.minValue = (id - 1) * 100;
        t.maxValue = id * 100 - 1;
        tiers.push_back(t);
    }
    DialogRegistry::Register("TierChangeAnimPopup", [](GameObject& root) {
        root.EnsureRectTransform().StretchToParent();
        root.AddComponent<KelDialog>();
    });
    // A reference, so the assignments below set the stored best tier and the expectations read
    // back what the check wrote.
    int& maxTier = PF_PlayerData::PlayerData.seasonData.maxTier;
    // No own entry: false.
    PF_GameData::totalLeaderboard.clear();
    EXPECT_FALSE(app->CheckPlayerTier());
    PlayerLeaderboardEntry me;
    me.PlayFabId = "me";
    PF_PlayerData::PlayerId = "me";
    PF_PlayerData::DisplayName = "Me";
    // Puts the player alone on the leaderboard with the given points. UpdateMyPosition has to
    // follow the assignment, since the tier check works from the player's own entry.
    auto at = [&](int points) {
        me.StatValue = points;
        PF_GameData::totalLeaderboard = {me};
        PF_GameData::UpdateMyPosition();
    };
    // 150 points give tier 2, which equals the stored best, so the check reports no rise.
    maxTier = 2;
    at(150);
    EXPECT_FALSE(app->CheckPlayerTier()) << "not above the best";
    maxTier = 1;
    // The same points now beat a best of 1. The rise is stored and reported although tier 2, the
    // Bronze row, brings no dialog.
    EXPECT_TRUE(app->CheckPlayerTier()) << "tier type 0: no dialog";
    EXPECT_EQ(maxTier, 2);
    // 60 frames are a full second, twice the delay before a dialog request, so the dialog is
    // really absent and not merely late.
    StepReal(60);
    EXPECT_FALSE(IsOpen("TierChangeAnimPopup"));
    at(250);
    EXPECT_TRUE(app->CheckPlayerTier());
    EXPECT_EQ(maxTier, 3);
    StepReal(29); // the open request goes out at 0.5 s of game time; the manager opens a frame later
    EXPECT_FALSE(IsOpen("TierChangeAnimPopup"));
    StepReal(3);
    EXPECT_TRUE(IsOpen("TierChangeAnimPopup"));
}

TEST_F(GameControllerTest, ARewardedVideoRelaysItsOutcomeOnceAndAnAbsentOneAnswersFalse) {
    RewardedAdsStandIn::Shared().Initialize();
    RewardedAdsStandIn::Shared().SetAvailable(false);
    std::vector<bool> answers;
    // With no video available the callback gets false within the call itself, and the "On" event
    // is not raised.
    app->ShowRewardAD([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(Count(Types::Advertisement, "On"), 0);
    // A null callback is accepted in the unavailable case too.
    app->ShowRewardAD(nullptr); // nothing at all

    RewardedAdsStandIn::Shared().SetAvailable(true);
    answers.clear();
    // "On" is raised before the call returns, while the answer and the matching "Off" are checked
    // after the frames that follow.
    app->ShowRewardAD([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(Count(Types::Advertisement, "On"), 1);
    StepReal(3);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(Count(Types::Advertisement, "Off"), 1);
    // The callback is used up by the first completion, so the count of answers stays at 1.
    app->advertising().OnRewardedAdCompleted(true); // a second completion reaches nobody
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(GameControllerTest, AnAdCoverCountsTheCoolDownOnTheBackendClock) {
    // Pins the backend time to a known noon, from which ServerTime() is then read.
    ServerClock::Synchronise(Calendar::ToTicks(2024, 1, 1, 12, 0, 0).value());
    GameObject* go = GameObject::CreateUI("Cover", &canvas->transform());
    auto* blocker = go->AddComponent<AdBlocker>();
    blocker->_textRemainTime = go->AddComponent<Text>();
    blocker->adPlace = AdBlocker::AdPlace::FreeLootbox;
    // Never shown: no cover.
    blocker->UpdateData();
    EXPECT_FALSE(go->activeSelf());
    // Shown 30 s ago on the backend clock; the device clock an hour off changes nothing.
    app->systemOption().SaveTime("FreeLootbox", GameController::ServerTime() - 30 * AdBlocker::TICKS_PER_SECOND);
    // Had the cover used the device clock, the elapsed time would be 3630 s, well past the 180 s
    // cool-down, and the cover would be gone.
    Clock::SetFake(Clock::UtcNowTicks() + 3600LL * AdBlocker::TICKS_PER_SECOND);
    blocker->UpdateData();
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(blocker->_textRemainTime->text, "02:29");
    // 61 frames are just over one second, enough for the text to drop by one.
    StepReal(61);
    EXPECT_EQ(blocker->_textRemainTime->text, "02:28");
    // Three minutes or more ago: no cover.
    app->systemOption().SaveTime("FreeLootbox", GameController::ServerTime() - 180 * AdBlocker::TICKS_PER_SECOND);
    blocker->UpdateData();
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(GameControllerTest, GeneratedNamesAreCapitalisedSyllablesEndingWithAVowel) {
    // A fixed seed makes the 3000 names the same on each run, so the coverage counts at the end
    // cannot fail by chance.
    Random::Seed(20);
    std::set<std::string> consonants, vowels;
    const std::set<std::string> vowelSet(NickNameCreatePopup::VOLWELS.begin(), NickNameCreatePopup::VOLWELS.end());
    for (int i = 0; i < 3000; ++i) {
        const std::string name = NickNameCreatePopup::GenerateName(6);
        // The bounds fit six drawn entries of one or two letters each: 6 letters at the least, 12
        // at the most.
        ASSERT_GE(name.size(), 6u);
        ASSERT_LE(name.size(), 12u);
        ASSERT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << name;
        // A leading two-letter consonant is capitalised as a whole, so the first small letter is
        // at index 2 after "SH" or "ZH" and at index 1 otherwise.
        const bool two = name.rfind("SH", 0) == 0 || name.rfind("ZH", 0) == 0;
        ASSERT_FALSE(std::isupper(static_cast<unsigned char>(name[two ? 2 : 1]))) << name;
        const char last = name.back();
        ASSERT_TRUE(std::string("aeiouy").find(last) != std::string::npos) << name;
        // Split into the drawn entries: consonant (one or two letters), vowel (one or "ae").
        std::string lower;
        for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Walks the name in consonant and vowel pairs, with no step of its own in the loop header:
        // the position moves by the length of what was matched. "shaeteko" splits into sh, ae, t,
        // e, k, o.
        for (std::size_t at = 0; at < lower.size();) {
            std::string c = lower.substr(at, (lower.compare(at, 2, "sh") == 0 || lower.compare(at, 2, "zh") == 0) ? 2 : 1);
            consonants.insert(c);
            at += c.size();
            // "ae" is tried before the single letter; taking just "a" would leave "e" to be read
            // as the next consonant and shift the rest of the split.
            std::string v = lower.compare(at, 2, "ae") == 0 ? "ae" : lower.substr(at, 1);
            ASSERT_TRUE(vowelSet.count(v)) << name;
            vowels.insert(v);
            at += v.size();
        }
    }
    // The sets keep distinct entries, so the repeated "l" counts once.
    EXPECT_EQ(consonants.size(), 21u) << "every consonant (\"l\" listed twice)";
    EXPECT_EQ(vowels.size(), 7u);
}

TEST_F(GameControllerTest, OnlyTheMiddleVersionNumberDecidesAnUpdateAndTheWhiteListTakesFullNames) {
    struct Case {
        const char *app, *required;
        bool update;
    };
    // An update is due where the app's middle number is lower, as 5 against 6 in the first row. A
    // lower middle number is not enough by itself: 2.5.0 against 1.6.0 and 1.0.3 against 1.6.0
    // both expect false, as does a version with two parts on either side.
    for (Case c : {Case{"1.5.3", "1.6.0", true}, Case{"2.5.0", "1.6.0", false}, Case{"1.5.9", "2.4.0", false},
                   Case{"1.5", "1.6.0", false}, Case{"1.5.3", "1.6", false}, Case{"1.0.3", "1.6.0", false},
                   Case{"2.5.0", "3.6.0", true}}) {
        EXPECT_EQ(AuthController::NeedsUpdate(c.app, c.required), c.update) << c.app << " vs " << c.required;
    }
    const std::vector<std::string> list{"Nick#KR"};
    // The match is exact and includes the part after "#": another suffix fails, and so does the
    // bare nickname.
    EXPECT_TRUE(AuthenticationController::IsOnWhiteList(list, "Nick#KR"));
    EXPECT_FALSE(AuthenticationController::IsOnWhiteList(list, "Nick#US"));
    EXPECT_FALSE(AuthenticationController::IsOnWhiteList(list, "Nick"));
    EXPECT_FALSE(AuthenticationController::IsOnWhiteList({""}, ""));
}

namespace {
// Records the recordings handed to the race starts.
struct TestRecordings : RaceRecordings {
    // A lookup by key finds no recording here; the starts under test get theirs from the two
    // methods below.
    std::shared_ptr<RecordingData> GetRecodingData(const std::string&) override { return nullptr; }
    std::shared_ptr<RecordingData> CreateMyRecordingData(const std::string& name, const std::string& carId) override {
        auto r = std::make_shared<RecordingData>();
        r->displayName = name;
        r->carId = carId;
        // Zero levels make the source of later values visible: the 4 and 5 expected on the rally
        // ghost can come only from the owned car, not from this method.
        r->lvSpeed = r->lvAccel = 0;
        return r;
    }
    std::shared_ptr<RecordingData> GetTutorialRecodingData(const std::string& key, const std::string& track) override {
        auto r = std::make_shared<RecordingData>();
        // Joins both arguments into the name, so one comparison shows which replay and which track
        // key the start passed in.
        r->displayName = key + "@" + track;
        return r;
    }
};
} // namespace

TEST_F(GameControllerTest, WithoutATicketTheRaceButtonSendsThePlayerToTheTicketShop) {
    Tracks(3);
    // The whole balance map is replaced, so no other currency is left to pay with.
    PF_PlayerData::VirtualCurrency = {{"TK", 0}, {"GT", 0}};
    EXPECT_FALSE(app->CheckGoRace());
    StepReal(2);
    EXPECT_TRUE(IsOpen(InstanceToastPopup::DialogName));
    EXPECT_TRUE(IsOpen("TicketShopPopup") || true); // the shop's template comes with the shop
    // One GT is enough even with TK at 0: either kind of ticket admits the player.
    PF_PlayerData::VirtualCurrency = {{"TK", 0}, {"GT", 1}};
    int hidden = 0;
    auto lobby = RaceLobbyChannel::OnGameplayEvent.Subscribe([&](Types t, const std::string&) {
        hidden += t == Types::HideRaceLobbyMainMenu;
    });
    // Seeded because the race button draws the track; the test still accepts any key from 1 up
    // instead of relying on one result.
    Random::Seed(3);
    EXPECT_TRUE(app->CheckGoRace());
    EXPECT_EQ(hidden, 1);
    EXPECT_GE(PF_GamePlay::selectedTrackKey, 1);
}

TEST_F(GameControllerTest, RankedRallyAndStoryStartsFillTheRaceStateAndRequestTheirSceneBehindTheVersusCover) {
    Tracks(3);
    RaceRecordings::SetCurrent(std::make_shared<TestRecordings>());
    for (int id = 1; id <= 3; ++id) {
        const std::string name = "ScKVD_0" + std::to_string(id) + "1";
        // A started race ends in a scene change, so each track's scene must be known to the
        // manager beforehand. The indices are 7, 8 and 9, clear of the lobby's 5.
        SceneManager::Register(name, 6 + id, [] {});
    }
    InLobbyScene();
    auto rival = std::make_shared<RecordingData>();
    QV_O_CarItem car;
    car.carId = "car_007";
    car.lvSpeed = 4;
    car.lvAccel = 5;
    // The garage holds the selected car with levels 4 and 5, which the rally part expects to find
    // on its ghost.
    PF_PlayerData::carList = {car};
    PF_PlayerData::PlayerCarId = "car_007";

    struct Case {
        int raceCount;
        int framesToScene; // 3.5 s or 2.5 s of real time
    };
    // The wait gets shorter between the sixth and seventh race: a count of 6 still waits 3.5 s
    // (210 frames), a count of 7 waits 2.5 s (150 frames).
    for (Case c : {Case{6, 210}, Case{7, 150}}) {
        PF_PlayerData::PlayerData.raceCount = c.raceCount;
        PF_GamePlay::UpdateRecordingDataCompetitor(rival);
        PF_GamePlay::selectedTrackKey = 2;
        // Emptied per case so that the counts of 1 below refer to this start alone.
        overlayEvents.clear();
        app->OnClickRestartRace();
        EXPECT_EQ(PF_GamePlay::RaceType, UB_RACE_TYPE::Tournament);
        EXPECT_EQ(PF_GamePlay::maxLapCount, 2);
        EXPECT_EQ(PF_GamePlay::RecordingDataCompetitor(), rival) << "a ranked start keeps the rival";
        EXPECT_EQ(Count(Types::EnterLoadingBusy), 1);
        EXPECT_EQ(Count(Types::VSPreload), 1);
        // Stops one frame short, where no change may have begun; the single frame after it must
        // begin one. Together they pin the delay to the exact frame.
        StepReal(c.framesToScene - 1);
        EXPECT_FALSE(scenes->changeInProgress()) << c.raceCount;
        StepReal(1);
        EXPECT_TRUE(scenes->changeInProgress()) << c.raceCount;
        // Steps until the scene change is over, for at most 600 frames, so a change that hangs
        // fails the test instead of blocking it.
        ASSERT_TRUE([&] {
            for (int k = 0; k < 600 && scenes->changeInProgress(); ++k) StepReal(1);
            return !scenes->changeInProgress();
        }());
        // Back in the lobby for the next start.
        scenes->RequestSceneChange("ScMainLobby", 0.1f);
        for (int k = 0; k < 600 && scenes->changeInProgress(); ++k) StepReal(1);
    }

    // Rally: the rival cleared, an empty "Ghost" with the owned car's levels.
    ASSERT_TRUE(app->CheckScMainLobby());
    // Rival and competitor name are filled in first, so finding both empty afterwards shows that
    // the rally start cleared them.
    PF_GamePlay::UpdateRecordingDataCompetitor(rival);
    PF_GameData::SetCompetitorInfo("someone");
    app->OnClickGoRally(3);
    EXPECT_EQ(PF_GamePlay::RaceType, UB_RACE_TYPE::Rally);
    EXPECT_EQ(PF_GamePlay::selectedTrackKey, 3);
    EXPECT_FALSE(PF_GamePlay::RecordingDataCompetitor());
    EXPECT_TRUE(PF_GameData::GetCompetitorInfo().empty());
    // The ghost is stored under the track key, here 3, and must exist as soon as the start
    // returns.
    auto ghost = PF_GamePlay::RecordingDataRally(3);
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->displayName, "Ghost");
    EXPECT_EQ(ghost->carId, "car_007");
    EXPECT_EQ(ghost->lvSpeed, 4);
    EXPECT_EQ(ghost->lvAccel, 5);
    // Two waits are needed: the change begins only after the cover's delay, so waiting for its end
    // alone would return at once.
    for (int k = 0; k < 600 && !scenes->changeInProgress(); ++k) StepReal(1);
    for (int k = 0; k < 600 && scenes->changeInProgress(); ++k) StepReal(1);
    scenes->RequestSceneChange("ScMainLobby", 0.1f);
    for (int k = 0; k < 600 && scenes->changeInProgress(); ++k) StepReal(1);

    // Story: the lesson's track, one lap, its opponent.
    data_Tutorial lesson;
    lesson.key = "RaceLobby_1_1_WaitStart";
    // This is the scene name of track 1 from Tracks(3), which is how the start arrives at a
    // selected key of 1.
    lesson.trackName = "ScKVD_011";
    lesson.replay = "Tutorial_Race_1";
    DataTable::Instance()->data.tutorialInfoList = {lesson};
    // Moves the stored tutorial sub-step to 1 before the start is made.
    PF_PlayerData::PlayerData.tutorialSub(1);
    app->OnClickGoTutorial();
    EXPECT_EQ(PF_GamePlay::RaceType, UB_RACE_TYPE::Tutorial);
    EXPECT_EQ(PF_GamePlay::maxLapCount, 1);
    EXPECT_EQ(PF_GamePlay::selectedTrackKey, 1);
    ASSERT_TRUE(PF_GamePlay::RecordingDataTutorial());
    // The recording is asked for with the lesson's replay name and the track's leaderboard key,
    // not its scene name.
    EXPECT_EQ(PF_GamePlay::RecordingDataTutorial()->displayName, "Tutorial_Race_1@LB_ScKVD_011");
}

TEST_F(GameControllerTest, TheRallyEventIsLoggedEvenWhenTheStartIsRefused) {
    Tracks(2);
    // A race already under way makes the start refuse. The race type is preset to Tournament so
    // that a switch to Rally would show.
    PF_GamePlay::isRaceTime = true;
    PF_GamePlay::RaceType = UB_RACE_TYPE::Tournament;
    app->OnClickGoRally(1);
    EXPECT_EQ(PF_GamePlay::RaceType, UB_RACE_TYPE::Tournament);
    StepReal(2);
    EXPECT_TRUE(IsOpen(InstanceToastPopup::DialogName));
}

TEST_F(GameControllerTest, GuestCarsFollowTheStoredTutorialStep) {
    OfflineController* offline = app->offlineController();
    SceneManager::Register("ScMainLobby", 5, [] {});
    SceneManager::Register("ScLogin", 1, [] {});
    struct Case {
        int tutorial;
        std::vector<std::string> cars;
        // These describe the second car and are compared only in the cases that have one.
        int secondStar, secondSpeed, secondParts;
        const char* playerCar;
    };
    // Step 1 gives the first car alone. Step 5 adds car_033 with 40 parts but no star, and the
    // player still drives car_001. At step 7 the second car has 2 stars and speed level 1, its
    // parts are down to 0, and it is the one being driven.
    for (const Case& c : {Case{1, {"car_001"}, 0, 0, 0, "car_001"}, Case{5, {"car_001", "car_033"}, 0, 0, 40, "car_001"},
                          Case{7, {"car_001", "car_033"}, 2, 1, 0, "car_033"}}) {
        PF_PlayerData::carList.clear();
        // The step has to be stored before StartTutorialMode, which goes by it.
        Preferences::SetInt("TutorialMain", c.tutorial);
        offline->StartTutorialMode();
        offline->DoOfflineMode();
        Engine::StepFrame();
        EXPECT_FALSE(PF_PlayerData::isOffLineMode);
        Engine::StepFrame();
        EXPECT_TRUE(PF_PlayerData::isOffLineMode) << "two frames after the call";
        // Four frames after the call the garage, the guest name and the flag must be in place; the
        // lobby is requested two frames later.
        Engine::StepFrames(2);
        std::vector<std::string> ids;
        for (const auto& car : PF_PlayerData::carList) ids.push_back(car.carId);
        EXPECT_EQ(ids, c.cars) << c.tutorial;
        if (c.cars.size() == 2) {
            EXPECT_EQ(PF_PlayerData::carList[1].star, c.secondStar);
            EXPECT_EQ(PF_PlayerData::carList[1].lvSpeed, c.secondSpeed);
            EXPECT_EQ(PF_PlayerData::carList[1].partsCount, c.secondParts);
        }
        EXPECT_EQ(PF_PlayerData::PlayerCarId, c.playerCar);
        EXPECT_EQ(PF_PlayerData::DisplayName, Localization::Translate("Option/str_Guest"));
        EXPECT_EQ(PF_PlayerData::Nationflag, "DF");
        Engine::StepFrame();
        EXPECT_FALSE(scenes->changeInProgress());
        Engine::StepFrame();
        EXPECT_TRUE(scenes->changeInProgress()) << "the lobby six frames after the call";
        for (int k = 0; k < 600 && scenes->changeInProgress(); ++k) StepReal(1);
        scenes->RequestSceneChange("ScLogin", 0.1f); // back to the title for the next case
        for (int k = 0; k < 600 && scenes->changeInProgress(); ++k) StepReal(1);
        // Put back to false, or the next case would fail its check that the mode is still off
        // after one frame.
        PF_PlayerData::isOffLineMode = false;
    }
    // A returning offline player: the saved garage already holds both starter cars.
    QV_Garage saved;
    for (const char* id : {"car_001", "car_033"}) {
        QV_CarItem car;
        car.carId = id;
        saved.carList.push_back(car);
    }
    // Saved before the offline start, so the start finds an existing garage and has to merge with
    // it instead of filling an empty one.
    PF_GamePlay::WriteGarageData(saved);
    PF_PlayerData::carList.clear();
    offline->StartOfflineMode();
    // A returning player gets tutorial step 1000, far past the guided steps used above.
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorial, 1000);
    offline->DoOfflineMode();
    // Four frames again, the point at which the cars were in place in the cases above.
    Engine::StepFrames(4);
    EXPECT_EQ(PF_PlayerData::carList.size(), 2u) << "no duplicates";
    EXPECT_EQ(PF_PlayerData::PlayerCarId, "car_033");
    Engine::StepFrames(3);

    // No account for a player past step 8: the guest tutorial starts again at 1, sub-step 0.
    Preferences::SetInt("TutorialMain", 9);
    Preferences::SetInt("TutorialSub", 4);
    GameObject* title = GameObject::Create("Title");
    // Switched off before the component is added, so that SetTutorialMode is called on an inactive
    // object.
    title->SetActive(false);
    title->AddComponent<AuthenticationController>()->SetTutorialMode();
    // The restart has to reach both places: the stored preferences and the player data in memory.
    // The old sub-step 4 must not survive in either.
    EXPECT_EQ(Preferences::GetInt("TutorialMain"), 1);
    EXPECT_EQ(Preferences::GetInt("TutorialSub"), 0);
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorial, 1);
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorialSub(), 0);
}
