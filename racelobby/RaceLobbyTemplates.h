#pragma once
#include "platform/core/Core.h"

class RaceLobbyExRaceListItem;
class RaceLobbyTutorialStoryListItem;

// The race lobby's templates, placeholder layout until real art: the page "RaceLobbyPopup"
// (pool "PopupLobby") with its mode menu, ranked-race panel and world map (one dot per track id,
// at most seven, with the crosshair, glow, card and player marker), the rally list
// "RaceLobbyRaceList" (pool "LobbyUI") and the story list "RaceLobbyTutorialStoryList" (pool
// "TutorialUI") with their cells of 920, and the placeholder dialogs "GameTipPopup" and
// "RallyInfoPopup", which only show their text argument.
class RaceLobbyTemplates {
public:
    static void Register();
    static void BuildRaceLobbyPopup(drift::GameObject& root);
    static RaceLobbyExRaceListItem* BuildRallyCell(drift::Transform& parent, int index, float size);
    static RaceLobbyTutorialStoryListItem* BuildStoryCell(drift::Transform& parent, int index, float size);
};

// Placeholder dialog: shows the text it is opened with.
#include "app/dialog/KelDialog.h"
#include "platform/ui/Text.h"
class PlaceholderTextPopup : public KelDialog {
public:
    drift::Ref<drift::Text> _text;
    void OnSet(const std::any& data) override;
    void OnClickClose();
};
