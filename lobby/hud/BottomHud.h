#pragma once
#include "platform/core/Core.h"

namespace drift {
class Button;
}

// The lobby's bottom bar: the ranked-race button, missions, shop, garage, race lobby, rally and
// the time reward, with their badges. Shown with the lobby layout, slid out at every change.
class BottomHud : public drift::Component {
public:
    drift::Button* _buttonTournamentRace = nullptr;
    drift::Transform* _tRaceButton = nullptr;
    drift::GameObject* _shinyEffectButton = nullptr;
    drift::GameObject* _shinyEffectRaceLobby = nullptr;
    drift::Transform* _tRootMissionNotice = nullptr;
    drift::Transform* _tRootShopNotice = nullptr;
    drift::Transform* _tRootGarageNotice = nullptr;
    drift::Transform* _tRootRaceLobbyNotice = nullptr;
    drift::GameObject* _tTimeReward = nullptr;
    drift::Ref<drift::GameObject> _tMissionNotice, _tShopNotice, _tGarageNotice, _tRaceLobby;

    static constexpr float ShownY = 70, HiddenY = -200;

    // Activates, slides to Y 70 in 0.3 s (out-back), enables the race button and starts the
    // race button's shine (3 s, then 1 s every 7 s).
    void DoShow();
    // Slides to Y -200 in 0.1 s (in-out-quad), then deactivates; enables the race button.
    void DoHide();

    void UpdateMissionNotice();
    void UpdateShopNotice();
    void UpdateGarageNotice();
    void UpdateRaceLobbyNotice();
    void UpdateNoticeTimeReward();

    // The ranked-race button: refused during a race and without a ticket (then the ticket shop);
    // otherwise disabled for 2 s of real time, the ticket effect, and the race lobby opens with a
    // one-shot request to press its own race button (the ticket goes only when its search succeeds).
    void OnClickRace();
    void OnClickQuest();
    void OnClickShop();
    void OnClickGarage();
    void OnClickRaceLobby();
    void OnClickRally();
    void OnClickTimeReward();
    void OnClickBattlePass() {}

    // The race lobby takes the request at the end of its show: true once per race-button press,
    // false when there is none, the tutorial is unfinished or the player is an offline guest.
    static bool TakeGoRaceRequest();
    int shineCount() const { return _shines; }

private:
    drift::Routine Shine();
    static inline bool goRaceRequest = false;
    int _shines = 0;
};
