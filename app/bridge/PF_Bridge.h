#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/backend/BackendError.h"
#include "platform/backend/BackendModels.h"
#include "platform/core/Event.h"

// The backend operation a bridge event speaks of. Only some values are ever
// raised; the rest are names only. Spellings are the game's (GetCDNConent,
// UpdateAvataURL, RetriveQuestItems); 62 has no name.
enum class PlayFabAPIMethods : int {
    Null = 0,
    Generic = 1,
    GenericLogin = 2,
    GenericCloudScript = 3,
    ExecuteCloudScript = 4,
    RegisterPlayFabUser = 5,
    NewlyCreated = 6,
    LoginWithPlayFab = 7,
    LoginWithDeviceId = 8,
    LoginWithCustomId = 9,
    LoginWithFacebook = 10,
    GetAccountInfo = 11,
    GetPlayerData = 12,
    GetUserReadOnlyData = 13,
    GetCDNConent = 14,
    GetTitleData_General = 15,
    DoCheckIn = 16,
    GetTitleData_Specific = 17,
    GetTitleNews = 18,
    GetCloudScriptUrl = 19,
    GetAllUsersCharacters = 20,
    GetCharacterData = 21,
    GetCharacterReadOnlyData = 22,
    GetUserStatistics = 23,
    GetCharacterStatistics = 24,
    GetPlayerLeaderboard = 25,
    GetFriendsLeaderboard = 26,
    GetMyPlayerRank = 27,
    GetUserData = 28,
    GetOtherUserData = 29,
    GetUserInventory = 30,
    GetOffersCatalog = 31,
    UpdateUserStatistics = 32,
    UpdateCharacterStatistics = 33,
    GetStoreItems = 34,
    GrantCharacterToUser = 35,
    DeleteCharacter = 36,
    UpdateDisplayName = 37,
    UpdateAvataURL = 38,
    SendAccountRecoveryEmail = 39,
    SavePlayerInfo = 40,
    RetriveQuestItems = 41,
    RegisterForPush = 42,
    AddUsernamePassword = 43,
    LinkDeviceID = 44,
    LinkFacebookId = 45,
    LinkGameCenterId = 46,
    UnlinkDeviceID = 47,
    UnlinkAndroidDeviceID = 48,
    UnlinkIOSDeviceID = 49,
    UnlinkFacebookId = 50,
    UnlinkGameCenterId = 51,
    UnlockContainerItem = 52,
    UpdateUserData = 53,
    AddFriend = 54,
    RemoveFriend = 55,
    RedeemCoupon = 56,
    SetFriendTags = 57,
    GetFriendList = 58,
    GetCharacterLeaderboard = 59,
    GetLeaderboardAroundCharacter = 60,
    ConsumeOffer = 61,
    ConsumeItemUse = 63,
    UnlockContainer = 64,
    MakePurchase = 65,
    AddPlayerExp = 66,
    AddPlayerTag = 67,
    ChangePlayerCar = 68,
    GoodMorning = 69,
    ServerMaintenance = 70,
    AccountBanned = 71,
};

// How a listener should present a bridge message.
enum class MessageDisplayStyle : int { none = 0, success = 1, context = 2, notFound = 3, error = 4 };

// Where backend results become application-wide signals. Static: the success
// and error events, the common error reporter that every backend call is given
// as its error callback, the check every server-function result passes before
// it is used, and the player-event writer of the audit log. Nothing here
// retries: a failure is reported once and the caller's flow ends.
//
// Components subscribe while enabled (a scoped Subscription, or Add/Remove in
// OnEnable/OnDisable), in subscription order, synchronously inside the raise.
class PF_Bridge {
public:
    using PlayFabErrorHandler =
        std::function<void(const std::string& details, PlayFabAPIMethods method, MessageDisplayStyle style)>;
    using CallbackSuccess = PlayFabErrorHandler;
    using BridgeEvent = drift::Event<const std::string&, PlayFabAPIMethods, MessageDisplayStyle>;

    // The player events of the audit log; the member's name is the event name
    // sent. The gaps are the game's own.
    enum class CustomEventTypes : int {
        None = 0,
        Client_Logback = 1,
        Client_LootBoxFail = 2,
        Client_UpdatePlayerRecord = 5,
        Send_PlayerData = 6,
        Send_AdminCommand = 7,
        Result_LootBox = 10,
        Result_Race_Victory = 11,
        Result_Race_Defeat = 12,
        Change_Garage = 13,
        Change_Attend = 14,
        Change_Mail = 15,
        Change_Shop = 16,
        Change_Mission = 17,
        Change_BattlePass = 18,
        Reset_BattlePass = 19,
        FirstEnter_Attendation = 20,
        FirstEnter_BattlePass = 21,
        FirstEnter_Player = 22,
        FirstEnter_Garage = 23,
    };

    // The failure event (empty until somebody subscribes) and the success
    // event; mind the lower-case "f" of the second, as the game spells it.
    static inline BridgeEvent OnPlayFabCallbackError;
    static inline BridgeEvent OnPlayfabCallbackSuccess;

    // Invoke every handler with the three values; nothing without subscribers.
    static void RaiseCallbackSuccess(const std::string& details, PlayFabAPIMethods method, MessageDisplayStyle style);
    static void RaiseCallbackError(const std::string& details, PlayFabAPIMethods method, MessageDisplayStyle style);

    // The common error reporter. Writes "[ERR] <endpoint> <local HH:mm:ss.ffff>\n <report> "
    // (plus a newline and the first field detail, "field: message; message")
    // as analytics "error_playfab_packet"/"error_log", clears the network-busy
    // then the loading-busy overlay, and raises the error event with the bare
    // message, Generic, error.
    static void PlayFabErrorCallback(const drift::BackendError& error);
    // The report line of that error at the local time now (what the reporter logs).
    static std::string ErrorReportLine(const drift::BackendError& error);

    // True when the server function's answer carries no script error. A script
    // error, while the error event has subscribers, raises it with
    // "<function>: ERROR: [<code>] -- <message>" (ExecuteCloudScript, error)
    // and then logs analytics "error_cloud_script" with the log statements
    // appended one a line. Without subscribers nothing is raised or logged. The
    // busy overlays are left to the caller.
    static bool VerifyErrorFreeCloudScriptResult(const drift::ExecuteCloudScriptResult& result);

    // Writes one player event named after the enum member ("Change_Garage")
    // with `eventData` as its body, keys in the order given; on success calls `callback` (when given),
    // on failure the common error reporter.
    static void SendCustomEvent(CustomEventTypes eventName, const drift::WireMap<drift::Json>& eventData,
                                std::function<void()> callback = nullptr);

    // The member's name of an event type ("" for a value the enum does not name).
    static std::string_view CustomEventName(CustomEventTypes type);

    // Drops every subscriber of both events (tests; cleared with the singleton slots).
    static void ResetStatics();
};
