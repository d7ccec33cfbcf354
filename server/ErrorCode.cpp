/*
 * Maps each listed error code to its fixed text, with one fallback for any other value.
 */
#include "server/ErrorCode.h"

namespace drift::server {

// The returned view points at a string literal, which lives as long as the program, so callers may
// keep it without copying.
std::string_view ErrorName(ErrorCode code) {
    // There is no default label, so a compiler with switch warnings on can report an enumerator
    // that has no case. Keep it that way when adding a code.
    switch (code) {
    case ErrorCode::InvalidParams: return "InvalidParams";
    case ErrorCode::AccountNotFound: return "AccountNotFound";
    case ErrorCode::AccountBanned: return "AccountBanned";
    case ErrorCode::InvalidUsernameOrPassword: return "InvalidUsernameOrPassword";
    case ErrorCode::InvalidTitleId: return "InvalidTitleId";
    case ErrorCode::InvalidUsername: return "InvalidUsername";
    case ErrorCode::AccountAlreadyLinked: return "AccountAlreadyLinked";
    case ErrorCode::LinkedAccountAlreadyClaimed: return "LinkedAccountAlreadyClaimed";
    case ErrorCode::AccountNotLinked: return "AccountNotLinked";
    // The coupon code path throws this for a malformed code, an unknown one and an expired one;
    // only the message tells them apart.
    case ErrorCode::CouponCodeNotFound: return "CouponCodeNotFound";
    case ErrorCode::InvalidGoogleToken: return "InvalidGoogleToken";
    case ErrorCode::UnknownError: return "UnknownError";
    // A purchase throws this both when the catalog lacks the item and when the named store does
    // not sell it.
    case ErrorCode::ItemNotFound: return "ItemNotFound";
    case ErrorCode::InvalidVirtualCurrency: return "InvalidVirtualCurrency";
    // Also the answer for an item that has no price at all, or whose listed price is not a whole
    // number.
    case ErrorCode::WrongVirtualCurrency: return "WrongVirtualCurrency";
    case ErrorCode::WrongPrice: return "WrongPrice";
    case ErrorCode::NameNotAvailable: return "NameNotAvailable";
    case ErrorCode::InsufficientFunds: return "InsufficientFunds";
    case ErrorCode::NoRemainingUses: return "NoRemainingUses";
    case ErrorCode::BodyTooLarge: return "BodyTooLarge";
    case ErrorCode::InvalidRequest: return "InvalidRequest";
    case ErrorCode::NotAuthenticated: return "NotAuthenticated";
    case ErrorCode::NotAuthorized: return "NotAuthorized";
    case ErrorCode::InvalidSessionTicket: return "InvalidSessionTicket";
    case ErrorCode::InternalServerError: return "InternalServerError";
    case ErrorCode::ServiceUnavailable: return "ServiceUnavailable";
    case ErrorCode::InvalidAPIEndpoint: return "InvalidAPIEndpoint";
    case ErrorCode::KeyLengthExceeded: return "KeyLengthExceeded";
    case ErrorCode::DataLengthExceeded: return "DataLengthExceeded";
    case ErrorCode::TooManyKeys: return "TooManyKeys";
    case ErrorCode::UsersAlreadyFriends: return "UsersAlreadyFriends";
    case ErrorCode::NotAuthorizedByTitle: return "NotAuthorizedByTitle";
    case ErrorCode::InvalidJSONContent: return "InvalidJSONContent";
    case ErrorCode::InvalidEventName: return "InvalidEventName";
    case ErrorCode::CatalogNotConfigured: return "CatalogNotConfigured";
    case ErrorCode::StoreNotFound: return "StoreNotFound";
    case ErrorCode::InvalidStatisticName: return "InvalidStatisticName";
    // Covers two cases: this player has redeemed the coupon before, or its overall uses are spent.
    case ErrorCode::CouponAlreadyRedeemed: return "CouponAlreadyRedeemed";
    case ErrorCode::UserNotFriend: return "UserNotFriend";
    case ErrorCode::EntityTokenMissing: return "EntityTokenMissing";
    case ErrorCode::EntityTokenInvalid: return "EntityTokenInvalid";
    case ErrorCode::EntityTokenExpired: return "EntityTokenExpired";
    case ErrorCode::EntityProfileVersionMismatch: return "EntityProfileVersionMismatch";
    case ErrorCode::InvalidGameCenterAuthRequest: return "InvalidGameCenterAuthRequest";
    case ErrorCode::GameCenterAuthenticationFailed: return "GameCenterAuthenticationFailed";
    }
    // Reached by a value outside the list, such as one cast from a number. The text equals that of
    // UnknownError, so the two cannot be told apart by name.
    return "UnknownError";
}

} // namespace drift::server
