#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "app/overlay/GameplayChannels.h"
#include "app/widget/UIToggleButton.h"
#include "backend/data/data_GameData.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "racelobby/world/RaceLobbyWorld.h"

// The five mode tabs of the race lobby; race, rally and story do something.
class RaceLobbyMenu : public drift::Component {
public:
    drift::Ref<UIToggleButton> _toggleRace, _toggleGrandprix, _toggleBoost, _toggleRally, _toggleStory;
    drift::Ref<drift::GameObject> _goStoryMode, _goRallyMode, _goRaceMode;
    std::function<void()> onClickRace, onClickGrndPrix, onClickBoostMode, onClickStory, onClickRally;

    // Binds the tabs and selects the one the player's state allows: the story tab alone in the
    // tutorial, the rally tab offline, the race tab otherwise (each runs its handler).
    void Init();
    void OnClickRace();
    void OnClickGrandprix();
    void OnClickBoostMode();
    void OnClickRally();
    void OnClickStory();

private:
    void Pick(const drift::Ref<UIToggleButton>& chosen, const std::function<void()>& action);
};

// The ranked-race panel: the race button, the league-tier button with its once-a-day reward, and
// the world map of the match search.
class RaceLobbyRace : public drift::Component {
public:
    drift::Ref<RaceLobbyWorld> _raceworld;
    drift::Ref<drift::Button> _buttonRace, _buttonTier;
    drift::Ref<drift::GameObject> _rtGemFrom;
    drift::Ref<drift::GameObject> _rootButtonTierNotice;
    drift::Ref<drift::GameObject> _rtButtonTierNotice;

    void Init();
    void DoShow();
    // The one ranked start: the login guard, the ticket check with the random track, then the
    // search that ends in the ticket spend and the race.
    void OnClickGoRace();
    // One more ranked race after a win: the search without a ticket; a failure refunds it.
    void OnRestartRace();
    void FailedRestartGame();
    void OnClickTierPopup();
    void OnClickRewardClaim();
    void DoRewardReceive();
    void UpdateTierButtonNotice();
    bool RewardInFlight() const { return _claiming; }

private:
    void SetButtons(bool interactable);
    bool _claiming = false;
};

// A rally cell: one track, its title, length, cover and road picture.
class RaceLobbyExRaceListItem : public drift::Component {
public:
    drift::Ref<drift::Text> _textTitle, _textLength;
    drift::Ref<drift::Image> _imageTrack, _imageMinimap;
    std::string _atlasRallyPreview = "RaceLobby";
    std::string _atlasMinimap = "RaceLobbyMinimap";
    int _trackKey = -1;
    const data_TrackInfo* _trackInfo = nullptr;
    bool _canRacing = false;
    bool _canPractice = false;

    // A cell of a track the table lacks stays empty and inert.
    void UpdateData(int dataIndex);
    void OnClickGoRacing();
    void OnClickGoPractice();
    void OnClickRallyInfoReward();
};

// The rally list: one cell per track of the data table.
class RaceLobbyRaceList : public drift::Component {
public:
    static constexpr const char* TemplateName = "RaceLobbyRaceList";
    drift::Ref<drift::GameObject> _content; // the cells' parent
    int _numOfCell = 0;
    float _cellViewSize = 920;
    std::vector<drift::Ref<RaceLobbyExRaceListItem>> _cells;

    void Build();
    int GetNumberOfCells();
    float GetCellViewSize(int) const { return _cellViewSize; }
    RaceLobbyExRaceListItem* GetCellView(int dataIndex);
};

// The story list: the five stories of the tutorial, the current one marked.
class RaceLobbyTutorialStoryList : public drift::Component {
public:
    static constexpr const char* TemplateName = "RaceLobbyTutorialStoryList";
    static constexpr int MAX_ITEM_COUNT = 5;
    enum class StoryType : int { Drift = 1, SuperBoost = 2, SoloRacing = 3, BattleRacing1 = 4, BattleRacing2 = 7 };
    struct TutorialStoryData {
        StoryType storyType = StoryType::Drift;
        bool isCurrent = false;
    };

    drift::Ref<drift::GameObject> _content;
    int _numOfCell = 0;
    float _cellViewSize = 920;
    std::vector<TutorialStoryData> storyDataList;
    int jumpIndex = 0; // the entry the list was jumped to

    void Build();
};

// A story cell.
class RaceLobbyTutorialStoryListItem : public drift::Component {
public:
    static constexpr drift::Color CurrentColor{0.65f, 0.47f, 0.14f, 1};
    drift::Ref<drift::Text> _textTitle, _textContents, _textRacing;
    drift::Ref<drift::Image> _imageTrack, _imageButton;
    std::string _atlasRallyPreview = "RaceLobby";
    bool _grayButton = false; // the gray material on the button
    drift::Ref<drift::GameObject> _goHandEffect;
    RaceLobbyTutorialStoryList::TutorialStoryData _data;

    void UpdateData(const RaceLobbyTutorialStoryList::TutorialStoryData& data);
    void OnClickRace();
};

// The race lobby page (pool "PopupLobby"): the mode menu, the ranked-race panel, the rally and
// story lists. It hears its own channel while enabled.
class RaceLobbyPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "RaceLobbyPopup";
    using GameplayEventHandler = std::function<void(PF_GamePlay::GameplayEventTypes, const std::string&)>;
    static void RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes type, const std::string& arg = "") {
        RaceLobbyChannel::RaiseGameplayEvent(type, arg);
    }

    drift::Ref<drift::GameObject> _rtMainMenu, _rtBottomRaceButtons;
    drift::Ref<drift::GameObject> _rootSubMenuStory, _rootSubMenuRace, _rootSubMenuRally;
    drift::Ref<RaceLobbyMenu> _raceLobbyMenu;
    drift::Ref<RaceLobbyRace> _raceLobyRace;
    drift::Ref<RaceLobbyTutorialStoryList> _raceLobbyTutorialStoryList;
    drift::Ref<RaceLobbyRaceList> _raceLobbyRaceList;

    void OnEnable() override;
    void OnDisable() override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnHide() override;

    void OnClickCancel();
    void OnClickHelp();
    void OnClickTierInfo();
    void OnClickRace();
    void OnClickRally();
    void OnClickGrandprix() {}
    void OnClickBoostMode() {}
    void OnClickStory() {}
    void OnGameplayEventReceived(PF_GamePlay::GameplayEventTypes type, const std::string& arg);
    void HandelHideButtons();
    void HandelTutorial_ReadyRace();
    // The tap overlay's action: the story race of the main step.
    static void OnTutorialRaceStart();
    // The sub-step a story race starts on, by main step (others unchanged).
    static int StorySubStep(int mainStep, int currentSub);

private:
    drift::Subscription _channel;
};
