#include "lobby/hud/TopHudManager.h"

#include <algorithm>
#include <cstdio>

#include "app/dialog/KelDialogManager.h"
#include "platform/core/SceneManager.h"
#include "platform/trace/Trace.h"

void TopHudManager::OnHUDChange(HUDType type) {
    StopRoutine(_hiding);
    _shown = type != HUDType::Login;
    _hudType = type;
    Note(std::string("OnHUDChange(") + NameOf(type) + ")");
}

void TopHudManager::UpdateVirtualCurrency(bool immediately) {
    Note(immediately ? "UpdateVirtualCurrency(true)" : "UpdateVirtualCurrency(false)");
}

void TopHudManager::UpdateExp() { Note("UpdateExp"); }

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

TopHudManager::HUDType TopHudManager::LayoutForTop() {
    using Kind = KelDialog::Type;
    const std::optional<Kind> top = KelDialogManager::Instance()->GetTopDialogType();
    if (!top) {
        const std::string scene = drift::SceneManager::GetActiveScene().name;
        if (scene == "ScMainLobby") return HUDType::Lobby;
        if (scene == "ScGarageEx") return HUDType::Garage;
        return HUDType::KVD;
    }
    switch (*top) {
    case Kind::PageRaceLobby: return HUDType::RaceLobby;
    case Kind::PageLootBox: return HUDType::LootBox;
    case Kind::PageRallyInfo: return HUDType::RallyInfo;
    case Kind::PageMission: return HUDType::Mission;
    case Kind::PageEvent: return HUDType::Event;
    case Kind::PageShop: return HUDType::Shop;
    default: return HUDType::Dialog;
    }
}

void TopHudManager::OnHUDChange() { OnHUDChange(LayoutForTop()); }

void TopHudManager::DoHide(float duration, std::function<void()> onComplete, bool closeAll) {
    (void)closeAll;
    char text[48];
    std::snprintf(text, sizeof text, "DoHide(%g)", static_cast<double>(duration));
    Note(text);
    StopRoutine(_hiding);
    if (duration <= 0) {
        _shown = false;
        if (onComplete) onComplete();
        return;
    }
    _hiding = StartRoutine(Hide(duration, std::move(onComplete)));
}

drift::Routine TopHudManager::Hide(float duration, std::function<void()> onComplete) {
    co_await drift::Seconds(duration);
    _shown = false;
    if (onComplete) onComplete();
}
