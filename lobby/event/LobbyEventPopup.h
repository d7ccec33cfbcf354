#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "backend/data/data_GameData.h"
#include "lobby/event/EventAttendation.h"
#include "lobby/event/LobbyEventList.h"

// The lobby's event dialog ("PopupLobby", opened by name without an argument): the tabs and the
// three attendance panels, of which the selected tab shows one. The lobby action refreshes the
// event badge and reports the visit's claims when it closes.
class LobbyEventPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "LobbyEventPopup";
    using EventType = data_LobbyEventInfo::EventType;

    drift::Ref<drift::GameObject> _rtContents;
    drift::Ref<LobbyEventList> _lobbyEventList;
    drift::Ref<EventAttendation30> _eventAttendation30;
    drift::Ref<EventAttendation7> _eventAttendation7;
    drift::Ref<EventAttendationLevelUp> _eventAttendationLevelUp;

    void OnEnableFS() override;
    void OnShow() override;
    void OnHide() override {}
    void Refresh() {}
    void OnSelectEvent(EventType eventType);
    void OnClickCancel();

    static void RegisterTemplate();
    static void Build(drift::GameObject& root);
};
