// The player facade's progress saves, statistics and reads (the one user-data writer itself
// is with the account load in PF_PlayerData.cpp).
#include "app/bridge/PF_Bridge.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/HudFlow.h"
#include "app/overlay/SceneFlow.h"
#include "app/popup/ToastPopup.h"
#include "backend/bridge/PF_Client.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"
#include "platform/trace/Trace.h"

using namespace drift;

// Builds one update map from up to two entries and hands it to UpdateUserData. The progress record
// goes in when the reservation's playData is set, the race recording when a result is passed. With
// both, the two keys travel in the same write. The recording's length is checked before anything
// is sent, so a refused recording also holds back the progress record.
void PF_PlayerData::UpdatePlayerData(const XJ_RacingResultData* racingResultData,
                                     std::function<void(const UpdateUserDataResult&)> callback,
                                     std::function<void()> failed) {
    WireMap<std::string> updates;
    if (PF_GamePlay::reservePacket.playData) {
        // RaceCount is the running counter and has to be copied in before the record is
        // serialised, otherwise the stored text carries the older count. GetPlayerData copies it
        // the other way after a load.
        PlayerData.raceCount = RaceCount;
        updates["PlayerData"] = DumpJson(ToJson(PlayerData));
    }
    if (racingResultData) {
        const RecordingData empty;
        // A result without a recording still writes its replay key, with a default RecordingData
        // as the value. The reference avoids copying a recording that exists.
        const RecordingData& recording = racingResultData->myRecordindData ? *racingResultData->myRecordindData : empty;
        std::string replay = DumpJson(ToJson(recording));
        // The limit applies to the serialised JSON text, not to the recording's own entries. A
        // text of exactly kMaxReplayLength still passes; one more character is refused.
        if (replay.size() > kMaxReplayLength) {
            // Nothing of this race is written, and the reservation stays set.
            Trace::Warning("race recording not saved: " + std::to_string(replay.size()) + " characters");
            if (HudFlow* hud = HudFlow::Current()) hud->DoHide(0.1f, nullptr, false);
            ToastPopup::PopupData data(
                Localization::Translate("Notice/str_Notice"),
                Localization::TranslateFormat("Notice/str_NetworkFail", 10000), true,
                [] {
                    // The scene flow is looked up when the popup runs this action, not when the
                    // popup is built, because the current one may have changed or gone in between.
                    if (SceneFlow* scenes = SceneFlow::Current()) scenes->RequestSceneChange("ScMainLobby", 0.0f);
                },
                false, nullptr, false, nullptr);
            KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, data, true);
            // The early return drops the local update map. This path runs `failed` and never
            // `callback`, so a caller that waits for the save has to pass both.
            if (failed) failed();
            return;
        }
        updates[racingResultData->replayKey] = std::move(replay);
    }
    UpdateUserData(
        updates, "Public",
        [callback](const UpdateUserDataResult& result) {
            // The reservation is cleared before the callback runs, so a reservation the callback
            // makes for a next save is not wiped. A failed write does not come through here and
            // leaves the reservation as it was.
            PF_GamePlay::reservePacket.Reset();
            if (callback) callback(result);
        },
        std::move(failed));
}

// Writes the progress record as it stands in memory, whatever the reservation says, and does not
// clear the reservation afterwards. Change PlayerData before calling: the text is made at once,
// and later changes are not part of this write.
void PF_PlayerData::UpdateMissionData(std::function<void(const UpdateUserDataResult&)> callback,
                                      std::function<void()> failed) {
    WireMap<std::string> updates;
    updates["PlayerData"] = DumpJson(ToJson(PlayerData));
    UpdateUserData(updates, "Public", std::move(callback), std::move(failed));
}

// Sends the values first and changes the local statistics only after the backend has accepted
// them, so a failed call leaves the local map untouched and is reported through the bridge.
void PF_PlayerData::UpdateUserStatistics(const std::map<std::string, int>& updates) {
    UpdatePlayerStatisticsRequest request;
    for (const auto& [name, value] : updates) request.Statistics.push_back({name, value, std::nullopt});
    // The success handler keeps its own copy of `updates`, since the reply can arrive after the
    // caller's map is gone. What is stored locally is the value that was sent; the reply's content
    // is not read.
    PF_Client::Get().UpdatePlayerStatistics(
        request,
        [updates](const UpdatePlayerStatisticsResult&) {
            for (const auto& [name, value] : updates) OnUpdateUserRecord(name, value);
        },
        [](const BackendError& error) {
            PF_Bridge::RaiseCallbackError(error.errorMessage, PlayFabAPIMethods::UpdateUserStatistics,
                                          MessageDisplayStyle::error);
        });
}

void PF_PlayerData::UpdateUserRecord(const std::string& recordKey, int record) {
    UpdateUserStatistics({{recordKey, record}});
}

// Overwrites, never adds up: a stored 40 followed by a value of 25 gives 25. A name not held yet
// is inserted.
void PF_PlayerData::OnUpdateUserRecord(const std::string& key, int value) { statistics[key] = value; }

// Works on the map it is given, not on the player's own statistics, so it also serves a map read
// for somebody else. A missing entry gives 0 and cannot be told from a stored 0.
int PF_PlayerData::GetLeaguePoint(const std::map<std::string, int>& stats) {
    auto it = stats.find("league_point_01");
    return it == stats.end() ? 0 : it->second;
}

void PF_PlayerData::GetUserStatistics() {
    PF_Client::Get().GetPlayerStatistics(
        GetPlayerStatisticsRequest{},
        [](const GetPlayerStatisticsResult& result) {
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::GetUserStatistics, MessageDisplayStyle::none);
            // The reply is merged into the map without clearing it first, so a statistic the reply
            // does not name keeps its earlier value.
            for (const StatisticValue& statistic : result.Statistics) {
                statistics[statistic.StatisticName.value_or("")] = statistic.Value;
                if (statistic.Value == 0) PlayerData.oldPosition = 1000;
            }
        },
        [](const BackendError& error) {
            PF_Bridge::RaiseCallbackError(error.errorMessage, PlayFabAPIMethods::GetUserStatistics,
                                          MessageDisplayStyle::error);
        });
}

// An empty `playerId` means the player's own id. Whichever id is asked, a readable "PlayerData"
// entry in the reply replaces the in-memory progress record; GetOtherData and GetUserReplayData
// read without touching it.
void PF_PlayerData::GetPlayerData(const std::string& playerId, const std::vector<std::string>& keys,
                                  std::function<void(const GetUserDataResult&)> callback) {
    GetUserDataRequest request;
    request.PlayFabId = playerId.empty() ? PlayerId : playerId;
    request.Keys = keys;
    PF_Client::Get().GetUserData(
        request,
        [callback](const GetUserDataResult& result) {
            if (auto it = result.Data.find("PlayerData"); it != result.Data.end()) {
                // The record is replaced only when the whole text reads. Otherwise PlayerData and
                // RaceCount both keep their values, so the two stay in step, and the callback
                // still runs after the warning.
                if (auto record = FromJsonText<QV_PlayerData>(it->second.Value.value_or(""))) {
                    PlayerData = *record;
                    RaceCount = PlayerData.raceCount;
                } else {
                    Trace::Warning("\"PlayerData\" is not a progress record: " + record.Error().Text());
                }
            }
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::GetPlayerData, MessageDisplayStyle::none);
            // The callback gets the full reply even when "PlayerData" was absent or unreadable, so
            // it has to look for its keys itself. On a call error it does not run.
            if (callback) callback(result);
        },
        &PF_Bridge::PlayFabErrorCallback);
}

// A plain read: the id goes out as given, with no fallback to the own player, no stored state
// changes and no bridge success event is raised. On a call error only the common reporter runs.
void PF_PlayerData::GetOtherData(const std::string& requestId, const std::vector<std::string>& keys,
                                 std::function<void(const GetUserDataResult&)> callback) {
    GetUserDataRequest request;
    request.PlayFabId = requestId;
    request.Keys = keys;
    PF_Client::Get().GetUserData(
        request, [callback](const GetUserDataResult& result) { if (callback) callback(result); },
        &PF_Bridge::PlayFabErrorCallback);
}

// Recordings are handed to the callback as raw entries and not kept here. An empty `otherPlayerId`
// reads the own player's; the success event is GetOtherUserData in both cases. `failed` runs after
// the error has been reported, so a caller can go on without a recording.
void PF_PlayerData::GetUserReplayData(const std::vector<std::string>& keys, const std::string& otherPlayerId,
                                      std::function<void(const GetUserDataResult&)> callback,
                                      std::function<void()> failed) {
    GetUserDataRequest request;
    request.PlayFabId = otherPlayerId.empty() ? PlayerId : otherPlayerId;
    request.Keys = keys;
    PF_Client::Get().GetUserData(
        request,
        [callback](const GetUserDataResult& result) {
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::GetOtherUserData, MessageDisplayStyle::none);
            if (callback) callback(result);
        },
        [failed](const BackendError& error) {
            PF_Bridge::PlayFabErrorCallback(error);
            if (failed) failed();
        });
}

// Replaces balances, inventory and recharge times together from one reply. The callback runs after
// all three are in place, and the loot box functions rely on that to answer with fresh balances.
void PF_PlayerData::GetUserInventory(std::function<void(bool)> callback) {
    PF_Client::Get().GetUserInventory(
        GetUserInventoryRequest{},
        [callback](const GetUserInventoryResult& result) {
            // Cleared so that a code missing from the reply disappears. With GC 500 and TK 3 held
            // and only GC 450 returned, the map ends as GC 450, and a later SetBalance for TK
            // needs `insert` to bring it back.
            VirtualCurrency.clear();
            for (const auto& [code, balance] : result.VirtualCurrency) VirtualCurrency[code] = balance;
            PlayerInventory.assign(result.Inventory.begin(), result.Inventory.end());
            userVirtualCurrencyRechargeTimes.clear();
            for (const auto& [code, recharge] : result.VirtualCurrencyRechargeTimes)
                userVirtualCurrencyRechargeTimes[code] = recharge;
            if (callback) callback(true);
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::GetUserInventory, MessageDisplayStyle::none);
        },
        [callback](const BackendError& error) {
            // The three collections still hold the earlier load here, since nothing is cleared
            // before a good reply has arrived.
            if (callback) callback(false);
            PF_Bridge::PlayFabErrorCallback(error);
        });
}

// The callback only ever gets true; a failure goes to the common reporter and the callback stays
// silent.
void PF_PlayerData::SetProfileLanguage(const std::string& language, std::optional<std::int32_t> profileExpectedVersion,
                                       std::function<void(bool)> callback) {
    SetProfileLanguageRequest request;
    request.Language = language;
    request.ExpectedVersion = profileExpectedVersion;
    // Both levels are optional and have to be tested before the dereference. Until an account load
    // has filled them, the request keeps its default Entity.
    if (AccountInfo.TitleInfo && AccountInfo.TitleInfo->TitlePlayerAccount)
        request.Entity = *AccountInfo.TitleInfo->TitlePlayerAccount;
    PF_Client::Get().SetProfileLanguage(
        request, [callback](const SetProfileLanguageResponse&) { if (callback) callback(true); },
        &PF_Bridge::PlayFabErrorCallback);
}
