#include "platform/standins/GameCenterStandIn.h"

#include <random>

#include "platform/core/MainThreadQueue.h"
#include "platform/crypto/GameCenterSignature.h"
#include "platform/reset/ProcessReset.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"

namespace drift {

GameCenterStandIn& GameCenterStandIn::Shared() {
    static GameCenterStandIn standIn;
    return standIn;
}

std::string GameCenterStandIn::Sign(const std::string& playerId, std::uint64_t timestamp, const std::string& salt) {
    return GameCenterSignature::Compute(playerId, std::to_string(timestamp), salt);
}

void GameCenterStandIn::Authenticate(std::function<void(bool)> done) {
    log.Append(Json{{"type", "authenticate"}, {"authenticated", authenticated}});
    std::weak_ptr<int> weak = alive;
    // Copied now, so changing `authenticated` before the queue runs doesn't change this answer.
    bool result = authenticated;
    MainThreadQueue::Post([weak, result, done = std::move(done)] {
        if (!weak.expired() && done) done(result);
    });
}

void GameCenterStandIn::FetchIdentity(std::function<void(const GameCenterIdentity&)> done) {
    // Stays default-constructed on failure and is still delivered, so `done` runs either way.
    GameCenterIdentity identity;
    bool ok = authenticated && outcome == Outcome::Success;
    if (ok) {
        std::random_device rd;
        identity.playerID = playerId;
        identity.publicKeyUrl = "https://local.gamecenter/public-key.cer";
        // Signed anew on every request, at the game clock's time (milliseconds since 1970).
        identity.timestamp = static_cast<std::uint64_t>((Clock::UtcNowTicks() - UnixEpochTicks) / TicksPerMillisecond);
        // Two random numbers joined as decimal text, so the length varies.
        identity.salt = std::to_string(rd()) + std::to_string(rd());
        // Comes last because it covers the player, timestamp and salt set above.
        identity.signature = Sign(identity.playerID, identity.timestamp, identity.salt);
    }
    // Logs the member rather than the identity's field, so a refused request still names the
    // player.
    log.Append(Json{{"type", "identity"}, {"playerID", playerId}, {"ok", ok}});
    std::weak_ptr<int> weak = alive;
    MainThreadQueue::Post([weak, identity, done = std::move(done)] {
        if (!weak.expired() && done) done(identity);
    });
}

void GameCenterStandIn::Reset() {
    log.Clear();
    playerId = "G:local-player";
    authenticated = true;
    outcome = Outcome::Success;
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, +[] { drift::GameCenterStandIn::Shared().Reset(); });
} // namespace
