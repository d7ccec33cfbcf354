#pragma once
#include <string>

namespace drift {

// Where the client layer sends its calls and as which title. The title ids are deployment
// settings; a folder "go_dev" under the persistent data folder selects the development title.
struct BackendSettings {
    std::string baseAddress = "http://127.0.0.1:18700";
    std::string liveTitleId = "D71F7";
    std::string developmentTitleId = "D71F8";
    bool useDevelopmentTitle = false;
    double timeoutSeconds = 15;
    // The geo-IP JSON service whose GET "/json" names the device's country ({"countryCode"}):
    // the executable points it at the backend, whose local service answers it.
    std::string geoIpAddress = "http://127.0.0.1:18700";
    // The service's admin token, sent as "X-Admin-Token" with every sign-in when set: the
    // developer tools sign in to bot accounts with it. A secret: filled from the environment
    // (DRIFT_ADMIN_TOKEN) by the executable, never built in, never logged.
    std::string adminToken;

    const std::string& TitleId() const { return useDevelopmentTitle ? developmentTitleId : liveTitleId; }
    // Sets useDevelopmentTitle from the presence of "<persistentDataPath>/go_dev/".
    void SelectTitleFromDataFolder(const std::string& persistentDataPath);

    // The settings the game's own calls use; the executable fills them at start
    // (the embedded service's address, or --backend URL).
    static BackendSettings& Active();
};

} // namespace drift
