/*
 * Sends typed requests to the backend as JSON POSTs and turns the answers into typed results or a
 * BackendError. Each public method passes its path and auth kind to Call, which converts the
 * request and hands it to Send; Send adds headers, posts it and unwraps the answer, and Call then
 * reads the result and runs the caller's callback. Settings, session and the pending count sit in
 * one shared State. A successful login fills the session that later calls take their tokens from,
 * so login comes first.
 */
#include "platform/backend/BackendClient.h"

#include <type_traits>

#include "platform/backend/BackendTransport.h"
#include "platform/trace/Trace.h"

namespace drift {

namespace {
// Login requests carry the title id; the client fills it from its settings when left empty.
template <class Request>
Json WithTitle(const Request& request, const BackendSettings& settings) {
    Json body = ToJson(request);
    // Decided at compile time: a request type without a TitleId field passes through unchanged. A
    // title id set by the caller is kept.
    if constexpr (requires { request.TitleId; }) {
        if (request.TitleId.empty()) body["TitleId"] = settings.TitleId();
    }
    return body;
}
} // namespace

// State is held by shared_ptr so that answer handlers can hold weak references to it instead of
// pointing at the client.
BackendClient::BackendClient(BackendSettings settings) : state(std::make_shared<State>()) {
    state->settings = std::move(settings);
}

// Once State is released, answers still on their way find nothing to lock and are dropped, with
// neither onSuccess nor onError run.
BackendClient::~BackendClient() = default;

// onData must be callable, as it is invoked without a check; onError may be empty. For a request
// whose answer arrives while State is alive, at most one of the two runs.
void BackendClient::Send(const std::string& path, Auth auth, Json body, std::function<void(const Json& data)> onData,
                         Failure onError) {
    HttpRequest http;
    http.method = "POST";
    // The two parts are joined as they are, so the path has to bring its own leading slash.
    http.url = state->settings.baseAddress + path;
    http.body = DumpJson(body);
    http.contentType = "application/json";
    http.timeoutSeconds = state->settings.timeoutSeconds;
    // With no ticket stored, the request still goes out, just without this header.
    if (auth == Auth::SessionTicket && !state->session.sessionTicket.empty())
        http.headers.emplace_back("X-Authorization", state->session.sessionTicket);
    if (auth == Auth::EntityToken && !state->session.entityToken.empty())
        http.headers.emplace_back("X-EntityToken", state->session.entityToken);
    // In this class only the four login methods use Auth::None, so the admin token travels with
    // those and not with session calls.
    if (auth == Auth::None && !state->settings.adminToken.empty())
        http.headers.emplace_back("X-Admin-Token", state->settings.adminToken);
    // Counted before the transport is called, so the count stays balanced even if the handler runs
    // inside Send.
    ++state->pending;
    // A strong reference in the handler would keep State alive for as long as the transport holds
    // the request.
    std::weak_ptr<State> weak = state;
    BackendTransport::Active()->Send(std::move(http), [weak, path, onData = std::move(onData), onError = std::move(onError)](
                                    const HttpResponse& response) {
        // The lock holds State until the handler ends, even if a callback destroys the client. The
        // count drops before any callback, so a callback no longer sees its own request as
        // pending.
        auto alive = weak.lock();
        if (!alive) return;
        --alive->pending;
        // A transport error means there is no usable HTTP status, so it is reported apart from
        // answers the server did give.
        if (!response.error.empty()) {
            DRIFT_TRACE("backend: " + path + " -> no answer (" + response.error + ")");
            if (onError) onError(BackendError::NoAnswer(path, response.error));
            return;
        }
        // The path and the status only: bodies carry tickets and player data.
        DRIFT_TRACE("backend: " + path + " -> " + std::to_string(response.status));
        std::string text = response.Text();
        // Success needs three things: HTTP status 200, "code" 200 in the JSON body, and an object
        // under "data". A body with "code" 400 fails even when the HTTP status is 200, and a
        // missing "code" reads as 0 and fails too.
        if (response.status == 200) {
            auto parsed = ParseJson(text);
            if (parsed.Ok() && parsed.Value().is_object()) {
                const Json& answer = parsed.Value();
                auto data = answer.find("data");
                if (answer.value("code", 0) == 200 && data != answer.end() && data->is_object()) {
                    onData(*data);
                    return;
                }
            }
        }
        // Everything that did not return above ends here: other statuses, text that is not a JSON
        // object, a wrong code, or missing data. The raw text goes along so the error can be built
        // from it.
        if (onError) onError(BackendError::FromAnswer(path, response.status, text));
    });
}

// Result is deduced from the type of onSuccess, so a public method's signature decides what the
// data is read into. The request is turned into JSON before this returns, so the caller need not
// keep it alive.
template <class Request, class Result>
void BackendClient::Call(const std::string& path, Auth auth, const Request& request, Success<Result> onSuccess,
                         Failure onError) {
    std::weak_ptr<State> weak = state;
    // onError is copied here, not moved, because Send needs it as well: this copy reports
    // unreadable results, the other reports failed requests.
    auto onData = [weak, path, onSuccess = std::move(onSuccess), onError](const Json& data) {
        auto result = FromJson<Result>(data);
        // The server did answer with success, so the error carries HTTP 200 and OK beside
        // UnknownError; the message tells which part could not be read.
        if (!result.Ok()) {
            BackendError error;
            error.apiEndpoint = path;
            error.httpCode = 200;
            error.httpStatus = "OK";
            error.errorCode = static_cast<int>(BackendErrorCode::UnknownError);
            error.errorName = "UnknownError";
            error.errorMessage = "The result could not be read: " + result.Error().Text();
            if (onError) onError(error);
            return;
        }
        // Only a LoginResult touches the session. It is stored before onSuccess runs, so that
        // callback can already make calls that need the ticket.
        if constexpr (std::is_same_v<Result, LoginResult>) {
            if (auto alive = weak.lock()) {
                const LoginResult& login = result.Value();
                // A missing id or ticket is stored as empty, replacing the one from an earlier
                // login; Send then leaves the header out.
                alive->session.playFabId = login.PlayFabId.value_or("");
                alive->session.sessionTicket = login.SessionTicket.value_or("");
                // The entity values change only when the answer carries them. Otherwise those from
                // an earlier login stay in place.
                if (login.EntityToken) {
                    alive->session.entityToken = login.EntityToken->EntityToken.value_or("");
                    if (login.EntityToken->Entity) alive->session.entity = *login.EntityToken->Entity;
                }
            }
        }
        if (onSuccess) onSuccess(result.Value());
    };
    Send(path, auth, WithTitle(request, state->settings), std::move(onData), std::move(onError));
}

// No ticket exists before login, hence Auth::None. On success Call stores the new session before
// the caller hears of it.
void BackendClient::LoginWithCustomID(const LoginWithCustomIDRequest& request, Success<LoginResult> onSuccess, Failure onError) {
    Call("/Client/LoginWithCustomID", Auth::None, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::LoginWithAndroidDeviceID(const LoginWithAndroidDeviceIDRequest& request, Success<LoginResult> onSuccess,
                                             Failure onError) {
    Call("/Client/LoginWithAndroidDeviceID", Auth::None, request, std::move(onSuccess), std::move(onError));
}

// The result is not a LoginResult, so unlinking leaves the stored session as it is.
void BackendClient::UnlinkAndroidDeviceID(const UnlinkAndroidDeviceIDRequest& request,
                                          Success<UnlinkAndroidDeviceIDResult> onSuccess, Failure onError) {
    Call("/Client/UnlinkAndroidDeviceID", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request, Success<LoginResult> onSuccess, Failure onError) {
    Call("/Client/LoginWithGoogleAccount", Auth::None, request, std::move(onSuccess), std::move(onError));
}

// Like the other logins, a success here replaces the stored player id and ticket, so later calls
// act for the newly logged-in account.
void BackendClient::LoginWithGameCenter(const LoginWithGameCenterRequest& request, Success<LoginResult> onSuccess, Failure onError) {
    Call("/Client/LoginWithGameCenter", Auth::None, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::UpdateUserTitleDisplayName(const UpdateUserTitleDisplayNameRequest& request, Success<UpdateUserTitleDisplayNameResult> onSuccess, Failure onError) {
    Call("/Client/UpdateUserTitleDisplayName", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

// Linking works on the account of the current ticket, unlike LoginWithGoogleAccount, which starts
// a new session.
void BackendClient::LinkGoogleAccount(const LinkGoogleAccountRequest& request, Success<LinkGoogleAccountResult> onSuccess, Failure onError) {
    Call("/Client/LinkGoogleAccount", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::UnlinkGoogleAccount(const UnlinkGoogleAccountRequest& request, Success<UnlinkGoogleAccountResult> onSuccess, Failure onError) {
    Call("/Client/UnlinkGoogleAccount", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::LinkGameCenterAccount(const LinkGameCenterAccountRequest& request, Success<LinkGameCenterAccountResult> onSuccess, Failure onError) {
    Call("/Client/LinkGameCenterAccount", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::GetPlayerCombinedInfo(const GetPlayerCombinedInfoRequest& request, Success<GetPlayerCombinedInfoResult> onSuccess, Failure onError) {
    Call("/Client/GetPlayerCombinedInfo", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::GetAccountInfo(const GetAccountInfoRequest& request, Success<GetAccountInfoResult> onSuccess, Failure onError) {
    Call("/Client/GetAccountInfo", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

// Title data is requested with the session ticket too, so it belongs after a login even though the
// request is not about one player.
void BackendClient::GetTitleData(const GetTitleDataRequest& request, Success<GetTitleDataResult> onSuccess, Failure onError) {
    Call("/Client/GetTitleData", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::GetTitleNews(const GetTitleNewsRequest& request, Success<GetTitleNewsResult> onSuccess, Failure onError) {
    Call("/Client/GetTitleNews", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::GetCatalogItems(const GetCatalogItemsRequest& request, Success<GetCatalogItemsResult> onSuccess, Failure onError) {
    Call("/Client/GetCatalogItems", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::GetStoreItems(const GetStoreItemsRequest& request, Success<GetStoreItemsResult> onSuccess, Failure onError) {
    Call("/Client/GetStoreItems", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

// A no-answer error does not tell whether the purchase went through: the request may have reached
// the server before the connection failed.
void BackendClient::PurchaseItem(const PurchaseItemRequest& request, Success<PurchaseItemResult> onSuccess, Failure onError) {
    Call("/Client/PurchaseItem", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::ConsumeItem(const ConsumeItemRequest& request, Success<ConsumeItemResult> onSuccess, Failure onError) {
    Call("/Client/ConsumeItem", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::RedeemCoupon(const RedeemCouponRequest& request, Success<RedeemCouponResult> onSuccess, Failure onError) {
    Call("/Client/RedeemCoupon", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::GetTime(const GetTimeRequest& request, Success<GetTimeResult> onSuccess, Failure onError) {
    Call("/Client/GetTime", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::GetContentDownloadUrl(const GetContentDownloadUrlRequest& request,
                                          Success<GetContentDownloadUrlResult> onSuccess, Failure onError) {
    Call("/Client/GetContentDownloadUrl", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::GetUserData(const GetUserDataRequest& request, Success<GetUserDataResult> onSuccess, Failure onError) {
    Call("/Client/GetUserData", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

// Shares its request and result types with GetUserData. Only the path tells them apart, so the
// compiler would not notice a mix-up.
void BackendClient::GetUserReadOnlyData(const GetUserDataRequest& request, Success<GetUserDataResult> onSuccess, Failure onError) {
    Call("/Client/GetUserReadOnlyData", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::UpdateUserData(const UpdateUserDataRequest& request, Success<UpdateUserDataResult> onSuccess, Failure onError) {
    Call("/Client/UpdateUserData", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request, Success<UpdatePlayerStatisticsResult> onSuccess, Failure onError) {
    Call("/Client/UpdatePlayerStatistics", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::GetPlayerStatistics(const GetPlayerStatisticsRequest& request, Success<GetPlayerStatisticsResult> onSuccess, Failure onError) {
    Call("/Client/GetPlayerStatistics", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::GetLeaderboard(const GetLeaderboardRequest& request, Success<GetLeaderboardResult> onSuccess, Failure onError) {
    Call("/Client/GetLeaderboard", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::GetLeaderboardAroundPlayer(const GetLeaderboardAroundPlayerRequest& request, Success<GetLeaderboardAroundPlayerResult> onSuccess, Failure onError) {
    Call("/Client/GetLeaderboardAroundPlayer", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

// Returns the same result type as GetLeaderboard, so one handler can serve both.
void BackendClient::GetFriendLeaderboard(const GetFriendLeaderboardRequest& request, Success<GetLeaderboardResult> onSuccess, Failure onError) {
    Call("/Client/GetFriendLeaderboard", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::GetUserInventory(const GetUserInventoryRequest& request, Success<GetUserInventoryResult> onSuccess, Failure onError) {
    Call("/Client/GetUserInventory", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

// Adding and subtracting give the same result type, which lets callers treat both answers alike.
// As with a purchase, no answer leaves the outcome unknown.
void BackendClient::AddUserVirtualCurrency(const AddUserVirtualCurrencyRequest& request, Success<ModifyUserVirtualCurrencyResult> onSuccess, Failure onError) {
    Call("/Client/AddUserVirtualCurrency", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::SubtractUserVirtualCurrency(const SubtractUserVirtualCurrencyRequest& request, Success<ModifyUserVirtualCurrencyResult> onSuccess, Failure onError) {
    Call("/Client/SubtractUserVirtualCurrency", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

// onSuccess means that the call was answered with code 200 and that the result could be read.
void BackendClient::ExecuteCloudScript(const ExecuteCloudScriptRequest& request, Success<ExecuteCloudScriptResult> onSuccess, Failure onError) {
    Call("/Client/ExecuteCloudScript", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::WritePlayerEvent(const WriteClientPlayerEventRequest& request, Success<WriteEventResponse> onSuccess, Failure onError) {
    Call("/Client/WritePlayerEvent", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::AddFriend(const AddFriendRequest& request, Success<AddFriendResult> onSuccess, Failure onError) {
    Call("/Client/AddFriend", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::RemoveFriend(const RemoveFriendRequest& request, Success<RemoveFriendResult> onSuccess, Failure onError) {
    Call("/Client/RemoveFriend", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::SetFriendTags(const SetFriendTagsRequest& request, Success<SetFriendTagsResult> onSuccess, Failure onError) {
    Call("/Client/SetFriendTags", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

void BackendClient::AndroidDevicePushNotificationRegistration(const AndroidDevicePushNotificationRegistrationRequest& request, Success<AndroidDevicePushNotificationRegistrationResult> onSuccess, Failure onError) {
    Call("/Client/AndroidDevicePushNotificationRegistration", Auth::SessionTicket, request, std::move(onSuccess), std::move(onError));
}

// The one call here that uses the entity token, and the one path under /Profile. The token comes
// from the EntityToken part of a login answer; the session ticket is not sent along.
void BackendClient::SetProfileLanguage(const SetProfileLanguageRequest& request, Success<SetProfileLanguageResponse> onSuccess, Failure onError) {
    Call("/Profile/SetProfileLanguage", Auth::EntityToken, request, std::move(onSuccess), std::move(onError));
}
} // namespace drift
