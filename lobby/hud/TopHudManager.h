#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/core/Singleton.h"
#include "app/overlay/HudFlow.h"

// The top HUD: currency counters, level and experience gauge, and the layout
// that decides which boxes, buttons and bars show. For now it holds the layout
// and records what it was asked to do; the HUD's screens fill in the drawing
// behind the same calls.
class TopHudManager : public Singleton<TopHudManager> {
public:
    // The layouts (Lobby, Garage, ..., KVD for the race scenes), shared with the
    // overlay's view of the HUD.
    using HUDType = HudFlow::HUDType;
    static constexpr int HUDTypeCount = HudFlow::HUDTypeCount;

    // Switches to the layout `type`.
    void OnHUDChange(HUDType type);
    // Re-reads the four currency counters: at once when `immediately`, else counted up.
    void UpdateVirtualCurrency(bool immediately);
    // Shows the level and fills the experience gauge.
    void UpdateExp();
    // Hides the top HUD (over `duration` seconds; 0 at once), then runs `onComplete`.
    void DoHide(float duration, std::function<void()> onComplete, bool closeAll);
    // Shows or clears the mailbox button's badge (a mail younger than 7 days).
    void SetMailBoxNotice();

    HUDType hudType() const { return _hudType; }
    // Every request, oldest first: "OnHUDChange(Lobby)", "UpdateVirtualCurrency(true)", "UpdateExp",
    // "DoHide(0)", "SetMailBoxNotice".
    const std::vector<std::string>& Requests() const { return _requests; }
    int CountOf(const std::string& request) const;

    static const char* NameOf(HUDType type);

private:
    void Note(std::string request);

    HUDType _hudType = HUDType::Splash;
    std::vector<std::string> _requests;
};
