#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Core.h"

// The Game Center identity signature fetch: one request at a time, its callback kept in
// a static slot (a newer request's callback receives an older request's answer).
class AuthorizeGameCenter : public drift::Component {
public:
    // The identity signature the backend's Game Center sign-in takes; an empty
    // publicKeyUrl means no credentials were obtained.
    struct Credentials {
        std::string playerID;
        std::string publicKeyUrl;
        std::uint64_t timestamp = 0;
        std::string signature;
        std::string salt;
    };
    using ResultCallback = std::function<void(const Credentials&)>;

    static inline ResultCallback resultCallback;
    static inline drift::Ref<AuthorizeGameCenter> instance;

    // The component in the loaded scenes, else a new scene object "AuthorizeGameCenter" with one.
    static AuthorizeGameCenter* Instance();

    // Asks the Game Center signature service when the local player is authenticated;
    // otherwise answers an empty record at once.
    void Process(ResultCallback result);
    void OnSucceeded(const std::string& publicKeyUrl, std::uint64_t timestamp, const std::string& signature,
                     const std::string& salt, const std::string& playerID, const std::string& alias,
                     const std::string& bundleID);
    void OnFailed(const std::string& reason);
    // Requests a signature when `success`; nothing calls it.
    void OnLocalAuthenticateResult(bool success);

    static void ResetStatics();
};
