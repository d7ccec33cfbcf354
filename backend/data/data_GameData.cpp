/*
 * Answers look-ups in the game's local data table through one process-wide pointer to it.
 * SetLoaded installs or removes the table, Loaded turns the pointer into a reference that is valid
 * even when nothing is installed, and the finders scan the lists behind it. Single-row finders
 * share one linear search; the battle-pass finders first pick a tier list by pass type and month
 * index. Returned rows are pointers into the installed table, not copies, so they last only as
 * long as that table and its lists stay unchanged.
 */
#include "backend/data/data_GameData.h"

#include <algorithm>

#include "platform/reset/ProcessReset.h"

namespace {
// Not owned: whoever installs a table keeps it alive until it is replaced or set to null.
const data_GameData* loaded = nullptr;
// Tests start without an installed table.
[[maybe_unused]] const bool resetRegistered =
    drift::ProcessReset::Add(drift::ResetOrder::Services, +[] { data_GameData::SetLoaded(nullptr); });

const data_GameData& Table() { return data_GameData::Loaded(); }

// The result points into `rows`, so the argument must be a list that outlives the call, never a
// temporary. With duplicate keys the earlier row hides the later ones.
template <class Row, class Match>
const Row* First(const std::vector<Row>& rows, Match match) {
    auto it = std::find_if(rows.begin(), rows.end(), match);
    return it == rows.end() ? nullptr : &*it;
}

// The tier list of a pass type and month index; null for another type or an index without a list.
const std::vector<data_BattlePassInfo>* TierList(int monthIndex, GameEnums::BattlePassType type) {
    const auto* lists = type == GameEnums::BattlePassType::LeaguePoint ? &Table().battlePassLeagueInfoList
                        : type == GameEnums::BattlePassType::WinPoint  ? &Table().battlePassWinInfoList
                                                                       : nullptr;
    // The negative test must come before the cast to size_t below, where -1 would become a huge
    // index. With three lists, 2 picks the last and 3 gives null.
    if (!lists || monthIndex < 0 || monthIndex >= static_cast<int>(lists->size())) return nullptr;
    return &(*lists)[static_cast<size_t>(monthIndex)];
}
} // namespace

const data_GameData& data_GameData::Loaded() {
    // Built on the first call and kept for the rest of the process, so the returned reference
    // never dangles. Its lists are empty, so finders give null and counts give 0 without a check
    // of their own.
    static const data_GameData empty;
    return loaded ? *loaded : empty;
}

void data_GameData::SetLoaded(const data_GameData* table) { loaded = table; }

std::string data_CarInfoDictionary::NameIn(const std::map<std::string, std::string>& carIdToName,
                                           const std::string& carId) {
    // An empty id skips the search and goes straight to the default car, even if the map held an
    // empty key.
    auto it = carId.empty() ? carIdToName.end() : carIdToName.find(carId);
    if (it == carIdToName.end()) it = carIdToName.find(DEFAULT_CAR_ID);
    return it == carIdToName.end() ? std::string() : it->second;
}

std::string data_CarInfoDictionary::CarRarity(const std::string& carId) const {
    auto it = carId.empty() ? carIdToRarity.end() : carIdToRarity.find(carId);
    return it == carIdToRarity.end() ? std::string("common") : it->second;
}

// Unlike the name look-up, this has no default car to fall back on.
std::string data_CarInfoDictionary::CarAlias(const std::string& carId) const {
    auto it = carIdToAlias.find(carId);
    return it == carIdToAlias.end() ? std::string() : it->second;
}

// The match is exact and case-sensitive; an empty key finds the first row that has no code.
const data_ItemType* data_ItemType::Find(const std::string& vcKey) {
    return First(Table().itemTypeList, [&](const data_ItemType& r) { return r.vcKey == vcKey; });
}

const data_ItemType* data_ItemType::Find(Type type) {
    return First(Table().itemTypeList, [&](const data_ItemType& r) { return r.type == type; });
}

// The fallback depends on the row being absent, not on its value: a mission stored with a target
// of 0 returns 0.
int data_MissionInfo::GetQualify(int id) {
    const data_MissionInfo* row = FindById(id);
    return row ? row->qualify : 1000;
}

const data_MissionInfo* data_MissionInfo::FindById(int id) {
    return First(Table().missionInfoList, [&](const data_MissionInfo& r) { return r.id == id; });
}

// Counts rows, not distinct days, so two rewards on the same day count twice.
int data_AttendationInfo::GetEventCount(Type type) {
    const auto& rows = Table().attendationInfoList;
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [&](const data_AttendationInfo& r) { return r.attendType == type; }));
}

const data_LeagueTierInfo* data_LeagueTierInfo::GetTierInfo(int points) {
    // -5 is looked up as 0. Both bounds are inclusive, so where two tiers share an edge value the
    // earlier row wins.
    int p = std::max(points, 0);
    return First(Table().leagueTierInfoList,
                 [&](const data_LeagueTierInfo& r) { return r.minValue <= p && p <= r.maxValue; });
}

const data_LeagueTierInfo* data_LeagueTierInfo::FindByType(Type type) {
    return First(Table().leagueTierInfoList, [&](const data_LeagueTierInfo& r) { return r.tierType == type; });
}

const data_MailInfo* data_MailInfo::Find(int id) {
    return First(Table().mailInfoList, [&](const data_MailInfo& r) { return r.id == id; });
}

void data_MailInfo::FindAllByRewardType(std::vector<const data_MailInfo*>& list, MailRewardType type) {
    for (const data_MailInfo& row : Table().mailInfoList)
        if (row.mailRewardType == type) list.push_back(&row);
}

int data_TierUpInfo::GetMonth(int seasonId) {
    // 202412 gives 12, while 202413 leaves 13 and becomes 0. A negative id leaves zero or a
    // negative remainder, which also becomes 0.
    int month = seasonId % 100;
    return month >= 1 && month <= 12 ? month : 0;
}

const data_TierUpInfo* data_TierUpInfo::Find(int tierId, int seasonId) {
    int month = GetMonth(seasonId);
    return First(Table().tierUpInfoList, [&](const data_TierUpInfo& r) { return r.id == tierId && r.month == month; });
}

void data_TierUpInfo::FindAllByMonth(std::vector<const data_TierUpInfo*>& list, int seasonId) {
    int month = GetMonth(seasonId);
    for (const data_TierUpInfo& row : Table().tierUpInfoList)
        if (row.month == month) list.push_back(&row);
}

// `month` is compared as given, with no reduction from a season id: pass 5, not 202405.
const data_BattlePassData* data_BattlePassData::Find(GameEnums::BattlePassType type, int month) {
    return First(Table().battlePassDataList,
                 [&](const data_BattlePassData& r) { return r.type == type && r.month == month; });
}

// Rows are added behind whatever `list` already holds, so a caller reusing it must clear it first.
// An unknown type or index leaves it untouched.
void data_BattlePassInfo::FindAll(std::vector<const data_BattlePassInfo*>& list, int monthIndex,
                                  GameEnums::BattlePassType type) {
    if (const auto* tiers = TierList(monthIndex, type))
        for (const data_BattlePassInfo& row : *tiers) list.push_back(&row);
}

const data_BattlePassInfo* data_BattlePassInfo::Find(int tierIndex, int monthIndex, GameEnums::BattlePassType type) {
    const auto* tiers = TierList(monthIndex, type);
    // Matches the row's stored `index` field, not its position in the list.
    return tiers ? First(*tiers, [&](const data_BattlePassInfo& r) { return r.index == tierIndex; }) : nullptr;
}

const data_LanguageCodeInfo* data_LanguageCodeInfo::FindByCode(const std::string& code) {
    return First(Table().languageCodeInfoList, [&](const data_LanguageCodeInfo& r) { return r.code == code; });
}

const data_LanguageCodeInfo* data_LanguageCodeInfo::FindByType(GameEnums::LanguageType type) {
    return First(Table().languageCodeInfoList, [&](const data_LanguageCodeInfo& r) { return r.languageType == type; });
}

const data_ShopPackageInfo* data_ShopPackageInfo::FindById(const std::string& id) {
    return First(Table().shopPackageInfoList, [&](const data_ShopPackageInfo& r) { return r.id == id; });
}

void data_ShopPackageInfo::FindAll(std::vector<const data_ShopPackageInfo*>& list, PackageType type) {
    for (const data_ShopPackageInfo& row : Table().shopPackageInfoList)
        if (row.packageType == type) list.push_back(&row);
}

const data_LootBoxBundleInfo* data_LootBoxBundleInfo::Find(LootBoxType type) {
    return First(Table().lootBoxBundleInfoList, [&](const data_LootBoxBundleInfo& r) { return r.lootBoxType == type; });
}
