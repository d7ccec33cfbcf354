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
    // The layout the top dialog's kind gives: PageRaceLobby → RaceLobby, PageLootBox → LootBox,
    // PageRallyInfo → RallyInfo, PageMission → Mission, PageEvent → Event, PageShop → Shop,
    // any other kind → Dialog; with no dialog (or the top still loading) the main lobby gives
    // Lobby, the garage Garage, any other scene KVD.
    void OnHUDChange();
    static HUDType LayoutForTop();
    // Slides the HUD out over `duration` seconds of game time (0: at once), then `onComplete`,
    // and deactivates it until the next layout.
    void DoHide(float duration, std::function<void()> onComplete, bool closeAll);
    bool isShown() const { return _shown; }
    // Shows or clears the mailbox button's badge (a mail younger than 7 days).
    void SetMailBoxNotice();
    // The other notice badges (recorded as requests until the badges are drawn).
    void UpdateNoticeMission() { Note("UpdateNoticeMission"); }
    void UpdateNoticeLobbyEvent() { Note("UpdateNoticeLobbyEvent"); }
    void UpdateNoticeLobbyBattlePass() { Note("UpdateNoticeLobbyBattlePass"); }
    void UpdateNoticeShop() { Note("UpdateNoticeShop"); }
    void UpdateNoticeTimeReward() { Note("UpdateNoticeTimeReward"); }
    // Writes the player's display name into the name text (recorded until the name is drawn).
    void UpdateDisplayName() { Note("UpdateDisplayName"); }

    HUDType hudType() const { return _hudType; }
    // Every request, oldest first: "OnHUDChange(Lobby)", "UpdateVirtualCurrency(true)", "UpdateExp",
    // "DoHide(0)", "SetMailBoxNotice".
    const std::vector<std::string>& Requests() const { return _requests; }
    int CountOf(const std::string& request) const;

    static const char* NameOf(HUDType type);

private:
    void Note(std::string request);

    drift::Routine Hide(float duration, std::function<void()> onComplete);

    HUDType _hudType = HUDType::Splash;
    bool _shown = true;
    drift::RoutineHandle _hiding;
    std::vector<std::string> _requests;
};
