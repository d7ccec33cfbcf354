#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/Wallet.h"

namespace drift::server {

class ServiceClock;
class TitleStore;

// Operator commands on one title: maintenance, white list, bans, balances, the login tracker,
// profile tags, read-only data. Reachable only through the drift-backend program and the
// in-process service API, never through a client operation. Each command is one transaction;
// an unknown player or currency is refused with a message and changes nothing.
class AdminCommands {
public:
    AdminCommands(TitleStore& title, const ServiceClock& clock) : title(title), clock(clock) {}

    void SetMaintenance(bool on);
    bool MaintenanceOn();
    void AddToWhiteList(const std::string& displayName);
    void RemoveFromWhiteList(const std::string& displayName);
    void SetBanned(const std::string& playerId, bool banned);
    void SetCurrency(const std::string& playerId, const std::string& code, int64_t balance);
    // Read-only data "LoginTracker" = {"loginTracker": value} (1 invalidates every login).
    void SetLoginTracker(const std::string& playerId, int32_t value);
    void AddProfileTag(const std::string& playerId, const std::string& tag);
    void SetReadOnlyData(const std::string& playerId, const std::string& key, const std::string& value,
                         const std::string& permission = "Private");
    // The player's currency log, oldest first (what refunds and audits read).
    std::vector<Wallet::LogEntry> CurrencyLog(const std::string& playerId);
    // A player id from a player id, a custom id or a display name.
    std::optional<std::string> FindPlayer(const std::string& idCustomIdOrDisplayName);

private:
    TitleStore& title;
    const ServiceClock& clock;
};

} // namespace drift::server
