#pragma once
#include <string>

// The stored sign-in: the kind of the last successful sign-in and the custom id, both
// kept in the local settings record, and the device's guest credential. One instance
// for the process, created on first use.
class LoginController {
public:
    enum class LoginType : int {
        None = 0,
        Custom = 1,
        Google = 2,
        GameCenter = 3,
        ReloadCustom = 4,
        ReloadGoogle = 5,
        ReloadGameCenter = 6,
    };

    // The file in the persistent data folder that keeps the guest's custom id.
    static constexpr const char* CUSTOM_ID_FILE = "custom_id";

    static LoginController& Instance();

    // "LoginType" of the settings; a stored GameCenter reads back as None. Writing saves the settings.
    LoginType StoredLogin() const;
    void SetStoredLogin(LoginType type);
    // "LoginArg" of the settings. Writing saves the settings.
    std::string CustomId() const;
    void SetCustomId(const std::string& id);

    // The guest's credential, which becomes the account's custom id: a random 128-bit GUID
    // (36 lowercase characters) made on first start and kept in the persistent data folder,
    // never derived from machine data. Both answer it. It goes only into "LoginArg" and the
    // sign-in request: never into a log, an error report, analytics or attribution.
    std::string GetDeviceId();
    std::string GetCustomId();

    // Forgets the id read into memory (the data folder may change between tests).
    static void ResetStatics();

private:
    LoginController() = default;
};
