#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "server/OperationContext.h"

namespace drift::server {

class OperationTable;

// Sign-in (custom id, Google server auth code, Game Center identity), account links, the title
// display name, account info, combined player info and the profile language.
class AccountOperations {
public:
    using Json = nlohmann::ordered_json;

    static void Register(OperationTable& table);

    // The combined-info payload for GetPlayerCombinedInfoRequestParams (shared with the logins).
    static Json CombinedInfo(OperationContext& ctx, const std::string& playerId, const Json& params);

    // The identity encoded in a local Google server auth code ("gac1:<google id>:<nonce>").
    static std::string GoogleIdFromAuthCode(const std::string& code);
    // Checks a local Game Center identity signature (drift::GameCenterSignature) and that its
    // timestamp (milliseconds since 1970) is within StandInSignIn::kMaxSignatureAgeMs of `now`;
    // throws InvalidGameCenterAuthRequest or GameCenterAuthenticationFailed.
    static void VerifyGameCenterSignature(const std::string& playerId, const std::string& publicKeyUrl,
                                          const std::string& timestamp, const std::string& salt,
                                          const std::string& signature, int64_t now);

private:
    static Json LoginWithCustomID(OperationContext& ctx);
    static Json LoginWithGoogleAccount(OperationContext& ctx);
    // Developer mode only (else APINotEnabledForGameClientAccess): the Android device-id login
    // and its unlink.
    static Json LoginWithAndroidDeviceID(OperationContext& ctx);
    static Json UnlinkAndroidDeviceID(OperationContext& ctx);
    static Json LoginWithGameCenter(OperationContext& ctx);
    static Json UpdateUserTitleDisplayName(OperationContext& ctx);
    static Json LinkGoogleAccount(OperationContext& ctx);
    static Json UnlinkGoogleAccount(OperationContext& ctx);
    static Json LinkGameCenterAccount(OperationContext& ctx);
    static Json GetPlayerCombinedInfo(OperationContext& ctx);
    static Json GetAccountInfo(OperationContext& ctx);
    static Json SetProfileLanguage(OperationContext& ctx);

    static Json Login(OperationContext& ctx, const char* kind, const std::string& externalId,
                      const std::string& origination);
    static void Link(OperationContext& ctx, const char* kind, const std::string& externalId, bool force);
};

} // namespace drift::server
