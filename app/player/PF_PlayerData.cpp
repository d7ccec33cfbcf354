/*
 * Moves the player's records between the backend and the facade's shared static state: requests go
 * out through PF_Client and the success handlers store the answers there for the rest of the game
 * to read. The login tracker state gates user-data saves: GoodMorning makes it Valid,
 * UpdateLoginTracker compares it with the server again, and CheckLoginTracker refuses in the other
 * states. The new-day checks change the progress record in memory first and then save it through
 * PF_CloudScript, whose save function is installed from here.
 */
#include "backend/player/PF_PlayerData.h"

#include "app/bridge/PF_Bridge.h"
#include "app/core/KelCoroutine.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/HudFlow.h"
#include "app/popup/ToastPopup.h"
#include "app/store/PF_CloudScript.h"
#include "app/signin/LoginController.h"
#include "app/util/KelConstants.h"
#include "app/controller/GameController.h"
#include "app/player/KelMission.h"
#include "app/store/PF_GameData.h"
#include "backend/data/UB_ResultBalance.h"
#include "backend/bridge/PF_Client.h"
#include "platform/backend/BackendErrorCode.h"
#include "platform/device/Device.h"
#include "platform/http/Http.h"
#include "platform/l10n/Localization.h"
#include "platform/reset/ProcessReset.h"
#include "platform/time/Calendar.h"
#include "platform/trace/Trace.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;
using LoginTrackerState = PF_PlayerData::LoginTrackerState;

namespace {

void RaiseOverlay(Events type) { OverlayChannel::RaiseGameplayEvent(type); }

// The guard's notices: title "Notice/str_Notice", accept only.
void ShowNotice(const std::string& textKey, NoParamCallback onAccept) {
    ToastPopup::PopupData data(Localization::Translate("Notice/str_Notice"), Localization::Translate(textKey), true,
                               std::move(onAccept), false, nullptr, false, nullptr);
    KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, data, true);
}

void NoticeThenQuit(const std::string& textKey) {
    ShowNotice(textKey, nullptr);
    // The quit hangs on the one-second timer, not on the notice's button, which is given no action
    // of its own.
    KelCoroutine::Instance()->WaitTime([] { Device::Quit(); }, 1.0f);
}

// For scripts that take no parameter; SdM builds its own request because it has to pass a list.
void RunCloudScript(const std::string& name, std::function<void(const ExecuteCloudScriptResult&)> onResult,
                    std::function<void(const BackendError&)> onError) {
    ExecuteCloudScriptRequest request;
    request.FunctionName = name;
    PF_Client::Get().ExecuteCloudScript(request, std::move(onResult), std::move(onError));
}

} // namespace

void PF_PlayerData::GetUserReadOnlyData(const std::vector<std::string>& keys,
                                        std::function<void(const GetUserDataResult&)> callback) {
    GetUserDataRequest request;
    request.Keys = keys;
    PF_Client::Get().GetUserReadOnlyData(
        request,
        [callback](const GetUserDataResult& result) {
            // Each key is handled only when the answer holds it, so asking for one record leaves
            // the other as it was. A garage that does not read is traced and leaves the previous
            // one in use.
            if (auto it = result.Data.find("Garage"); it != result.Data.end()) {
                if (auto garage = FromJsonText<QV_Garage>(it->second.Value.value_or(""))) {
                    PF_GamePlay::WriteGarageData(*garage);
                    // The stored form is replaced before the conversion, because the runtime
                    // Garage is built from StoredGarage.
                    StoredGarage = *garage;
                    Garage.To_QV_O_Garage(StoredGarage);
                } else {
                    Trace::Warning("read-only \"Garage\" is not a garage: " + garage.Error().Text());
                }
            }
            if (auto it = result.Data.find("MailBox"); it != result.Data.end()) {
                if (auto mailBox = FromJsonText<QV_MailBox>(it->second.Value.value_or(""))) MailBox.UpdateData(*mailBox);
            }
            // Runs after both records are updated, so the callback can use Garage and MailBox
            // directly. It also runs when a record was missing or did not read.
            if (callback) callback(result);
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::GetUserReadOnlyData, MessageDisplayStyle::none);
        },
        &PF_Bridge::PlayFabErrorCallback);
}

void PF_PlayerData::CheckGarageDataFirstLogin() {
    // A filled car list means the garage is already known. Otherwise the server script has to
    // finish first, and the garage and mailbox are read only from its success callback.
    if (!carList.empty()) return;
    NewlyCreated([] { GetUserReadOnlyData({"Garage", "MailBox"}); });
}

void PF_PlayerData::UpdateUserData(const WireMap<std::string>& updates, const std::string& permission,
                                   std::function<void(const UpdateUserDataResult&)> callback,
                                   std::function<void()> failed) {
    // A refused guard answers through `failed` at once and sends nothing, so `callback` alone does
    // not tell a caller that the save was dropped.
    if (!CheckLoginTracker()) {
        if (failed) failed();
        return;
    }
    // Read once and captured by value: the reservation may change while the request is in flight,
    // and the success handler must leave the busy state exactly when this call entered it.
    const bool showBusy = PF_GamePlay::reservePacket.showBusy;
    if (showBusy) RaiseOverlay(Events::EnterNetworkBusy);
    UpdateUserDataRequest request;
    request.Data = updates;
    request.Permission = permission;
    PF_Client::Get().UpdateUserData(
        request,
        [showBusy, callback](const UpdateUserDataResult& result) {
            if (showBusy) RaiseOverlay(Events::LeaveNetworkBusy);
            if (callback) callback(result);
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::UpdateUserData, MessageDisplayStyle::none);
        },
        [failed](const BackendError& error) {
            PF_Bridge::PlayFabErrorCallback(error);
            if (failed) failed();
        });
}

void PF_PlayerData::UpdatePlayerData(const std::string& replayKey, const std::string& replayData,
                                     const std::string& playerInfoData,
                                     std::function<void(const UpdateUserDataResult&)> callback,
                                     std::function<void()> failed) {
    WireMap<std::string> updates;
    // Empty payloads are left out, so they do not overwrite stored data with empty text. With an
    // empty replay and a filled player record, only "PlayerData" is written.
    if (!replayData.empty()) updates[replayKey] = replayData;
    if (!playerInfoData.empty()) updates["PlayerData"] = playerInfoData;
    UpdateUserData(updates, "Public", std::move(callback), std::move(failed));
}


namespace {
// The busy save behind PF_CloudScript::UpdatePlayerData: both reservation flags set, then the
// reserved save without a race; a write that went through answers true; a refused or failed
// one calls nothing back but `failed` and leaves the reservation set.
void BusySave(const std::function<void(bool)>& done, const std::function<void()>& failed) {
    // Both flags have to be set before the save starts, since UpdateUserData reads showBusy when
    // it is called.
    PF_GamePlay::reservePacket.playData = true;
    PF_GamePlay::reservePacket.showBusy = true;
    // The cast names the overload that takes a race result, here none, as opposed to the one above
    // that takes ready-made text.
    PF_PlayerData::UpdatePlayerData(
        static_cast<const XJ_RacingResultData*>(nullptr),
        [done](const UpdateUserDataResult&) {
            if (done) done(true);
        },
        failed);
}

// Installed at start and again after every process reset (after the seam's own reset).
void InstallBusySave() { PF_CloudScript::SetUpdatePlayerData(&BusySave); }
// The comma operator runs the install for its effect and gives the constant the result of Add, so
// both happen during static initialisation.
[[maybe_unused]] const bool busySaveInstalled =
    (InstallBusySave(), ProcessReset::Add(ResetOrder::Listeners, &InstallBusySave));
} // namespace

// Asks the server script to send mails of the given types and takes the updated mailbox from its
// answer. A completed request calls `delivered` once: true only after the mailbox was read and
// stored, false for a script error, an unusable result or a failed request.
void PF_PlayerData::SdM(const std::vector<int>& ids, std::function<void(bool)> delivered) {
    ExecuteCloudScriptRequest request;
    request.FunctionName = "SdM";
    request.FunctionParameter = Json{{"MailTypeList", ids}};
    PF_Client::Get().ExecuteCloudScript(
        request,
        [delivered](const ExecuteCloudScriptResult& result) {
            std::optional<QV_MailBox> mailBox;
            // Success of the request alone is not enough: the script must have run without error
            // and returned an object before the result is read as a mailbox.
            if (PF_Bridge::VerifyErrorFreeCloudScriptResult(result) && result.FunctionResult.is_object()) {
                if (auto read = FromJson<QV_MailBox>(result.FunctionResult)) mailBox = *read;
            }
            if (!mailBox) {
                if (delivered) delivered(false);
                return;
            }
            MailBox.UpdateData(*mailBox);
            // The badge is refreshed after MailBox is updated. With no HUD installed this step is
            // skipped and the delivery still counts.
            if (HudFlow* hud = HudFlow::Current()) hud->SetMailBoxNotice();
            if (delivered) delivered(true);
        },
        [delivered](const BackendError&) {
            if (delivered) delivered(false);
        });
}

namespace {
// The event's end as the title data gives it: a date ("2024-03-31", its midnight UTC) or an
// ISO date and time; anything else is no date.
std::optional<std::int64_t> ParseEventDate(const std::string& text) {
    if (auto ticks = Calendar::ParseIso8601(text)) return ticks;
    // Ten characters is the length of a bare date, so midnight is appended: "2024-05-01" becomes
    // "2024-05-01T00:00:00". Other text of that length still has to pass the parser.
    if (text.size() == 10) return Calendar::ParseIso8601(text + "T00:00:00");
    return std::nullopt;
}
} // namespace

void PF_PlayerData::ReservationEventWellComeMail() {
    // An absent or unreadable end date means the event is over (the mails are never sent).
    auto end = ParseEventDate(PF_GameData::GameContents.arDate);
    // The end is a moment, not a whole day: with "2024-05-01" the event is already over at 10:00
    // UTC on that date. A server time equal to the end still passes.
    if (!end || *end < GameController::ServerTime()) return;
    std::vector<const data_MailInfo*> mails;
    data_MailInfo::FindAllByRewardType(mails, data_MailInfo::MailRewardType::AR);
    // With no mail of this reward type there is nothing to deliver, so neither the script runs nor
    // the flag is set.
    if (mails.empty()) return;
    std::vector<int> ids;
    for (const data_MailInfo* mail : mails) ids.push_back(mail->id);
    // Delivered first, then the flag: a failed delivery leaves the flag unset for the next try.
    SdM(ids, [](bool delivered) {
        if (!delivered) return;
        // The flag is set in memory before the record is turned into JSON, so the save carries it.
        // The two empty strings keep a replay entry out of that save.
        PF_PlayRecord::instance().SetPlayRecord(PF_PlayRecord::CheckKey::Reward_AR_Mail);
        UpdatePlayerData("", "", DumpJson(ToJson(PlayerData)));
    });
}

// Brings the progress record up to date on entry and saves at most once. A new rally day or a new
// mission list resets the daily data, a season change alone only needs the save, and with neither
// the function returns without writing.
void PF_PlayerData::CheckNewDayForFirstEnter() {
    const int day = GameController::Instance()->RallyNumber();
    bool newList = false;
    if (PlayerData.missionTimeStamp == 0) {
        // The busy save below writes the new list too: one write, not two racing ones.
        KelMission::MakeDefaultMissionList();
        // The default list is stamped with the current rally day, so the comparison below would
        // find no difference. With day 120 and stamp 0, the stamp is 120 by then, and only this
        // flag still leads to the daily reset.
        newList = true;
    }
    // Evaluated before the day test so that a season change is applied even when the day is the
    // same.
    const bool seasonChanged = PlayerData.ResetSeasonData();
    if (day != PlayerData.missionTimeStamp || newList) {
        PlayerData.missionTimeStamp = day;
        ResetPlayerDataNewDay();
    } else if (!seasonChanged) {
        return;
    }
    PF_CloudScript::UpdatePlayerData(nullptr);
}

void PF_PlayerData::CheckNewDayForInGame() {
    GameController* controller = GameController::Instance();
    // Without a logged-in client there is no day check at all.
    if (!controller->IsCliendLogined()) return;
    controller->DoCheckRallyNumber([](bool moved) {
        if (!moved) return;
        const int day = GameController::Instance()->RallyNumber();
        // The default list takes today's rally day as its stamp, so the next line normally
        // returns: the list's own save is enough and the refresh below is not needed.
        if (PlayerData.missionTimeStamp == 0) KelMission::MakeDefaultMission();
        if (PlayerData.missionTimeStamp == day) return;
        RaiseOverlay(Events::EnterNetworkBusy);
        // The title data is fetched before the reset, which therefore runs after the new day's
        // data was requested and answered. The day is captured by value, so the stamp is the day
        // that was compared above.
        PF_GameData::GetTitleData([day] {
            PlayerData.missionTimeStamp = day;
            ResetPlayerDataNewDay();
            PlayerData.ResetSeasonData();
            // The busy save of a refused guard sends nothing and never completes: leave the
            // busy state now instead of waiting for the watchdog.
            if (!CheckLoginTracker()) {
                RaiseOverlay(Events::LeaveNetworkBusy);
                return;
            }
            // `done` runs only for a write that went through, so this call ends the busy state on
            // success.
            PF_CloudScript::UpdatePlayerData([](bool) { RaiseOverlay(Events::LeaveNetworkBusy); });
        });
    });
}

// The flags have to match what OnGetUserAccountInfoSuccess reads. That handler replaces the
// inventory, balances and statistics instead of merging them, so dropping a flag here would empty
// the matching record on the next load.
GetPlayerCombinedInfoRequestParams PF_PlayerData::GetInfoRequestParameters() {
    GetPlayerCombinedInfoRequestParams parameters;
    parameters.GetUserInventory = true;
    parameters.GetUserVirtualCurrency = true;
    parameters.GetUserAccountInfo = true;
    parameters.GetPlayerProfile = true;
    PlayerProfileViewConstraints constraints;
    // The tags carry the selected car and the three tag texts; without this constraint the handler
    // would fall back to the default car.
    constraints.ShowTags = true;
    parameters.ProfileConstraints = constraints;
    parameters.GetPlayerStatistics = true;
    return parameters;
}

void PF_PlayerData::GetUserAccountInfo(std::function<void()> action) {
    GetPlayerCombinedInfoRequest request;
    request.InfoRequestParameters = GetInfoRequestParameters();
    PF_Client::Get().GetPlayerCombinedInfo(
        request,
        [action](const GetPlayerCombinedInfoResult& result) {
            // An answer without a payload is handled as an empty one, which clears the replaced
            // records. The action runs afterwards and sees the new state.
            OnGetUserAccountInfoSuccess(result.InfoResultPayload.value_or(GetPlayerCombinedInfoResultPayload{}));
            if (action) action();
        },
        &PF_Bridge::PlayFabErrorCallback);
}

void PF_PlayerData::OnGetUserAccountInfoSuccess(const GetPlayerCombinedInfoResultPayload& result) {
    // Replaces the whole list, so pointers handed out earlier by GetItem are no longer valid after
    // this line.
    PlayerInventory.assign(result.UserInventory.begin(), result.UserInventory.end());
    AccountInfo = result.AccountInfo.value_or(UserAccountInfo{});
    if (AccountInfo.TitleInfo && AccountInfo.TitleInfo->DisplayName && !AccountInfo.TitleInfo->DisplayName->empty()) {
        std::vector<std::string> parts;
        std::string part;
        // The title display name carries the flag after a '#': "Racer#KR" gives the name "Racer"
        // and the flag "KR". Parts after a second '#' are ignored, and a name without '#' leaves
        // both fields as they were.
        for (char c : *AccountInfo.TitleInfo->DisplayName) {
            if (c == '#') {
                parts.push_back(part);
                part.clear();
            } else {
                part.push_back(c);
            }
        }
        // The last part has no '#' behind it, so the loop does not store it; without this line
        // "Racer#KR" would yield one part and be skipped.
        parts.push_back(part);
        if (parts.size() > 1) {
            DisplayName = parts[0];
            Nationflag = parts[1];
        }
    }
    // The tag values come as "title.<title id in use>.<text>".
    PlayerCarId = KelConstants::DEFAULT_CAR_ID;
    const size_t prefix = KelConstants::PREFIX_TAG().size();
    if (result.PlayerProfile) {
        for (const TagModel& tag : result.PlayerProfile->Tags) {
            const std::string value = tag.TagValue.value_or("");
            // Cuts the prefix by length: with an 11-character prefix, "title.ABCD.car_001" gives
            // "car_001". A value no longer than the prefix gives empty text.
            const std::string text = value.size() > prefix ? value.substr(prefix) : std::string();
            // The search covers the whole tag value and the first matching kind wins, so a text
            // containing "car" is taken as a car even if it also holds another marker. When
            // several tags are of one kind, the last one stays.
            if (value.find("car") != std::string::npos) PlayerCarId = text;
            else if (value.find("ms_") != std::string::npos) TagMaster = text;
            else if (value.find("pr_") != std::string::npos) TagPro = text;
            else if (value.find("nv_") != std::string::npos) TagNovice = text;
        }
    }
    statistics.clear();
    for (const StatisticValue& statistic : result.PlayerStatistics)
        statistics[statistic.StatisticName.value_or("")] = statistic.Value;
    // Nothing is written to "LastDeviceIdUsed": the device's credential stays in "LoginArg".
    VirtualCurrency.clear();
    for (const auto& [code, balance] : result.UserVirtualCurrency) VirtualCurrency[code] = balance;
    userVirtualCurrencyRechargeTimes.clear();
    for (const auto& [code, recharge] : result.UserVirtualCurrencyRechargeTimes)
        userVirtualCurrencyRechargeTimes[code] = recharge;
    // This build takes the Android branch: a linked Google account becomes the stored login.
    if (AccountInfo.GoogleInfo)
        LoginController::Instance().SetStoredLogin(LoginController::LoginType::Google);
    PF_Bridge::RaiseCallbackSuccess("Player Account Info Loaded", PlayFabAPIMethods::GetAccountInfo,
                                    MessageDisplayStyle::none);
}

// Compares the session's tracker number with the one stored on the server, to notice that another
// login has taken over. Before tutorial step 1000 no request is sent: the callback runs at once
// and the state stays as it is.
void PF_PlayerData::UpdateLoginTracker(bool showMessage, std::function<void()> callback) {
    if (PlayerData.tutorial < 1000) {
        if (callback) callback();
        return;
    }
    GetUserDataRequest request;
    request.PlayFabId = PlayerId;
    request.Keys = std::vector<std::string>{"LoginTracker"};
    PF_Client::Get().GetUserReadOnlyData(
        request,
        [callback](const GetUserDataResult& result) {
            auto it = result.Data.find("LoginTracker");
            if (it == result.Data.end()) {
                if (callback) loginTrackerState = LoginTrackerState::Unknown;
                return;
            }
            RaiseOverlay(Events::LeaveNetworkBusy);
            auto stored = FromJsonText<QV_LoginTracker>(it->second.Value.value_or(""));
            // A tracker that does not read counts as 0, which then goes through the same
            // comparison.
            std::int32_t number = stored ? stored->loginTracker : 0;
            // With an own number of 57, a stored 57 is Valid, a stored 1 leads to the maintenance
            // notice and quit, and a stored 58 to the multiple-login notice and quit. Equality is
            // tested first, so an own number of 1 still counts as Valid. The multiple-login case
            // does not run the callback.
            if (number == LoginTracker) {
                loginTrackerState = LoginTrackerState::Valid;
                if (callback) callback();
            } else if (number == 1) {
                loginTrackerState = LoginTrackerState::Invalid;
                KickUser();
                if (callback) callback();
            } else {
                loginTrackerState = LoginTrackerState::MultiLogin;
                DetectMultiLogin();
            }
        },
        [showMessage](const BackendError& error) {
            // The state must be Unknown before the check below, because with the network reachable
            // CheckLoginTracker shows its disconnected notice only for that state.
            loginTrackerState = LoginTrackerState::Unknown;
            if (showMessage) CheckLoginTracker();
            if (error.Is(BackendErrorCode::NotAuthorizedByTitle)) ShowNotice("Notice/str_Maintenance", [] { Device::Quit(); });
            RaiseOverlay(Events::LeaveNetworkBusy);
        });
}

// Judges by the last known state and sends no request. Valid passes; Invalid and MultiLogin are
// refused without a further notice while the network is reachable, as UpdateLoginTracker already
// showed one for them; Unknown, or an unreachable network, is refused with the disconnected
// notice.
bool PF_PlayerData::CheckLoginTracker() {
    if (loginTrackerState == LoginTrackerState::Valid) return true;
    if (Http::IsReachable() && loginTrackerState != LoginTrackerState::Unknown) return false;
    ShowNotice("Notice/str_Disconnected", nullptr);
    return false;
}

void PF_PlayerData::KickUser() { NoticeThenQuit("Notice/str_Maintenance"); }
void PF_PlayerData::DetectMultiLogin() { NoticeThenQuit("Notice/str_AlreadyLinked"); }

void PF_PlayerData::NewlyCreated(std::function<void()> callback) {
    RaiseOverlay(Events::EnterNetworkBusy);
    RunCloudScript(
        "NewlyCreated",
        [callback](const ExecuteCloudScriptResult& result) {
            // The callback depends on an error-free script run, so follow-up reads such as the
            // first garage load do not start after a script error.
            if (PF_Bridge::VerifyErrorFreeCloudScriptResult(result)) {
                if (callback) callback();
                PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::NewlyCreated, MessageDisplayStyle::none);
            }
            // Reached for both script outcomes. It does not wait for requests the callback has
            // started.
            RaiseOverlay(Events::LeaveNetworkBusy);
        },
        &PF_Bridge::PlayFabErrorCallback);
}

// Runs the daily login script and takes from it the tracker number that UpdateLoginTracker later
// compares. The callback gets true with the record, or false with no record for a script error, an
// unreadable result or a failed request.
void PF_PlayerData::GoodMorning(std::function<void(bool, const std::optional<QV_Result_GoodMorning>&)> callback) {
    RaiseOverlay(Events::EnterNetworkBusy);
    RunCloudScript(
        "GoodMorning",
        [callback](const ExecuteCloudScriptResult& result) {
            std::optional<QV_Result_GoodMorning> record;
            if (PF_Bridge::VerifyErrorFreeCloudScriptResult(result) && result.FunctionResult.is_object()) {
                if (auto read = FromJson<QV_Result_GoodMorning>(result.FunctionResult)) record = *read;
            }
            if (record) {
                // Number and state are stored before the callback, so guarded calls made from it,
                // such as UpdateUserData, already pass CheckLoginTracker.
                LoginTracker = record->loginTracker;
                loginTrackerState = LoginTrackerState::Valid;
                if (callback) callback(true, record);
                PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::GoodMorning, MessageDisplayStyle::none);
            } else if (callback) {
                callback(false, std::nullopt);
            }
            RaiseOverlay(Events::LeaveNetworkBusy);
        },
        [callback](const BackendError& error) {
            if (callback) callback(false, std::nullopt);
            PF_Bridge::PlayFabErrorCallback(error);
        });
}

void PF_PlayerData::CheckIn() {
    RunCloudScript(
        "CheckIn",
        [](const ExecuteCloudScriptResult& result) {
            // Raised before the result is examined, and in the error branch too: it tells
            // listeners that the check-in call has ended, not that a balance was credited.
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::DoCheckIn, MessageDisplayStyle::none);
            if (!PF_Bridge::VerifyErrorFreeCloudScriptResult(result) || !result.FunctionResult.is_object()) return;
            auto balance = FromJson<UB_ResultBalance>(result.FunctionResult);
            if (!balance || balance->VirtualCurrency.empty()) return;
            auto& balances = VirtualCurrency;
            // The server's balance replaces the cached one, and only for a currency already
            // loaded; an unknown code adds no entry.
            if (auto it = balances.find(balance->VirtualCurrency); it != balances.end()) it->second = balance->Balance;
        },
        [](const BackendError& error) {
            PF_Bridge::PlayFabErrorCallback(error);
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::DoCheckIn, MessageDisplayStyle::none);
        });
}
