// The shipped content (content/title/, content/Resources/ES/) reads into the
// game's records field for field: a key the record lacks or a field the data
// lacks fails, so nothing silently falls back to a built-in default. Also the
// economy of the cars: every upgrade and evolution step exists and costs
// something, every car can be bought, found in a loot box and raced.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "backend/data/QV_CarSpecData.h"
#include "backend/data/QV_CarStats.h"
#include "backend/data/QV_GameContents.h"
#include "backend/data/QV_MailInfo.h"
#include "backend/data/QV_ShopItem.h"
#include "backend/data/QV_SpinData.h"
#include "backend/data/QV_WhiteListData.h"
#include "backend/data/SharedEnums.h"
#include "backend/data/UB_TrackInfo.h"
#include "backend/data/data_GameData.h"
#include "platform/fs/File.h"
#include "platform/json/JsonRecord.h"
#include "platform/prefs/KeyedSaveFile.h"

namespace {

using drift::Json;
const std::filesystem::path kContent = DRIFT_CONTENT_DIR;

Json ReadJsonFile(const std::filesystem::path& path) {
    auto text = drift::File::ReadText(path);
    EXPECT_TRUE(text) << path;
    if (!text) return Json();
    auto json = drift::ParseJson(text.Value());
    EXPECT_TRUE(json) << path;
    return json ? json.Value() : Json();
}

// Every key the data holds is a field of the record and every field is in the
// data, at every depth (`written` is the record written back).
void SameKeys(const Json& data, const Json& written, const std::string& path, std::vector<std::string>& faults) {
    if (data.is_object() && written.is_object()) {
        for (auto it = data.begin(); it != data.end(); ++it)
            if (!written.contains(it.key())) faults.push_back(path + "." + it.key() + ": not a field of the record");
        for (auto it = written.begin(); it != written.end(); ++it) {
            if (!data.contains(it.key())) faults.push_back(path + "." + it.key() + ": missing");
            else SameKeys(data[it.key()], it.value(), path + "." + it.key(), faults);
        }
    } else if (data.is_array() && written.is_array()) {
        for (size_t i = 0; i < std::min(data.size(), written.size()); ++i)
            SameKeys(data[i], written[i], path + "[" + std::to_string(i) + "]", faults);
    }
}

template <class T>
T ReadStrict(const Json& data, const std::string& name) {
    auto parsed = drift::FromJson<T>(data);
    EXPECT_TRUE(parsed) << name << ": " << (parsed ? "" : parsed.Error().Text());
    if (!parsed) return T{};
    std::vector<std::string> faults;
    SameKeys(data, drift::ToJson(parsed.Value()), name, faults);
    for (const auto& fault : faults) ADD_FAILURE() << fault;
    return parsed.Value();
}

struct TitleData {
    QV_GameContents gameContents;
    QV_CarSpecData carSpec;
    std::vector<QV_CarStats> carStats;
    std::vector<UB_TrackInfo> trackInfo;
    QV_SpinData spinData;
    std::vector<QV_MailInfo> mailInfo;
    QV_ShopItem shopItem;
    QV_WhiteListData whiteList;
};

TitleData ReadTitleData() {
    Json data = ReadJsonFile(kContent / "title" / "title-data.json");
    TitleData t;
    for (const char* key : {"CarSpec", "CarStats", "TrackInfo", "SpinData", "GameContents", "MailInfo", "ShopItem",
                            "WiteList"})
        EXPECT_TRUE(data.contains(key)) << key;
    auto at = [&](const char* key) { return data.contains(key) ? data[key] : Json::object(); };
    t.gameContents = ReadStrict<QV_GameContents>(at("GameContents"), "GameContents");
    t.carSpec = ReadStrict<QV_CarSpecData>(at("CarSpec"), "CarSpec");
    t.carStats = ReadStrict<std::vector<QV_CarStats>>(at("CarStats"), "CarStats");
    t.trackInfo = ReadStrict<std::vector<UB_TrackInfo>>(at("TrackInfo"), "TrackInfo");
    t.spinData = ReadStrict<QV_SpinData>(at("SpinData"), "SpinData");
    t.mailInfo = ReadStrict<std::vector<QV_MailInfo>>(at("MailInfo"), "MailInfo");
    t.shopItem = ReadStrict<QV_ShopItem>(at("ShopItem"), "ShopItem");
    t.whiteList = ReadStrict<QV_WhiteListData>(at("WiteList"), "WiteList");
    return t;
}

data_GameData ReadDataTable() {
    auto json = drift::KeyedSaveFile::LoadJson(data_GameData::TAG_GAME_DATA,
                                               (kContent / "Resources" / data_GameData::DATA_FILE).string(),
                                               drift::SaveLocation::PersistentData);
    EXPECT_TRUE(json);
    return json ? ReadStrict<data_GameData>(json.Value(), "DataTable") : data_GameData{};
}

std::string ResourceText(const char* key, const char* file) {
    auto text = drift::KeyedSaveFile::TryLoad<std::string>(key, (kContent / "Resources" / "ES" / file).string(),
                                                           drift::SaveLocation::PersistentData);
    EXPECT_TRUE(text) << file << " " << key;
    return text ? text.Value() : std::string();
}

TEST(ShippedContentTest, TitleDataAndResourcesReadIntoTheirRecordsWithNothingMissing) {
    TitleData title = ReadTitleData();
    EXPECT_GE(title.carStats.size(), 12u);
    data_GameData table = ReadDataTable();
    EXPECT_FALSE(table.trackInfoList.empty());

    // The guest's configuration is the service's, key for key.
    Json data = ReadJsonFile(kContent / "title" / "title-data.json");
    for (const char* key : {"GameContents", "CarStats", "CarSpec"}) {
        SCOPED_TRACE(key);
        auto stored = drift::ParseJson(ResourceText(key, "Title.bytes"));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored.Value(), data[key]);
    }

    auto terms = drift::ParseJson(ResourceText("TERMS_DATA", "Terms.bytes"));
    ASSERT_TRUE(terms);
    for (const char* field : {"termsOfServiceContents_kr", "termsOfServiceContents_en", "privacyPolicyContents_kr",
                              "privacyPolicyContents_en", "GDPRContents"}) {
        ASSERT_TRUE(terms.Value().contains(field)) << field;
        EXPECT_FALSE(terms.Value()[field].get<std::string>().empty()) << field;
    }
    EXPECT_EQ(terms.Value().size(), 5u);

    auto filter = drift::ParseJson(ResourceText("TAG_FILTER", "Filter.bytes"));
    ASSERT_TRUE(filter);
    auto words = ReadStrict<std::vector<data_filterInfo>>(filter.Value(), "Filter");
    EXPECT_GE(words.size(), 5u);
    for (const auto& w : words) EXPECT_FALSE(w.id.empty());
}

// What a mistyped record would have to get right to be caught.
TEST(ShippedContentTest, AMissingOrMisspeltKeyIsCaught) {
    Json track = {{"id", 0}, {"qCar", "car_031"}, {"tsBuf", 0}, {"master", 1.0}, {"pro", 2.0}};   // no "novice"
    auto parsed = drift::FromJson<UB_TrackInfo>(track);
    ASSERT_TRUE(parsed);
    std::vector<std::string> faults;
    SameKeys(track, drift::ToJson(parsed.Value()), "TrackInfo", faults);
    EXPECT_EQ(faults, std::vector<std::string>{"TrackInfo.novice: missing"});
    track["novice"] = 3.0;
    track["Master"] = 1.0;
    faults.clear();
    SameKeys(track, drift::ToJson(drift::FromJson<UB_TrackInfo>(track).Value()), "TrackInfo", faults);
    EXPECT_EQ(faults, std::vector<std::string>{"TrackInfo.Master: not a field of the record"});
}

int RarityTier(const std::string& rarity) {
    if (rarity == "common") return 0;
    if (rarity == "rare") return 1;
    if (rarity == "epic") return 2;
    if (rarity == "legendary") return 3;
    return -1;
}

TEST(ShippedContentTest, CarsUpgradeAndEvolveThroughPricedStepsAndCanBeBoughtAndWon) {
    TitleData title = ReadTitleData();
    data_GameData table = ReadDataTable();
    const auto& cars = table.carInfoDictionary;
    ASSERT_GE(cars.carIdList.size(), 12u);
    for (const char* starter : {"car_001", "car_033"})
        EXPECT_NE(std::find(cars.carIdList.begin(), cars.carIdList.end(), starter), cars.carIdList.end()) << starter;

    // Every car has its stats row with the dictionary's rarity, and the rarity a level cap.
    std::set<int> tiers;
    for (const std::string& id : cars.carIdList) {
        SCOPED_TRACE(id);
        auto stats = std::find_if(title.carStats.begin(), title.carStats.end(),
                                  [&](const QV_CarStats& s) { return s.Id == id; });
        ASSERT_NE(stats, title.carStats.end());
        EXPECT_EQ(stats->Rt, RarityTier(cars.CarRarity(id)));
        tiers.insert(stats->Rt);
    }
    EXPECT_EQ(tiers.size(), 4u);   // all four rarities have cars
    int highestCap = 0;
    for (int tier : tiers) {
        auto spec = std::find_if(title.carSpec.raritySpecs.begin(), title.carSpec.raritySpecs.end(),
                                 [&](const QV_CarRarity& r) { return r.rariry == tier; });
        ASSERT_NE(spec, title.carSpec.raritySpecs.end()) << tier;
        EXPECT_GT(spec->maxLevel, 1);
        highestCap = std::max(highestCap, spec->maxLevel + 2 * 3 - 2);   // the cap at three stars
    }

    // Part levels 0 to the highest cap: parts for the level, a price for reaching it; both rise.
    for (int lv = 0; lv <= highestCap; ++lv) {
        SCOPED_TRACE(lv);
        const QV_CarUpgradeInfo* row = car_spec_detail::FindUpgrade(title.carSpec.upgradeInfo, lv);
        ASSERT_NE(row, nullptr);
        EXPECT_GT(row->count, 0);
        EXPECT_GT(row->price, 0);
        if (lv > 0) {
            const QV_CarUpgradeInfo* before = car_spec_detail::FindUpgrade(title.carSpec.upgradeInfo, lv - 1);
            EXPECT_GE(row->count, before->count);
            EXPECT_GE(row->price, before->price);
        }
    }
    // Evolution to stars 1 to 3 of every tier's table: parts and gold, rising.
    for (const auto* rows : {&title.carSpec.enhanceInfo_B, &title.carSpec.enhanceInfo_A, &title.carSpec.enhanceInfo_S}) {
        for (int star = 1; star <= 3; ++star) {
            auto row = std::find_if(rows->begin(), rows->end(), [&](const QV_CarEnchanceInfo& r) { return r.star == star; });
            ASSERT_NE(row, rows->end()) << star;
            EXPECT_GT(row->count, 0);
            EXPECT_GT(row->price, 0);
            if (star > 1) {
                auto before = std::find_if(rows->begin(), rows->end(),
                                           [&](const QV_CarEnchanceInfo& r) { return r.star == star - 1; });
                EXPECT_GT(row->count, before->count);
                EXPECT_GT(row->price, before->price);
            }
        }
    }

    // Every car is in the catalog at a price and in the loot box; the pick-up car is a car.
    Json catalogs = ReadJsonFile(kContent / "title" / "catalogs.json");
    ASSERT_TRUE(catalogs.is_array());
    const Json* garage = nullptr;
    for (const Json& c : catalogs)
        if (c["CatalogVersion"] == "Garage") garage = &c["Catalog"];
    ASSERT_NE(garage, nullptr);
    std::set<std::string> loot;
    for (const auto& n : title.spinData.Gem) {
        EXPECT_GT(n.Weight, 0) << n.Id;
        EXPECT_TRUE(cars.carIdToName.count(n.Id)) << n.Id;
        loot.insert(n.Id);
    }
    for (const auto& n : title.spinData.Pickup) EXPECT_TRUE(cars.carIdToName.count(n.Id)) << n.Id;
    for (const auto& q : title.spinData.Quantity) EXPECT_GT(q.value, 0);
    for (const std::string& id : cars.carIdList) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(loot.count(id));
        auto item = std::find_if(garage->begin(), garage->end(), [&](const Json& i) { return i["ItemId"] == id; });
        ASSERT_NE(item, garage->end());
        ASSERT_TRUE(item->contains("VirtualCurrencyPrices"));
        for (const auto& [code, price] : (*item)["VirtualCurrencyPrices"].items()) EXPECT_GT(price.get<int>(), 0) << code;
    }
    EXPECT_TRUE(cars.carIdToName.count(title.gameContents.carLootBoxPickup));
    // Each car's model description (content/race/cars/<name>.json); sprites and sounds are
    // generated from their names, so a car needs nothing else.
    for (const auto& [id, name] : cars.carIdToName)
        EXPECT_TRUE(std::filesystem::exists(kContent / "race" / "cars" / (name + ".json"))) << id << " " << name;

    // The shop's bundles: the custom data the drift shop reads, a category it shows, a price.
    const std::set<std::string> categories{"Hotdeal", "LimitedDeal", "Car", "Gem", "Gold", "Ticket"};
    std::set<std::string> seen;
    for (const Json& item : *garage) {
        if (item.value("ItemClass", "") != "Bundle") continue;
        SCOPED_TRACE(item["ItemId"].get<std::string>());
        ASSERT_TRUE(item.contains("CustomData"));
        const Json& custom = item["CustomData"];
        for (const char* key : {"category", "position", "icon", "dc", "amount"}) EXPECT_TRUE(custom.contains(key)) << key;
        EXPECT_TRUE(categories.count(custom["category"].get<std::string>()));
        seen.insert(custom["category"].get<std::string>());
        bool priced = false;
        // "AD" marks a product paid by watching a rewarded video.
        for (const auto& [code, price] : item["VirtualCurrencyPrices"].items()) priced |= price.get<int>() > 0 || code == "AD";
        EXPECT_TRUE(priced);
    }
    EXPECT_EQ(seen, categories);

    // The title's tracks are the data table's, in the same order.
    ASSERT_EQ(title.trackInfo.size(), table.trackInfoList.size());
    for (size_t i = 0; i < title.trackInfo.size(); ++i) {
        EXPECT_EQ(title.trackInfo[i].id, table.trackInfoList[i].id);
        EXPECT_TRUE(cars.carIdToName.count(title.trackInfo[i].qCar)) << title.trackInfo[i].qCar;
    }
    EXPECT_EQ(title.gameContents.TrackCount, static_cast<int>(table.trackInfoList.size()));
}

} // namespace
