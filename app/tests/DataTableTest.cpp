/*
 * Tests the game table through its one shared instance: loading it from a file, looking rows up,
 * and checking that the shipped rows agree with each other and with the constants, strings and
 * tracks used elsewhere. The finders on the row types read that same instance, so a test either
 * loads a file with Load or assigns lists straight into Data and then calls the finders. Since
 * this state belongs to the whole process, the fixture resets it before and after a test. A test
 * that needs its own content must call UseContent before it loads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "app/tip/GameTipRows.h"
#include "app/util/KelConstants.h"
#include "app/data/DataTable.h"
#include "app/settings/SystemOption.h"
#include "app/dialog/GlobalStrings.h"
#include "platform/l10n/Localization.h"
#include "backend/data/QV_MissionData.h"
#include "backend/tools/ShippedDataTable.h"
#include "platform/core/Core.h"
#include "platform/fs/Folders.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "platform/reset/ProcessReset.h"
#include "platform/trace/Trace.h"

namespace {

using drift::Engine;
using Item = data_ItemType::Type;
using PassType = GameEnums::BattlePassType;

class DataTableTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        Reset();
        std::error_code ec;
        // An empty dir means UseContent was not called, so there is nothing to delete. The
        // error_code form keeps a failed removal from throwing out of TearDown.
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    static void Reset() { drift::ProcessReset::Run(); }
    // A content folder of the test's own, with `text` as ES/DataTable.bytes (none when empty).
    void UseContent(const std::string& text) {
        std::random_device rd;
        // The random suffix makes it unlikely that test processes running side by side share a
        // folder.
        dir = std::filesystem::temp_directory_path() / ("drift-datatable-" + std::to_string(rd()));
        std::filesystem::create_directories(dir / "Resources" / "ES");
        if (!text.empty()) std::ofstream(dir / "Resources" / "ES" / "DataTable.bytes") << text;
        drift::Folders::SetContentRoot(dir);
    }
    static data_GameData& Data() { return DataTable::Instance()->data; }
    // Loads the table as the start sequence does: answers whether the callback came.
    static bool Load() {
        int called = 0;
        DataTable::Instance()->LoadData([&] { ++called; });
        EXPECT_EQ(called, 0);   // never inside the call
        // The callback is due after one frame. The extra frames give a repeated callback the
        // chance to show up, which the check below then catches.
        Engine::StepFrames(3);
        EXPECT_LE(called, 1);
        return called == 1;
    }

    std::filesystem::path dir;
};

TEST_F(DataTableTest, TheShippedTableLoadsInTheFrameAfterTheCall) {
    int called = 0;
    DataTable::Instance()->LoadData([&] { ++called; });
    EXPECT_EQ(called, 0);
    // The rows are not there yet when LoadData returns, so code that reads the table has to wait
    // for the callback.
    EXPECT_TRUE(DataTable::Instance()->trackInfoList().empty());
    Engine::StepFrame();
    EXPECT_EQ(called, 1);

    DataTable& table = *DataTable::Instance();
    EXPECT_EQ(table.constData().platformEvent, "car_034");
    // ASSERT stops the test before the next line would read through a null pointer.
    ASSERT_NE(table.GetTrack(0), nullptr);
    EXPECT_EQ(table.GetTrack(0)->trackName, "ScKVD_011");
    ASSERT_NE(table.GetTrack("ScKVD_031"), nullptr);
    EXPECT_EQ(table.GetTrack("ScKVD_031")->id, 2);
    EXPECT_EQ(table.GetTrack("scKVD_031"), nullptr);   // exact text
    ASSERT_NE(data_MissionInfo::FindById(1), nullptr);
    // Item rows can be found by their text key or by their enum value. Checking GC to Gold and Gem
    // to GM covers both directions.
    EXPECT_EQ(data_ItemType::Find("GC")->type, Item::Gold);
    EXPECT_EQ(data_ItemType::Find(Item::Gem)->vcKey, "GM");
    EXPECT_EQ(data_LanguageCodeInfo::FindByCode("ko")->languageType, SystemOption::LanguageType::Korean);
    EXPECT_EQ(data_LanguageCodeInfo::FindByType(SystemOption::LanguageType::German)->code, "de");
    EXPECT_EQ(data_LeagueTierInfo::FindByType(data_LeagueTierInfo::Type::Sliver)->minValue, 300);
    // The count does not follow from the type's name: Day30 answers 28, while Day7 answers 7.
    EXPECT_EQ(data_AttendationInfo::GetEventCount(data_AttendationInfo::Type::Day30), 28);
    EXPECT_EQ(data_AttendationInfo::GetEventCount(data_AttendationInfo::Type::Day7), 7);
    EXPECT_NE(data_LootBoxBundleInfo::Find(data_LootBoxBundleInfo::LootBoxType::PickUpBoxTen), nullptr);
    EXPECT_NE(data_ShopPackageInfo::FindById("gem_pack_01"), nullptr);
    EXPECT_EQ(data_MailInfo::Find(152)->rewardSubId, "car_031");
    std::vector<const data_MailInfo*> ar;
    data_MailInfo::FindAllByRewardType(ar, data_MailInfo::MailRewardType::AR);
    EXPECT_EQ(ar.size(), 3u);
    EXPECT_EQ(data_BattlePassData::Find(PassType::WinPoint, 12)->productId, "battlepass_wp_12");
    std::vector<const data_BattlePassInfo*> tiers;
    data_BattlePassInfo::FindAll(tiers, 2, PassType::LeaguePoint);
    EXPECT_EQ(tiers.size(), 30u);
    ASSERT_NE(data_BattlePassInfo::Find(19, 1, PassType::WinPoint), nullptr) << "rung indexes count from 0";
    EXPECT_EQ(data_BattlePassInfo::Find(19, 1, PassType::WinPoint)->condition, 40);
    EXPECT_EQ(data_TierUpInfo::Find(5, 202312)->rewardSubId, "car_065");
    EXPECT_EQ(GameTipRows::Get().size(), table.gameTipList().size());
    EXPECT_FALSE(GameTipRows::Get().empty());
    EXPECT_NE(table.GetRandomTrack(), nullptr);
}

TEST_F(DataTableTest, AMissingOrMisshapenTableNeverCallsBackAndLeavesTheTableEmpty) {
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"no file", ""},
        {"not JSON", "{\"TAG_GAME_DATA\": "},
        {"no table key", R"({"TAG_OTHER": {}})"},
        {"a list where a record belongs", R"({"TAG_GAME_DATA": {"constData": [1, 2]}})"},
        {"a number where a list belongs", R"({"TAG_GAME_DATA": {"trackInfoList": 5}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state for each case is what lets the check below expect exactly one warning,
        // with none left from the case before.
        Reset();
        UseContent(c.file);
        // The warning is expected, so it is kept off the echo. Warnings() still returns it.
        drift::Trace::SetEcho(false);
        EXPECT_FALSE(Load());
        // The last two cases are valid JSON with a wrong shape inside, so these checks also show
        // that a load that fails part way leaves no rows behind.
        EXPECT_TRUE(Data().trackInfoList.empty());
        EXPECT_TRUE(Data().carInfoDictionary.carIdList.empty());
        auto logged = drift::Trace::Warnings();
        // ASSERT because the next line indexes logged[0]. A failure here ends the whole test,
        // including the cases still to come.
        ASSERT_EQ(logged.size(), 1u);   // a packaging fault, said once
        EXPECT_NE(logged[0].find("ES/DataTable.bytes"), std::string::npos);
    }
}

TEST_F(DataTableTest, FindersAnswerTheFirstMatchAndNullOutsideTheRows) {
    using Tier = data_LeagueTierInfo::Type;
    auto tier = [](int id, Tier type, int min, int max) {
        data_LeagueTierInfo row;
        row.id = id;
        row.tierType = type;
        row.minValue = min;
        row.maxValue = max;
        return row;
    };
    // Both ends of a range belong to the tier, and the third row leaves a gap on purpose. So 199
    // gives tier 2, 200 to 249 give none, 250 gives tier 3 and 401 gives none again. A score below
    // zero, such as -5, still gets the first tier.
    Data().leagueTierInfoList = {tier(1, Tier::Bronze, 0, 99), tier(2, Tier::Sliver, 100, 199), tier(3, Tier::Gold, 250, 400)};
    struct Case {
        int points;
        int tier;   // 0: none
    } tiers[] = {{-5, 1}, {0, 1}, {99, 1}, {100, 2}, {199, 2}, {200, 0}, {249, 0}, {250, 3}, {400, 3}, {401, 0}};
    for (const Case& c : tiers) {
        SCOPED_TRACE(c.points);
        const data_LeagueTierInfo* found = data_LeagueTierInfo::GetTierInfo(c.points);
        // A null answer is turned into 0, which no row uses as its id, so hits and misses share
        // one comparison.
        EXPECT_EQ(found ? found->id : 0, c.tier);
    }

    DataTable& table = *DataTable::Instance();
    // This must run before the track rows are assigned below: it checks that a random pick from an
    // empty list answers null.
    EXPECT_EQ(table.GetRandomTrack(), nullptr);
    auto track = [](int id, const char* scene) {
        data_TrackInfo row;
        row.id = id;
        row.trackName = scene;
        return row;
    };
    // Two rows share id 7, so the lookup below shows that the earlier row wins.
    Data().trackInfoList = {track(7, "ScKVD_011"), track(7, "ScKVD_021")};
    EXPECT_EQ(table.GetTrack(7)->trackName, "ScKVD_011");
    EXPECT_EQ(table.GetTrack(8), nullptr);

    auto tierUp = [](int id, int month, int amount) {
        data_TierUpInfo row;
        row.id = id;
        row.month = month;
        row.rewardAmount = amount;
        return row;
    };
    Data().tierUpInfoList = {tierUp(4, 1, 10), tierUp(4, 12, 20), tierUp(5, 3, 30)};
    // The season id is reduced to its month: 202312 gives 12, which selects the row with amount 20
    // and not the one for month 1.
    EXPECT_EQ(data_TierUpInfo::Find(4, 202312)->rewardAmount, 20);
    EXPECT_EQ(data_TierUpInfo::Find(5, 202312), nullptr);   // rows only in other months
    std::vector<const data_TierUpInfo*> january;
    // The year plays no part. 202401 gives month 1, so only the row with amount 10 is collected.
    data_TierUpInfo::FindAllByMonth(january, 202401);
    ASSERT_EQ(january.size(), 1u);
    EXPECT_EQ(january[0]->rewardAmount, 10);
    // The last two digits count as a month only from 1 to 12. 202300 and 202313 fall outside that
    // range and a negative id is refused, and all of these answer 0, which means no month.
    struct Month {
        int seasonId;
        int month;
    } months[] = {{202301, 1}, {202311, 11}, {202312, 12}, {202300, 0}, {0, 0}, {202313, 0}, {-202303, 0}};
    for (const Month& m : months) EXPECT_EQ(data_TierUpInfo::GetMonth(m.seasonId), m.month) << m.seasonId;

    auto passTier = [](int index, int condition) {
        data_BattlePassInfo row;
        row.index = index;
        row.condition = condition;
        return row;
    };
    // Find takes the rung index first and the list number second. List 0 holds index 1 twice, so
    // the first row, with condition 10, is the answer. List number 2 is past the end and gives
    // null.
    Data().battlePassLeagueInfoList = {{passTier(1, 10), passTier(1, 20)}, {passTier(1, 30)}};
    EXPECT_EQ(data_BattlePassInfo::Find(1, 0, PassType::LeaguePoint)->condition, 10);
    EXPECT_EQ(data_BattlePassInfo::Find(1, 1, PassType::None), nullptr);
    EXPECT_EQ(data_BattlePassInfo::Find(1, 0, PassType::WinPoint), nullptr);   // no win lists
    EXPECT_EQ(data_BattlePassInfo::Find(1, 2, PassType::LeaguePoint), nullptr);
    std::vector<const data_BattlePassInfo*> none;
    // A list number below zero and a pass type without lists both leave the vector as it was.
    data_BattlePassInfo::FindAll(none, -1, PassType::LeaguePoint);
    data_BattlePassInfo::FindAll(none, 0, PassType::None);
    EXPECT_TRUE(none.empty());

    EXPECT_EQ(data_ItemType::Find("GC"), nullptr);
    EXPECT_EQ(data_MissionInfo::FindById(1), nullptr);
    EXPECT_FALSE(table.IsAI("AI000000000001"));
    auto tutorial = table.GetTutorial(12);
    ASSERT_FALSE(tutorial);
    // The message is compared letter for letter, with its spelling and its open bracket, so a
    // change to the text must be made in both places.
    EXPECT_EQ(tutorial.Error(), "[GetTutorial Cannt find tutorial index = 12");
}

TEST_F(DataTableTest, ARecordingComesFromTheDevelopersStoreWhenOneIsSet) {
    UseContent("");
    auto rival = std::make_shared<RecordingData>();
    rival->record = 905000;
    rival->carId = "car_031";
    AIRecording set{"ScKVD_011", {{"905000", *rival}}};
    // Two keys lead to a recording. The scene name selects an entry in the saved file, and the
    // record written as text selects the recording inside that entry. The checks below miss once
    // on each key.
    ASSERT_TRUE(drift::KeyedSaveFile::Save("ScKVD_011", drift::ToJsonText(set),
                                           (dir / "Resources" / "ES" / "RecordingData.bytes").string()));
    DataTable& table = *DataTable::Instance();
    EXPECT_EQ(table.GetRecording("ScKVD_011", "905000"), nullptr);   // no store set
    // The path is relative to the data folder and names the file saved above. Until this member is
    // set, GetRecording answers null even though the file already exists.
    table.aiRecordingFile.emplace(AIRecordingFile::PathType::Data, "/RecordingData.bytes");
    auto found = table.GetRecording("ScKVD_011", "905000");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->carId, "car_031");
    EXPECT_EQ(table.GetRecording("ScKVD_011", "1"), nullptr);
    EXPECT_EQ(table.GetRecording("ScKVD_021", "905000"), nullptr);
}

// What the shipped content must hold for the code that reads it.
TEST_F(DataTableTest, TheShippedTableIsCompleteAndConsistent) {
    ASSERT_TRUE(Load());
    const data_GameData& d = Data();
    // Made by the generator: the file is exactly what make-datatable writes.
    EXPECT_EQ(drift::ToJson(d), drift::ToJson(ShippedDataTable()));

    const auto& cars = d.carInfoDictionary;
    // Collects the car ids that constants and rewards refer to. A set is used because the same car
    // may be named in several places, and the loop further down looks each id up once.
    std::set<std::string> named{KelConstants::DEFAULT_CAR_ID, KelConstants::CAR_LOOTBOX_PICKUP,
                                KelConstants::TUTORIAL_CAR_ID, d.constData.platformEvent};
    std::set<Item> rewardTypes;
    // Notes the reward's type for the item check below and keeps the sub id only for cars. Lists
    // without a sub id pass an empty one, so a Car reward in them would add an empty name, which
    // then has to pass the car lookups too.
    auto reward = [&](Item type, const std::string& subId) {
        rewardTypes.insert(type);
        if (type == Item::Car) named.insert(subId);
    };
    for (const auto& r : d.attendationInfoList) reward(r.rewardType, r.rewardSubId);
    for (const auto& r : d.mailInfoList) reward(r.rewardType, r.rewardSubId);
    for (const auto& r : d.tierUpInfoList) reward(r.rewardType, r.rewardSubId);
    for (const auto& r : d.leagueTierInfoList) reward(r.rewardType, "");
    // Mission rows hold the reward type as another type, so the cast relies on both using the same
    // numbers.
    for (const auto& r : d.missionInfoList) reward(static_cast<Item>(r.rewardType), "");
    for (const auto& r : d.lootBoxBundleInfoList) reward(r.itemType, "");
    for (const auto* lists : {&d.battlePassLeagueInfoList, &d.battlePassWinInfoList})
        for (const auto& list : *lists)
            for (const auto& r : list) {
                reward(r.rewardGold, r.rewardSubIdGold);
                reward(r.rewardFree, r.rewardSubIdFree);
            }
    for (int cs = 20; cs <= 34; ++cs) {   // the customer-service car mails name their cars
        const data_MailInfo* mail = nullptr;
        for (const auto& r : d.mailInfoList)
            if (static_cast<int>(r.mailName) == cs) mail = &r;
        ASSERT_NE(mail, nullptr) << cs;
        named.insert(mail->rewardSubId);
    }
    // An id must be present in all three maps and in the id list, since a car missing from one of
    // them would be known only in part.
    for (const std::string& id : named) {
        SCOPED_TRACE(id);
        EXPECT_EQ(cars.carIdToName.count(id), 1u);
        EXPECT_EQ(cars.carIdToAlias.count(id), 1u);
        EXPECT_EQ(cars.carIdToRarity.count(id), 1u);
        EXPECT_NE(std::find(cars.carIdList.begin(), cars.carIdList.end(), id), cars.carIdList.end());
    }
    // Types 0 to 6 need a row whether or not a reward uses them. The next line extends this to the
    // types found among the rewards.
    for (int type = 0; type <= 6; ++type) EXPECT_NE(data_ItemType::Find(static_cast<Item>(type)), nullptr) << type;
    for (Item type : rewardTypes) EXPECT_NE(data_ItemType::Find(type), nullptr);
    // One row per language in type order; its name is the one the string tables and the
    // native-name map know (the options switch the language by it).
    ASSERT_EQ(d.languageCodeInfoList.size(), 10u);
    // Type numbers start at 1 and list positions at 0, so type 1 is expected at position 0 and
    // type 10 at position 9. Comparing addresses shows that the finder returns that very element
    // and not an equal one elsewhere.
    for (int type = 1; type < 11; ++type) {
        const data_LanguageCodeInfo* row = data_LanguageCodeInfo::FindByType(static_cast<SystemOption::LanguageType>(type));
        ASSERT_NE(row, nullptr) << type;
        EXPECT_EQ(&d.languageCodeInfoList[static_cast<size_t>(type - 1)], row);
        EXPECT_TRUE(drift::Localization::IsLanguage(row->name)) << row->name;
        EXPECT_EQ(GlobalStrings::NAME_TO_NATIVE_NAME.count(row->name), 1u) << row->name;
    }

    // Every tip reader finds its rows: the garage banner "Garage", the lobby guide "MainLobby",
    // and the guide's race comments the first "Race" row naming each key (plain "Win" first).
    auto firstTip = [&](const std::string& a, const std::string& b) -> std::string {
        // The first row containing both texts wins. An empty b is found in any alias, so such a
        // call tests only a.
        for (const auto& tip : d.gameTipList)
            if (tip.alias.find(a) != std::string::npos && tip.alias.find(b) != std::string::npos) return tip.alias;
        return "";
    };
    EXPECT_NE(firstTip("Garage", ""), "");
    EXPECT_NE(firstTip("MainLobby", ""), "");
    // "Win" is also part of "WinResult", so this holds only while the plain row stands before the
    // result rows.
    EXPECT_EQ(firstTip("Race", "Win"), "Tip/str_RaceWin01");
    EXPECT_EQ(firstTip("Race", "WinResult"), "Tip/str_RaceWinResult01");
    EXPECT_EQ(firstTip("Race", "Defeat"), "Tip/str_RaceDefeat01");

    // One track per race scene, ids 0 to count - 1 (the rally list's cells and key).
    std::set<std::string> lbKeys, rpKeys;
    for (size_t i = 0; i < d.trackInfoList.size(); ++i) {
        const auto& t = d.trackInfoList[i];
        EXPECT_EQ(t.id, static_cast<int>(i));
        // insert reports false for a key that is already in the set, so a key shared by two tracks
        // fails here.
        EXPECT_TRUE(lbKeys.insert(t.lbKey).second) << t.lbKey;
        EXPECT_TRUE(rpKeys.insert(t.rpKey).second) << t.rpKey;
        // The three values must rise strictly from master through pro to novice; equal values
        // fail.
        EXPECT_LT(t.master, t.pro) << t.trackName;
        EXPECT_LT(t.pro, t.novice) << t.trackName;
    }
    for (const char* scene : {"ScKVD_011", "ScKVD_021", "ScKVD_031", "ScKVD_041", "ScKVD_051", "ScKVD_061", "ScKVD_071"})
        EXPECT_NE(DataTable::Instance()->GetTrack(std::string(scene)), nullptr) << scene;
    // Seven different scenes were found above, so a count of exactly seven leaves no room for a
    // track outside that list.
    EXPECT_EQ(d.trackInfoList.size(), 7u);
    // Mission ids are the race counters they count; 1 is the all-missions mission.
    for (const auto& m : d.missionInfoList) {
        EXPECT_GE(m.id, 1);
        // MissionTypeCount itself is not a valid id; the highest allowed id is one below it.
        EXPECT_LT(m.id, QV_MissionData::MissionTypeCount);
        EXPECT_GT(m.qualify, 0);
        EXPECT_GT(m.reward, 0);
    }

    ASSERT_EQ(d.leagueTierInfoList.size(), 5u);
    // Tiers must follow each other without gap or overlap, starting at 0. A tier that begins at
    // 300, for example, needs the one before it to end at 299.
    int next = 0;
    for (const auto& tier : d.leagueTierInfoList) {
        EXPECT_EQ(tier.minValue, next);
        EXPECT_GE(tier.maxValue, tier.minValue);
        // The two search values may not both be 0; one step in either direction is enough.
        EXPECT_GE(tier.downSearch + tier.topSearch, 1);
        next = tier.maxValue + 1;
        // A season id is built from a fixed year, since only its month selects a row: 202300 + 7
        // asks for month 7.
        for (int month = 1; month <= 12; ++month)
            EXPECT_NE(data_TierUpInfo::Find(tier.id, 202300 + month), nullptr) << tier.id << " " << month;
    }

    for (int month = 1; month <= 12; ++month)
        for (PassType type : {PassType::LeaguePoint, PassType::WinPoint})
            EXPECT_NE(data_BattlePassData::Find(type, month), nullptr) << month;
    for (const auto* lists : {&d.battlePassLeagueInfoList, &d.battlePassWinInfoList}) {
        ASSERT_EQ(lists->size(), 3u);
        for (const auto& list : *lists) {
            EXPECT_FALSE(list.empty());
            EXPECT_LE(list.size(), 32u);
            // Each condition must be higher than the one before it. The loop starts at 1 because
            // it compares neighbours, so a list with one row has nothing to compare.
            for (size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1].condition, list[i].condition);
        }
    }
    ASSERT_NE(data_MissionInfo::FindById(1), nullptr);
    EXPECT_GE(d.missionInfoList.size(), 4u);
    EXPECT_FALSE(d.constData.webClientId.empty());
    std::vector<const data_MailInfo*> timeRewards;
    data_MailInfo::FindAllByRewardType(timeRewards, data_MailInfo::MailRewardType::TimeReward);
    EXPECT_NE(data_MailInfo::Find(d.constData.timeRewardMailId1), nullptr);
    EXPECT_NE(data_MailInfo::Find(d.constData.timeRewardMailId2), nullptr);
    EXPECT_FALSE(timeRewards.empty());
    for (const char* key : {"RaceLobby_1_1_Controll", "RaceLobby_1_4_1_RivalRacing1", "Create_Driver1"}) {
        auto it = std::find_if(d.tutorialInfoList.begin(), d.tutorialInfoList.end(),
                               [&](const data_Tutorial& t) { return t.key == key; });
        ASSERT_NE(it, d.tutorialInfoList.end()) << key;
        EXPECT_FALSE(it->prefab.empty());
        // An empty track name means the step is tied to no track, so the lookup is left out.
        if (!it->trackName.empty()) {
            EXPECT_NE(DataTable::Instance()->GetTrack(it->trackName), nullptr);
        }
    }
}

} // namespace
