/*
 * Shows the missions with their progress and lets the player claim rewards one at a time or all
 * together. Rows, list and dialog share the mission manager's working list: the list sorts it and
 * hands entries to recycled rows by index, while a row finds its own entry again by mission id. A
 * click on a row's button goes through the list's callback to the dialog, which claims at the
 * manager and then has the visible rows redraw from the changed list. The manager has to be
 * initialised before the list is built, and OnShow keeps that order.
 */
#include "lobby/mission/KelMissionPopup.h"

#include <algorithm>

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/economy/PF_MissionManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/HudFlow.h"
#include "app/player/KelMission.h"
#include "app/popup/PopupLayout.h"
#include "app/store/PF_GameData.h"
#include "app/util/KelConstants.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/data/QV_Data.h"
#include "backend/data/data_GameData.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/core/Resources.h"
#include "platform/l10n/Localization.h"
#include "platform/time/NumberFormat.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"

using namespace drift;

namespace {
constexpr const char* kMissionRow = "Prefabs/Lobby/MissionListItem";
using Types = PF_GamePlay::GameplayEventTypes;
// This is the manager's own vector with its const removed, not a copy, so the sort in
// MissionList::Build also changes the order the manager sees.
std::vector<QV_MissionData>& WorkingList() {
    return const_cast<std::vector<QV_MissionData>&>(PF_PlayerData::missionManager.missionDataList());
}
} // namespace

void MissionListItem::UpdateData(const QV_MissionData& missionData) {
    // Kept before the table look-up because RefreshCellView searches by _type and falls back on
    // this copy.
    _bxMissionData = missionData;
    _type = missionData.id;
    const data_MissionInfo* row = data_MissionInfo::FindById(missionData.id);
    if (!row) return;
    _id = row->id;
    _qualify = static_cast<float>(row->qualify);
    // Mission 1 ignores its stored value and takes its progress from a count of missions. The
    // others are capped at their target: value 8 with qualify 5 shows 5/5.
    _value = row->id == 1 ? static_cast<float>(KelMission::GetMissionCompeltedCount(false))
                          : static_cast<float>(std::min(row->qualify, missionData.value));
    _isReceived = missionData.receivedMission != 0;
    // A claimed mission is never full, even with its target reached, and this alone keeps its
    // claim button hidden further down.
    _isFull = !_isReceived && _value >= _qualify;
    // For mission 1 the table's reward is an argument to GetLBCount, not the amount itself.
    _reward = row->id == 1 ? QV_Data::instance().GetLBCount(row->reward) : row->reward;
    if (Image* icon = _imageIcon.Get()) icon->SetSprite(_spriteAtlasIcon, row->icon);
    if (Text* t = _textMissionName.Get()) t->text = Localization::Translate(row->alias);
    // The description reads its target: "Fire {0} super boosts" with the row's qualify.
    if (Text* t = _textMissionDesc.Get()) t->text = Localization::Format(Localization::Translate(row->desc), row->qualify);
    if (Text* t = _textMissionValue.Get()) t->text = NumberFormat::General(_value) + "/" + NumberFormat::General(_qualify);
    if (Text* t = _textReward.Get()) t->text = NumberFormat::Format(_reward, "X #,##0");
    SetRewardIcon(*row);
    if (GameObject* mark = _goCompleted.Get()) mark->SetActive(_isReceived);
    // A target of 0 gives an empty gauge instead of a division by zero, and the cap covers mission
    // 1, whose value is not limited above. A value of 3 with a target of 5 gives 0.6, a width of
    // 438 of the 730 units.
    _gaugeFillAmount = _qualify == 0 ? 0 : std::min(1.0f, _value / _qualify);
    // Rows are reused, so a fill still running may belong to another mission. Left alone it would
    // keep writing its widths and could show the button at the wrong time.
    if (_coGauge.IsRunning()) StopRoutine(_coGauge);
    if (!_isReceived) {
        // IEGauge brings the button back at its end if the mission is full, hence the return that
        // skips the final state below.
        if (GameObject* button = _goCliamButton.Get()) button->SetActive(false);
        if (gameObject()->activeInHierarchy()) {
            _coGauge = StartRoutine(IEGauge());
            return;
        }
    }
    // Claimed missions and rows not active on screen get their end state at once, without the
    // animation. A full mission in an inactive row therefore has its button straight away.
    SetGauge(MAX_GAUGE_SIZE * _gaugeFillAmount);
    if (GameObject* button = _goCliamButton.Get()) button->SetActive(_isFull);
}

void MissionListItem::SetGauge(float width) {
    if (GameObject* gauge = _rtImageGauge.Get()) gauge->EnsureRectTransform().sizeDelta = Vector2(width, 40);
}

// The car is found in steps: today's rally key, its track, the track's record, the record's qCar.
// If the controller, the track or the record is missing, the row keeps the icon it had.
void MissionListItem::SetRewardIcon(const data_MissionInfo& row) {
    Image* icon = _imageRewardIcon.Get();
    if (!icon) return;
    const auto type = static_cast<data_ItemType::Type>(row.rewardType);
    if (type == data_ItemType::Type::Car) {
        GameController* app = GameController::Instance();
        const data_TrackInfo* track = app ? app->GetTrackInfo(app->RallyKey()) : nullptr;
        const UB_TrackInfo* quest = track ? PF_GameData::FindTrackInfo(track->id) : nullptr;
        if (!quest) return;
        icon->SetSprite(_spriteAtlasCar, KelConstants::GetCarName(quest->qCar));
    } else if (const data_ItemType* item = data_ItemType::Find(type)) {
        icon->SetSprite(_spriteAtlasShop, item->res);
    } else {
        return;
    }
    // Has to follow SetSprite, because the size comes from the picture just set. The early returns
    // skip it, so a kept icon also keeps its size.
    icon->SetNativeSize();
}

Routine MissionListItem::IEGauge() {
    float progress = 0;
    SetGauge(0);
    while (progress < MAX_ANITIME) {
        co_await NextFrame();
        progress += Time::deltaTime();
        // The last frame may step past 0.7 s: the gauge stops at its fill.
        SetGauge(std::min(MAX_GAUGE_SIZE, MAX_GAUGE_SIZE * _gaugeFillAmount * std::min(progress, MAX_ANITIME) / MAX_ANITIME));
    }
    if (_isFull)
        if (UIShinyEffect* shine = _shinyEffectProgress.Get()) shine->Play(SHINE_TIME);
    // The wait applies to unfinished missions too, so IsGaugeRunning stays true for about 1.2 s in
    // either case.
    co_await Seconds(SHINE_TIME);
    if (_isFull) {
        if (GameObject* button = _goCliamButton.Get()) button->SetActive(true);
        if (UIShinyEffect* shine = _shinyEffectButton.Get()) shine->Play(SHINE_TIME);
    }
}

// Searches by id, so a changed order of the working list does no harm; a mission no longer in it
// is redrawn from the last copy. Redrawing an unclaimed mission on screen replays its gauge from
// zero.
void MissionListItem::RefreshCellView() {
    for (const auto& entry : WorkingList())
        if (entry.id == _type) return UpdateData(entry);
    UpdateData(_bxMissionData);
}

// Without a listener the button stays as it is. Otherwise it is hidden before the report, so a
// second click cannot follow, and the redraw after the claim decides whether it returns.
void MissionListItem::OnClickClaim() {
    if (!onMissionClickEvent) return;
    if (GameObject* button = _goCliamButton.Get()) button->SetActive(false);
    onMissionClickEvent(_type);
}

int MissionList::GetNumberOfCells(RecyclingScroller*) {
    // A count of 0 means that Build has not run or found no missions; the live size is used then.
    // Otherwise the count of the last Build holds.
    return _numberOfCells == 0 ? static_cast<int>(WorkingList().size()) : _numberOfCells;
}

CellView* MissionList::GetCellView(RecyclingScroller* scroller, int dataIndex, int) {
    auto* cell = scroller->GetCellView<MissionListItem>(_prefabLink);
    if (!cell) return nullptr;
    // Set on every request because the cell may be new or reused. The lambda looks up
    // onCellClicked at the moment of the click, so a handler replaced later still takes effect.
    cell->onMissionClickEvent = [this](int id) {
        if (onCellClicked) onCellClicked(id);
    };
    const auto& list = WorkingList();
    // An index outside the list still returns a cell, with whatever it showed before.
    if (dataIndex >= 0 && dataIndex < static_cast<int>(list.size())) cell->UpdateData(list[static_cast<size_t>(dataIndex)]);
    return cell;
}

void MissionList::Build(int) {
    auto& list = WorkingList();
    // Sorting and counting come before the reload, during which the scroller asks for the count
    // and for entries by index.
    std::stable_sort(list.begin(), list.end(), [](const QV_MissionData& a, const QV_MissionData& b) { return a.id < b.id; });
    _numberOfCells = static_cast<int>(list.size());
    RecyclingScroller* s = _scroller.Get();
    if (!s) return;
    if (!_loaded) {
        // The delegate is set once, and before the first reload, as the scroller gets its data
        // through it. Without a scroller the method has already returned, so _loaded stays false
        // and a later Build still does this.
        s->SetDelegate(this);
        s->ReloadData();
        _loaded = true;
    } else {
        // A reopened dialog shows the new working list: the cells refill from it.
        s->ReloadData();
    }
    // Each opening starts at the first mission, wherever the list was left.
    s->JumpToDataIndex(0, 0, 0, true);
}

// Only the cells now in use are redrawn. Count, order and scroll position stay, so a claimed
// mission keeps its place.
void MissionList::Refresh() {
    if (RecyclingScroller* s = _scroller.Get()) s->RefreshActiveCellViews();
}

void KelMissionPopup::OnSet(const std::any& data) {
    // The pointer form of any_cast answers null on another type instead of throwing. The any must
    // hold exactly a std::function<void()>: a bare lambda does not match, and the callback set
    // before then stays.
    if (const auto* action = std::any_cast<std::function<void()>>(&data)) _closeCallback = *action;
}

void KelMissionPopup::OnShow() {
    PF_PlayerData::UpdateLoginTracker(false, nullptr);
    // Init comes before Build, which sorts and counts the working list, and before
    // CheckAllReceive, which asks the manager what can be claimed.
    PF_PlayerData::missionManager.Init();
    if (MissionList* list = _missionList.Get()) {
        list->onCellClicked = [this](int id) { OnClickReceive(id); };
        list->Build(0);
    }
    CheckAllReceive();
    MarlAnalytics::LogEvent(MarlAnalytics::event_scene_mission, MarlAnalytics::parameter_scene_name,
                            MarlAnalytics::event_scene_mission);
}

void KelMissionPopup::OnHide() {
    if (MissionList* list = _missionList.Get()) list->Clear();
    OverlayChannel::RaiseGameplayEvent(Types::RefreshAccountInfo, "Immediately");
    // Called last, after the account refresh has been raised. It is not cleared, so it runs again
    // on later hides until OnSet replaces it.
    if (_closeCallback) _closeCallback();
}

void KelMissionPopup::OnClickCancel() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::SoundName::Click);
    if (HudFlow* hud = HudFlow::Current()) hud->ClearMoneyTransfer();
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

void KelMissionPopup::OnClickReceive(int missionId) {
    // The claim comes first so that the redraw reads the entry as the manager left it.
    PF_PlayerData::missionManager.DoRecevie(missionId);
    Refresh();
}

void KelMissionPopup::OnClickAllReceive() {
    // Checked here as well as on the button, so a call from elsewhere does nothing when there is
    // nothing to claim. The check after the claim then updates the button.
    if (!_isAllReceive) return;
    PF_PlayerData::missionManager.DoAllReceive();
    Refresh();
    CheckAllReceive();
}

// One answer from the manager sets the guard of OnClickAllReceive, the button's clickability and
// its grey look, so the three agree.
void KelMissionPopup::CheckAllReceive() {
    _isAllReceive = PF_PlayerData::missionManager.CheckAllReceive();
    if (Button* b = _buttonAllReceive.Get()) b->SetInteractable(_isAllReceive);
    if (Image* image = _imageAllReceive.Get()) image->SetGreyscale(!_isAllReceive);
}

void KelMissionPopup::Refresh() {
    if (MissionList* list = _missionList.Get()) list->Refresh();
}

namespace {
void BuildMissionRow(GameObject& root) {
    constexpr float gaugeWidth = MissionListItem::MAX_GAUGE_SIZE;
    // The height of 150 matches the list's _cellViewSize set in Build; change both together. The
    // content is 140 high, which leaves a gap of 10 between rows.
    root.EnsureRectTransform().sizeDelta = Vector2(1000, 150);
    auto* row = root.AddComponent<MissionListItem>();
    GameObject* content = PopupLayout::Rect("Content", root.transform(), {0, 0}, {1000, 140});
    content->AddComponent<Image>()->color = Color(0.12f, 0.14f, 0.2f, 0.9f);
    row->_imageIcon = PopupLayout::Rect("Icon", content->transform(), {-440, 0}, {100, 100})->AddComponent<Image>();
    row->_textMissionName = PopupLayout::Label("Name", content->transform(), {-120, 40}, {500, 50}, 34, Color::white());
    row->_textMissionDesc = PopupLayout::Label("Desc", content->transform(), {-120, 0}, {500, 40}, 26, Color::white());
    // The gauge fills its track from the left edge; the progress shine crosses the whole track.
    GameObject* track = PopupLayout::Rect("GaugeTrack", content->transform(), {-15, -45}, {gaugeWidth, 40});
    track->AddComponent<Image>()->color = Color(0.2f, 0.22f, 0.28f, 1);
    // The track's centre is its origin, so x = -365 is the left edge. With the pivot there,
    // SetGauge only has to change the width, and 730 ends exactly at +365.
    GameObject* gauge = PopupLayout::Rect("Gauge", track->transform(), {-gaugeWidth / 2, 0}, {0, 40});
    gauge->EnsureRectTransform().pivot = Vector2(0, 0.5f);
    gauge->AddComponent<Image>()->color = Color(0.3f, 0.8f, 0.3f, 1);
    row->_rtImageGauge = gauge;
    row->_shinyEffectProgress = track->AddComponent<UIShinyEffect>();
    row->_textMissionValue = PopupLayout::Label("Value", track->transform(), {0, 0}, {300, 40}, 26, Color::white());
    // The reward icon keeps its picture's own size; its holder scales it to the row.
    GameObject* holder = PopupLayout::Rect("RewardIconHolder", content->transform(), {180, 30}, {64, 64});
    holder->transform().SetLocalScale({0.5f, 0.5f, 1});
    row->_imageRewardIcon = PopupLayout::Rect("RewardIcon", holder->transform(), {0, 0}, {128, 128})->AddComponent<Image>();
    row->_textReward = PopupLayout::Label("Reward", content->transform(), {270, 30}, {160, 50}, 30, Color::white());
    // Shares its place with the claim button. They do not overlap, because a claimed mission shows
    // the mark and is never full.
    row->_goCompleted = PopupLayout::Label("Completed", content->transform(), {420, 15}, {150, 60}, 30, Color::white())
                            ->gameObject();
    row->_goCompleted->SetActive(false);
    Button* claim = PopupLayout::MakeButton("Claim", content->transform(), {420, 15}, {150, 64},
                                            Color(0.9f, 0.6f, 0.1f, 1), "Claim");
    claim->onClick.Add(row, &MissionListItem::OnClickClaim);
    row->_goCliamButton = claim->gameObject();
    row->_shinyEffectButton = claim->gameObject()->AddComponent<UIShinyEffect>();
    claim->gameObject()->SetActive(false);
}
} // namespace

void KelMissionPopup::RegisterTemplates() {
    Resources::RegisterTemplate(kMissionRow, &BuildMissionRow, true);
    DialogRegistry::Register(DialogName, &KelMissionPopup::Build);
}

void KelMissionPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<KelMissionPopup>();
    popup->SetDialogType(KelDialog::Type::PageMission);
    PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.75f));
    Image* view = PopupLayout::Panel("List", root.transform(), {0, 0}, {1050, 760}, Color(0.05f, 0.06f, 0.1f, 0.9f));
    view->gameObject()->AddComponent<RectMask2D>();
    view->gameObject()->AddComponent<ScrollRect>();
    auto* scroller = view->gameObject()->AddComponent<RecyclingScroller>();
    scroller->scrollDirection = ScrollDirection::Vertical;
    auto* list = view->gameObject()->AddComponent<MissionList>();
    list->_scroller = scroller;
    list->_cellViewSize = 150;
    // Registers the row only if it is not there yet, so the dialog can also be built without
    // RegisterTemplates having run.
    if (!Resources::Load(kMissionRow)) Resources::RegisterTemplate(kMissionRow, &BuildMissionRow, true);
    list->_prefabLink = Resources::Load(kMissionRow);
    popup->_missionList = list;
    Button* all = PopupLayout::MakeButton("AllReceive", root.transform(), {300, -460}, {380, 100},
                                          Color(0.8f, 0.45f, 0.1f, 1), "Claim all");
    all->onClick.Add(popup, &KelMissionPopup::OnClickAllReceive);
    popup->_buttonAllReceive = all;
    // The image on the button's own object, which CheckAllReceive turns grey.
    popup->_imageAllReceive = all->gameObject()->GetComponent<Image>();
    Button* close = PopupLayout::MakeButton("Close", root.transform(), {-300, -460}, {380, 100},
                                            Color(0.25f, 0.4f, 0.7f, 1), "Close");
    close->onClick.Add(popup, &KelMissionPopup::OnClickCancel);
}
