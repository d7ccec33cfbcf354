#pragma once

namespace drift {
class Transform;
}

// The ticket-use burst: "FX_UseTicket" of the "CommonUI" pool under `parent`, returned after 0.8 s.
class TicketUseEffect {
public:
    static constexpr const char* Pool = "CommonUI";
    static constexpr const char* Item = "FX_UseTicket";
    static void TicketUse(drift::Transform* parent);
};
