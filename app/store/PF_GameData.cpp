/*
 * Fetches configuration, catalog, news and leaderboard pages from the backend and keeps them in
 * shared static storage for synchronous look-ups. Each request returns at once; its answer fills
 * the storage first and only then runs the caller's callback, so a look-up made before that sees
 * the old or empty contents. Errors go to the common bridge handler. The leaderboard part works on
 * one cached list: pages are merged in, the player's own position and the top and bottom positions
 * are recomputed from it, and the rival pick reads those three numbers.
 */
#include "app/store/PF_GameData.h"

#include <algorithm>
#include <charconv>

#include "app/boot/LoadingBarController.h"
#include "app/bridge/PF_Bridge.h"
#include "app/data/DataTable.h"
#include "app/store/EvolutionPopup.h"
#include "app/util/KelConstants.h"
#include "backend/bridge/PF_Client.h"
#include "backend/data/data_GameData.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/random/Random.h"
#include "platform/reset/ProcessReset.h"
#include "platform/trace/Trace.h"

namespace {

// The full load and WriteTitleData both request this list, so a new title-data key goes here and,
// to be stored, also into ParseTitleData.
const std::vector<std::string>& InitTitleKeys() {
    static const std::vector<std::string> keys{"CarSpec", "CarStats", "TrackInfo", "SpinData",
                                               "GameContents", "MailInfo", "ShopItem"};
    return keys;
}

// The generic extractor: the key's JSON into a new record; the slot is replaced
// only when that works (absent, malformed or misshapen leaves it as it was).
template <class T>
void ExtractJsonTitleData(const drift::GetTitleDataResult& result, const char* key, T& target) {
    // The value is parsed into a separate record and moved in only on success, so one broken key
    // cannot damage its slot or stop the other keys from loading. The slot object itself stays in
    // place, which keeps the references held by PF_GameData valid.
    auto it = result.Data.find(key);
    if (it == result.Data.end()) return;
    auto parsed = drift::FromJsonText<T>(it->second);
    if (!parsed) return;
    target = std::move(*parsed);
}

// UpdateTopAndBottomPosition skips entries without a profile, so the requests that feed the cache
// ask for one.
drift::PlayerProfileViewConstraints ProfileWithNameAndTags() {
    drift::PlayerProfileViewConstraints c;
    c.ShowDisplayName = true;
    c.ShowTags = true;
    return c;
}

void ParseTitleData(const drift::GetTitleDataResult& result) {
    QV_Data& store = QV_Data::instance();
    ExtractJsonTitleData(result, "GameContents", store.gameContents);
    ExtractJsonTitleData(result, "CarStats", store.carStatsList);
    ExtractJsonTitleData(result, "TrackInfo", store.trackInfoList);
    ExtractJsonTitleData(result, "MailInfo", store.mailInfoList);
    ExtractJsonTitleData(result, "ShopItem", store.shopItem);
    QV_CarSpecData spec;   // absent or broken: the built-in defaults are copied
    ExtractJsonTitleData(result, "CarSpec", spec);
    store.carSpecs.To_QV_O_CarSpecData(spec);
    QV_SpinData spin;      // absent or broken: empty tables
    ExtractJsonTitleData(result, "SpinData", spin);
    store.spinDatas.To_QV_O_SpinData(spin);
    // The view odds are computed from the spin tables just stored, so this step must stay after
    // the spinDatas conversion.
    store.viewSpinData.To_QV_O_ViewSpinData(store.spinDatas);
}

void LoadTitleData(const std::vector<std::string>& keys, const std::function<void()>& callback) {
    drift::GetTitleDataRequest request;
    request.Keys = keys;
    // The callback is captured by value because the answer may arrive after the caller has
    // returned. On an error neither the callback nor the loading step is run.
    PF_Client::Get().GetTitleData(
        request,
        [callback](const drift::GetTitleDataResult& result) {
            ParseTitleData(result);
            PF_Bridge::RaiseCallbackSuccess("Title Data Loaded", PlayFabAPIMethods::GetTitleData_General,
                                            MessageDisplayStyle::none);
            if (callback) callback();
            LoadingBarController::RaiseLoadingEvent(LoadingBarController::LoadingEventType::GetTitleData);
        },
        &PF_Bridge::PlayFabErrorCallback);
}

// Matches the exact, case-sensitive name. Without a match it returns false and leaves `out`
// untouched, so GetCatalogInfo, which ignores the result, keeps the shop item's initial category.
bool ParseCategory(const std::string& text, GameEnums::ProductCategory& out) {
    using C = GameEnums::ProductCategory;
    static const std::pair<const char*, C> names[] = {
        {"Hotdeal", C::Hotdeal}, {"LimitedDeal", C::LimitedDeal}, {"Limited", C::Limited}, {"Todaydeal", C::Todaydeal},
        {"Gem", C::Gem},         {"Gold", C::Gold},               {"Ticket", C::Ticket},   {"Car", C::Car}};
    for (const auto& [name, value] : names)
        if (text == name) {
            out = value;
            return true;
        }
    return false;
}

// The whole text must be a decimal integer that fits an int: "12" gives 12, while "12a", " 7",
// "+5", an empty text and an overflowing number all give 0. The end check is what rejects trailing
// characters, since from_chars alone would accept the 12 in "12a".
int ParsePosition(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

} // namespace

// ---- title data ----

std::optional<QV_CarStats> PF_GameData::FindCarStats(const std::string& carId) {
    // The row is returned as a copy, so it stays usable after a later title-data load replaces the
    // list.
    for (const auto& row : CarStatsList)
        if (row.Id == carId) return row;
    return std::nullopt;
}

// The pointer leads into the live list, so it must not be kept across a title-data load, which
// replaces the rows.
const UB_TrackInfo* PF_GameData::FindTrackInfo(int id) {
    for (const auto& row : TrackInfoList)
        if (row.id == id) return &row;
    return nullptr;
}

void PF_GameData::GetTitleData(const std::function<void()>& callback) { LoadTitleData(InitTitleKeys(), callback); }

// A shorter key list runs through the same parsing: slots such as TrackInfo keep their contents
// when their key is left out, but CarSpec and SpinData are then rebuilt from defaults and empty
// tables.
void PF_GameData::GetTitleData(const std::vector<std::string>& keys, const std::function<void()>& callback) {
    LoadTitleData(keys, callback);
}

// Passes the raw answer on without touching the stored slots or raising a loading step.
void PF_GameData::WriteTitleData(const std::function<void(const drift::GetTitleDataResult&)>& callback) {
    drift::GetTitleDataRequest request;
    request.Keys = InitTitleKeys();
    PF_Client::Get().GetTitleData(
        request,
        [callback](const drift::GetTitleDataResult& result) {
            if (callback) callback(result);
        },
        &PF_Bridge::PlayFabErrorCallback);
}

// ---- catalog ----

void PF_GameData::GetCatalogInfo() {
    drift::GetCatalogItemsRequest request;
    request.CatalogVersion = "Garage";
    PF_Client::Get().GetCatalogItems(
        request,
        [](const drift::GetCatalogItemsResult& result) {
            // Clearing happens only once a good answer is here, so a failed request keeps the
            // previous catalog. Pointers handed out by GetCatalogItem earlier become invalid at
            // this point.
            catalogItems.clear();
            bundleCataogItems.clear();
            for (const auto& item : result.Catalog) {
                catalogItems[item.ItemId] = item;
                // Every item is already in catalogItems by now; only bundles with custom data go
                // on to become shop offers.
                if (!item.Bundle || !item.CustomData || item.CustomData->empty()) continue;
                auto data = drift::FromJsonText<QV_DriftShopItem::CustomData>(*item.CustomData);
                if (!data) {
                    // Outside content: the bundle is not offered, the load goes on.
                    drift::Trace::Warning("catalog bundle " + item.ItemId + " has unreadable custom data");
                    continue;
                }
                QV_DriftShopItem shop;
                shop.position = ParsePosition(data->position);
                ParseCategory(data->category, shop.category);
                shop.icon = data->icon;
                shop.dc = data->dc;
                shop.amount = data->amount;
                shop.productId = item.ItemId;
                bundleCataogItems.push_back(std::move(shop));
            }
            LoadingBarController::RaiseLoadingEvent(LoadingBarController::LoadingEventType::GetCatalogItems);
        },
        &PF_Bridge::PlayFabErrorCallback);
}

// Returns a pointer into the map, null for an unknown id, valid until the catalog is reloaded or
// reset.
const drift::CatalogItem* PF_GameData::GetCatalogItem(const std::string& itemId) {
    auto it = catalogItems.find(itemId);
    return it == catalogItems.end() ? nullptr : &it->second;
}

const drift::CatalogItem* PF_GameData::GetCatalogItemById(const std::string& itemId) {
    if (itemId.empty()) return nullptr;
    return GetCatalogItem(itemId);
}

// A container that lists no items, currencies or result tables counts as no container, just like
// an unknown id.
bool PF_GameData::IsContainer(const std::string& itemId) {
    const drift::CatalogItem* item = GetCatalogItem(itemId);
    if (!item || !item->Container) return false;
    const auto& c = *item->Container;
    return !c.ItemContents.empty() || !c.VirtualCurrencyContents.empty() || !c.ResultTableContents.empty();
}

// An unknown item, an item without prices and one whose first price is in another currency all
// give 0, so 0 can also mean "no gem value known".
int PF_GameData::GetQuantity(const std::string& carId) {
    const drift::CatalogItem* item = GetCatalogItem(carId);
    if (!item || item->VirtualCurrencyPrices.empty()) return 0;
    const auto& first = *item->VirtualCurrencyPrices.begin();
    return first.first == "GM" ? static_cast<int>(first.second) : 0;
}

// A car at the top star passes whatever its parts. Otherwise, with 30 parts owned, 20 extra and 50
// still required, 30 + 20 reaches 50 and the answer is true; with 19 extra it is false. A car not
// owned is false.
bool PF_GameData::CheckMaxStar(const std::string& carId, int additionalParts) {
    const QV_O_CarItem* car = PF_PlayerData::GetCarItem(carId);
    if (!car) return false;
    if (EvolutionPopup::IsMaxStar(carId)) return true;
    // Widened before adding, so two large int counts cannot overflow.
    long long have = static_cast<long long>(car->partsCount) + additionalParts;
    return have >= EvolutionPopup::GetTotlaRequireCount(carId);
}

// ---- news, white list, other players ----

void PF_GameData::GetTitleNews() {
    drift::GetTitleNewsRequest request;
    request.Count = 15;
    PF_Client::Get().GetTitleNews(
        request,
        [](const drift::GetTitleNewsResult& result) {
            // The loading step below is raised even for an empty answer, so having no news does
            // not hold up the loading bar.
            if (!result.News.empty()) TitleNewsItemList = result.News;
            LoadingBarController::RaiseLoadingEvent(LoadingBarController::LoadingEventType::GetTitleNews);
            PF_Bridge::RaiseCallbackSuccess("Title News Loaded", PlayFabAPIMethods::GetTitleNews, MessageDisplayStyle::none);
        },
        &PF_Bridge::PlayFabErrorCallback);
}

void PF_GameData::GetWhiteList(const std::function<void(const std::optional<QV_WhiteListData>&)>& onResult) {
    drift::GetTitleDataRequest request;
    // The request and the look-up in the answer must use this same spelling, or the entry is not
    // found.
    request.Keys = std::vector<std::string>{"WiteList"};
    PF_Client::Get().GetTitleData(
        request,
        [onResult](const drift::GetTitleDataResult& result) {
            auto it = result.Data.find("WiteList");
            if (it == result.Data.end()) return;
            std::optional<QV_WhiteListData> list;
            // A key that is present but unreadable still calls back, with an empty optional, which
            // lets the caller tell it from a parsed list.
            if (auto parsed = drift::FromJsonText<QV_WhiteListData>(it->second)) list = std::move(*parsed);
            if (onResult) onResult(list);
        },
        &PF_Bridge::PlayFabErrorCallback);
}

// The callback runs only for a readable record, so a caller must not wait on it as a sign that the
// request has ended.
void PF_GameData::GetOtherCarInfoData(const std::string& playFabId,
                                      const std::function<void(const QV_PlayerCarData&)>& result) {
    PF_PlayerData::GetOtherData(playFabId, "PlayerData", [result](const std::string& value) {
        // Another player's record is outside input: unreadable, it is dropped.
        auto record = drift::FromJsonText<QV_PlayerData>(value);
        if (!record) {
            drift::Trace::Warning("another player's PlayerData is unreadable");
            return;
        }
        if (result) result(record->playerCarData);
    });
}

// An id missing from the table gives nullopt, while a listed car with an empty name gives an empty
// string. FindCarInfo treats both as missing.
std::optional<std::string> PF_GameData::FindCarName(const std::string& carId) {
    const auto& names = data_GameData::Loaded().carInfoDictionary.carIdToName;
    auto it = names.find(carId);
    return it == names.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::optional<std::string> PF_GameData::FindCarAlias(const std::string& carId) {
    const auto& names = data_GameData::Loaded().carInfoDictionary.carIdToAlias;
    auto it = names.find(carId);
    return it == names.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::optional<std::string> PF_GameData::FindCarRarity(const std::string& carId) {
    const auto& names = data_GameData::Loaded().carInfoDictionary.carIdToRarity;
    auto it = names.find(carId);
    return it == names.end() ? std::nullopt : std::optional<std::string>(it->second);
}

// All or nothing: a single absent or empty text among name, alias and rarity gives no result, so a
// caller never gets a half-filled CarInfo.
std::optional<CarInfo> PF_GameData::FindCarInfo(const std::string& carId) {
    auto name = FindCarName(carId), alias = FindCarAlias(carId), rarity = FindCarRarity(carId);
    if (!name || !alias || !rarity || name->empty() || alias->empty() || rarity->empty()) return std::nullopt;
    return CarInfo{*name, *alias, *rarity};
}

// Passes on the server's clock value in ticks; on an error the callback is not run.
void PF_GameData::GetServerTime(const std::function<void(std::int64_t)>& callback) {
    PF_Client::Get().GetTime(
        drift::GetTimeRequest{},
        [callback](const drift::GetTimeResult& result) {
            if (callback) callback(result.Time.ticks);
        },
        &PF_Bridge::PlayFabErrorCallback);
}

void PF_GameData::ResetData() {
    ResetCompetitorInfo();
    LeaderBoardReset();
    catalogItems.clear();
    bundleCataogItems.clear();
    TitleNewsItemList.clear();
}

// ---- leaderboard cache ----

void PF_GameData::GetLeaderboardAroundPlayer(const std::string& statisticName, const std::function<void()>& callback) {
    drift::GetLeaderboardAroundPlayerRequest request;
    request.StatisticName = statisticName;
    request.MaxResultsCount = KelConstants::MAX_AROUND_PLAYER_COUNT;
    request.ProfileConstraints = ProfileWithNameAndTags();
    PF_Client::Get().GetLeaderboardAroundPlayer(
        request,
        [callback](const drift::GetLeaderboardAroundPlayerResult& result) {
            // The entries must be in the cache before the two updates, which both scan it, and the
            // callback comes last so that it can already use the positions and pick a rival.
            SetLeaderboardAround(result.Leaderboard);
            UpdateMyPosition();
            UpdateTopAndBottomPosition();
            if (callback) callback();
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::GetMyPlayerRank, MessageDisplayStyle::none);
        },
        &PF_Bridge::PlayFabErrorCallback);
}

void PF_GameData::SetLeaderboardAround(const std::vector<Entry>& entries) {
    totalLeaderboard.insert(totalLeaderboard.end(), entries.begin(), entries.end());
    // Takes the first cached entry as the top for now; GetLeaderboardAroundPlayer recomputes it
    // right afterwards from the entries that have a profile.
    if (!totalLeaderboard.empty()) _positionTopPlayer = totalLeaderboard.front().Position;
}

void PF_GameData::GetTotalLeaderboard(const std::string& statisticName, int start, int end,
                                      const std::function<void(int, int)>& callback) {
    drift::GetLeaderboardRequest request;
    request.StatisticName = statisticName;
    request.StartPosition = start;
    // The larger of the two sizes is requested, so a narrow range still fetches a full page: with
    // the minimum at 20, the range 0 to 50 asks for 50 entries and 10 to 15 asks for 20.
    request.MaxResultsCount = std::max(end - start, KelConstants::MAX_LEADERBOARD_COUNT);
    request.ProfileConstraints = ProfileWithNameAndTags();
    PF_Client::Get().GetLeaderboard(
        request,
        [request, start, callback](const drift::GetLeaderboardResult& result) {
            // Merging reads the top position of the cache as it was before this page, so it must
            // run before UpdateTopAndBottomPosition moves that value.
            MergeWithoutDuplicate(result.Leaderboard, request);
            UpdateMyPosition();
            UpdateTopAndBottomPosition();
            int count = static_cast<int>(result.Leaderboard.size());
            int last = count > 1 ? result.Leaderboard.back().Position : start;
            if (callback) callback(count, last);
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::GetPlayerLeaderboard, MessageDisplayStyle::none);
        },
        &PF_Bridge::PlayFabErrorCallback);
}

void PF_GameData::MergeWithoutDuplicate(const std::vector<Entry>& page, const drift::GetLeaderboardRequest& request) {
    int n = request.MaxResultsCount.value_or(0);
    int t = _positionTopPlayer;
    std::vector<Entry> kept = page;
    // Cuts the part of a page from position 0 that the cache already holds. With 20 entries
    // requested and the cached top at 12, the page keeps its first 12 entries, positions 0 to 11,
    // and the cached ones continue from 12. With nothing cached the top is INT_MAX and the page
    // stays whole.
    if (t < n && t >= 0 && static_cast<size_t>(t) < kept.size()) kept.resize(static_cast<size_t>(t));
    totalLeaderboard.insert(totalLeaderboard.begin(), kept.begin(), kept.end());
    // Leaves the highest position number, the lowest rank, at the front. TopPositionSort turns
    // that order round. The sort is stable, so entries with equal positions keep the new page's
    // entry ahead of the cached one.
    std::stable_sort(totalLeaderboard.begin(), totalLeaderboard.end(),
                     [](const Entry& a, const Entry& b) { return a.Position > b.Position; });
}

void PF_GameData::TopPositionSort() { std::reverse(totalLeaderboard.begin(), totalLeaderboard.end()); }

// INT_MAX stands for "not ranked" and is what the other methods test for. A player without a
// display name counts as not ranked even when an entry with their id is cached.
void PF_GameData::UpdateMyPosition() {
    _myPosition = INT_MAX;
    if (PF_PlayerData::DisplayName.empty()) return;
    for (const auto& e : totalLeaderboard)
        if (e.PlayFabId && *e.PlayFabId == PF_PlayerData::PlayerId) {
            _myPosition = e.Position;
            return;
        }
}

// The start values make the first entry with a profile win both comparisons. If there is none, the
// top stays INT_MAX and the bottom -1.
void PF_GameData::UpdateTopAndBottomPosition() {
    int top = INT_MAX, bottom = -1;
    for (const auto& e : totalLeaderboard) {
        if (!e.Profile) continue;
        top = std::min(top, e.Position);
        bottom = std::max(bottom, e.Position);
    }
    _positionTopPlayer = top;
    _positionBottomPlayer = bottom;
}

// The pointer leads into the cache, so any merge, append, reversal or clearing of the list makes
// it stale.
const PF_GameData::Entry* PF_GameData::GetMyLBEntry() {
    if (_myPosition == INT_MAX) return nullptr;
    return GetCompetitorLBEntry(PF_PlayerData::PlayerId);
}

// Returns 0 both for the first entry and when the player is not found; GetMyLBEntry, which gives
// null, tells the two apart.
int PF_GameData::GetMyLBIndex() {
    if (_myPosition == INT_MAX) return 0;
    for (size_t i = 0; i < totalLeaderboard.size(); ++i)
        if (totalLeaderboard[i].PlayFabId && *totalLeaderboard[i].PlayFabId == PF_PlayerData::PlayerId)
            return static_cast<int>(i);
    return 0;
}

// A position that is not cached gives the last index. An empty cache gives 0, so callers must
// check for entries before indexing with the result.
int PF_GameData::GetLBIndex(int position) {
    for (size_t i = 0; i < totalLeaderboard.size(); ++i)
        if (totalLeaderboard[i].Position == position) return static_cast<int>(i);
    return totalLeaderboard.empty() ? 0 : static_cast<int>(totalLeaderboard.size()) - 1;
}

// Finds the first entry that is strictly below the record, in the list's current order. With 900,
// 700, 500 cached in that order, 600 gives index 2, and so does 700, because an equal value is
// passed over. If nothing is lower, the last index is returned.
int PF_GameData::GetLBIndexByRecord(int statValue) {
    for (size_t i = 0; i < totalLeaderboard.size(); ++i)
        if (totalLeaderboard[i].StatValue < statValue) return static_cast<int>(i);
    return totalLeaderboard.empty() ? 0 : static_cast<int>(totalLeaderboard.size()) - 1;
}

const PF_GameData::Entry* PF_GameData::GetCompetitorLBEntry(const std::string& playFabId) {
    for (const auto& e : totalLeaderboard)
        if (e.PlayFabId && *e.PlayFabId == playFabId) return &e;
    return nullptr;
}

// A remembered rival who has dropped out of the cache gives null and is not replaced; a new pick
// needs ResetCompetitorInfo first or a direct call to UpdateNewCompetitorLBEntry.
const PF_GameData::Entry* PF_GameData::GetCompetitorLBEntry() {
    if (!_competitorPlayFabId.empty()) return GetCompetitorLBEntry(_competitorPlayFabId);
    return UpdateNewCompetitorLBEntry();
}

const PF_GameData::Entry* PF_GameData::UpdateNewCompetitorLBEntry() {
    if (_myPosition == INT_MAX) return nullptr;
    int low = -5, high = 5;
    // Own entry not cached: the default window.
    if (const Entry* mine = GetMyLBEntry())
        if (const data_LeagueTierInfo* tier = data_LeagueTierInfo::GetTierInfo(mine->StatValue)) {
            // Better ranks have smaller position numbers, so the upward reach is negated: a
            // topSearch of 8 and a downSearch of 3 give the window -8 to 3.
            low = -tier->topSearch;
            high = tier->downSearch;
        }
    int offset = drift::Random::Range(low, high);
    // Keeps the pick between 0 and the lowest cached rank. At position 10 with the bottom at 40,
    // an offset of -3 gives 7; at position 2 an offset of -5 gives 0, and at 38 an offset of 5
    // gives 40.
    int candidate = std::min(_positionBottomPlayer, std::max(0, _myPosition + offset));
    if (_myPosition == 0) candidate = 1;
    // An offset of 0, or clamping, can land on the player's own position; the next one down is
    // taken so that players do not race themselves.
    if (candidate == _myPosition) candidate = _myPosition + 1;
    // Nobody is cached below the last position, so the rival must come from above: at 40 a draw of
    // 3 gives 37. This runs last because it has to override the steps before it.
    if (_myPosition == _positionBottomPlayer) candidate = _myPosition - drift::Random::Range(1, 6);
    for (const auto& e : totalLeaderboard)
        if (e.Position == candidate) {
            // Only a match is remembered. If no cached entry has the candidate position, the
            // result is null and the earlier rival id stays as it was.
            _competitorPlayFabId = e.PlayFabId.value_or("");
            return &e;
        }
    return nullptr;
}

// Asks for one entry centred on the player and leaves the leaderboard cache alone.
void PF_GameData::GetLeaderboardForMyRank(const std::string& statisticName,
                                          const std::function<void(const std::optional<Entry>&)>& callback) {
    drift::GetLeaderboardAroundPlayerRequest request;
    request.StatisticName = statisticName;
    request.MaxResultsCount = 1;
    request.ProfileConstraints = ProfileWithNameAndTags();
    PF_Client::Get().GetLeaderboardAroundPlayer(
        request,
        [callback](const drift::GetLeaderboardAroundPlayerResult& result) {
            std::optional<Entry> first;
            if (!result.Leaderboard.empty()) first = result.Leaderboard.front();
            if (callback) callback(first);
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::GetMyPlayerRank, MessageDisplayStyle::none);
        },
        [callback](const drift::BackendError& error) {
            // This request also calls back on failure, with no entry, so the caller can finish
            // either way; the error still reaches the common handler afterwards.
            if (callback) callback(std::nullopt);
            PF_Bridge::PlayFabErrorCallback(error);
        });
}

// Replaces the whole friends list, which is separate from the league cache and plays no part in
// positions or the rival pick.
void PF_GameData::GetFriendsLeaderboard(const std::string& statisticName, const std::function<void()>& callback) {
    drift::GetFriendLeaderboardRequest request;
    request.StatisticName = statisticName;
    request.MaxResultsCount = KelConstants::MAX_LEADERBOARD_COUNT;
    PF_Client::Get().GetFriendLeaderboard(
        request,
        [callback](const drift::GetLeaderboardResult& result) {
            friendsLB = result.Leaderboard;
            if (callback) callback();
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::GetFriendsLeaderboard, MessageDisplayStyle::none);
        },
        &PF_Bridge::PlayFabErrorCallback);
}

// Puts the positions back to INT_MAX, the "not ranked" value, along with the emptied lists, so the
// getters return null or 0 until a leaderboard is loaded again. The title-data slots belong to
// QV_Data and are not touched here.
void PF_GameData::ResetStatics() {
    TitleNewsItemList.clear();
    bundleCataogItems.clear();
    catalogItems.clear();
    _myPosition = _positionTopPlayer = _positionBottomPlayer = INT_MAX;
    _competitorPlayFabId.clear();
    allLeaderBoardDone = false;
    totalLeaderboard.clear();
    friendsLB.clear();
}

namespace {
[[maybe_unused]] const bool registered = drift::ProcessReset::Add(drift::ResetOrder::Services, &PF_GameData::ResetStatics);
} // namespace
