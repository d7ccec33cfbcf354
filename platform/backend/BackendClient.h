/*
 * Declares the typed front door to the online backend and the state behind it. An operation takes
 * a request record, one callback for its result and one for a failure. The private Call template
 * works with the typed records, while Send below it works with plain Json, so code that is the
 * same for every operation needs no template. Settings, session and the count of open calls sit
 * together in one State block behind a shared pointer. A login comes first in normal use, because
 * its result holds the credentials that later calls need.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/backend/BackendError.h"
#include "platform/backend/BackendModels.h"
#include "platform/backend/BackendSession.h"
#include "platform/backend/BackendSettings.h"

namespace drift {

// The game's client of the backend service: one asynchronous operation per client call. Each
// sends `POST {base}/Client/{Operation}` with the request's JSON (after sign-in with the session
// ticket in "X-Authorization") through the active BackendTransport, and delivers the result or the error to its callback on the main
// thread in a later frame, never inside the call. A successful login stores the session; a
// destroyed client delivers nothing more.
class BackendClient {
public:
    // The result is passed by const reference, so a callback that needs it after returning has to
    // copy what it keeps.
    template <class Result>
    using Success = std::function<void(const Result&)>;
    using Failure = std::function<void(const BackendError&)>;

    // Taken by value with a default, so a client can be made without settings. The explicit
    // keyword stops a BackendSettings from silently turning into a client in a function call.
    explicit BackendClient(BackendSettings settings = {});
    ~BackendClient();
    // A copy would share State through the pointer, so two clients would work on one session and
    // one pending count. Deleting the copy operations also leaves the class without moves.
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    // Hands out the live settings in State, not a copy, so a change made through this reference is
    // seen by whatever reads State afterwards.
    BackendSettings& Settings() { return state->settings; }
    // A const shared_ptr still gives access to a mutable State, so the const in this return type
    // is what keeps a const client's settings read-only.
    const BackendSettings& Settings() const { return state->settings; }
    // A live view: after SignOut a reference obtained earlier shows the cleared session. Copy the
    // values that must outlast it.
    const BackendSession& Session() const { return state->session; }
    bool IsSignedIn() const { return state->session.IsSignedIn(); }
    // Forgets the session; calls already under way still deliver their answers.
    void SignOut() { state->session.Clear(); }
    // Calls sent and not yet delivered.
    int PendingCalls() const { return state->pending; }

    // Operations (request and result types as the platform documents them).
    void LoginWithCustomID(const LoginWithCustomIDRequest& request, Success<LoginResult> onSuccess, Failure onError);
    // Answered by a service in developer mode only.
    void LoginWithAndroidDeviceID(const LoginWithAndroidDeviceIDRequest& request, Success<LoginResult> onSuccess, Failure onError);
    void UnlinkAndroidDeviceID(const UnlinkAndroidDeviceIDRequest& request, Success<UnlinkAndroidDeviceIDResult> onSuccess,
                               Failure onError);
    void LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request, Success<LoginResult> onSuccess, Failure onError);
    void LoginWithGameCenter(const LoginWithGameCenterRequest& request, Success<LoginResult> onSuccess, Failure onError);
    void UpdateUserTitleDisplayName(const UpdateUserTitleDisplayNameRequest& request, Success<UpdateUserTitleDisplayNameResult> onSuccess, Failure onError);
    void LinkGoogleAccount(const LinkGoogleAccountRequest& request, Success<LinkGoogleAccountResult> onSuccess, Failure onError);
    void UnlinkGoogleAccount(const UnlinkGoogleAccountRequest& request, Success<UnlinkGoogleAccountResult> onSuccess, Failure onError);
    void LinkGameCenterAccount(const LinkGameCenterAccountRequest& request, Success<LinkGameCenterAccountResult> onSuccess, Failure onError);
    // Takes the same parameter record that the login requests can carry, so this data can also
    // come with the sign-in and save a call.
    void GetPlayerCombinedInfo(const GetPlayerCombinedInfoRequest& request, Success<GetPlayerCombinedInfoResult> onSuccess, Failure onError);
    void GetAccountInfo(const GetAccountInfoRequest& request, Success<GetAccountInfoResult> onSuccess, Failure onError);
    void GetTitleData(const GetTitleDataRequest& request, Success<GetTitleDataResult> onSuccess, Failure onError);
    void GetTitleNews(const GetTitleNewsRequest& request, Success<GetTitleNewsResult> onSuccess, Failure onError);
    void GetCatalogItems(const GetCatalogItemsRequest& request, Success<GetCatalogItemsResult> onSuccess, Failure onError);
    void GetStoreItems(const GetStoreItemsRequest& request, Success<GetStoreItemsResult> onSuccess, Failure onError);
    void PurchaseItem(const PurchaseItemRequest& request, Success<PurchaseItemResult> onSuccess, Failure onError);
    void ConsumeItem(const ConsumeItemRequest& request, Success<ConsumeItemResult> onSuccess, Failure onError);
    void RedeemCoupon(const RedeemCouponRequest& request, Success<RedeemCouponResult> onSuccess, Failure onError);
    void GetTime(const GetTimeRequest& request, Success<GetTimeResult> onSuccess, Failure onError);
    // Answers with an address only; fetching the file from it is a separate step for the caller.
    void GetContentDownloadUrl(const GetContentDownloadUrlRequest& request, Success<GetContentDownloadUrlResult> onSuccess,
                               Failure onError);
    void GetUserData(const GetUserDataRequest& request, Success<GetUserDataResult> onSuccess, Failure onError);
    // Shares its request and result types with GetUserData, so the compiler cannot notice when the
    // two are mixed up.
    void GetUserReadOnlyData(const GetUserDataRequest& request, Success<GetUserDataResult> onSuccess, Failure onError);
    void UpdateUserData(const UpdateUserDataRequest& request, Success<UpdateUserDataResult> onSuccess, Failure onError);
    void UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request, Success<UpdatePlayerStatisticsResult> onSuccess, Failure onError);
    void GetPlayerStatistics(const GetPlayerStatisticsRequest& request, Success<GetPlayerStatisticsResult> onSuccess, Failure onError);
    void GetLeaderboard(const GetLeaderboardRequest& request, Success<GetLeaderboardResult> onSuccess, Failure onError);
    void GetLeaderboardAroundPlayer(const GetLeaderboardAroundPlayerRequest& request, Success<GetLeaderboardAroundPlayerResult> onSuccess, Failure onError);
    // Answers with the same type as GetLeaderboard, so one callback can serve both;
    // GetLeaderboardAroundPlayer has a result type of its own.
    void GetFriendLeaderboard(const GetFriendLeaderboardRequest& request, Success<GetLeaderboardResult> onSuccess, Failure onError);
    void GetUserInventory(const GetUserInventoryRequest& request, Success<GetUserInventoryResult> onSuccess, Failure onError);
    void AddUserVirtualCurrency(const AddUserVirtualCurrencyRequest& request, Success<ModifyUserVirtualCurrencyResult> onSuccess, Failure onError);
    void SubtractUserVirtualCurrency(const SubtractUserVirtualCurrencyRequest& request, Success<ModifyUserVirtualCurrencyResult> onSuccess, Failure onError);
    void ExecuteCloudScript(const ExecuteCloudScriptRequest& request, Success<ExecuteCloudScriptResult> onSuccess, Failure onError);
    void WritePlayerEvent(const WriteClientPlayerEventRequest& request, Success<WriteEventResponse> onSuccess, Failure onError);
    void AddFriend(const AddFriendRequest& request, Success<AddFriendResult> onSuccess, Failure onError);
    void RemoveFriend(const RemoveFriendRequest& request, Success<RemoveFriendResult> onSuccess, Failure onError);
    void SetFriendTags(const SetFriendTagsRequest& request, Success<SetFriendTagsResult> onSuccess, Failure onError);
    void AndroidDevicePushNotificationRegistration(const AndroidDevicePushNotificationRegistrationRequest& request, Success<AndroidDevicePushNotificationRegistrationResult> onSuccess, Failure onError);
    void SetProfileLanguage(const SetProfileLanguageRequest& request, Success<SetProfileLanguageResponse> onSuccess, Failure onError);
private:
    // The credential a call is to be sent with. A LoginResult holds both a session ticket and an
    // entity token; None suits the sign-in itself, which comes before either exists.
    enum class Auth { None, SessionTicket, EntityToken };
    // Kept apart from the client object so that code holding a pointer to it does not depend on
    // the client's own lifetime.
    struct State {
        BackendSettings settings;
        BackendSession session;
        // A plain int without a lock, so it has to be changed and read on one thread.
        int pending = 0;
    };

    // Result can be deduced here because the public operations pass a finished Success object; a
    // bare lambda would not match the std::function and would need Result spelled out.
    template <class Request, class Result>
    void Call(const std::string& path, Auth auth, const Request& request, Success<Result> onSuccess,
              Failure onError);
    // The body comes by value, so a caller can move a freshly built Json in. Typed results are out
    // of reach at this level: onData gets Json that still has to be read into a record.
    void Send(const std::string& path, Auth auth, Json body,
              std::function<void(const Json& data)> onData, Failure onError);

    // The accessors above follow this pointer without a check, so it must stay set for the
    // client's whole life.
    std::shared_ptr<State> state;
};

} // namespace drift
