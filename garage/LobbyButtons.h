#pragma once
#include <functional>
#include <string>

#include "garage/SideButton.h"

namespace drift {
class ParticleSystem;
class Text;
class Button;
class Image;
} // namespace drift

// The paid loot-box side button: opens the loot-box screen; a badge while "LT" is at least 1.
class LootBoxButton : public SideButton {
public:
    drift::Transform* _tNoticeRoot = nullptr;
    drift::Ref<drift::GameObject> _tNotice;

    static LootBoxButton* DoSpawn(drift::Transform* parent);
    // Drops the contents in when hidden; then the shine.
    void CheckForActivate();
    void UpdateNoticeLootBox();
    void OnClickGoLootBox();
};

// The free loot-box side button: one box for a rewarded advertisement, then grey with an mm:ss
// countdown until the title data's `adWatchDelay` minutes after the stored "FreeLootbox" time.
class LootBoxButtonFree : public SideButton {
public:
    drift::Text* _textTimer = nullptr;
    drift::Image* _imageIcon = nullptr;
    drift::Button* _buttonIcon = nullptr;

    static LootBoxButtonFree* DoSpawn(drift::Transform* parent);
    void CheckForActivate(std::function<void()> onClick);
    // Restarts the countdown from the stored time.
    void CheckTimer();
    void OnClickShowAd();
    void SetActiveReady();
    void SetInActive();
    bool isReady() const { return _ready; }
    // The glow (made once under `_tFxRoot`) and the shine; the side bar does not call it.
    void EfffectOn() override;
    drift::Transform* _tFxRoot = nullptr;
    drift::Ref<drift::GameObject> _particleFx;

private:
    drift::Routine Timer();
    std::function<void()> _onClickEvent;
    drift::RoutineHandle _timer;
    bool _ready = false;
};

// The limited-sale side button ("HudButton_Sale").
class SaleContoller : public SideButton {
public:
    drift::RectTransform* _rtContents = nullptr;
    drift::ParticleSystem* _particleFx = nullptr;

    // None when `canShow` is false or there is no pool.
    static SaleContoller* DoSpawn(drift::Transform* parent, bool canShow);
    // The contents shown or hidden by `active`, then their drop-in.
    void CheckForActivate(bool active);
    // The particle emission on, the contents hidden.
    void DoHide();
    // During a race "Notice/str_RaceTime"; else "Click" and the popup of the offer chosen anew.
    void OnClickSaleIcon();
    // Nothing starts it: 1 s, then the shine sweep every 3.5 s for as long as it runs.
    drift::Routine IEShinyEffect();
};

// A ticket-station side button; the side bar only ever returns one to its pool.
class TicketStation : public SideButton {
public:
    static TicketStation* DoSpawn(drift::Transform* parent);
    void CheckForActivate(bool isLobby) {
        if (isLobby) DoShow();
        else {
            StopRoutine(_shine);
            DoHide();
        }
    }
    void OnClickGoShowAD();

protected:
    void EfffectOn() override { StartShine(1.5f, 4.0f); }
};
