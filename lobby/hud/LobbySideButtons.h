#pragma once
#include "garage/SideButton.h"

namespace drift {
class Text;
}

// The attendance-event side button ("HudButton_LobbyEvent"): opens the attendance dialog; a
// badge while some attendance reward is open. Its template has its contents visible, so the side
// bar only activates it.
class LobbyEventButton : public SideButton {
public:
    static constexpr int FULL_ATTENDATION_7 = 7;
    drift::Text* _uiTextName = nullptr;
    drift::Transform* _tNoticeRoot = nullptr;
    drift::Ref<drift::GameObject> _tNotice;

    static LobbyEventButton* DoSpawn(drift::Transform* parent);
    void UpdateNotice();
    void OnClickGoLobyEvent();
    void CheckForActivate() {
        if (_goContents && !_goContents->activeSelf()) DoShow();
        EfffectOn();
    }
};

// The two battle-pass side buttons, each with its pass's badge.
class BattlePassButton : public SideButton {
public:
    drift::Transform* _tNoticeRoot = nullptr;
    drift::Ref<drift::GameObject> _tNotice;
    void UpdateNotice();
    void OnClickBattlePass();

protected:
    virtual int PassType() const = 0;
};
class BattlePassLPButton : public BattlePassButton {
public:
    static BattlePassLPButton* DoSpawn(drift::Transform* parent);

protected:
    int PassType() const override { return 0; }
};
class BattlePassWPButton : public BattlePassButton {
public:
    static BattlePassWPButton* DoSpawn(drift::Transform* parent);

protected:
    int PassType() const override { return 1; }
};
