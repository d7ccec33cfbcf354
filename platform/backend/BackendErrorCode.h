#pragma once
#include <string_view>

namespace drift {

// The backend platform's error codes, numbers and names as its client API documents them: the
// one table both the client layer and the local service read (header-only, so the service needs
// no link to the client layer). Any other number the service sends is kept as it is.
//   UnknownError         also: the answer could not be read
//   ServiceUnavailable   also: no answer at all (connection failed, time-out)
//   NotAuthorizedByTitle the title's maintenance switch
#define DRIFT_BACKEND_ERROR_CODES(X)           \
    X(Success, 0)                              \
    X(InvalidParams, 1000)                     \
    X(AccountNotFound, 1001)                   \
    X(AccountBanned, 1002)                     \
    X(InvalidUsernameOrPassword, 1003)         \
    X(InvalidTitleId, 1004)                    \
    X(InvalidUsername, 1007)                   \
    X(AccountAlreadyLinked, 1011)              \
    X(LinkedAccountAlreadyClaimed, 1012)       \
    X(AccountNotLinked, 1014)                  \
    X(CouponCodeNotFound, 1016)                \
    X(InvalidGoogleToken, 1026)                \
    X(UnknownError, 1039)                      \
    X(ItemNotFound, 1047)                      \
    X(InvalidVirtualCurrency, 1051)            \
    X(WrongVirtualCurrency, 1052)              \
    X(WrongPrice, 1053)                        \
    X(NameNotAvailable, 1058)                  \
    X(InsufficientFunds, 1059)                 \
    X(NoRemainingUses, 1062)                   \
    X(BodyTooLarge, 1068)                      \
    X(InvalidRequest, 1071)                    \
    X(InvalidUserStatistics, 1073)             \
    X(NotAuthenticated, 1074)                  \
    X(APINotEnabledForGameClientAccess, 1082)  \
    X(NotAuthorized, 1089)                     \
    X(InvalidSessionTicket, 1100)              \
    X(InternalServerError, 1110)               \
    X(ServiceUnavailable, 1123)                \
    X(InvalidAPIEndpoint, 1131)                \
    X(ContentNotFound, 1134)                   \
    X(KeyLengthExceeded, 1145)                 \
    X(DataLengthExceeded, 1146)                \
    X(TooManyKeys, 1147)                       \
    X(UsersAlreadyFriends, 1183)               \
    X(TotalDataSizeExceeded, 1186)             \
    X(NotAuthorizedByTitle, 1191)              \
    X(StatisticNotFound, 1195)                 \
    X(InvalidJSONContent, 1200)                \
    X(OverLimit, 1214)                         \
    X(InvalidEventName, 1217)                  \
    X(CatalogNotConfigured, 1218)              \
    X(StoreNotFound, 1221)                     \
    X(InvalidStatisticName, 1222)              \
    X(CouponAlreadyRedeemed, 1226)             \
    X(UserNotFriend, 1272)                     \
    X(InvalidSignatureTime, 1324)              \
    X(EntityTokenMissing, 1334)                \
    X(EntityTokenInvalid, 1335)                \
    X(EntityTokenExpired, 1336)                \
    X(EntityProfileVersionMismatch, 1352)      \
    X(InvalidGameCenterAuthRequest, 1428)      \
    X(GameCenterAuthenticationFailed, 1429)

enum class BackendErrorCode : int {
#define DRIFT_BACKEND_ERROR_ENUM(name, number) name = number,
    DRIFT_BACKEND_ERROR_CODES(DRIFT_BACKEND_ERROR_ENUM)
#undef DRIFT_BACKEND_ERROR_ENUM
};

// The code's name as answers write it ("AccountNotFound"); "UnknownError" for a number not in the table.
constexpr std::string_view BackendErrorName(BackendErrorCode code) {
    switch (code) {
#define DRIFT_BACKEND_ERROR_NAME(name, number) \
    case BackendErrorCode::name: return #name;
        DRIFT_BACKEND_ERROR_CODES(DRIFT_BACKEND_ERROR_NAME)
#undef DRIFT_BACKEND_ERROR_NAME
    }
    return "UnknownError";
}

} // namespace drift
