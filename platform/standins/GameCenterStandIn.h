#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/standins/JsonLinesLog.h"

namespace drift {

// The Game Center identity signature, as the backend's Game Center sign-in takes it. An empty
// publicKeyUrl means no credentials were obtained.
struct GameCenterIdentity {
    std::string playerID;
    std::string publicKeyUrl;
    std::uint64_t timestamp = 0;
    std::string signature;
    std::string salt;
};

// Stand-in for Game Center: a local player who is authenticated or not, and an identity signature
// the local backend can check (SHA-256 of "player|timestamp|salt"), made anew on every request at
// the game clock's time in milliseconds (the backend takes it for a few minutes only). Scriptable success or
// failure; answers arrive on the main thread in a later frame. Requests are recorded
// ("gamecenter.jsonl").
class GameCenterStandIn {
public:
    enum class Outcome { Success, Failure };

    static GameCenterStandIn& Shared();

    void SetDataFolder(const std::string& folder) { log.SetFolder(folder); }
    void SetPlayerId(const std::string& id) { playerId = id; }
    void SetAuthenticated(bool value) { authenticated = value; }
    bool IsAuthenticated() const { return authenticated; }
    void SetOutcome(Outcome value) { outcome = value; }

    // Calls back with whether the local player is authenticated.
    void Authenticate(std::function<void(bool)> done);
    // Calls back with the signature, or an empty identity when not authenticated or failing.
    void FetchIdentity(std::function<void(const GameCenterIdentity&)> done);

    static std::string Sign(const std::string& playerId, std::uint64_t timestamp, const std::string& salt);
    const JsonLinesLog& Log() const { return log; }
    void Reset();

private:
    JsonLinesLog log{"gamecenter.jsonl"};
    std::string playerId = "G:local-player";
    bool authenticated = true;
    Outcome outcome = Outcome::Success;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

} // namespace drift
