/*
 * Declares the handlers for player events, friends and push registration, with Register as the one
 * public way to reach them.
 */
#pragma once
#include <nlohmann/json.hpp>

#include "server/OperationContext.h"

namespace drift::server {

class OperationTable;

// Player events (the game's audit log), friends and push registration.
class SocialOperations {
public:
    using Json = nlohmann::ordered_json;
    static void Register(OperationTable& table);

private:
    static Json WritePlayerEvent(OperationContext& ctx);
    static Json AddFriend(OperationContext& ctx);
    static Json RemoveFriend(OperationContext& ctx);
    static Json SetFriendTags(OperationContext& ctx);
    static Json AndroidDevicePushNotificationRegistration(OperationContext& ctx);
    // Shared by the handlers that need an existing friend; throws UserNotFriend when there is
    // none.
    static std::string RequireFriend(OperationContext& ctx);
};

} // namespace drift::server
