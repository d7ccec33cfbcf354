#include "lobby/mission/KelMissionPopup.h"

#include <algorithm>

#include "app/audio/AudioManager.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/economy/PF_MissionManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/HudFlow.h"
#include "app/player/KelMission.h"
#include "app/popup/PopupLayout.h"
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
std::vector<QV_MissionData>& WorkingList() {
    return const_cast<std::vector<QV_MissionData>&>(PF_PlayerData::missionManager.missionDataList());
}
} // namespace

void MissionListItem::UpdateData(const QV_MissionData& missionData) {
    _bxMissionData = missionData;
    _type = missionData.id;
    const data_MissionInfo* row = data_MissionInfo::FindById(missionData.id);
    if (!row) return;
    _id = row->id;
    _qualify = static_cast<float>(row->qualify);
    _value = row->id == 1 ? static_cast<float>(KelMission::GetMissionCompeltedCount(false))
                          : static_cast<float>(std::min(row->qualify, missionData.value));
    _isReceived = missionData.receivedMission != 0;
    _isFull = !_isReceived && _value >= _qualify;
    _reward = row->id == 1 ? QV_Data::instance().GetLBCount(row->reward) : row->reward;
    if (Text* t = _textMissionName.Get()) t->text = Localization::Translate(row->alias);
    if (Text* t = _textMissionDesc.Get()) t->text = Localization::Translate(row->desc);
    if (Text* t = _textMissionValue.Get()) t->text = NumberFormat::General(_value) + "/" + NumberFormat::General(_qualify);
    if (Text* t = _textReward.Get()) t->text = NumberFormat::Format(_reward, "X #,##0");
    if (GameObject* mark = _goCompleted.Get()) mark->SetActive(_isReceived);
    _gaugeFillAmount = _qualify == 0 ? 0 : std::min(1.0f, _value / _qualify);
    if (GameObject* gauge = _rtImageGauge.Get())
        gauge->EnsureRectTransform().sizeDelta = Vector2(MAX_GAUGE_SIZE * _gaugeFillAmount, 40);
    if (GameObject* button = _goCliamButton.Get()) button->SetActive(_isFull);
}

void MissionListItem::RefreshCellView() {
    for (const auto& entry : WorkingList())
        if (entry.id == _type) return UpdateData(entry);
    UpdateData(_bxMissionData);
}

void MissionListItem::OnClickClaim() {
    if (!onMissionClickEvent) return;
    if (GameObject* button = _goCliamButton.Get()) button->SetActive(false);
    onMissionClickEvent(_type);
}

int MissionList::GetNumberOfCells(RecyclingScroller*) {
    return _numberOfCells == 0 ? static_cast<int>(WorkingList().size()) : _numberOfCells;
}

CellView* MissionList::GetCellView(RecyclingScroller* scroller, int dataIndex, int) {
    auto* cell = scroller->GetCellView<MissionListItem>(_prefabLink);
    if (!cell) return nullptr;
    cell->onMissionClickEvent = [this](int id) {
        if (onCellClicked) onCellClicked(id);
    };
    const auto& list = WorkingList();
    if (dataIndex >= 0 && dataIndex < static_cast<int>(list.size())) cell->UpdateData(list[static_cast<size_t>(dataIndex)]);
    return cell;
}

void MissionList::Build(int) {
    auto& list = WorkingList();
    std::stable_sort(list.begin(), list.end(), [](const QV_MissionData& a, const QV_MissionData& b) { return a.id < b.id; });
    _numberOfCells = static_cast<int>(list.size());
    RecyclingScroller* s = _scroller.Get();
    if (!s) return;
    if (!_loaded) {
        s->SetDelegate(this);
        s->ReloadData();
        _loaded = true;
    } else {
        // A reopened dialog shows the new working list: the cells refill from it.
        s->ReloadData();
    }
    s->JumpToDataIndex(0, 0, 0, true);
}

void MissionList::Refresh() {
    if (RecyclingScroller* s = _scroller.Get()) s->RefreshActiveCellViews();
}

void KelMissionPopup::OnSet(const std::any& data) {
    if (const auto* action = std::any_cast<std::function<void()>>(&data)) _closeCallback = *action;
}

void KelMissionPopup::OnShow() {
    PF_PlayerData::UpdateLoginTracker(false, nullptr);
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
    if (_closeCallback) _closeCallback();
}

void KelMissionPopup::OnClickCancel() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::SoundName::Click);
    if (HudFlow* hud = HudFlow::Current()) hud->ClearMoneyTransfer();
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

void KelMissionPopup::OnClickReceive(int missionId) {
    PF_PlayerData::missionManager.DoRecevie(missionId);
    Refresh();
}

void KelMissionPopup::OnClickAllReceive() {
    if (!_isAllReceive) return;
    PF_PlayerData::missionManager.DoAllReceive();
    Refresh();
    CheckAllReceive();
}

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
    root.EnsureRectTransform().sizeDelta = Vector2(1000, 150);
    auto* row = root.AddComponent<MissionListItem>();
    GameObject* content = PopupLayout::Rect("Content", root.transform(), {0, 0}, {1000, 140});
    content->AddComponent<Image>()->color = Color(0.12f, 0.14f, 0.2f, 0.9f);
    row->_textMissionName = PopupLayout::Label("Name", content->transform(), {-200, 40}, {560, 50}, 34, Color::white());
    row->_textMissionDesc = PopupLayout::Label("Desc", content->transform(), {-200, -5}, {560, 40}, 26, Color::white());
    GameObject* gauge = PopupLayout::Rect("Gauge", content->transform(), {-200, -45}, {0, 40});
    gauge->AddComponent<Image>()->color = Color(0.3f, 0.8f, 0.3f, 1);
    row->_rtImageGauge = gauge;
    row->_textMissionValue = PopupLayout::Label("Value", content->transform(), {-200, -45}, {300, 40}, 26, Color::white());
    row->_textReward = PopupLayout::Label("Reward", content->transform(), {250, 30}, {260, 50}, 30, Color::white());
    row->_goCompleted = PopupLayout::Label("Completed", content->transform(), {380, 0}, {200, 60}, 30, Color::white())
                            ->gameObject();
    row->_goCompleted->SetActive(false);
    Button* claim = PopupLayout::MakeButton("Claim", content->transform(), {380, -30}, {200, 64},
                                            Color(0.9f, 0.6f, 0.1f, 1), "Claim");
    claim->onClick.Add(row, &MissionListItem::OnClickClaim);
    row->_goCliamButton = claim->gameObject();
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
    if (!Resources::Load(kMissionRow)) Resources::RegisterTemplate(kMissionRow, &BuildMissionRow, true);
    list->_prefabLink = Resources::Load(kMissionRow);
    popup->_missionList = list;
    Button* all = PopupLayout::MakeButton("AllReceive", root.transform(), {300, -460}, {380, 100},
                                          Color(0.8f, 0.45f, 0.1f, 1), "Claim all");
    all->onClick.Add(popup, &KelMissionPopup::OnClickAllReceive);
    popup->_buttonAllReceive = all;
    popup->_imageAllReceive = all->gameObject()->GetComponent<Image>();
    Button* close = PopupLayout::MakeButton("Close", root.transform(), {-300, -460}, {380, 100},
                                            Color(0.25f, 0.4f, 0.7f, 1), "Close");
    close->onClick.Add(popup, &KelMissionPopup::OnClickCancel);
}
