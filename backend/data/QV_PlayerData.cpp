/*
 * Maintains the player's progress record in memory: it searches and edits the lists, performs the
 * daily, monthly and season resets, decides the battle-pass badge and converts the record to and
 * from JSON. Time comes from ServerClock, and the expiry, pass and season resets compare it or the
 * title data with stamps kept in the record. One-time flags are bits in the same record, reached
 * through QV_Data.
 */
#include "backend/data/QV_PlayerData.h"

#include <algorithm>

#include "backend/data/QV_Data.h"
#include "backend/data/QV_DriftShopItem.h"
#include "backend/data/data_GameData.h"
#include "backend/gameplay/ServerClock.h"

// ---- missions ----

int QV_MissionData::Prepriority() const {
    // Example: mission 5 sorts as 1005 when claimable, 105 in progress and 5 once claimed. The
    // groups stay apart as long as ids differ by less than 100.
    if (id == 1) return 10000;
    if (receivedMission != 0) return id;
    // Without progress a mission is never claimable, even if its target were 0.
    if (value <= 0) return id + 100;
    if (value >= data_MissionInfo::GetQualify(id)) return id + 1000;
    return id + 100;
}

// ---- stored entries ----

void QV_StoredDataInfo::NewData(const std::string& id, int addDay) {
    std::int64_t now = ServerClock::ServerTime();
    Id = id;
    // Widened before multiplying, since a span in ticks far exceeds an int. Both stamps use the
    // same reading of the clock, so they lie exactly addDay days apart.
    EndDate = now + static_cast<std::int64_t>(addDay) * drift::TicksPerDay;
    ExtraData = now;
}

// ---- shop ----

void QV_ShopData::Clear() {
    displayHotDealIndex = 0;
    displayHotDealTicks = 0;
    buyCount.clear();
    purchasedItem.clear();
}

bool QV_ShopData::FindPurchasedItemById(const std::string& id) const {
    return std::find(purchasedItem.begin(), purchasedItem.end(), id) != purchasedItem.end();
}

bool QV_ShopData::RemovePurchasedItem(const std::string& id) {
    auto it = std::find(purchasedItem.begin(), purchasedItem.end(), id);
    if (it == purchasedItem.end()) return false;
    // Erases one occurrence; if the id was listed twice, it still counts as purchased.
    purchasedItem.erase(it);
    return true;
}

int QV_ShopData::FindBuyCountById(const std::string& id) const {
    // Uses find, since operator[] would add a zero entry for each id merely asked about.
    auto it = buyCount.find(id);
    return it == buyCount.end() ? 0 : it->second;
}

// A missing id starts at 0, so its first purchase gives 1.
void QV_ShopData::AddBuyCount(const std::string& id) { buyCount[id] += 1; }

const QV_DriftShopItem* QV_ShopData::FindDriftShopItem(const std::vector<QV_DriftShopItem>& items, int position) {
    for (const auto& item : items)
        if (item.position == position) return &item;
    return nullptr;
}

// ---- battle pass ----

void QV_BattlePassData::Clear() {
    // A stamp of 0 makes CheckBattlePassDate true, so the next check starts the pass afresh.
    ticks = 0;
    LPPoint = 0;
    WPPoint = 0;
    dataList.clear();
}

BattlePassReceiveRewardData* QV_BattlePassData::Find(const std::string& id) {
    for (auto& entry : dataList)
        if (entry.id == id) return &entry;
    return nullptr;
}

void QV_BattlePassData::Remove(const std::string& id) {
    for (auto it = dataList.begin(); it != dataList.end(); ++it)
        if (it->id == id) {
            dataList.erase(it);
            // Leave at once, because the erase has invalidated the iterator.
            return;
        }
}

bool QV_BattlePassData::CheckBattlePassDate() const {
    if (ticks == 0) return true;
    drift::UtcDate now = ServerClock::ServerDateTime();
    drift::UtcDate stamp = drift::Calendar::FromTicks(ticks);
    // The year counts too: a stamp from March of last year must not pass for this March.
    return now.year != stamp.year || now.month != stamp.month;
}

// ---- progress record ----

void QV_PlayerData::Clear() {
    // Set aside because the next line replaces all stored fields with their defaults.
    QV_PlayerCarData car = playerCarData;
    static_cast<QV_PlayerDataFields&>(*this) = QV_PlayerDataFields{};
    playerCarData = car;
}

QV_MissionData* QV_PlayerData::FindMissionData(int id) {
    for (auto& m : missionList)
        if (m.id == id) return &m;
    return nullptr;
}

QV_StoredDataInfo* QV_PlayerData::FindStoredDataById(const std::string& id) {
    for (auto& e : storedData)
        if (e.Id == id) return &e;
    return nullptr;
}

void QV_PlayerData::RemoveStoredData(const std::string& id) {
    for (auto it = storedData.begin(); it != storedData.end(); ++it)
        if (it->Id == id) {
            storedData.erase(it);
            return;
        }
}

bool QV_PlayerData::ResetMission() {
    missionList.clear();
    // One entry per table row, with progress, last claim day and claimed flag all at 0.
    for (const auto& row : data_GameData::Loaded().missionInfoList) missionList.push_back(QV_MissionData{row.id, 0, 0, 0});
    return true;
}

bool QV_PlayerData::ResetShopData() {
    // Only the daily counts go; the hot deal and the one-time purchases survive.
    shopData.buyCount.clear();
    return true;
}

bool QV_PlayerData::ResetStoredData() {
    // Every expired entry goes (duplicates of an id included); an entry ending at
    // exactly now stays, and a valid entry never goes in place of an expired one
    // of the same id.
    std::int64_t now = ServerClock::ServerTime();
    auto expired = [now](const QV_StoredDataInfo& e) { return e.EndDate < now; };
    auto first = std::remove_if(storedData.begin(), storedData.end(), expired);
    // Must be read before the erase, which invalidates `first`.
    bool changed = first != storedData.end();
    storedData.erase(first, storedData.end());
    return changed;
}

bool QV_PlayerData::ResetBattlePassData() {
    int month = ServerClock::ServerDateTime().month;
    const data_BattlePassData* league = data_BattlePassData::Find(GameEnums::BattlePassType::LeaguePoint, month);
    const data_BattlePassData* win = data_BattlePassData::Find(GameEnums::BattlePassType::WinPoint, month);
    // Both passes must be defined for the month; otherwise nothing is touched, expired entries
    // included.
    if (!league || !win) return false;
    ResetStoredData();
    return CheckBattlePass({league, win});
}

bool QV_PlayerData::ResetBattlePassData(const std::vector<const data_BattlePassData*>& battlePassDataList) {
    ResetStoredData();
    return CheckBattlePass(battlePassDataList);
}

bool QV_PlayerData::CheckBattlePass(const std::vector<const data_BattlePassData*>& battlePassDataList) {
    if (!battlePassData.CheckBattlePassDate()) return false;
    // Built before anything is cleared, so when no definition is usable the old points, claims and
    // stamp remain and a later check can try again.
    std::vector<BattlePassReceiveRewardData> fresh;
    for (const data_BattlePassData* def : battlePassDataList)
        if (def) fresh.push_back(BattlePassReceiveRewardData{def->productId, 0, 0});
    if (fresh.empty()) return false;
    battlePassData.Clear();
    for (const auto& entry : fresh) battlePassData.AddBattlePassReceiveRewardData(entry);
    // Clear has set the stamp to 0; without a new one every check would wipe points and claims
    // again.
    battlePassData.ticks = ServerClock::ServerTime();
    return true;
}

bool QV_PlayerData::ResetSeasonData() {
    int current = QV_Data::instance().gameContents.seasonDate;
    // Any difference starts a new season, so the title data may also name an earlier one.
    if (seasonData.seasonDate == current) return false;
    seasonData.Reset(current);
    return true;
}

bool QV_PlayerData::CheckNoticeBattlePass(int battlePassType, const QV_BattlePassData& passData) const {
    int month = ServerClock::ServerDateTime().month;
    auto type = static_cast<GameEnums::BattlePassType>(battlePassType);
    const data_BattlePassData* def = data_BattlePassData::Find(type, month);
    if (!def) return false;
    std::vector<const data_BattlePassInfo*> tiers;
    // The rung table of the month as the battle-pass screen reads it: January 0, February 1, March 2.
    data_BattlePassInfo::FindAll(tiers, (month - 1) % 3, type);
    if (tiers.empty()) return false;
    // Ascending order gives claim bit i its meaning and lets the loop below stop at the first tier
    // out of reach. The stable sort keeps tiers of equal condition in table order, so their bits
    // don't swap.
    std::stable_sort(tiers.begin(), tiers.end(),
                     [](const data_BattlePassInfo* a, const data_BattlePassInfo* b) { return a->condition < b->condition; });
    const BattlePassReceiveRewardData* claimed = nullptr;
    for (const auto& entry : passData.dataList)
        if (entry.id == def->productId) {
            claimed = &entry;
            break;
        }
    if (!claimed) return false;
    int points = battlePassType == 0 ? battlePassData.LPPoint : battlePassData.WPPoint;
    for (int track = 0; track < 2; ++track) {
        int mask = track == 0 ? claimed->rewardFree : claimed->rewardGold;
        // With conditions 0, 50 and 100 and 60 points, tiers 0 and 1 are reached. Mask 1 has bit 1
        // clear, so the answer is true; mask 3 has both set, so the loop stops at tier 2 and the
        // next track is tried. The limit of 32 is the number of bits in the mask.
        for (size_t i = 0; i < tiers.size() && i < 32; ++i) {
            if (tiers[i]->condition > points) break;
            if ((mask & (1 << i)) == 0) return true;
        }
    }
    return false;
}

// ---- JSON form: "tutorialSub" written right after "_tutorialSub" ----

namespace drift {

bool JsonCodec<QV_PlayerData>::Read(const Json& value, QV_PlayerData& out, JsonReadContext& ctx) {
    if (value.is_null()) {
        out = QV_PlayerData{};
        return true;
    }
    if (!JsonCodec<QV_PlayerDataFields>::Read(value, out, ctx)) return false;
    // The property: whichever of the two keys comes later in the document wins.
    bool sawField = false, propertyLast = false;
    // Depends on the object iterating in document order. With "_tutorialSub" 2 followed by
    // "tutorialSub" 5 the result is 5; in the reverse order it is 2.
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (it.key() == "_tutorialSub") sawField = true, propertyLast = false;
        if (it.key() == "tutorialSub") propertyLast = true;
    }
    (void)sawField;
    if (propertyLast) {
        // Read into a local, so a bad value leaves the sub-step already read in place.
        int sub = 0;
        if (!JsonCodec<int>::Read(value["tutorialSub"], sub, ctx)) {
            ctx.AddKey("tutorialSub");
            return false;
        }
        out._tutorialSub = sub;
    }
    return true;
}

Json JsonCodec<QV_PlayerData>::Write(const QV_PlayerData& value) {
    Json fields = JsonCodec<QV_PlayerDataFields>::Write(value);
    Json out = Json::object();
    // The object is rebuilt key by key, because the extra key has to land directly behind its
    // twin.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        out[it.key()] = it.value();
        if (it.key() == "_tutorialSub") out["tutorialSub"] = value.tutorialSub();
    }
    return out;
}

} // namespace drift

// ---- one-time flags ----

PF_PlayRecord& PF_PlayRecord::instance() {
    // Holds no flags itself; they live in the loaded progress record.
    static PF_PlayRecord record;
    return record;
}

bool PF_PlayRecord::CheckPlayRecord(CheckKey checkKey) const {
    const auto& words = QV_Data::instance().playerData.playRecord;
    if (words.empty()) return false;
    int k = static_cast<int>(checkKey);
    size_t word = static_cast<size_t>(k / 32);
    if (word >= words.size()) return false;
    // Flag 37 would be bit 5 of word 1. A list shorter than the flag's word reads as not set.
    return (static_cast<unsigned>(words[word]) >> (k % 32)) & 1u;
}

void PF_PlayRecord::SetPlayRecord(CheckKey checkKey) {
    auto& words = QV_Data::instance().playerData.playRecord;
    while (words.size() < static_cast<size_t>(CONST_LIST_SIZE)) words.push_back(0);
    if (CheckPlayRecord(checkKey)) return;
    int k = static_cast<int>(checkKey);
    // Shifting an unsigned 1 keeps bit 31 usable, and the OR leaves the word's other flags alone.
    words[static_cast<size_t>(k / 32)] |= static_cast<int>(1u << (k % 32));
}
