#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/widget/UITextBoxBG.h"
#include "backend/data/data_GameTip.h"
#include "lobby/guide/SpineAnimationTool.h"
#include "platform/core/Core.h"

// The guide character with its speech box, shown in a corner of the result, lobby, garage and
// loot-box screens (pooled as "NpcGuidePanel" in "CommonUI"). On the result screen it comments
// on the race with the first tip of the outcome; on the lobby and garage it says a random tip of
// the screen every 10 s; on the loot-box screen it says the lines it is given. Inside the story
// tutorial (main step 10 or lower) it only slides in. Timers run on scaled time.
class NpcGuidePanel : public drift::Component {
public:
    enum class ContentsType { Race = 0, Garage = 1, Lobby = 2, LootBox = 3 };
    struct PopupData {
        float showMessageBoxTime = 0; // seconds before the result comment shows
        int lp = 0;                   // league points gained, shown by the win comment
    };
    using AniType = SpineAnimationTool::AniType;

    static constexpr const char* CONTENTS_RACE = "Race";
    static constexpr const char* CONTENTS_MAINLOBBY = "MainLobby";
    static constexpr const char* CONTENTS_GARAGE = "Garage";
    static constexpr const char* CONTENTS_LOOTBOX = "LootBox";
    static constexpr const char* MESSAGE_HAPPY_KEY = "Win";
    static constexpr const char* MESSAGE_WIN_KEY = "WinResult";
    static constexpr const char* MESSAGE_SAD_KEY = "Defeat";
    // The character's rest x and the slide-in start.
    static constexpr float REST_X = 230;
    static constexpr float REST_Y = -270;

    drift::Ref<drift::GameObject> _goContents;
    drift::Ref<drift::GameObject> _rtCharacter;
    drift::Ref<drift::GameObject> _messageBoxGarage, _messageBoxResult, _messageBoxLobby, _messageBoxLootBox,
        _messageBoxWinResult;
    drift::Ref<UITextBoxBG> _textMessageBoxGarage, _textMessageBoxResult, _textMessageBoxLobby, _textMessageBoxLootBox,
        _textMessageBoxWinResult;
    drift::Ref<SpineAnimationTool> spineAnimation;

    drift::Ref<drift::GameObject> _messageBox;
    drift::Ref<UITextBoxBG> _textMessageBox;
    std::optional<PopupData> _popupData;
    std::vector<data_GameTip> _gameTipList;
    std::string _state;
    std::string _messageKey;
    AniType _aniType = AniType::Normal;
    ContentsType _contentsType = ContentsType::Race;
    drift::RoutineHandle _coShowTip;

    void DoShow(ContentsType type, AniType aniType, std::optional<PopupData> data, bool needStartAnim,
                std::function<void()> callback = nullptr);
    void DoHide();
    void HideMessageBox();
    void ShowMessageBoxSingle(const std::string& line = "");
    // Whether the tip rotation runs.
    bool IsRotating() const;
    void OnDisable() override;

    // The "CommonUI" template (a placeholder layout around the skeleton stand-in).
    static void Build(drift::GameObject& root);
    static void RegisterTemplate();

private:
    void UpdateData(ContentsType type, AniType aniType, std::function<void()> callback);
    void SetQuennaEmotion();
    void ShowText(const std::string& text);
    drift::Routine ResultComment();
    drift::Routine WinAnimation(std::function<void()> callback);
    drift::Routine TipRotation();
};
