/*
 * Runs the result dialog after a race: a statistics page slides in and counts up its rows, then a
 * missions page takes its place and lets finished missions be claimed. ChangeState drives the
 * sequence Racing, Quest, Done; timed waits move it forward, and a tap on the continue button
 * jumps straight to the end. The statistics come from the report given to OnSet, while the
 * missions page reads and updates the shared PlayerData.missionList, which is sorted when the
 * dialog is enabled and addressed by row index afterwards. In Done the player leaves through a
 * FinishRace or a RestartRace event on the race channel. Delayed work re-checks its target through
 * a Ref, because a page or cell may be gone when the delay ends.
 */
#include "racelobby/report/RacingReportPopup.h"

#include "platform/ui/UIShinyEffect.h"

#include <algorithm>
#include <cmath>

#include "app/audio/AudioManager.h"
#include "app/core/KelCoroutine.h"
#include "app/dialog/KelDialogManager.h"
#include "app/economy/PF_MissionManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/HudFlow.h"
#include "app/player/KelMission.h"
#include "app/player/QV_PlayerData_Controller.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/PopupLayout.h"
#include "app/popup/RewardPopup.h"
#include "app/store/TicketController.h"
#include "racehud/RaceAgain.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/data/data_GameData.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/core/Time.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/time/NumberFormat.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;
using ReportType = RacingReport::ReportType;

namespace {
// Sets y to 0 along with x, so it suits only contents that rest on the y = 0 line. A missing
// object or RectTransform is skipped.
void SetAnchoredX(const Ref<GameObject>& go, float x) {
    if (RectTransform* rt = PopupLayout::RectOf(go)) rt->anchoredPosition = Vector2(x, 0);
}

void StopBubble() {
    if (AudioManager* audio = AudioManager::Instance()) audio->StopSound(AudioManager::NameOf(AudioManager::SoundName::Bubble));
}

void PlaySound(AudioManager::SoundName name) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(name);
}

// Name for the analytics event. A type outside 0 to 6 gives "None" instead of reading past the
// table.
const char* ItemTypeName(int type) {
    static const char* names[] = {"None", "Car", "Gem", "Gold", "LootBoxTicket", "LootBox", "Ticket"};
    return type >= 0 && type < 7 ? names[type] : "None";
}

// The table has eleven names, so MissionTypeCount may not grow past 11 without a new entry here.
const char* MissionTypeName(int type) {
    static const char* names[] = {"None",         "CarCollect", "SuperBoost",    "Drift",     "PerfectDrift", "Boost",
                                  "DynamicDrift", "RaceFinish", "InstanceBoost", "BoostDrift", "RaceWin"};
    return type >= 0 && type < QV_MissionData::MissionTypeCount ? names[type] : "None";
}

// Returns a pointer into the shared list, or null for an unknown id. Sorting or resizing the list
// makes the pointer refer to something else, so look the mission up again instead of keeping it.
QV_MissionData* StoredMission(int id) {
    for (auto& m : PF_PlayerData::PlayerData.missionList)
        if (m.id == id) return &m;
    return nullptr;
}

} // namespace

// ---- statistics row ----

std::string RacingReportListItem::FinalText(ReportType type, float value, float compare, bool immediately) {
    // The sign is written by hand and the difference made positive, so a value of 1234 with
    // compare -56 reads "1,234 (- 56)". A difference of zero counts as plus and shows "(+ 0)".
    const bool plus = compare >= 0;
    const float diff = plus ? compare : -compare;
    // The animated path keeps up to two decimals for a time: 83.45 with compare -1.2 gives "83.45
    // (- 1.2)".
    if (type == ReportType::Time && !immediately)
        return NumberFormat::Format(value, "0.##") + (plus ? " (+ " : " (- ") + NumberFormat::Format(diff, "0.##") + ")";
    return NumberFormat::Format(value, "#,##0") + (plus ? " (+ " : " (- ") + NumberFormat::General(diff) + ")";
}

// Direction depends on the statistic: more boosts or drift distance is better, less time or fewer
// drift misses is better. An equal result is never better, so it gets neither the shine nor the
// good colour.
bool RacingReportListItem::IsBetter() const {
    switch (_reportType) {
    case ReportType::Boost:
    case ReportType::SuperBoost:
    case ReportType::DriftDistance:
    case ReportType::ChargeBoost: return _compareValue > 0;
    case ReportType::Time:
    case ReportType::DriftMiss: return _compareValue < 0;
    default: return false;
    }
}

void RacingReportListItem::UpdateData(int index, float newRecord, float oldRecord, bool immediately) {
    _index = index;
    // The row index doubles as the ReportType, so the order of the enum is also the order of the
    // rows.
    _reportType = static_cast<ReportType>(index);
    _isImmediately = immediately;
    // Start position of the slide-in. Both paths below bring the row back to x = 0, one by a tween
    // and the other at once.
    if (RectTransform* rt = PopupLayout::RectOf(_rtTransform)) rt->anchoredPosition = Vector2(800, 0);
    _newRecord = newRecord;
    // An old record of 0 means there is nothing to compare with. With new 12 and old 0 the old
    // value becomes 12 and the difference 0, instead of a gain of 12. The replaced value is
    // stored, so RefreshCellView arrives at the same difference.
    _oldRecord = oldRecord == 0 ? newRecord : oldRecord;
    _compareValue = _newRecord - _oldRecord;
    if (Image* bg = _imageBG.Get()) bg->color = index % 2 == 1 ? _colorOdd : _colorEven;
    UpdateReportName();
    // The scroller hands out the same row object again for other data. A count still running from
    // the earlier use would write its text over the new one.
    if (_IEUpdate.IsRunning()) StopRoutine(_IEUpdate);
    // An inactive row takes the immediate path, which needs no routine to reach its final position
    // and text.
    if (immediately || !gameObject()->activeInHierarchy()) SetDataImmediately();
    else _IEUpdate = StartRoutine(IEUpdate());
}

void RacingReportListItem::UpdateReportName() {
    // Must stay in the order of ReportType, since the row index picks the key. An index outside
    // the six keys leaves the label as it was.
    static const char* keys[] = {"Mission/str_ReportRecord",        "Mission/str_ReportBoost",
                                 "Mission/str_ReportSuperBoost",    "Mission/str_ReportDriftDistance",
                                 "Mission/str_ReportDriftMiss",     "Mission/str_ReportChargeBoost"};
    if (Text* t = _textReportName.Get(); t && _index >= 0 && _index < 6) t->text = Localization::Translate(keys[_index]);
}

Routine RacingReportListItem::IEUpdate() {
    // Staggers the rows: row 0 starts at once, row 1 after one MAX_ANITIME, row 2 after two.
    co_await Seconds(MAX_ANITIME * static_cast<float>(_index));
    if (RectTransform* rt = PopupLayout::RectOf(_rtTransform)) Tween::AnchorPosX(rt, 0, 0.3f).SetEase(Ease::OutQuart);
    PlaySound(AudioManager::SoundName::Bubble);
    if (_newRecord == 0) MAX_TEXT_ANITIME = 0.2f;
    float elapsed = 0;
    const bool integral = _reportType == ReportType::DriftDistance || _reportType == ReportType::ChargeBoost;
    while (elapsed < MAX_TEXT_ANITIME) {
        elapsed += Time::deltaTime();
        // The fraction is capped at 1 so that a long last frame can't count past the record.
        _curAnivalue = _newRecord * std::min(1.0f, elapsed / MAX_ANITIME);
        if (Text* t = _textReportValue.Get()) t->text = NumberFormat::Format(_curAnivalue, integral ? "#,##0" : "0.##");
        co_await NextFrame();
    }
    // The bubble sound accompanies the counting. Every path that can cut the count short
    // (RefreshCellView, OnDisable, leaving the page) stops it as well, because this line isn't
    // reached then.
    StopBubble();
    // Replaces the last counted value with the exact record and adds the difference, which isn't
    // shown while counting.
    if (Text* t = _textReportValue.Get()) t->text = FinalText(_reportType, _newRecord, _compareValue, false);
    BecomeBetterEffect(true);
    // When the second row has finished, the list scrolls on by one to make room for the later
    // rows. The other rows don't notify.
    if (_index == 1 && onEventNotify) onEventNotify();
}

void RacingReportListItem::SetDataImmediately() {
    if (RectTransform* rt = PopupLayout::RectOf(_rtTransform)) {
        // A slide still under way would go on writing the position after the snap.
        Tween::Kill(rt);
        rt->anchoredPosition = Vector2(0, 0);
    }
    BecomeBetterEffect(false);
    if (Text* t = _textReportValue.Get()) t->text = FinalText(_reportType, _newRecord, _compareValue, true);
}

void RacingReportListItem::BecomeBetterEffect(bool isEffect) {
    const bool better = IsBetter();
    // The shine belongs to the animated finish only; the colour is set on both paths. The else
    // colour matters too, because a reused row may still have the good colour from its last data.
    if (better && isEffect)
        if (UIShinyEffect* shine = _shinyEffectBG.Get()) shine->Play(SHINE_TIME);
    if (Text* t = _textReportValue.Get()) t->color = better ? _colorGood : _colorNormal;
}

// Ends the row's animation and shows its final state, using the values kept from the last
// UpdateData.
void RacingReportListItem::RefreshCellView() {
    if (_IEUpdate.IsRunning()) StopRoutine(_IEUpdate);
    StopBubble();
    UpdateData(_index, _newRecord, _oldRecord, true);
}

void RacingReportListItem::OnDisable() {
    CellView::OnDisable();
    StopBubble();
}

// ---- statistics list and page ----

void RacingReportList::Build(const RacingReport& report) {
    // The count and the report are set before ReloadData, because loading the rows calls back into
    // GetCellView, which reads the report.
    _numberOfCells = static_cast<int>(ReportType::MAX);
    _racingReport = report;
    _scrollIndex = 0;
    if (RecyclingScroller* s = _scroller.Get()) {
        s->SetDelegate(this);
        s->ReloadData();
    }
}

void RacingReportList::DoClear() {
    // With the count at zero first, the reload leaves no rows in use, and ClearRecycled can then
    // drop the spare ones.
    _numberOfCells = 0;
    if (RecyclingScroller* s = _scroller.Get()) {
        s->ReloadData();
        s->ClearRecycled();
    }
}

void RacingReportList::Refresh() {
    if (RecyclingScroller* s = _scroller.Get()) s->RefreshActiveCellViews();
}

void RacingReportList::DoScrollOne() {
    _scrollIndex += 1;
    if (RecyclingScroller* s = _scroller.Get()) s->JumpToDataIndex(_scrollIndex, 0, 0, false, Ease::Linear, 0.5f);
}

CellView* RacingReportList::GetCellView(RecyclingScroller* scroller, int dataIndex, int) {
    auto* row = scroller->GetCellView<RacingReportListItem>(_goPrefab);
    if (!row) return nullptr;
    float now = 0, before = 0;
    _racingReport.ReportItem(dataIndex, now, before);
    // Set again on each request, since the row may be a reused one.
    row->onEventNotify = [this] { DoScrollOne(); };
    // Rows are always requested with animation; a skip goes through Refresh instead.
    row->UpdateData(dataIndex, now, before, false);
    return row;
}

void RacingReportRacing::Init() { SetAnchoredX(_rtContents, 1500); }

void RacingReportRacing::OnEnterReport(const RacingReport& report) {
    if (RectTransform* rt = PopupLayout::RectOf(_rtContents)) Tween::AnchorPosX(rt, 0, 0.4f).SetEase(Ease::OutQuart);
    Ref<RacingReportRacing> self(this);
    // The list is built once the 0.4 s slide is over, so the first row's count doesn't run while
    // the page is still moving. The report is captured by value because the caller's reference may
    // not last that long.
    KelCoroutine::Instance()->WaitTime([self, report] {
        if (RacingReportRacing* page = self.Get())
            if (RacingReportList* list = page->_reportList.Get()) list->Build(report);
    }, 0.4f);
}

void RacingReportRacing::OnLeaveReport() {
    StopBubble();
    if (RectTransform* rt = PopupLayout::RectOf(_rtContents)) Tween::AnchorPosX(rt, -553, 0.4f).SetEase(Ease::OutBack);
}

void RacingReportRacing::DoSkip() {
    if (RacingReportList* list = _reportList.Get()) list->Refresh();
}

// The version of OnLeaveReport for a skip: it ends at the same x of -553 but without a tween.
// Killing the tween first keeps an unfinished slide-in from pulling the page back to 0.
void RacingReportRacing::OnLeaveReportSkip() {
    if (RectTransform* rt = PopupLayout::RectOf(_rtContents)) {
        Tween::Kill(rt);
        rt->anchoredPosition = Vector2(-553, 0);
    }
}

// ---- missions row, list and page ----

void RacingReportQuestListItem::UpdateData(int index, std::shared_ptr<showAnimationDelay> delay, bool openAnimation) {
    _index = index;
    _delay = std::move(delay);
    if (Image* bg = _imageBG.Get()) bg->color = index % 2 == 1 ? _colorOdd : _colorEven;
    const auto& stored = PF_PlayerData::PlayerData.missionList;
    // The number of cells comes from the mission table, while the cell reads the player's list.
    // The two sizes may differ, so the index has to be checked here.
    if (index < 0 || index >= static_cast<int>(stored.size())) return;
    const QV_MissionData& entry = stored[static_cast<size_t>(index)];
    _type = entry.id;
    const data_MissionInfo* row = data_MissionInfo::FindById(entry.id);
    if (!row) return;
    _qualify = static_cast<float>(row->qualify);
    // Mission 1 takes its progress from the count of completed missions, not from its stored
    // value. The others are capped at the goal: value 12 with goal 10 shows as 10/10.
    _value = entry.id == 1 ? static_cast<float>(KelMission::GetMissionCompeltedCount(false))
                           : static_cast<float>(std::min(row->qualify, entry.value));
    _isReceived = entry.receivedMission != 0;
    // Claimable means goal reached and reward not yet taken; this alone decides whether the
    // receive button shows.
    _isFull = !_isReceived && _value >= _qualify;
    _reward = row->reward;
    if (Text* t = _textReportName.Get()) t->text = Localization::Translate(row->alias);
    GameObject* button = _goReceiveButton.Get();
    // The list of shown indexes is shared by the cells of one Build, so a cell that scrolls out
    // and back in appears at full size instead of growing again.
    const bool already = _delay && std::find(_delay->listShow.begin(), _delay->listShow.end(), index) != _delay->listShow.end();
    if (!openAnimation || already || !_delay) {
        transform().SetLocalScale(Vector3(1, 1, 1));
        if (button) button->SetActive(_isFull);
    } else {
        transform().SetLocalScale(Vector3(0.01f, 0.01f, 0.01f));
        // The button stays hidden while the cell grows and is switched on by the tween's
        // completion, together with its sound and shine.
        if (button) button->SetActive(false);
        _delay->listShow.push_back(index);
        Ref<RacingReportQuestListItem> self(this);
        // Cells grow one after another, 0.1 s apart: index 3 starts after 0.3 s. The cell is
        // looked up again both here and when the tween completes, since it can disappear in either
        // interval.
        KelCoroutine::Instance()->WaitTime([self] {
            RacingReportQuestListItem* cell = self.Get();
            if (!cell) return;
            Tween::Scale(&cell->transform(), 1.0f, 0.3f).SetEase(Ease::OutBack).OnComplete([self] {
                RacingReportQuestListItem* c = self.Get();
                if (!c) return;
                if (GameObject* b = c->_goReceiveButton.Get()) b->SetActive(c->_isFull);
                if (c->_isFull) {
                    PlaySound(AudioManager::SoundName::ShowReportItem);
                    if (UIShinyEffect* shine = c->_shinyEffectButton.Get()) shine->Play(RacingReportListItem::SHINE_TIME);
                }
            });
        }, static_cast<float>(index) * 0.1f);
    }
    if (Text* t = _textReportValue.Get())
        t->text = _isReceived ? Localization::Translate("Lobby/str_AttendationGetRewardClear")
                              : NumberFormat::General(_value) + "/" + NumberFormat::General(_qualify);
}

void RacingReportQuestListItem::OnClickClaim() {
    if (data_MissionInfo::FindById(_type) && onQuestClickEvent) onQuestClickEvent(_index, _type);
}

void RacingReportQuestList::Build(std::function<void()> onCompletedMissionRefresh) {
    _numberOfCells = static_cast<int>(data_GameData::Loaded().missionInfoList.size());
    // A fresh record for each Build, made before ReloadData because the cells receive it as they
    // are created. It also lets the opening animation play again.
    _animationDelay = std::make_shared<RacingReportQuestListItem::showAnimationDelay>();
    if (RecyclingScroller* s = _scroller.Get()) {
        s->SetDelegate(this);
        s->ReloadData();
    }
    _onCompletedMissionRefresh = std::move(onCompletedMissionRefresh);
    // Called once right away so that the completed count is filled in before any claim is made.
    if (_onCompletedMissionRefresh) _onCompletedMissionRefresh();
    Ref<RacingReportQuestList> self(this);
    // The handle is kept so that StopCoroutineScroller can cancel the automatic scroll before it
    // starts.
    _coScroller = KelCoroutine::Instance()->WaitTime([self] {
        if (RacingReportQuestList* list = self.Get())
            if (RecyclingScroller* s = list->_scroller.Get()) s->JumpToDataIndex(5, 0, 0, false, Ease::Linear, 1.0f);
    }, 0.8f);
}

void RacingReportQuestList::DoClear() {
    _numberOfCells = 0;
    if (RecyclingScroller* s = _scroller.Get()) {
        s->ReloadData();
        s->ClearRecycled();
    }
}

void RacingReportQuestList::Refresh() {
    if (RecyclingScroller* s = _scroller.Get()) s->RefreshActiveCellViews();
}

// Covers both phases of the automatic scroll: the tween if it is already moving, and the wait if
// it is still pending. The buttons call this first, so the list doesn't move on its own after a
// tap.
void RacingReportQuestList::StopCoroutineScroller() {
    if (RecyclingScroller* s = _scroller.Get()) s->StopTween();
    if (KelCoroutine* host = KelCoroutine::Instance()) {
        host->StopKelCoroutine();
        if (_coScroller.IsRunning()) host->StopRoutine(_coScroller);
    }
    _coScroller = {};
}

CellView* RacingReportQuestList::GetCellView(RecyclingScroller* scroller, int dataIndex, int) {
    auto* row = scroller->GetCellView<RacingReportQuestListItem>(_goPrefab);
    if (!row) return nullptr;
    row->onQuestClickEvent = [this](int index, int missionId) { OnCellClicked(index, missionId); };
    row->UpdateData(dataIndex, _animationDelay, true);
    return row;
}

void RacingReportQuestList::OnCellClicked(int, int missionId) {
    QV_MissionData* mission = StoredMission(missionId);
    const data_MissionInfo* row = data_MissionInfo::FindById(missionId);
    if (!mission || !row) return;
    // Only a mission that can be claimed opens the dialog; the dialog claims from the service.
    if (PF_PlayerData::missionManager.UpdateDataimmediately(*mission, false) <= 0) return;
    // The reward is taken from the table row, so the dialog shows the table's amount.
    RewardPopup::PopupData data("Mission/str_TitleQuestReward", RewardPopup::RewardItem(*row, row->reward));
    Ref<RacingReportQuestList> self(this);
    // The handler captures the mission id, not the pointers above, which could be out of date by
    // the time it runs. The claim is booked even if the list is gone; only the refresh needs the
    // list.
    KelDialogManager::Instance()->DoShow(RewardPopup::DialogName, data, true, nullptr, [self, missionId](KelDialog* dialog) {
        auto* popup = dynamic_cast<RewardPopup*>(dialog);
        if (popup && popup->_isReceived) AfterClaim(missionId);
        RacingReportQuestList* list = self.Get();
        if (!list) return;
        if (list->_onCompletedMissionRefresh) list->_onCompletedMissionRefresh();
        list->Refresh();
    });
}

void RacingReportQuestList::AfterClaim(int missionId) {
    // Looked up again by id because the dialog was open in between. If the mission or its table
    // row is missing, nothing is updated or logged.
    QV_MissionData* mission = StoredMission(missionId);
    const data_MissionInfo* row = data_MissionInfo::FindById(missionId);
    if (!mission || !row) return;
    PF_PlayerData::missionManager.UpdateDataimmediately(*mission, true);
    QV_PlayerData_Controller::UpdatePlayerData();
    const std::string missionName = MissionTypeName(missionId);
    MarlAnalytics::LogEvent(MarlAnalytics::event_earn_virtual_currency, MarlAnalytics::parameter_virtual_currency_name,
                            ItemTypeName(row->rewardType));
    MarlAnalytics::LogEvent(MarlAnalytics::event_earn_virtual_currency, MarlAnalytics::parameter_get_from, missionName);
    MarlAnalytics::LogEvent(MarlAnalytics::event_earn_virtual_currency, MarlAnalytics::parameter_earn_value,
                            static_cast<std::int32_t>(row->reward));
    MarlAnalytics::LogEvent(MarlAnalytics::event_mission_complete, MarlAnalytics::parameter_mission_name, missionName);
}

void RacingReportQuest::Init() {
    if (GameObject* c = _rtContents.Get()) c->transform().SetLocalPosition(Vector3(2000, 0, 0));
    SetAnchoredX(_rtContents, 2000);
}

void RacingReportQuest::OnEnterReport() {
    if (RectTransform* rt = PopupLayout::RectOf(_rtContents)) Tween::AnchorPosX(rt, 0, 0.4f).SetEase(Ease::OutQuart);
    Ref<RacingReportQuest> self(this);
    // Waits out the 0.4 s slide as the statistics page does. The callback given to Build refreshes
    // the completed count, at first and again after the reward dialog's handler runs.
    KelCoroutine::Instance()->WaitTime([self] {
        RacingReportQuest* page = self.Get();
        if (!page) return;
        if (RacingReportQuestList* list = page->_questList.Get()) list->Build([self] {
            if (RacingReportQuest* p = self.Get()) p->OnUpdateQuestState();
        });
    }, 0.4f);
}

// Despite its counterpart on the statistics page, this doesn't move the page away: it ends the
// slide-in and puts the page at x = 0, where it stays in the Done state. Calling it twice, as a
// skip does, changes nothing.
void RacingReportQuest::OnLeaveReport() {
    if (RectTransform* rt = PopupLayout::RectOf(_rtContents)) {
        Tween::Kill(rt);
        rt->anchoredPosition = Vector2(0, 0);
    }
}

void RacingReportQuest::DoSkip() {
    if (RacingReportQuestList* list = _questList.Get()) list->Refresh();
}

void RacingReportQuest::OnUpdateQuestState() {
    const auto& stored = PF_PlayerData::PlayerData.missionList;
    if (Text* t = _textCompleted.Get())
        t->text = Localization::TranslateFormat("Mission/str_CompletedQuest", KelMission::GetMissionCompeltedCount_PlayerData(true),
                                                static_cast<int>(stored.size()));
}

// ---- the dialog ----

void RacingReportPopup::OnSet(const std::any& data) {
    // Accepts either full popup data or a bare report, which is wrapped. Data of another type
    // leaves the earlier _popupData in place.
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
    else if (const RacingReport* r = DataAs<RacingReport>(data)) _popupData = PopupData(*r);
}

void RacingReportPopup::OnEnableFS() {
    if (GameObject* g = _goButtonRace.Get()) g->SetActive(false);
    if (Text* t = _textContinue.Get()) t->text = Localization::Translate("str_Continue");
    if (RacingReportRacing* page = _reportRacing.Get()) {
        page->gameObject()->SetActive(true);
        page->Init();
    }
    if (RacingReportQuest* page = _reportQuest.Get()) {
        page->gameObject()->SetActive(true);
        page->Init();
    }
    // A resting state that ChangeState has no work for; OnShow moves on to Racing. The race button
    // stays hidden until Done.
    _state = ReportState::Exp;
    auto& list = PF_PlayerData::PlayerData.missionList;
    // Sorts the player's own list in place, highest Prepriority first, with ties keeping their
    // order. It must happen before the missions list is built, because cells address missions by
    // index; a sort while cells are shown would leave them pointing at other missions.
    std::stable_sort(list.begin(), list.end(),
                     [](const QV_MissionData& a, const QV_MissionData& b) { return a.Prepriority() > b.Prepriority(); });
}

void RacingReportPopup::OnShow() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusic(AudioManager::MusicName::Result);
    ChangeState(ReportState::Racing);
}

Routine RacingReportPopup::IEWait(float seconds, ReportState from, ReportState to) {
    co_await Seconds(seconds);
    // The state is checked again after the wait, so a wait that was overtaken by a skip can't push
    // the sequence back.
    if (_state == from) ChangeState(to);
}

void RacingReportPopup::ChangeState(ReportState state) {
    _state = state;
    switch (state) {
    case ReportState::Racing:
        if (RacingReportRacing* page = _reportRacing.Get()) page->OnEnterReport(_popupData.raceReport);
        _coWait = StartRoutine(IEWait(6.0f, ReportState::Racing, ReportState::Quest));
        break;
    case ReportState::Quest:
        if (RacingReportRacing* page = _reportRacing.Get()) page->OnLeaveReport();
        if (RacingReportQuest* page = _reportQuest.Get()) page->OnEnterReport();
        _coWait = StartRoutine(IEWait(3.5f, ReportState::Quest, ReportState::Done));
        break;
    case ReportState::Done:
        if (RacingReportQuest* page = _reportQuest.Get()) page->OnLeaveReport();
        OnAnimationEnd();
        break;
    default: break;
    }
}

void RacingReportPopup::OnAnimationEnd() {
    if (GameObject* g = _goButtonRace.Get()) g->SetActive(true);
    if (Button* b = _buttonRace.Get()) b->SetInteractable(true);
    if (Text* t = _textContinue.Get()) t->text = Localization::Translate("str_GoLobby");
}

void RacingReportPopup::SkipEvent() {
    // Cancels the pending state wait. The delays started through KelCoroutine are not routines of
    // this dialog.
    StopAllRoutines();
    _coWait = {};
    if (_state == ReportState::Racing) {
        if (RacingReportRacing* page = _reportRacing.Get()) {
            page->DoSkip();
            page->OnLeaveReportSkip();
        }
        // The missions page hasn't been entered yet when the skip comes during Racing, so it is
        // entered here. Setting the state to Quest then lets the next block finish it too, so one
        // tap passes both pages.
        if (RacingReportQuest* page = _reportQuest.Get()) page->OnEnterReport();
        _state = ReportState::Quest;
    }
    if (_state == ReportState::Quest)
        if (RacingReportQuest* page = _reportQuest.Get()) {
            page->DoSkip();
            page->OnLeaveReport();
        }
    ChangeState(ReportState::Done);
}

void RacingReportPopup::OnClickContinue() {
    PlaySound(AudioManager::SoundName::Click);
    // Stopped before SkipEvent, which may queue a new build of the missions list; that build is
    // therefore not affected by this stop.
    if (RacingReportQuest* page = _reportQuest.Get())
        if (RacingReportQuestList* list = page->_questList.Get()) list->StopCoroutineScroller();
    // The first tap during the sequence only completes it. Leaving takes another tap in Done.
    if (_state != ReportState::Done) {
        SkipEvent();
        _state = ReportState::Done;
        return;
    }
    RaceChannel::RaiseGameplayEvent(Types::FinishRace);
    KelDialogManager::Instance()->DoHideMe(DialogName);
}

void RacingReportPopup::OnClickRacing() {
    // Disabled at once so that a second tap can't start another race while the ranked start is
    // still under way.
    if (Button* b = _buttonRace.Get()) b->SetInteractable(false);
    if (RacingReportQuest* page = _reportQuest.Get())
        if (RacingReportQuestList* list = page->_questList.Get()) list->StopCoroutineScroller();
    if (_state != ReportState::Done) return;
    switch (PF_GamePlay::RaceType) {
    case UB_RACE_TYPE::Rally: GoRacing(); break;
    case UB_RACE_TYPE::Tournament: {
        Ref<RacingReportPopup> self(this);
        // A ranked race goes through RaceAgainRanked, which gets the ticket effect and the actual
        // restart as callbacks. A rally restarts directly, and other race types do nothing.
        RaceAgainRanked(_buttonRace, [this] { TicketUseEffect(); }, [self] {
            if (RacingReportPopup* popup = self.Get()) popup->GoRacing();
        });
        break;
    }
    default: break;
    }
}

void RacingReportPopup::GoRacing() {
    // Both lists are emptied before the restart event goes out, so no rows of the old result
    // remain when the race begins again.
    if (RacingReportRacing* page = _reportRacing.Get())
        if (RacingReportList* list = page->_reportList.Get()) list->DoClear();
    if (RacingReportQuest* page = _reportQuest.Get())
        if (RacingReportQuestList* list = page->_questList.Get()) list->DoClear();
    RaceChannel::RaiseGameplayEvent(Types::RestartRace);
    KelDialogManager::Instance()->DoHideMe(DialogName);
}

void RacingReportPopup::TicketUseEffect() {
    // Falls back to the dialog itself when there is no race button to attach the effect to.
    Transform* parent = _goButtonRace ? &_goButtonRace->transform() : &transform();
    _tEffect = Pools::Spawn("CommonUI", "FX_UseTicket", parent);
}

void RacingReportPopup::OnHide() {
    if (HudFlow* hud = HudFlow::Current()) hud->ClearMoneyTransfer();
    OverlayChannel::RaiseGameplayEvent(Types::RefreshAccountInfo, "Immediately");
}

void RacingReportPopup::OnDisable() {
    KelDialog::OnDisable();
    // The effect came from a pool and goes back there. The reference is cleared afterwards, so a
    // later disable can't return an object that the pool may have handed out again.
    if (GameObject* fx = _tEffect.Get()) Pools::Despawn(fx);
    _tEffect = {};
}
