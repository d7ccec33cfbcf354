/*
 * Checks the bodies of the audit events: which keys they carry and in what order, and how amounts,
 * cars, race results and recordings are written. The tests fill the static player, game and
 * gameplay data together with a job record, build the body from them and compare its keys or its
 * serialized text. Sending is not involved. Since many checks compare whole strings, a change of
 * field order, number format or integer type shows up as a failure.
 */
#include <string>
#include <vector>

#include "AppTestFixture.h"
#include "app/economy/XJ_Events.h"
#include "app/store/PF_GameData.h"
#include "backend/data/QV_Data.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"

using namespace drift;

namespace {

// Returns the keys in the order the body iterates them, so a comparison with a list checks order
// as well as presence.
std::vector<std::string> Keys(const XJ_Events::Body& body) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : body) keys.push_back(key);
    return keys;
}
std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}
using KeyList = std::vector<std::string>;

class AuditEventsTest : public AppTest {};

TEST_F(AuditEventsTest, EveryBodyWritesItsKeysInOrder) {
    PF_PlayerData::Garage.carList.resize(1);
    struct Case {
        const char* name;
        XJ_Events::Body body;
        KeyList keys;
    };
    // The bodies are built from empty jobs, so their keys have to be written even when there is
    // nothing to report.
    const std::vector<Case> cases = {
        {"Change_Garage", XJ_Events::ChangeGarageBody({}), {"jobInfo", "curGold", "curgarage", "playerData"}},
        {"Change_Attend", XJ_Events::ChangeAttendBody({}), {"prevAttendData", "rewardList", "curAttendData"}},
        {"Change_Mail", XJ_Events::ChangeMailBody({}), {"prevMailBox", "readMail", "rewardList", "carList", "curMailBox"}},
        {"Change_Shop", XJ_Events::ChangeShopBody({}),
         {"prevShopData", "rewardList", "purchaseList", "spendMoney", "curShopData"}},
        {"Change_Mission", XJ_Events::ChangeMissionBody({}),
         {"prevMissionData", "carList", "rewardList", "curMissionData"}},
        {"Change_BattlePass", XJ_Events::ChangeBattlePassBody({}),
         {"prevBattlePassData", "receiveBattlePass", "rewardList", "carList", "curBattlePassData"}},
        {"Result_LootBox", XJ_Events::ResultLootBoxBody({}), {"prevGarage", "spendMoney", "rewardList", "curGarage"}},
        {"Result_Race", XJ_Events::ResultRaceBody({}),
         {"GettingGold", "resultLP", "resultExp", "recordMine", "recordCompetitor"}},
    };
    // Comparing whole lists catches an extra, missing or swapped key alike.
    for (const Case& c : cases) EXPECT_EQ(Keys(c.body), c.keys) << c.name;

    // The garage's job: its own fields in order, a car's counters as integers.
    PF_GarageManager garage;
    garage.Init();
    // Two speed upgrades and one tank upgrade for 100, 200 and 300 gold: the job sums the cost to
    // 600 and counts the upgrades per part.
    garage.UpdateUpgradeCar("car_001", QV_CarStats::PartsType::Speed, 100);
    garage.UpdateUpgradeCar("car_001", QV_CarStats::PartsType::Speed, 200);
    garage.UpdateUpgradeCar("car_001", QV_CarStats::PartsType::NitroTank, 300);
    const Json jobInfo = XJ_Events::ChangeGarageBody(garage.jobInfo()).at("jobInfo");
    EXPECT_EQ(Keys(jobInfo), (KeyList{"prevGarage", "upgradeCount", "evolutionParts", "spendGold"}));
    // Parts that were not upgraded are still written, with 0, so a car's entry keeps one shape.
    EXPECT_EQ(jobInfo["upgradeCount"].dump(), R"({"car_001":{"speed":2,"accel":0,"charge":0,"tank":1}})");
    EXPECT_EQ(jobInfo["spendGold"], 600);

    // A claimed tier: its fields in order, the reward type as its integer.
    PF_BattlePassManager::JobInfo pass;
    // Both the index and the reward type come out as 3 below: the first is the tier's own number,
    // the second the integer value of Gold.
    pass.receiveBattlePass.push_back({3, "bp_lp_01", true, data_ItemType::Type::Gold, "", 50});
    EXPECT_EQ(XJ_Events::ChangeBattlePassBody(pass).at("receiveBattlePass").dump(),
              R"([{"index":3,"productId":"bp_lp_01","isGold":true,"rewardType":3,"carId":"","rewardAmount":50}])");
}

TEST_F(AuditEventsTest, CarListSumsThePartsOfEachCarOnce) {
    // Maps a quantity id to a number of parts: id 1 stands for 10 and id 2 for 20.
    QV_Data::instance().spinDatas.Quantity = {{1, 10}, {2, 20}};
    RewardDataList list;
    list.AddCarQuantityId("car_031", 1);
    list.AddCarQuantityId("car_002", 1);
    list.AddCarQuantityId("car_031", 2);
    // car_031 gets 10 + 20 = 30 from its two entries and car_002 gets 10. A car keeps the place of
    // its first entry.
    EXPECT_EQ(XJ_Events::GetCarList(list.carList).dump(), R"({"car_031":30,"car_002":10})");

    PF_MailManager::JobInfo mail;
    mail.rewardDataList = list;
    mail.rewardDataList.AddCurrency("GC", 100);
    // The same currency is added twice and merges into one reward of 150. Cars stay out of
    // rewardList, as they have a list of their own.
    mail.rewardDataList.AddCurrency("GC", 50);
    const auto body = XJ_Events::ChangeMailBody(mail);
    EXPECT_EQ(body.at("carList").dump(), R"({"car_031":30,"car_002":10})");
    EXPECT_EQ(body.at("rewardList").dump(), R"([{"vcKey":"GC","amount":150}])");
}

TEST_F(AuditEventsTest, RaceResultTexts) {
    PF_PlayerData::PlayerId = "me";
    PF_PlayerData::VirtualCurrency["GC"] = 300;
    PF_PlayerData::PlayerData.exp = 1500;
    QV_Data::instance().gameContents.RaceResultVictoryReward = 420;
    QV_Data::instance().gameContents.DriftToGold = 1.25f;
    PlayerLeaderboardEntry mine;
    mine.PlayFabId = "me";
    mine.StatValue = 1175;
    PF_GameData::totalLeaderboard = {mine};
    // The index of the player's own entry in the leaderboard, which the LP text below starts from.
    PF_GameData::_myPosition = 0;

    struct Case {
        int lp;
        int own;
        const char* resultLP;
    };
    // The number before the bracket is the leaderboard value plus the race's points: 1175 + 25,
    // 1200 + 0 and 1215 - 15 all give 1200. Only a gain gets a plus sign; zero stands bare and a
    // loss brings its own minus.
    for (const Case& c : {Case{25, 1175, "1200(+25)lp"}, Case{0, 1200, "1200(0)lp"}, Case{-15, 1215, "1200(-15)lp"}}) {
        PF_GameData::totalLeaderboard[0].StatValue = c.own;
        PF_GamePlay::RaceResult_LP_Point = c.lp;
        EXPECT_EQ(XJ_Events::ResultRaceBody({true, 40, 10}).at("resultLP"), c.resultLP);
    }
    const auto body = XJ_Events::ResultRaceBody({true, 40, 10});
    // Drift gold is the drift amount times the rate, 10 * 1.25 = 12.5, and the bracket adds the
    // victory reward, 420 + 12.5 = 432.5. The pocket shows the stored balance of 300 without the
    // gain.
    EXPECT_EQ(body.at("GettingGold"), "rewardGold : 420, driftGold : 12.5, myPocket : 300(+432.5)");
    // As with the pocket, the stored experience is shown as it is and the gain stands in the
    // bracket; only the LP text adds the two.
    EXPECT_EQ(body.at("resultExp"), "1500(+40)");

    // No own entry: the race's points alone.
    PF_GameData::_myPosition = INT_MAX;
    // INT_MAX as the position means no own entry, so the base counts as 0 and the text starts with
    // the 25 points themselves.
    PF_GamePlay::RaceResult_LP_Point = 25;
    EXPECT_EQ(XJ_Events::ResultRaceBody({false, 0, 0}).at("resultLP"), "25(+25)lp");
}

TEST_F(AuditEventsTest, RaceRecordingsGoWithoutTheirInputEvents) {
    auto mine = std::make_shared<RecordingData>();
    mine->carId = "car_001";
    mine->record = 61234;
    mine->frames.resize(3);
    PF_GamePlay::selectedTrackKey = 11;
    // Filed under track 11, the same key as the selected track, so the result event finds the
    // player's own run.
    PF_GamePlay::UpdateRecordingDataMine(11, mine);
    // A full copy, so the rival starts with three frames as well and the check on its emptied list
    // means something.
    auto rival = std::make_shared<RecordingData>(*mine);
    rival->displayName = "Rival";
    PF_GamePlay::UpdateRecordingDataCompetitor(rival);

    const auto body = XJ_Events::ResultRaceBody({});
    EXPECT_EQ(body.at("recordMine")["record"], 61234);
    EXPECT_TRUE(body.at("recordMine")["frames"].empty());
    EXPECT_EQ(body.at("recordCompetitor")["displayName"], "Rival");
    EXPECT_TRUE(body.at("recordCompetitor")["frames"].empty());
    // The stored recording is shared through a pointer, so the frames have to be left out of the
    // event's copy and not cleared in place.
    EXPECT_EQ(mine->frames.size(), 3u) << "the stored recording keeps its events";

    // A missing recording is sent as null; the event still goes out.
    PF_GamePlay::UpdateRecordingDataCompetitor(nullptr);
    EXPECT_TRUE(XJ_Events::ResultRaceBody({}).at("recordCompetitor").is_null());
}

TEST_F(AuditEventsTest, FloatsInTheGeneralFormat) {
    // Whole numbers lose their decimals and fractions their trailing zeros; std::to_string would
    // give "12.500000" and change the texts above.
    for (auto [value, text] : std::vector<std::pair<float, const char*>>{{420.0f, "420"}, {12.5f, "12.5"}, {0.0f, "0"}, {432.5f, "432.5"}})
        EXPECT_EQ(XJ_Events::FormatGeneral(value), text);
}

} // namespace
