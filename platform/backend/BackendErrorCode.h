#pragma once

namespace drift {

// Error codes of the backend platform that the game acts on or that the client layer produces
// itself (numbers as the platform's client API documents them). Any other number the service
// sends is kept as it is.
enum class BackendErrorCode : int {
    Success = 0,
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
    UnknownError = 1039,              // also: the answer could not be read
    ItemNotFound = 1047,
    InvalidVirtualCurrency = 1051,
    WrongVirtualCurrency = 1052,
    WrongPrice = 1053,
    NameNotAvailable = 1058,
    InsufficientFunds = 1059,
    BodyTooLarge = 1068,
    InvalidRequest = 1071,
    NotAuthenticated = 1074,
    NotAuthorized = 1089,
    InvalidSessionTicket = 1100,
    InternalServerError = 1110,
    ServiceUnavailable = 1123,        // also: no answer at all (connection failed, time-out)
    InvalidAPIEndpoint = 1131,
    NotAuthorizedByTitle = 1191,      // the title's maintenance switch
    CouponAlreadyRedeemed = 1226,
};

} // namespace drift
