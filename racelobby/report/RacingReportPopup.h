#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "platform/core/Core.h"
#include "platform/ui/CellView.h"
#include "platform/ui/RecyclingScroller.h"
#include "race/report/RacingReport.h"

namespace drift {
class Button;
class Image;
class Text;
class UIShinyEffect;
} // namespace drift

// One statistics row of the report: the statistic counted up from 0 after index × 1 s, then
// "now (+/- difference)", tinted when this race was better than the one before.
class RacingReportListItem : public drift::CellView {
public:
    static constexpr float MAX_ANITIME = 1.0f;
    std::function<void()> onEventNotify;
    drift::Ref<drift::Text> _textReportName, _textReportValue;
    drift::Ref<drift::GameObject> _rtTransform;
    drift::Ref<drift::Image> _imageBG;
    drift::Color _colorOdd{0.12f, 0.14f, 0.2f, 0.9f}, _colorEven{0.16f, 0.18f, 0.26f, 0.9f};
    drift::Color _colorNormal = drift::Color::white(), _colorGood{0.3f, 1, 0.4f, 1};
    float _newRecord = 0, _oldRecord = 0, _curAnivalue = 0, _compareValue = 0;
    int _index = 0;
    float MAX_TEXT_ANITIME = 0.8f;
    RacingReport::ReportType _reportType = RacingReport::ReportType::Time;
    bool _isImmediately = false;
    static constexpr float SHINE_TIME = 0.5f;
    drift::Ref<drift::UIShinyEffect> _shinyEffectBG; // plays over the background when this race was better

    void UpdateData(int index, float newRecord, float oldRecord, bool immediately);
    void UpdateReportName();
    void SetDataImmediately();
    void BecomeBetterEffect(bool isEffect);
    void RefreshCellView() override;
    void OnDisable() override;
    // "65.4 (+ 1.25)" (the time) or "12 (- 2)"; the immediate form prints every value "#,##0".
    static std::string FinalText(RacingReport::ReportType type, float value, float compare, bool immediately);
    bool IsBetter() const;

private:
    drift::Routine IEUpdate();
    drift::RoutineHandle _IEUpdate;
};

// The statistics list: six rows of 120, one row of scroll after row 1 has counted.
class RacingReportList : public drift::Component, public drift::IRecyclingScrollerDelegate {
public:
    std::shared_ptr<drift::Template> _goPrefab;
    drift::Ref<drift::RecyclingScroller> _scroller;
    float _cellViewSize = 120;
    RacingReport _racingReport;
    int _numberOfCells = 0;
    int _scrollIndex = 0;

    void Build(const RacingReport& report);
    void DoClear();
    void DoScrollOne();
    void Refresh();
    int GetNumberOfCells(drift::RecyclingScroller*) override { return _numberOfCells; }
    float GetCellViewSize(drift::RecyclingScroller*, int) override { return _cellViewSize; }
    drift::CellView* GetCellView(drift::RecyclingScroller* scroller, int dataIndex, int cellIndex) override;
};

// The statistics page.
class RacingReportRacing : public drift::Component {
public:
    drift::Ref<drift::GameObject> _rtContents;
    drift::Ref<RacingReportList> _reportList;
    void Init();
    void OnEnterReport(const RacingReport& report);
    void OnLeaveReport();
    void DoSkip();
    void OnLeaveReportSkip();
};

// The missions page's list and rows.
class RacingReportQuestList;
class RacingReportQuestListItem : public drift::CellView {
public:
    struct showAnimationDelay {
        std::vector<int> listShow;
    };
    std::function<void(int index, int missionId)> onQuestClickEvent;
    drift::Ref<drift::Text> _textReportName, _textReportValue;
    drift::Ref<drift::GameObject> _goReceiveButton, _rtTransform;
    drift::Ref<drift::UIShinyEffect> _shinyEffectButton; // the claim button's shine as a full row appears
    drift::Ref<drift::Image> _imageBG;
    drift::Color _colorOdd{0.12f, 0.14f, 0.2f, 0.9f}, _colorEven{0.16f, 0.18f, 0.26f, 0.9f};
    int _index = 0, _type = 0, _reward = 0;
    float _value = 0, _qualify = 0;
    bool _isReceived = false, _isFull = false;
    std::shared_ptr<showAnimationDelay> _delay;

    void UpdateData(int index, std::shared_ptr<showAnimationDelay> delay, bool openAnimation);
    void OnClickClaim();
    void RefreshCellView() override { UpdateData(_index, _delay, false); }
};

class RacingReportQuestList : public drift::Component, public drift::IRecyclingScrollerDelegate {
public:
    std::shared_ptr<drift::Template> _goPrefab;
    drift::Ref<drift::RecyclingScroller> _scroller;
    float _cellViewSize = 80;
    int _numberOfCells = 0;
    std::function<void()> _onCompletedMissionRefresh;
    std::shared_ptr<RacingReportQuestListItem::showAnimationDelay> _animationDelay;
    drift::RoutineHandle _coScroller;

    void Build(std::function<void()> onCompletedMissionRefresh);
    void DoClear();
    void Refresh();
    void StopCoroutineScroller();
    // The claim of a finished mission: the reward dialog claims it first; only a claim that went
    // through marks the mission, saves the record and sends the analytics.
    void OnCellClicked(int index, int missionId);
    int GetNumberOfCells(drift::RecyclingScroller*) override { return _numberOfCells; }
    float GetCellViewSize(drift::RecyclingScroller*, int) override { return _cellViewSize; }
    drift::CellView* GetCellView(drift::RecyclingScroller* scroller, int dataIndex, int cellIndex) override;
    // What a claim that went through writes: the mark, the save, four analytics events.
    static void AfterClaim(int missionId);
};

class RacingReportQuest : public drift::Component {
public:
    drift::Ref<drift::GameObject> _rtContents;
    drift::Ref<RacingReportQuestList> _questList;
    drift::Ref<drift::Text> _textCompleted;
    void Init();
    void OnEnterReport();
    void OnLeaveReport();
    void DoSkip();
    void OnLeaveReportSkip() { OnLeaveReport(); }
    void OnUpdateQuestState();
};

// The two-page report after a race: the six statistics against the previous race of this race
// scene, then the daily missions (a finished one can be claimed). The pages follow on a timer
// (6 s, 3.5 s); continue skips to the end, then returns to the lobby; the race button (only at
// the end) starts one more race. Pooled in "PopupGame". There is no close button: the player
// leaves only through continue or one more race, which both end the race scene's report.
class RacingReportPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "RacingReportPopup";
    struct PopupData {
        RacingReport raceReport;
        PopupData() = default;
        explicit PopupData(const RacingReport& report) : raceReport(report) {}
    };
    enum class ReportState { Exp = 0, Racing = 1, Quest = 2, Done = 3 };

    PopupData _popupData;
    ReportState _state = ReportState::Exp;
    drift::Ref<drift::GameObject> _tEffect;
    drift::Ref<RacingReportRacing> _reportRacing;
    drift::Ref<RacingReportQuest> _reportQuest;
    drift::Ref<drift::Text> _textContinue;
    drift::Ref<drift::GameObject> _goButtonRace;
    drift::Ref<drift::Button> _buttonRace, _buttonContinue;

    // Takes a PopupData or the race's RacingReport itself.
    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnHide() override;
    void OnDisable() override;
    void ChangeState(ReportState state);
    void SkipEvent();
    void OnAnimationEnd();
    void GoRacing();
    void TicketUseEffect();
    void OnClickContinue();
    void OnClickRacing();

    static void Build(drift::GameObject& root);
    static void RegisterTemplates();

private:
    drift::Routine IEWait(float seconds, ReportState from, ReportState to);
    drift::RoutineHandle _coWait;
};
