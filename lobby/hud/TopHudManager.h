#pragma once
#include <string>
#include <vector>

#include "app/core/Singleton.h"

// The top HUD: currency counters, level and experience gauge, and the layout
// that decides which boxes, buttons and bars show. For now it holds the layout
// and records what it was asked to do; the HUD's screens fill in the drawing
// behind the same calls.
class TopHudManager : public Singleton<TopHudManager> {
public:
    enum class HUDType : int {
        Splash = 0,
        Login = 1,
        Lobby = 2,
        Garage = 3,
        Dialog = 4,
        RaceLobby = 5,
        Mission = 6,
        Mail = 7,
        LootBox = 8,
        Shop = 9,
        RallyInfo = 10,
        MoneyMove = 11,
        Event = 12,
        BattlePass = 13,
        KVD = 14, // race scenes
    };
    static constexpr int HUDTypeCount = 15;

    // Switches to the layout `type`.
    void OnHUDChange(HUDType type);
    // Re-reads the four currency counters: at once when `immediately`, else counted up.
    void UpdateVirtualCurrency(bool immediately);
    // Shows the level and fills the experience gauge.
    void UpdateExp();

    HUDType hudType() const { return _hudType; }
    // Every request, oldest first: "OnHUDChange(Lobby)", "UpdateVirtualCurrency(true)", "UpdateExp".
    const std::vector<std::string>& Requests() const { return _requests; }
    int CountOf(const std::string& request) const;

    static const char* NameOf(HUDType type);

private:
    void Note(std::string request);

    HUDType _hudType = HUDType::Splash;
    std::vector<std::string> _requests;
};
