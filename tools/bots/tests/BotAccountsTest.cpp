/*
 * Runs the bot tools against a local service and checks what they leave behind: accounts, names,
 * statistics, saved lists and toasts. A test builds a tool's component, starts its job and steps
 * frames through Run until the job reports its end. It then compares the tool's own state with the
 * service's, which Account reads in process, beside the client under test. The admin token decides
 * much of this: with it the tools sign in to bot accounts, and two tests clear it from the client
 * to see a sign-in refused.
 */
#include <cctype>
#include <chrono>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "app/data/DataTable.h"
#include "app/bridge/PF_Bridge.h"
#include "app/signin/PF_Authentication.h"
#include "backend/bridge/PF_Client.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/backend/testing/BackendWorldTest.h"
#include "platform/core/Core.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "platform/random/Random.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "platform/fs/testing/ScopedDataFolder.h"
#include "tools/bots/BotAccounts.h"
#include "tools/bots/ReplayStepper.h"

namespace {

using Json = nlohmann::ordered_json;
constexpr const char* kToken = "bot-tools-test-token";

// The real service with the admin token set and developer mode off; the game's client sends the
// token. Frames advance the real clock only while no call is in flight, so the tools' waits
// measure the tool's own pace, not the service's.
class BotAccountsTest : public BackendWorldTest {
protected:
    void Configure(drift::server::LocalServiceOptions& options) override { options.adminToken = kToken; }
    // The token goes into two settings: the active ones, which a test copies to make a plain
    // client, and PF_Client's own, which the refusal tests clear. Trace lines are kept without
    // echo so that Toasts can read them back. The table must hold tracks before a test looks one
    // up.
    void SetUp() override {
        BackendWorldTest::SetUp();
        folder.Point();
        drift::BackendSettings::Active().adminToken = kToken;
        PF_Client::Get().Settings().adminToken = kToken;
        drift::Trace::SetEcho(false);
        drift::Trace::SetEnabled(true);
        DataTable::Instance()->LoadData();
        ASSERT_TRUE(Run([] { return !DataTable::Instance()->trackInfoList().empty(); }));
    }

    // Steps frames until done() holds; false means the frame limit or 60 real seconds ran out. The
    // default 40000 frames are at most about 667 seconds of tool time at 1/60 each.
    static bool Run(const std::function<bool()>& done, int maxFrames = 40000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int stuck = 0;
        for (int frame = 0; !done(); ++frame) {
            if (frame >= maxFrames || std::chrono::steady_clock::now() > deadline) return false;
            drift::Engine::StepFrame();
            // stuck counts frames with a call pending. The 601st in a row advances the clock one
            // tick anyway, so a call that itself waits on the clock cannot hold the run forever;
            // any tick sets the count back to 0.
            if (PF_Client::Get().PendingCalls() == 0 || ++stuck > 600) {
                stuck = 0;
                drift::Clock::Advance(1.0 / 60.0);
            } else {
                // Gives a pending call real time to finish; 600 such frames sleep at least 0.12
                // seconds together.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        return true;
    }

    // Finds the controller by its object name, so a test that builds a second one destroys the
    // first beforehand. Start and count are text, as in the input fields, which lets a test pass
    // an unreadable count.
    AICreatorcontroller* Controller(AICreatorcontroller::JobType job, const std::string& start, const std::string& count) {
        AICreatorcontroller::BuildScene();
        auto* c = drift::Engine::Find("AICreatorcontroller")->GetComponent<AICreatorcontroller>();
        c->_jobType = job;
        c->_fieldStart = start;
        c->_fieldCount = count;
        return c;
    }

    // What the service holds for a bot, read in process with the token.
    Json Account(const std::string& customId) {
        // CreateAccount is true, so reading an unknown id creates it, and with the token it
        // becomes a bot. These calls do not show in Fake().Calls(): the collecting test reads
        // three accounts before it counts three logins.
        auto login = service.Dispatch("/Client/LoginWithCustomID", {}, {},
                                      Json{{"TitleId", service.LiveTitleId()}, {"CustomId", customId}, {"CreateAccount", true}}.dump(), kToken);
        Json data = Json::parse(login.body)["data"];
        std::string ticket = data["SessionTicket"];
        Json out;
        out["info"] = Json::parse(service.Dispatch("/Client/GetAccountInfo", ticket, {}, "{}").body)["data"]["AccountInfo"];
        out["data"] = Json::parse(service.Dispatch("/Client/GetUserData", ticket, {}, R"({"Keys":["PlayerData"]})").body)["data"]["Data"];
        out["stats"] = Json::parse(service.Dispatch("/Client/GetPlayerStatistics", ticket, {}, "{}").body)["data"]["Statistics"];
        return out;
    }
    static std::string DisplayName(const Json& account) {
        // An account without a name gives an empty string, which the tests use as proof that no
        // naming took place.
        return account["info"]["TitleInfo"].value("DisplayName", std::string());
    }
    static std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        for (const std::string& line : drift::Trace::Lines())
            if (line.rfind("toast: ", 0) == 0) out.push_back(line.substr(7));
        return out;
    }
    // Recordings differ in their record value alone, so that value tells which one a tool took.
    static RecordingData Recording(int record) {
        RecordingData r;
        r.totalTime = 90;
        r.carId = "car_001";
        r.record = record;
        r.version = 3;
        r.displayName = "Rival#KR";
        InputInfo press, release;
        press.t = 0.8f;
        press.i = 1;
        release.t = 9.2f;
        release.i = 2;
        release.d = 0.1f;
        r.frames = {press, release};
        return r;
    }

    drift::ScopedDataFolder folder{"drift-bot-accounts-"};
};

// Three digits are a minimum, not a fixed width: 7 is padded to 007, while 1000 keeps its four
// digits.
TEST(BotIds, CustomIdsHaveAtLeastThreeDigits) {
    EXPECT_EQ(bot_accounts::CustomId(1), "ai001");
    EXPECT_EQ(bot_accounts::CustomId(7), "ai007");
    EXPECT_EQ(bot_accounts::CustomId(35), "ai035");
    EXPECT_EQ(bot_accounts::CustomId(1000), "ai1000");
}

// Checks counts and lengths rather than the names themselves. The position in this list matters
// too, since the creator gives bot n the entry n - 1.
TEST(BotIds, TheNicknameListHasItsShape) {
    const auto& names = bot_accounts::Nicknames();
    ASSERT_EQ(names.size(), 39u);
    int blanks = 0, twoDigits = 0;
    std::map<std::string, int> seen;
    for (const std::string& n : names) {
        EXPECT_GE(n.size(), 4u) << n;
        EXPECT_LE(n.size(), 11u) << n;
        if (n.find(' ') != std::string::npos) ++blanks;
        // The cast to unsigned char is needed because isdigit is undefined for negative values,
        // which a plain char can hold.
        if (n.size() > 2 && std::isdigit(static_cast<unsigned char>(n[n.size() - 1])) &&
            std::isdigit(static_cast<unsigned char>(n[n.size() - 2])))
            ++twoDigits;
        ++seen[n];
    }
    EXPECT_EQ(blanks, 1);
    EXPECT_EQ(twoDigits, 1);
    int twice = 0;
    // Counts names that occur exactly twice; the one expected here is the pair that the creator
    // test meets at ai002 and ai033.
    for (const auto& [n, k] : seen) twice += k == 2;
    EXPECT_EQ(twice, 1);
}

TEST_F(BotAccountsTest, CollectingIdsSignsInEachBotAndStaysInTheScene) {
    auto* c = Controller(AICreatorcontroller::JobType::GetAIPlayfabID, "1", "3");
    c->OnClickRun();
    c->OnClickRun();   // refused while the first run goes on
    ASSERT_TRUE(Run([c] { return !c->IsRunning(); }));
    EXPECT_EQ(c->_textStatus, "DONE LAST ID = ai003");
    // Loaded from the file rather than from the controller, so this proves the list was saved. It
    // is keyed by PlayFabId, not by custom id.
    auto stored = drift::KeyedSaveFile::Load(Data_PlayfabIdList::kKey, Data_PlayfabIdList::kFile, Data_PlayfabIdList{});
    ASSERT_EQ(stored.dicPlayfab.size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        std::string id = Account(bot_accounts::CustomId(n))["info"]["PlayFabId"];
        EXPECT_EQ(stored.dicPlayfab.count(id), 1u) << n;
    }
    int logins = 0;
    for (const auto& call : Fake().Calls()) logins += call.path.find("LoginWithCustomID") != std::string::npos;
    EXPECT_EQ(logins, 3);   // the second Run started nothing
    EXPECT_TRUE(PF_Authentication::isLoggedOut);
    EXPECT_NE(drift::Engine::Find("AICreatorcontroller"), nullptr);
    // The bots are bots now: a plain client is refused.
    drift::BackendSettings plain = drift::BackendSettings::Active();
    // Works on a copy, so the active settings keep their token for the rest of the test.
    plain.adminToken.clear();
    drift::BackendClient client(plain);
    drift::LoginWithCustomIDRequest login;
    login.CustomId = "ai001";
    int code = 0;
    client.LoginWithCustomID(login, [](const drift::LoginResult&) {}, [&](const drift::BackendError& e) { code = e.errorCode; });
    // The success callback leaves code at 0, so a login that went through would fail here by
    // running out of time.
    ASSERT_TRUE(StepUntil([&] { return code != 0; }));
    EXPECT_EQ(code, 1089);
}

TEST_F(BotAccountsTest, TheChainFollowsTheBridgeOnlyWhileEnabledAndTheUnstartedPassesSaveNothing) {
    auto* c = Controller(AICreatorcontroller::JobType::GetAIPlayfabID, "4", "2");
    // Counted while the controller is enabled, so its own handler is included. One less is
    // therefore the expected count both when it is disabled and after it is destroyed.
    const size_t before = PF_Bridge::OnPlayfabCallbackSuccess.Count();
    c->SetEnabled(false);
    EXPECT_EQ(PF_Bridge::OnPlayfabCallbackSuccess.Count(), before - 1);
    c->SetEnabled(true);
    // Outside a run the bridge's events start nothing.
    PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::GenericLogin, MessageDisplayStyle::none);
    PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::GetAccountInfo, MessageDisplayStyle::none);
    drift::Engine::StepFrames(3);
    // No job is running, so even a login event raised by hand must not lead to a request.
    EXPECT_TRUE(Fake().Calls().empty());
    // The copy of the pass: each bot's id collected by the chain, no list saved; the first bot's
    // account info answers late and still lands on that bot.
    Fake().Delay("GetPlayerCombinedInfo", 90);
    // Started directly instead of through OnClickRun. This pass fills the controller's list in
    // memory, and the check below expects no file from it.
    c->StartRoutine(c->IEGetPlayFabId());
    ASSERT_TRUE(Run([c] { return !c->IsRunning(); }));
    EXPECT_EQ(c->_textStatus, "DONE LAST ID = ai005");
    ASSERT_EQ(c->_PlayfabIdList.dicPlayfab.size(), 2u);
    for (int n = 4; n <= 5; ++n) {
        std::string id = Account(bot_accounts::CustomId(n))["info"]["PlayFabId"];
        EXPECT_EQ(c->_PlayfabIdList.dicPlayfab.count(id), 1u) << n;
    }
    EXPECT_FALSE(drift::KeyedSaveFile::FileExists(Data_PlayfabIdList::kFile));
    int titleLoads = 0;
    for (const auto& call : Fake().Calls()) titleLoads += call.path.find("GetTitleData") != std::string::npos;
    EXPECT_EQ(titleLoads, 2); // one title refresh per bot, from its sign-in's event
    // Unloaded mid-run: no handler is left behind.
    c->StartRoutine(c->IECreateAI());
    // Two frames let the job begin, so the object is destroyed while the routine is under way.
    drift::Engine::StepFrames(2);
    drift::Engine::Destroy(c->gameObject());
    drift::Engine::StepFrame();
    EXPECT_EQ(PF_Bridge::OnPlayfabCallbackSuccess.Count(), before - 1);
}

TEST_F(BotAccountsTest, AnEmptyOrUnreadableCountStillSavesAnEmptyList) {
    for (const char* count : {"0", "x"}) {
        // An old entry is saved first. Without it, an empty list at the end could also mean that
        // nothing was written.
        drift::KeyedSaveFile::Save(Data_PlayfabIdList::kKey, Data_PlayfabIdList{{{"old", "Old#KR"}}}, Data_PlayfabIdList::kFile);
        auto* c = Controller(AICreatorcontroller::JobType::GetAIPlayfabID, "1", count);
        c->OnClickRun();
        ASSERT_TRUE(Run([c] { return !c->IsRunning(); }));
        EXPECT_EQ(c->_textStatus, "DONE LAST ID = ") << count;
        EXPECT_TRUE(Data_PlayfabIdList::Load().dicPlayfab.empty()) << count;
        // The next pass builds a scene with the same object name, so this one has to be gone
        // before Controller looks it up; the frame after it lets the removal take effect.
        drift::Engine::Destroy(drift::Engine::Find("AICreatorcontroller"));
        drift::Engine::StepFrame();
    }
    EXPECT_TRUE(Fake().Calls().empty());
}

TEST_F(BotAccountsTest, CreatingABotNamesItAndSavesTutorialStep14) {
    auto* c = Controller(AICreatorcontroller::JobType::CreateAI, "1", "1");
    c->OnClickRun();
    ASSERT_TRUE(Run([c] { return !c->IsRunning(); }));
    EXPECT_EQ(c->_textStatus, "DONE LAST ID = ai001");
    Json account = Account("ai001");
    // This job uses the custom id itself as the name, with #KR added; the nicknames belong to
    // AICreator.
    EXPECT_EQ(DisplayName(account), "ai001#KR");
    ASSERT_TRUE(account["data"].contains("PlayerData")) << account.dump();
    // The stored value is a string that itself holds JSON, so it is parsed a second time.
    Json record = Json::parse(account["data"]["PlayerData"]["Value"].get<std::string>());
    EXPECT_EQ(record["tutorial"], 14);
    EXPECT_FALSE(record["missionList"].empty());
}

TEST_F(BotAccountsTest, PostingStatisticsStaysInItsRangeAndAnUnknownTrackDoesNothing) {
    auto* c = Controller(AICreatorcontroller::JobType::UpdateStatistics, "1", "2");
    // No table track has id 99, so the click must neither start a run nor send a call. The same
    // controller is then reused with a real track.
    c->_selectedTrack = 99;
    c->OnClickRun();
    EXPECT_FALSE(c->IsRunning());
    EXPECT_TRUE(Fake().Calls().empty());

    const data_TrackInfo* track = nullptr;
    for (const auto& t : DataTable::Instance()->trackInfoList())
        if (t.id == 0) track = &t;
    ASSERT_NE(track, nullptr);
    c->_selectedTrack = 0;
    // The lowest and the highest draw: 0 → −9999, just under 1 → +9998.
    drift::Random::Script({0.0, 0.999999});
    c->OnClickRun();
    ASSERT_TRUE(Run([c] { return !c->IsRunning(); }));
    const int expected[] = {600000 - 9999, 600000 + 9998};
    for (int n = 1; n <= 2; ++n) {
        Json stats = Account(bot_accounts::CustomId(n))["stats"];
        // Stays 0 when the track's leaderboard statistic is missing, which then fails against both
        // expected values.
        int value = 0;
        for (const auto& s : stats)
            if (s["StatisticName"] == track->lbKey) value = s["Value"];
        EXPECT_EQ(value, expected[n - 1]) << n << " " << stats.dump();
    }
}

TEST_F(BotAccountsTest, WithoutTheTokenNoJobRunsAndTheLoopGoesOn) {
    // ai001 exists as a bot; a tool without the token is refused and sends nothing for it.
    Account("ai001");
    // Clears the tool's token alone; Account passes kToken itself and can still read both bots.
    // Only ai001 is refused, because it already is a bot. ai002 does not exist yet, so a plain
    // sign-in may create it and its job runs to the end.
    PF_Client::Get().Settings().adminToken.clear();
    auto* c = Controller(AICreatorcontroller::JobType::CreateAI, "1", "2");
    c->OnClickRun();
    ASSERT_TRUE(Run([c] { return !c->IsRunning(); }));
    // The status names the last id of the range even though ai001 failed, which shows that one
    // refusal does not stop the loop.
    EXPECT_EQ(c->_textStatus, "DONE LAST ID = ai002");
    EXPECT_EQ(DisplayName(Account("ai001")), "");
    EXPECT_EQ(DisplayName(Account("ai002")), "ai002#KR");   // made by the plain client: an ordinary account
    bool refused = false;
    for (const std::string& line : drift::Trace::Lines())
        refused = refused || line.find("ai001 sign-in failed (no answer)") != std::string::npos;
    EXPECT_TRUE(refused);
}

TEST_F(BotAccountsTest, TheCreatorNamesTheFirst35Bots) {
    // A fixed seed makes the country draws repeatable from run to run.
    drift::Random::Seed(7);
    drift::GameObject::Create("AICreator")->AddComponent<AICreator>();
    auto* creator = drift::Engine::Find("AICreator")->GetComponent<AICreator>();
    // 35 bots need more frames than the default limit; the 60-second limit in Run still applies.
    ASSERT_TRUE(Run([creator] { return creator->finished; }, 200000));
    EXPECT_EQ(creator->status, "DONE LAST ID = ai035");
    const auto& names = bot_accounts::Nicknames();
    // Samples the first two bots, one from the middle and the last. Either country is accepted, so
    // the check does not depend on the seed.
    for (int n : {1, 2, 26, 35}) {
        std::string name = DisplayName(Account(bot_accounts::CustomId(n)));
        EXPECT_TRUE(name == names[n - 1] + "#GB" || name == names[n - 1] + "#NZ") << n << " " << name;
    }
    // The second "Blaze" gets its name unless its country made it ai002's (then the service
    // refuses it, and the tool goes on).
    const std::string second = DisplayName(Account("ai002")), again = DisplayName(Account("ai033"));
    // The service compares the whole name with its country: Blaze#GB beside Blaze#NZ is accepted,
    // while a second Blaze#GB is refused and leaves ai033 without a name.
    EXPECT_TRUE(again == "" || (again != second && again.rfind("Blaze#", 0) == 0)) << second << " " << again;
}

TEST_F(BotAccountsTest, TheRecordingStepperSignsInThenCreditsTheNextPair) {
    RecodingFile file;
    FileUserData users;
    // The leading blanks are deliberate test data: the name must arrive unchanged, blank included,
    // in the recording and in the toast.
    users.userList = {{"PF0", " Bot00"}, {"PF1", " Bot01"}};
    ASSERT_TRUE(drift::KeyedSaveFile::Save(RecodingFile::TAG_USER, users, file.FullPath()));
    auto* go = drift::GameObject::Create("RecodingDataController");
    auto* c = go->AddComponent<RecodingDataController>();
    c->_trackType = 0;
    c->customId = "ai010";
    // The key comes from the controller, so the recordings are saved under exactly the key it will
    // ask for. Users and recordings share one file under different keys.
    const std::string key = c->TrackKey();
    ASSERT_FALSE(key.empty());
    FileRecodingData data;
    data.trackInfo = key;
    data.recodingList = {Recording(800001), Recording(800002)};
    ASSERT_TRUE(drift::KeyedSaveFile::Save(key, data, file.FullPath()));

    c->DoLogin();
    // busy alone would not be enough: AfterAccountInfo clears it before IEUpdateRecordData sets it
    // again. Asking for the recording as well makes sure the load has happened.
    ASSERT_TRUE(Run([c] { return !c->busy && c->_step.recording.has_value(); }));
    ASSERT_TRUE(Run([c] { return !c->busy; }));
    // The first user is paired with the first recording, so Bot00 goes with 800001. The signed-in
    // ai010 does not lend its name.
    EXPECT_EQ(c->_step.recording->displayName, " Bot00");
    EXPECT_EQ(c->_step.recording->record, 800001);
    auto toasts = Toasts();
    ASSERT_GE(toasts.size(), 2u);
    // Two blanks stand after displayName because this toast comes before a bot is picked and the
    // name is still empty.
    EXPECT_EQ(toasts[toasts.size() - 2], "[IEUpdateRecordData]  displayName  ");
    EXPECT_EQ(toasts.back(), "[UpdatePlayerRecord]  displayName  Bot00 ");
    // The sign-in was a real one, with the load chain behind it.
    EXPECT_FALSE(PF_PlayerData::AccountInfo.PlayFabId.value_or("").empty());

    // Without the token a bot's sign-in is refused: the tool says so and takes nothing.
    PF_Client::Get().Settings().adminToken.clear();
    // Drops the recording of the first step; otherwise it would still be there and hide whether
    // the refused sign-in took another.
    c->_step = ReplayStep{};
    c->DoLogin();
    ASSERT_TRUE(Run([c] { return !c->busy; }));
    EXPECT_FALSE(c->_step.recording.has_value());
    EXPECT_EQ(Toasts().back(), "[DoLogin]  ai010 sign-in failed (no answer)");
}

} // namespace
