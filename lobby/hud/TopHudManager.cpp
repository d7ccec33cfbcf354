#include "lobby/hud/TopHudManager.h"

#include <algorithm>
#include <cstdio>

#include "platform/trace/Trace.h"

void TopHudManager::OnHUDChange(HUDType type) {
    _hudType = type;
    Note(std::string("OnHUDChange(") + NameOf(type) + ")");
}

void TopHudManager::UpdateVirtualCurrency(bool immediately) {
    Note(immediately ? "UpdateVirtualCurrency(true)" : "UpdateVirtualCurrency(false)");
}

void TopHudManager::UpdateExp() { Note("UpdateExp"); }

void TopHudManager::DoHide(float duration, std::function<void()> onComplete, bool closeAll) {
    (void)closeAll;
    char text[48];
    std::snprintf(text, sizeof text, "DoHide(%g)", static_cast<double>(duration));
    Note(text);
    if (onComplete) onComplete();
}

void TopHudManager::SetMailBoxNotice() { Note("SetMailBoxNotice"); }

int TopHudManager::CountOf(const std::string& request) const {
    return static_cast<int>(std::count(_requests.begin(), _requests.end(), request));
}

void TopHudManager::Note(std::string request) {
    DRIFT_TRACE("top hud " + request);
    _requests.push_back(std::move(request));
}

const char* TopHudManager::NameOf(HUDType type) {
    static const char* const names[HUDTypeCount] = {"Splash", "Login",    "Lobby",     "Garage", "Dialog",
                                                    "RaceLobby", "Mission", "Mail",    "LootBox", "Shop",
                                                    "RallyInfo", "MoneyMove", "Event", "BattlePass", "KVD"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < HUDTypeCount ? names[i] : "?";
}
