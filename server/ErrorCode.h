#pragma once
#include <string_view>

namespace drift::server {

// The backend platform's error codes that this service answers with (numbers and names as the
// client API documents them; the game's Parts act on several of them by number).
enum class ErrorCode : int {
    InvalidParams = 1000,
    AccountNotFound = 1001,
    AccountBanned = 1002,
    InvalidUsernameOrPassword = 1003,
    InvalidTitleId = 1004,
    InvalidUsername = 1007,
    AccountAlreadyLinked = 1011,
    LinkedAccountAlreadyClaimed = 1012,
    AccountNotLinked = 1014,
    CouponCodeNotFound = 1016,
    InvalidGoogleToken = 1026,
    UnknownError = 1039,
    ItemNotFound = 1047,
    InvalidVirtualCurrency = 1051,
    WrongVirtualCurrency = 1052,
    WrongPrice = 1053,
    NameNotAvailable = 1058,
    InsufficientFunds = 1059,
    NoRemainingUses = 1062,
    BodyTooLarge = 1068,
    InvalidRequest = 1071,
    NotAuthenticated = 1074,
    NotAuthorized = 1089,
    InvalidSessionTicket = 1100,
    InternalServerError = 1110,
    ServiceUnavailable = 1123,
    InvalidAPIEndpoint = 1131,
    KeyLengthExceeded = 1145,
    DataLengthExceeded = 1146,
    TooManyKeys = 1147,
    UsersAlreadyFriends = 1183,
    NotAuthorizedByTitle = 1191,
    InvalidJSONContent = 1200,
    InvalidEventName = 1217,
    CatalogNotConfigured = 1218,
    StoreNotFound = 1221,
    InvalidStatisticName = 1222,
    CouponAlreadyRedeemed = 1226,
    UserNotFriend = 1272,
    EntityTokenMissing = 1334,
    EntityTokenInvalid = 1335,
    EntityTokenExpired = 1336,
    EntityProfileVersionMismatch = 1352,
    InvalidGameCenterAuthRequest = 1428,
    GameCenterAuthenticationFailed = 1429,
};

// The code's name as written in answers ("AccountNotFound").
std::string_view ErrorName(ErrorCode code);

} // namespace drift::server
