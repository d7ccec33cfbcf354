/*
 * Types console lines into a lobby running on the local service and checks what they change: the
 * player's record, preferences, open dialogs, the calls sent and the rows in the service's
 * database. ConsoleWorld prepares the data table and registers the commands; its Run executes a
 * line and waits for the traffic to end, and its helpers read back audits, statistics and the
 * garage. Each test runs with the service's developer mode on and off, and the expectations that
 * depend on it branch on Developer().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "backend/gameplay/ServerClock.h"
#include "lobby/tests/HudFixture.h"
#include "app/player/OfflineController.h"
#include "app/popup/MissionRewardPopup.h"
#include "app/popup/OperationNoticePopup.h"
#include "app/popup/RewardPopup.h"
#include "garage/lootbox/LootBoxControls.h"
#include "lobby/tier/TierChangeAnimPopup.h"
#include "racelobby/legacytutorial/LegacyLessonPopups.h"
#include "racelobby/report/RacingReportPopup.h"
#include "app/signin/LoginController.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "server/SqliteConnection.h"
#include "tools/console/ConsoleRegistry.h"
#include "tools/console/DebugCommands.h"
#include "tools/console/DeveloperConsole.h"

namespace {

// The main lobby for a signed-in player on the local service, with the console's commands
// registered, on a service with the league's bots. The parameter is the service's developer mode.
class ConsoleWorld : public HudWorld, public ::testing::WithParamInterface<bool> {
protected:
    void Configure(drift::server::LocalServiceOptions& options) override {
        options.developerMode = Developer();
        options.seedBots = true; // the league's bots, as a developer's service has them
    }
    static bool Developer() { return GetParam(); }

    void SetUp() override {
        // The base set-up goes first, as the lines after it add to the data table and the player
        // record it leaves.
        HudWorld::SetUp();
        // Fifteen cars, the number AllCar is expected to grant. car_999 is left out on purpose of
        // this list, as a test needs an id the table does not know.
        for (const char* id : {"car_001", "car_002", "car_003", "car_004", "car_005", "car_031", "car_032", "car_033",
                               "car_034", "car_035", "car_061", "car_062", "car_063", "car_064", "car_065"}) {
            data_CarInfo car;
            car.carId = id;
            table.carInfoList.push_back(car);
        }
        data_MailInfo mail;
        mail.id = 201; // a customer-service template: the client may not have it sent
        table.mailInfoList.push_back(mail);
        // Every field starts above zero, so the values that AllClearMission and SetMission leave
        // behind can be told from the initial ones.
        for (int id : {1, 2, 3}) PF_PlayerData::PlayerData.missionList.push_back(QV_MissionData{id, 40, 7, 1});
        // Five league tiers of 100 points each, Bronze to Diamond.
        for (int type = 0; type <= 4; ++type) {
            // Type 1 becomes id 2 with 100 to 199 points, and type 4 ends at 499. The ranges join
            // without gaps, which the rank-up test relies on for its arithmetic.
            data_LeagueTierInfo tier;
            tier.id = type + 1;
            tier.tierType = static_cast<data_LeagueTierInfo::Type>(type);
            tier.minValue = type * 100;
            tier.maxValue = type * 100 + 99;
            table.leagueTierInfoList.push_back(tier);
        }
        // Today's rally track.
        data_TrackInfo track;
        // The id is taken from the controller's own rally key, so that GetTrackInfo can find this
        // track as the current one.
        track.id = GameController::Instance()->RallyKey();
        track.trackName = "ScKVD_011";
        track.lbKey = "track_011";
        DataTable::Instance()->data.trackInfoList = {track};
        OperationNoticePopup::RegisterTemplate();
        DeveloperConsole::Register();
    }

    // Settles twice with five frames between, so that calls started in later frames by a first
    // answer are finished too. The result tells just that the line was executed: a GetGold the
    // service refuses still gives true, so callers check the effect separately.
    bool Run(const std::string& line) {
        bool ran = ConsoleRegistry::Instance().Execute(line);
        EXPECT_TRUE(Settle()) << line;
        Step(5);
        EXPECT_TRUE(Settle()) << line;
        return ran;
    }
    // The admin-command audit texts the service holds, oldest first.
    std::vector<std::string> Audits() {
        drift::server::SqliteConnection db((dir / "backend.sqlite").string());
        // The order is by time of receipt, with rowid deciding between events of the same time, so
        // the list can be compared with the order in which the commands ran.
        auto q = db.Query("SELECT body FROM player_events WHERE player_id = ? AND name = 'Send_AdminCommand' "
                          "ORDER BY received, rowid",
                          PF_PlayerData::PlayerId);
        std::vector<std::string> texts;
        while (q.Next()) texts.push_back(drift::Json::parse(q.Text(0)).value("adminCommand", ""));
        return texts;
    }
    std::optional<int> Statistic(const std::string& name) {
        drift::server::SqliteConnection db((dir / "backend.sqlite").string());
        auto q = db.Query("SELECT value FROM statistics WHERE player_id = ? AND name = ?", PF_PlayerData::PlayerId, name);
        // A statistic that was never stored gives nullopt, which stays distinct from a stored 0.
        if (!q.Next()) return std::nullopt;
        return static_cast<int>(q.Int(0));
    }
    // The stored garage's cars (read-only "Garage").
    std::vector<std::string> GarageCars() {
        drift::GetUserDataRequest request;
        request.Keys = std::vector<std::string>{"Garage"};
        // The optional separates "no answer yet" from "no cars": both callbacks fill it, so an
        // error or a missing Garage entry ends the wait with an empty list.
        std::optional<std::vector<std::string>> cars;
        PF_Client::Get().GetUserReadOnlyData(
            request,
            [&](const drift::GetUserDataResult& result) {
                cars.emplace();
                auto it = result.Data.find("Garage");
                if (it == result.Data.end()) return;
                auto garage = drift::Json::parse(it->second.Value.value_or("{}"));
                for (const auto& car : garage.value("carList", drift::Json::array())) cars->push_back(car.value("carId", ""));
            },
            [&](const drift::BackendError&) { cars.emplace(); });
        EXPECT_TRUE(StepUntil([&] { return cars.has_value(); }));
        return cars.value_or(std::vector<std::string>{});
    }
    // The argument of the last call of that server function, or null.
    drift::Json LastScriptArgument(const std::string& function) {
        // Walks the calls from the newest back, so earlier calls of the same function do not hide
        // the one the test has just caused.
        const auto& calls = Fake().Calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->path.ends_with("ExecuteCloudScript") && it->body.value("FunctionName", "") == function)
                return it->body.value("FunctionParameter", drift::Json());
        return drift::Json();
    }
};

TEST_P(ConsoleWorld, EveryCommandIsRegisteredOnceWithItsDescription) {
    auto& registry = ConsoleRegistry::Instance();
    EXPECT_EQ(registry.Count(), 79u);
    // The count has to stay at 79, since Register skips the commands once it finds them.
    DeveloperConsole::Register(); // a second registration adds nothing
    EXPECT_EQ(registry.Count(), 79u);
    struct Row {
        const char* name;
        const char* usage;
    };
    // The rows cover commands with and without arguments, with and without a description, and text
    // arguments, which the usage marks as such. The texts are pinned exactly as registered, odd
    // spellings and descriptions included.
    for (const Row& row : std::vector<Row>{{"AddMin", "AddMin <min> - min"},
                                           {"AddDay", "AddDay <day> - day"},
                                           {"AddTicks", "AddTicks <d> <h> <m>"},
                                           {"CurTime", "CurTime"},
                                           {"rt", "rt"},
                                           {"Application", "Application"},
                                           {"Spin", "Spin"},
                                           {"ResetAdTicket", "ResetAdTicket - ResetLocalOption"},
                                           {"ChangeCar", "ChangeCar <newId: text> - new CarId"},
                                           {"Doai", "Doai - doai"},
                                           {"ReturnCraetAccount", "ReturnCraetAccount"}}) {
        const auto* command = registry.Find(row.name);
        ASSERT_NE(command, nullptr) << row.name;
        EXPECT_EQ(ConsoleRegistry::Usage(*command), row.usage);
    }
    // The function is a public member of DebugCommands but must not be reachable from the command
    // line.
    EXPECT_EQ(registry.Find("SuccessPlatformEvent"), nullptr);
}

TEST_P(ConsoleWorld, ClockCommandsShiftTheBackendTimeAndAudit) {
    struct Row {
        const char* line;
        std::int64_t ticks;
    };
    // The expected ticks are written out instead of taken from the header's constants, so a wrong
    // constant would fail here. A day is 24 times 36,000,000,000, which gives 864,000,000,000.
    for (const Row& row : std::vector<Row>{{"AddMin 1", 600'000'000},
                                           {"AddHour 1", 36'000'000'000},
                                           {"AddDay 1", 864'000'000'000},
                                           {"AddMin 5", 5 * 600'000'000LL},
                                           {"AddHour 2", 72'000'000'000}}) {
        SCOPED_TRACE(row.line);
        // Within one frame, so no real time passes between the two readings.
        const std::int64_t before = GameController::ServerTime();
        EXPECT_TRUE(ConsoleRegistry::Instance().Execute(row.line));
        EXPECT_EQ(GameController::ServerTime() - before, row.ticks);
        // Settling waits until both readings are taken, and it lets each audit arrive before the
        // next command, which fixes the order compared below.
        EXPECT_TRUE(Settle());
    }
    EXPECT_EQ(Audits(), (std::vector<std::string>{"AddMin - min : 1", "AddHour - hour : 1", "AddDay - day : 1",
                                                  "AddMin - min : 5", "AddHour - hour : 2"}));
    const std::int64_t shifted = GameController::ServerTime();
    EXPECT_TRUE(ConsoleRegistry::Instance().Execute("CurTime"));
    EXPECT_TRUE(ConsoleRegistry::Instance().Execute("AddTicks 1 2 3"));
    EXPECT_EQ(GameController::ServerTime(), shifted); // they only read the clock
}

TEST_P(ConsoleWorld, ProgressCommandsSaveTheRecordAndAudit) {
    struct Row {
        const char* line;
        std::function<void(const QV_PlayerData&)> check;
        const char* audit; // none: nullptr
    };
    // The rows run in order on one record and build on each other: SetMission 3 expects mission 1
    // to still hold the 8000 that AllClearMission wrote. For SetLevel 5 the expected 792 is four
    // times kExpPerLevel (4 x 198). The blank at the end of some audit texts is part of what is
    // sent.
    const std::vector<Row> rows = {
        {"SetLevel 5", [](const QV_PlayerData& r) { EXPECT_EQ(r.exp, 792); }, nullptr},
        {"EventDay 9",
         [](const QV_PlayerData& r) {
             EXPECT_EQ(r.attendationData.mainAttendCount, 9);
             EXPECT_EQ(r.attendationData.subAttendCount, 7);
             EXPECT_EQ(r.attendationData.lastMainAttendDay, 0);
             EXPECT_EQ(r.attendationData.lastsubAttendDay, 0);
         },
         "EventDay - day : 9"},
        {"AllClearMission",
         [](const QV_PlayerData& r) {
             ASSERT_EQ(r.missionList.size(), 3u);
             for (const auto& m : r.missionList) {
                 EXPECT_EQ(m.value, 8000);
                 EXPECT_EQ(m.lastReward, 0);
                 EXPECT_EQ(m.receivedMission, 0);
             }
         },
         "AllClearMission "},
        {"SetMission 3 5",
         [](const QV_PlayerData& r) {
             // Index 2 is the mission with id 3; index 0 is checked as well to show that the
             // others keep their value.
             EXPECT_EQ(r.missionList[2].value, 5);
             EXPECT_EQ(r.missionList[0].value, 8000);
         },
         "SetMission - id : 3, value 5"},
        {"SetLpPoint 40", [](const QV_PlayerData& r) { EXPECT_EQ(r.battlePassData.LPPoint, 40); }, "SetLpPoint - amount : 40"},
        {"ResetAttend", [](const QV_PlayerData& r) { EXPECT_EQ(r.attendationData.mainAttendCount, 0); }, "ResetAttend "},
    };
    std::vector<std::string> audits;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_TRUE(Run(row.line));
        // The check reads the saved record and not the one in memory, so a command that changed
        // its data without saving would fail.
        row.check(SavedRecord());
        if (row.audit) audits.push_back(row.audit);
        // The whole list is compared after each row, so an unexpected audit from SetLevel would
        // show at once.
        EXPECT_EQ(Audits(), audits);
    }
}

TEST_P(ConsoleWorld, CurrencyCommandsAddOnTheServiceAndFlyIn) {
    struct Row {
        const char* line;
        const char* code;
        int amount;
        MoneyTransfer::Currency channel;
    };
    // Each row uses a channel of its own, so the pulses of the first fly-in cannot satisfy the
    // wait of the second.
    for (const Row& row : std::vector<Row>{{"GetGem 5", "GM", 5, MoneyTransfer::Gem},
                                           {"GetLootbox 2", "LT", 2, MoneyTransfer::TicketLootbox}}) {
        SCOPED_TRACE(row.line);
        const int before = ServiceBalance(row.code);
        EXPECT_TRUE(Run(row.line));
        EXPECT_EQ(ServiceBalance(row.code), before + row.amount);
        // The flight lasts many frames after the service has answered; the limit of 600 turns a
        // missing animation into a failed check instead of an endless loop.
        for (int frame = 0; frame < 600 && transfer().pulses(row.channel) == 0; ++frame) Step(1);
        EXPECT_GT(transfer().pulses(row.channel), 0);
    }
    EXPECT_EQ(Audits(), (std::vector<std::string>{"GetGem - amount : 5", "GetLootbox - amount : 2"}));
}

TEST_P(ConsoleWorld, AddCarGrantsAnUnownedCarAndAlwaysGold) {
    const int gold = ServiceBalance("GC");
    // Marks the position in the call log, so that Sent returns just what this command causes.
    const size_t from = CallCount();
    EXPECT_TRUE(Run("AddCar car_002"));
    std::vector<std::string> sent;
    // Audits and other traffic are filtered out; what remains must be the grant followed by the
    // gold, in that order.
    for (const auto& op : Sent(from))
        if (op.starts_with("ExecuteCloudScript") || op.starts_with("AddUserVirtualCurrency")) sent.push_back(op);
    EXPECT_EQ(sent, (std::vector<std::string>{"ExecuteCloudScript GrantLootBoxItem", "AddUserVirtualCurrency GC 3000"}));
    EXPECT_EQ(LastScriptArgument("GrantLootBoxItem")["ItemIds"],
              drift::Json::parse(R"([{"carId":"car_002","quantityId":10}])"));
    // The gold arrives in both modes, even where the service refuses the car.
    EXPECT_EQ(ServiceBalance("GC"), gold + 3000);
    // The gold flies in: its coins reach the box.
    for (int frame = 0; frame < 600 && transfer().pulses(MoneyTransfer::Gold) == 0; ++frame) Step(1);
    EXPECT_GT(transfer().pulses(MoneyTransfer::Gold), 0);
    // Quantity id 10 is none of the shipped table's: only a service in developer mode grants it.
    auto cars = GarageCars();
    EXPECT_EQ(std::find(cars.begin(), cars.end(), "car_002") != cars.end(), Developer());

    // Owned (or unknown to the data table): the gold only.
    PF_PlayerData::StoredGarage.carList.push_back(QV_CarItem{"car_001"});
    // car_001 was added to the client's copy of the garage alone, which is enough for the command
    // to treat it as owned and send no grant.
    for (const char* line : {"AddCar car_001", "AddCar car_999"}) {
        SCOPED_TRACE(line);
        const size_t mark = CallCount();
        EXPECT_TRUE(Run(line));
        std::vector<std::string> ops;
        for (const auto& op : Sent(mark))
            if (op.starts_with("ExecuteCloudScript") || op.starts_with("AddUserVirtualCurrency")) ops.push_back(op);
        EXPECT_EQ(ops, (std::vector<std::string>{"AddUserVirtualCurrency GC 3000"}));
    }
    // Each command's two audits travel as separate calls, the gold one sent when the add is answered,
    // so within a command they may reach the service in either order; the commands come one by one.
    std::vector<std::string> audits = Audits();
    // The sort below steps through pairs up to index 5, so the test stops here if the number
    // differs.
    ASSERT_EQ(audits.size(), 6u);
    // Sorts the pairs 0-1, 2-3 and 4-5 separately: "AddCar" then comes before "GetGold" within
    // each, while the order of the commands themselves is still checked.
    for (size_t command = 0; command < 3; ++command)
        std::sort(audits.begin() + 2 * command, audits.begin() + 2 * command + 2);
    EXPECT_EQ(audits, (std::vector<std::string>{"AddCar - carId car_002", "GetGold - amount : 3000",
                                                "AddCar - carId car_001", "GetGold - amount : 3000",
                                                "AddCar - carId car_999", "GetGold - amount : 3000"}));
}

TEST_P(ConsoleWorld, PreferenceAndRecordCommandsTouchExactlyTheirKeys) {
    const std::vector<std::string> delKeys = {"DoNotShowAgainst_Kzn_01", "DoNotShowAgainst_Kzn_02",
                                              "DoNotShowAgainst_Kzn_03", "DoNotShowAgainst_Kzn_04",
                                              "DoNotShowAgainReviewPopup0", "DoNotShowAgainReviewPopup1",
                                              "DoNotShowAgainReviewPopup2", "ReviewState"};
    for (const auto& key : delKeys) drift::Preferences::SetInt(key, 1);
    // A neighbour of the deleted keys, which must survive both commands; it shows that they remove
    // exact names and not everything with this prefix.
    drift::Preferences::SetInt("DoNotShowAgainst_Kzn_05", 1);
    drift::Preferences::SetInt("HideGhostCar", 1);
    // With 7 as the argument, all eight listed keys have to be gone.
    EXPECT_TRUE(Run("DelKey 7"));
    for (const auto& key : delKeys) EXPECT_FALSE(drift::Preferences::HasKey(key)) << key;
    EXPECT_TRUE(drift::Preferences::HasKey("DoNotShowAgainst_Kzn_05"));
    EXPECT_TRUE(Run("ClearOption"));
    EXPECT_FALSE(drift::Preferences::HasKey("HideGhostCar"));
    EXPECT_TRUE(drift::Preferences::HasKey("DoNotShowAgainst_Kzn_05"));

    // Login commands: the stored login and the guest's tutorial step.
    const std::string tutorialKey = OfflineController::ToString(OfflineController::OfflineKey::TutorialMain);
    // ResetLoginInfo and ReturnCraetAccount clear the stored login and write steps 1 and 8, while
    // Tutorial writes its own argument and leaves the login alone.
    for (auto [line, step] : std::vector<std::pair<const char*, int>>{{"ResetLoginInfo", 1}, {"ReturnCraetAccount", 8}, {"Tutorial 5", 5}}) {
        SCOPED_TRACE(line);
        // The login is set again before each line; otherwise the None left by an earlier command
        // would hide one that clears nothing.
        LoginController::Instance().SetStoredLogin(LoginController::LoginType::Custom);
        EXPECT_TRUE(Run(line));
        EXPECT_EQ(drift::Preferences::GetInt(tutorialKey), step);
        EXPECT_EQ(LoginController::Instance().StoredLogin(), std::string(line) == "Tutorial 5"
                                                                  ? LoginController::LoginType::Custom
                                                                  : LoginController::LoginType::None);
    }

    EXPECT_TRUE(Run("DoSpin"));
    int total = 0;
    for (int count : DebugCommands::spinCounts) {
        // 999 spread evenly over four counters is about 250 each, so a floor of 150 leaves wide
        // room for uneven results, while the total below has to match exactly.
        EXPECT_GT(count, 150);
        total += count;
    }
    EXPECT_EQ(total, 999);

    // AddStoredData builds its entry and leaves the record alone.
    const auto stored = PF_PlayerData::PlayerData.storedData.size();
    EXPECT_TRUE(Run("AddStoredData pass_01"));
    EXPECT_EQ(PF_PlayerData::PlayerData.storedData.size(), stored);
    EXPECT_EQ(Audits().back(), "AddStoredData - id : pass_01");
}

TEST_P(ConsoleWorld, DialogCommandsOpenTheirDialogs) {
    struct Row {
        const char* line;
        const char* dialog;
    };
    // The popups can be opened by name only once their templates are registered, so this comes
    // before the first command; the operation notice already has its template from SetUp.
    RewardPopup::RegisterTemplates();
    LootBoxScreen::RegisterTemplates();
    TierChangeAnimPopup::RegisterTemplate();
    RacingReportPopup::RegisterTemplates();
    LegacyLessonPopups::RegisterTemplates();
    for (const Row& row : std::vector<Row>{{"OperationNoticePopup", "OperationNoticePopup"},
                                           {"DoModal OperationNoticePopup", "OperationNoticePopup"},
                                           {"Lv", "LevelUpRewardPopup"},
                                           {"Loot", "LootBoxRewardPopup"},
                                           {"ShowRankUp 2", "TierChangeAnimPopup"},
                                           {"Report", "RacingReportPopup"},
                                           {"rt", "RacingReportPopup"},
                                           {"MReward", "TutorialUpgradePopup"},
                                           {"TutorialGoOptionPopup", "TutorialGoOptionPopup"}}) {
        SCOPED_TRACE(row.line);
        // Some neighbouring rows expect the same dialog, such as Report and rt. Without closing
        // everything first, the one left from the row before would pass the check for a command
        // that opened nothing.
        manager->CloseAllPopUp();
        Step(5);
        EXPECT_TRUE(Run(row.line));
        EXPECT_TRUE(StepUntil([&] { return IsOpen(row.dialog); }));
    }

    // Not a command: the platform reward shows the player's car once.
    MissionRewardPopup::RegisterTemplates();
    manager->CloseAllPopUp();
    Step(5);
    // The event shows the player's current car, so one from the table is chosen before it is
    // called.
    PF_PlayerData::PlayerCarId = "car_001";
    DebugCommands::SuccessPlatformEvent(true);
    EXPECT_TRUE(StepUntil([&] { return IsOpen(MissionRewardPopup::DialogName); }));
}

// What the service's developer mode opens, and its refusal outside it.
TEST_P(ConsoleWorld, DeveloperModeOpensTheConsolesLimitsAndIsRefusedOutsideIt) {
    const bool on = Developer();
    // The balance is read first because the expectation is relative: in developer mode it grows by
    // the full amount, otherwise it must not move at all.
    const int gold = ServiceBalance("GC");
    EXPECT_TRUE(Run("GetGold 10000000"));
    EXPECT_EQ(ServiceBalance("GC"), on ? gold + 10'000'000 : gold);

    // Tickets past their recharge maximum of 5: only in developer mode.
    const int tickets = ServiceBalance("TK");
    EXPECT_TRUE(Run("GetTicket 3"));
    EXPECT_EQ(ServiceBalance("TK"), on ? tickets + 3 : tickets);

    EXPECT_TRUE(Run("AddLP 100000")); // beyond the statistic's step
    // In the refused case the statistic may not exist, and a missing row counts as 0 here.
    EXPECT_EQ(Statistic("league_point_01").value_or(0), on ? 100000 : 0);

    EXPECT_TRUE(Run("SendMail 201")); // a template the client may not send
    // This looks at the client's mailbox, so in developer mode the mail must have been sent and
    // also received back.
    EXPECT_EQ(PF_PlayerData::MailBox.mailList.size(), on ? 1u : 0u);

    EXPECT_TRUE(Run("AllCar")); // fifteen cars in one grant, beyond the per-call maximum
    // The grant is taken or refused as a whole: fifteen cars or none.
    EXPECT_EQ(GarageCars().size(), on ? 15u : 0u);

    // runScript's cars are none of the car table's: refused either way; UpdataGarage itself
    // writes known cars only in developer mode.
    EXPECT_TRUE(Run("runScript"));
    std::optional<bool> written;
    drift::ExecuteCloudScriptRequest request;
    // Calls the server function directly, since runScript's own cars are refused in both modes and
    // could not show the difference.
    request.FunctionName = "UpdataGarage";
    request.FunctionParameter = drift::Json::parse(R"({"carList":[{"carId":"car_002","count":4}]})");
    std::optional<drift::Json> garage;
    PF_Client::Get().ExecuteCloudScript(
        request,
        [&](const drift::ExecuteCloudScriptResult& result) {
            // A script that fails on the server still arrives through the success callback with
            // Error set, so success has to be read from that field; the other callback covers a
            // call that failed itself.
            written = !result.Error.has_value();
            garage = result.FunctionResult;
        },
        [&](const drift::BackendError&) { written = false; });
    ASSERT_TRUE(StepUntil([&] { return written.has_value(); }));
    EXPECT_EQ(*written, on);
    if (on) {
        bool found = false;
        for (const auto& car : (*garage)["carList"])
            if (car["carId"] == "car_002") {
                found = true;
                // The count of 4 that was sent comes back as the car's lvSpeed.
                EXPECT_EQ(car["lvSpeed"], 4);
                EXPECT_EQ(car["star"], 1);
            }
        EXPECT_TRUE(found);
    }

    // The refused GetGold and GetTicket leave no audit, as theirs is sent after the add succeeded.
    // AddLP, SendMail and AllCar are audited in both modes whatever the service decides, and
    // AllCar's own 3000 gold is small enough to be accepted either way.
    std::vector<std::string> expected;
    if (on) expected = {"GetGold - amount : 10000000", "GetTicket - amount : 3", "AddLP - point : 100000", "SendMail - id : 201",
                        "AllCar ", "GetGold - amount : 3000"};
    else expected = {"AddLP - point : 100000", "SendMail - id : 201", "AllCar ", "GetGold - amount : 3000"};
    EXPECT_EQ(Audits(), expected);
}

TEST_P(ConsoleWorld, AddLPToBeforeRankUpStopsOnePointShortOfTheNextTier) {
    // Just the client's copy is set to 150. The service's value is therefore the amount the
    // command sent, 48, and not the resulting 198.
    PF_PlayerData::statistics["league_point_01"] = 150; // Sliver, 100 to 199
    EXPECT_TRUE(Run("AddLPToBeforeRankUp"));
    EXPECT_EQ(Statistic("league_point_01"), 48); // 199 - 150 - 1
    // 450 lies in the last tier, 400 to 499, with none above it: nothing is sent, so the service
    // keeps 48 and the single audit is the one from the first run.
    PF_PlayerData::statistics["league_point_01"] = 450; // Diamond: nothing
    EXPECT_TRUE(Run("AddLPToBeforeRankUp"));
    EXPECT_EQ(Statistic("league_point_01"), 48);
    EXPECT_EQ(Audits(), std::vector<std::string>{"AddLPToBeforeRankUp"});
}

TEST_P(ConsoleWorld, RaceTimeResetPostsItsRecordToTodaysTrack) {
    const data_TrackInfo* track = GameController::Instance()->GetTrackInfo();
    // The pointer is used for the key below, so the test ends here if no track is found.
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(Run("RaceTimeReset"));
    // The record is stored under the track's lbKey, not under its id or trackName.
    EXPECT_EQ(Statistic(track->lbKey), DebugCommands::kRaceTimeResetRecord);
}

TEST_P(ConsoleWorld, PanelSpawnsHiddenTogglesOnF1AndRunsTheTypedLine) {
    DeveloperConsole::Open(nullptr);
    DeveloperConsole* console = nullptr;
    // The panel may take some frames to appear, so the search is repeated and its result kept in
    // `console` for the rest of the test.
    ASSERT_TRUE(StepUntil([&] { return (console = drift::Engine::FindObjectOfType<DeveloperConsole>()) != nullptr; }));
    Step(2);
    EXPECT_FALSE(console->IsShown());
    // Press and release go into separate frames: GetKeyDown reports a press once, and the key has
    // to be up again before the second toggle at the end can count as a new press.
    drift::Input::QueueKeyDown(DeveloperConsole::kToggleKey);
    Step(1);
    drift::Input::QueueKeyUp(DeveloperConsole::kToggleKey);
    Step(1);
    ASSERT_TRUE(console->IsShown());

    // The shift itself is read instead of the server time, because several frames pass while
    // typing and real time would be added to the difference.
    const std::int64_t before = ServerClock::_modifiedTick;
    // The text is typed without a click, which works because Show activates the input field.
    drift::Input::QueueText("AddMin 2");
    Step(1);
    drift::Input::QueueKeyDown(drift::KeyCode::Return);
    Step(1);
    drift::Input::QueueKeyUp(drift::KeyCode::Return);
    Step(1);
    // 2 x 600,000,000 ticks: the typed line went through the field's submit event to the command.
    EXPECT_EQ(ServerClock::_modifiedTick - before, 2 * DebugCommands::kTicksPerMinute);
    EXPECT_EQ(console->_input->text(), "");
    // The echo in the label proves that Refresh ran after the command, not just that the registry
    // stored the line.
    EXPECT_NE(console->_textOutput->text.find("> AddMin 2"), std::string::npos) << console->_textOutput->text;

    drift::Input::QueueKeyDown(DeveloperConsole::kToggleKey);
    Step(1);
    EXPECT_FALSE(console->IsShown());
}

TEST_P(ConsoleWorld, DodataUploadsTheSeededBotsAsTheBotDataRecord) {
    // The league's first three other than the player, as the service answers them.
    std::vector<std::string> bots;
    // The expected ids are read from the service and not written down, since it assigns them
    // itself. The maximum of 10 leaves room to skip the player and still find three others.
    drift::GetLeaderboardRequest request;
    request.StatisticName = "league_point_01";
    request.MaxResultsCount = 10;
    bool read = false;
    PF_Client::Get().GetLeaderboard(
        request,
        [&](const drift::GetLeaderboardResult& result) {
            for (const auto& entry : result.Leaderboard)
                if (entry.PlayFabId && *entry.PlayFabId != PF_PlayerData::PlayerId && bots.size() < 3)
                    bots.push_back(*entry.PlayFabId);
            // Set in both callbacks, so a failed request ends the wait and is then caught by the
            // check on the number of bots.
            read = true;
        },
        [&](const drift::BackendError&) { read = true; });
    ASSERT_TRUE(StepUntil([&] { return read; }));
    // The loop below indexes bots[0] to bots[2], so fewer than three must stop the test here.
    ASSERT_EQ(bots.size(), 3u); // the content seeds the league's bots

    EXPECT_TRUE(Run("Dodata"));
    drift::GetUserDataRequest get;
    get.Keys = std::vector<std::string>{"AIData"};
    std::optional<drift::Json> stored;
    PF_Client::Get().GetUserData(
        get,
        [&](const drift::GetUserDataResult& result) {
            auto it = result.Data.find("AIData");
            // A missing entry becomes a null value, which ends the wait and then fails the
            // is_object check with a clear result.
            stored = it == result.Data.end() ? drift::Json() : drift::Json::parse(it->second.Value.value_or("null"));
        },
        [&](const drift::BackendError&) { stored = drift::Json(); });
    ASSERT_TRUE(StepUntil([&] { return stored.has_value(); }));
    ASSERT_TRUE(stored->is_object());
    std::vector<std::string> keys;
    for (const auto& track : (*stored)["Tracks"]) {
        keys.push_back(track["StatName"]);
        // Each track must carry exactly three records before they are indexed, and their order has
        // to follow the leaderboard.
        ASSERT_EQ(track["Records"].size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(track["Records"][i]["PlayFabId"], bots[i]);
        EXPECT_EQ(track["Records"][0]["StatVal"], 6665);
        EXPECT_EQ(track["Records"][2]["StatVal"], 6570);
    }
    // The tracks are compared as a list, so their order in the record counts as well as their
    // names.
    EXPECT_EQ(keys, (std::vector<std::string>{"lb011", "lb021", "lb031"}));
}

// Every test of ConsoleWorld runs once per value; the name generator ends the test names in On or
// Off, so a failure shows its mode.
INSTANTIATE_TEST_SUITE_P(DeveloperMode, ConsoleWorld, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

} // namespace
