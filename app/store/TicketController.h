#pragma once
#include <functional>
#include <string>

// The race tickets: the "TK" tickets first, then the gift tickets "GT". (It lives beside the
// store, below the application controller and the race, which both spend tickets.)
class TicketController {
public:
    static constexpr const char* TICKET = "TK";
    static constexpr const char* GIFT_TICKET = "GT";

    // The race tickets held: the "TK" balance plus the "GT" balance.
    static int GetCurTicketCount();
    // Spends one ticket on the backend: one "TK" while its balance is above 0, else one "GT";
    // `result` hears the backend's success flag. With neither it sends nothing and calls back
    // false at once, so a caller waiting on the answer is never left hanging.
    static void UseTicket(std::function<void(bool)> result);
    // Spends one ticket of `ticketType` on the backend (the busy overlay shows while it runs);
    // `result` hears its success flag, after which the store holds the backend's new balance.
    static void UseTicket(const std::string& ticketType, std::function<void(bool)> result);
    // The code of the last ticket the backend accepted a spend of ("TK" or "GT"), empty before
    // any: a restart that cannot find a rival gives that very ticket back.
    static const std::string& LastSpentCode();
};
