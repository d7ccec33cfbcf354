#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "backend/data/RecordingData.h"
#include "platform/audio/AudioHandle.h"
#include "platform/core/Math.h"
#include "race/report/RacingReport.h"

namespace drift {
class Button;
class Image;
class Text;
} // namespace drift

// A firework burst of the result screen, tinted blue or red.
class ShootFireWork : public drift::Component {
public:
    enum class colorType { Blue = 0, Red = 1 };
    drift::Color _colorBlue{0.3f, 0.6f, 1, 1};
    drift::Color _colorRed{1, 0.3f, 0.3f, 1};
    drift::Ref<drift::Image> _fireWorkExplosion; // the burst image (its colour is the start colour)
    colorType _type = colorType::Blue;
    void InitFireWork(colorType type);
};

// One result row: rank, name, time and flag, tinted for the player or the opponent.
class RaceResultPopupItem : public drift::Component {
public:
    drift::Ref<drift::Image> bG;
    drift::Ref<drift::Image> _iconFlag;
    drift::Ref<drift::Text> textName, textRank, textRecord;
    drift::Color colorForMine{0.2f, 0.45f, 0.8f, 0.9f};
    drift::Color colorForCompetitor{0.6f, 0.2f, 0.25f, 0.9f};
    std::string _atlasFlag = "Flags";
    std::string _shownFlag; // the flag sprite shown
};

// The first screen after the goal of a ranked or rally race: the rows flip in (fastest first,
// the opponent first on equal times), the guide reacts, a ranked race claims its reward from
// the service ("GrantRaceFinishReward") and sends the result audit event, then the gold counts
// up, the league points show and the experience bar runs. One more race (a ticket for a ranked
// race), the racing report, or back to the lobby. Pooled in "PopupGame"; opened as a page.
// The template (racehud/) lays it out, binds the buttons and the experience bar's hooks; the
// dialog's steps live beside it (racehud/RaceResultPopup.cpp), where the widgets are known.
class RaceResultPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "RaceResultPopup";
    static constexpr int NoRecord = 1200000;

    struct PopupData {
        std::function<void()> doReport;
        std::function<void()> doClose;
        RacingReport racingReport;
        int driftDistance = 0;
        PopupData() = default;
        PopupData(int distance, RacingReport reportData, std::function<void()> report, std::function<void()> close)
            : doReport(std::move(report)), doClose(std::move(close)), racingReport(reportData), driftDistance(distance) {}
    };

    struct RaceResultItemData {
        bool isMine = false;
        bool isCompetitor = false;
        int rank = 1;
        std::string carId;
        float record = 0;
        std::string displayName;
        std::string flag;
        RaceResultItemData(bool mine, bool competitor, const std::string& strFlag, const RecordingData& recording);
    };

    enum class ResultState { Gold = 0, LeaguePoint = 1, Exp = 2, Done = 3 };

    std::shared_ptr<PopupData> _popupData;
    ResultState _resultState = ResultState::Gold;
    int _rewardGold = 0;
    float _driftGold = 0;
    bool _isWin = true;
    bool _isLevelUp = false;
    std::vector<RaceResultItemData> _resultDataList;
    std::vector<drift::Ref<RaceResultPopupItem>> _resultItemList;
    std::shared_ptr<RecordingData> _recordingDataCompetitor;
    drift::Ref<ShootFireWork> _fxBlue, _fxRed;
    drift::Ref<drift::GameObject> _npcGuide;
    drift::Ref<drift::GameObject> _tEffect;

    // Widgets (set by the layout).
    drift::Ref<drift::GameObject> _tFxParent, _tRootNpc, _rtBG;
    drift::Ref<drift::Image> _imageBG;
    drift::Ref<drift::GameObject> _goOneMore, _goReward, _goButtonSkip;
    drift::Ref<drift::Button> _buttonRace, _buttonReport, _buttonContinue, _buttonSkip;
    drift::Ref<drift::Text> _textOneMore, _textLp, _textGoldReward;
    // The guide character's reaction, reached through this seam because the guide panel is a
    // lobby widget: the game installs the lobby's "NpcGuidePanel" here. `show(panel, emotion,
    // messageTime, leaguePoints, needStartAnim, then)` takes the emotion as the guide's AniType
    // value (Happy 1, Sad 2, Win 3) for the race screen; `then` (may be empty) runs when that
    // presentation calls back. `hide(panel)` runs before the panel goes back to "CommonUI".
    struct GuideReaction {
        std::function<void(drift::GameObject& panel, int aniType, float messageTime, int leaguePoints,
                           bool needStartAnim, std::function<void()> then)>
            show;
        std::function<void(drift::GameObject& panel)> hide;
    };
    static GuideReaction& Guide();
    static constexpr int GuideHappy = 1, GuideSad = 2, GuideWin = 3;

    // The experience bar's three entries (set by the layout, which holds the bar).
    std::function<bool(const RacingReport&)> _expCheckLevelUp;
    std::function<void(const RacingReport&, std::function<void()>)> _expEnterReport;
    std::function<void(const RacingReport&, std::function<void()>)> _expSkip;

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnHide() override;
    void OnDisable() override;
    void Update() override;

    void ShowResult();
    void ResultEnd();
    void GoRacing();
    void TicketUseEffect();
    void OnClickContinue();
    void OnClickOneMore();
    void OnClickRaceReport();
    void OnClickSkip();

    static void UpdateItem(RaceResultPopupItem& item, int rank, const RaceResultItemData& data);
    // The league-point text of the player's leaderboard entry, empty without one.
    static std::string LeaguePointText();
    // "+ N": the total taken to the nearest integer (halves to even).
    static std::string GoldText(float total);

private:
    drift::Routine IEShowRows();
    drift::Routine IEFinishReward();
    void StartFinishReward();
    void SetButtons(bool on);
    void AfterRealTime(float seconds, std::function<void()> action);
    drift::RoutineHandle _coFinishReward;
    drift::AudioHandle _audioBubble;
};
