/*
 * Draws three kinds of attendance reward and carries a claim from tap to grant. DoShow spawns
 * missing cells, then the full UpdateData derives what is claimable from the player's record. A
 * tap marks the claim in memory, waits for the login tracker, writes the record and calls
 * SaveThenShowReward; once that is saved, the reward dialog runs DoClaimReward, whose grant
 * redraws cell and tab. A 7-day currency is the exception, granted before the save. Callbacks hold
 * a Ref and look the panel up again, since it may be gone when they run.
 */
#include "lobby/event/EventAttendation.h"

#include <algorithm>
#include <cstdint>

#include "app/controller/GameController.h"
#include "app/dialog/KelDialogManager.h"
#include "app/economy/PF_VisitLogs.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/PopupLayout.h"
#include "app/popup/RewardPopup.h"
#include "app/store/PF_CloudScript.h"
#include "app/util/KelConstants.h"
#include "backend/data/QV_Data.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"

using namespace drift;
using ItemKind = data_ItemType::Type;

namespace {
// Returns a reference, so the claim code below writes straight into the live player record.
QV_AttendationData& Attendance() { return PF_PlayerData::PlayerData.attendationData; }
// The server's day of the year, not the device's; a claim stores this number and a redraw compares
// it with the current one.
int Today() { return GameController::ServerDateTime().dayOfYear; }

void SetText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.Get()) t->text = value;
}
// The amount with an x in front: 50 gives "x50".
std::string Amount(const data_AttendationInfo& row) {
    std::string text = std::to_string(row.amount);
    text.insert(text.begin(), 'x');
    return text;
}
bool IsCar(const data_AttendationInfo& row) { return row.rewardType == ItemKind::Car; }
// A row paid in a currency (a car row is paid in parts, whatever its item type's code).
bool IsCurrency(const data_AttendationInfo& row, const data_ItemType& kind) { return !IsCar(row) && !kind.vcKey.empty(); }

// Null for an index outside the list or an empty reference, so callers can pass `day - 1`
// unchecked while cells are still being spawned.
template <class Cell>
Cell* CellAt(const std::vector<Ref<Cell>>& cells, int n) {
    return n >= 0 && n < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(n)].Get() : nullptr;
}
} // namespace

// ---- cells ----

void AttendationListItem::OnClickItem() {
    // The argument is the day (from 1) for the two day cells and the index (from 0) for a level
    // cell.
    if (_canReceive && onCellClicked) onCellClicked(ClickArgument());
}

// Sets the tap gate and the glow together, so a cell never glows without taking taps.
void AttendationListItem::SetClaimable(bool claimable) {
    _canReceive = claimable;
    PopupLayout::SetActive(_goGlow, claimable);
}

void AttendationListItem::SetPending() { SetClaimable(false); }

// With `withCars` false a car row leaves the icon as it is; the level-up cells use that.
void AttendationListItem::SetIcon(const data_AttendationInfo& row, bool withCars) {
    Image* icon = _imageIcon.Get();
    if (!icon) return;
    if (IsCar(row)) {
        if (withCars) icon->SetSprite(_spriteAtlasCar, KelConstants::GetCarName(row.rewardSubId));
        return;
    }
    const data_ItemType* kind = data_ItemType::Find(row.rewardType);
    icon->SetSprite(_spriteAtlasShop, kind ? kind->res : std::string());
}

// The day comes from the row; the index is unused. With today 5 and still claimable, cell 5 glows,
// 1 to 4 are checked and 6 onwards are plain. After the claim `canAttend` is false and cell 5 is
// checked too.
void Attendation30ListItem::UpdateData(int, int todayAttendCount, bool canAttend, const data_AttendationInfo& row) {
    _dayCount = row.dayCount;
    const bool claimable = canAttend && _dayCount == todayAttendCount;
    SetClaimable(claimable);
    PopupLayout::SetActive(_goChecked, _dayCount <= todayAttendCount && !claimable);
    SetText(_textDayCount, std::to_string(_dayCount));
    SetText(_textAmount, Amount(row));
    SetIcon(row, true);
}

void Attendation7ListItem::UpdateData(int, int todayAttendCount, bool canAttend, const data_AttendationInfo& row) {
    _dayCount = row.dayCount;
    const bool claimable = canAttend && _dayCount == todayAttendCount;
    SetClaimable(claimable);
    // Unlike the 28-day cell, the check covers the days still to come as well; only the claimable
    // cell is without it.
    PopupLayout::SetActive(_goChecked, !claimable);
    PopupLayout::SetActive(_stamp, _dayCount <= todayAttendCount);
    SetText(_textDayCount, std::to_string(_dayCount) + " " + Localization::Translate("Lobby/str_AttendationDay"));
    // Three states: ready to take, already reached, or days left. With today 4, cell 6 starts its
    // text with 6 - 4 = 2.
    if (claimable) SetText(_textGetReward, Localization::Translate("Lobby/str_ReceiveAvailable"));
    else if (_dayCount <= todayAttendCount) SetText(_textGetReward, Localization::Translate("Lobby/str_AttendationGetRewardClear"));
    else
        SetText(_textGetReward, std::to_string(_dayCount - todayAttendCount) + " " +
                                    Localization::Translate("Lobby/str_AttendationLastDay"));
    SetText(_textAmount, Amount(row));
    SetIcon(row, true);
}

// `n` counts from 0 and `level` from 1, so at level 5 the cells 0 to 4 are reached and cell 5
// (level 6) is the first one below.
void AttendationLevelUpListItem::UpdataDate(const data_AttendationInfo& row, int n, int level, bool claimable) {
    _index = n;
    SetClaimable(claimable);
    const bool belowLevel = n >= level;
    // Reached and not claimable: its reward was taken.
    const bool claimed = !belowLevel && !claimable;
    PopupLayout::SetActive(_goChecked, !claimable);
    // A claimable cell leaves the stamp untouched; the cell template starts with it off.
    if (claimed) PopupLayout::SetActive(_goStamp, true);
    else if (belowLevel) PopupLayout::SetActive(_goStamp, false);
    SetText(_textDayCount, Localization::TranslateFormat("Popup/str_EventLevelCount", row.dayCount));
    SetText(_textAmount, Amount(row));
    SetIcon(row, false);
}

// ---- panels: shared ----

const data_AttendationInfo* AttendationPanel::FindRow(Row::Type type, int dayCount) {
    // A linear search where the first match wins. The pointer leads into the loaded table, so
    // claims that wait for a callback keep a copy of the row instead.
    for (const auto& row : data_GameData::Loaded().attendationInfoList)
        if (row.attendType == type && row.dayCount == dayCount) return &row;
    return nullptr;
}

void AttendationPanel::DoShow(LobbyEventList* lobbyEventList) {
    _lobbyEventList = lobbyEventList;
    // With all cells present, or no template to spawn from, drawing is enough.
    if (CellCount() >= MaxCount() || !goPrefab) return UpdateData();
    // Reached again when the tab is picked during spawning; a second routine would add cells side
    // by side with the first. The running one ends in UpdateData, so nothing needs drawing here.
    if (!_spawn.IsRunning()) _spawn = StartRoutine(IESpawn());
}

Routine AttendationPanel::IESpawn() {
    // The count is read again on each round, so a spawn started with some cells present continues
    // at the first missing one.
    for (int n = CellCount(); n < MaxCount(); n = CellCount()) {
        // Cell n goes under anchor n, or directly under the panel when that anchor is missing.
        Transform* parent = n < static_cast<int>(_tContentsRootList.size()) && _tContentsRootList[n]
                                ? &_tContentsRootList[n]->transform()
                                : &transform();
        GameObject* cell = goPrefab->Instantiate(parent);
        // Without a new cell the count would not grow and the loop would not end; the cells made
        // so far are still drawn.
        if (!cell) break;
        cell->SetActive(CellsStartActive());
        AddCell(cell);
        // No wait after the last cell, so it is filled in the same frame it is made.
        if (CellCount() < MaxCount()) co_await NextFrame();
    }
    UpdateData();
}

// RefeshUpdate calls the list's select callback, which leads back to DoShow and the full
// UpdateData. That overload must therefore not call MarkClaimed, or the two would call each other
// without end.
void AttendationPanel::MarkClaimed(int) {
    if (LobbyEventList* list = _lobbyEventList.Get()) list->RefeshUpdate(EventType());
}

// The record must already hold the claim when this is called. Row and item type are copied because
// the callbacks run after the caller's references may have ended.
void AttendationPanel::SaveThenShowReward(const Row& row, const data_ItemType& itemType, std::function<void()> giveBack) {
    Ref<AttendationPanel> self(this);
    const Row claimed = row;
    const data_ItemType kind = itemType;
    // Read now, so the success callback can write the visit log even if the panel is gone.
    const data_LobbyEventInfo::EventType event = EventType();
    PF_CloudScript::UpdatePlayerData(
        [self, claimed, kind, event](bool) {
            // The visit log holds what was saved.
            if (event == data_LobbyEventInfo::EventType::NewUser && IsCar(claimed))
                PF_PlayerData::attendManager.AddCarAmount(claimed.rewardSubId, claimed.amount);
            else
                PF_PlayerData::attendManager.AddReward(kind.vcKey, claimed.amount);
            RewardPopup::RewardItem item(kind.type, claimed.amount, IsCar(claimed) ? claimed.rewardSubId : std::string(),
                                         true, false);
            RewardPopup::PopupData data("Lobby/str_AttendationTitle", item,
                                        [self] {
                                            // The grant needs the live panel: DoClaimReward finds
                                            // the row again from the panel's current day or index.
                                            if (AttendationPanel* panel = self.Get()) panel->DoClaimReward();
                                        },
                                        false);
            KelDialogManager::Instance()->DoShow(RewardPopup::DialogName, data, true);
        },
        [self, giveBack] {
            // The record is put back before the redraw below, which reads it; in the other order
            // the cell would stay drawn as claimed. `giveBack` is empty for a 7-day currency.
            if (giveBack) giveBack();
            KelDialogManager::Instance()->DoShow(InstanceToastPopup::DialogName,
                                                 Localization::Translate("Notice/str_NetworkOrServerFail"), true);
            if (AttendationPanel* panel = self.Get()) panel->UpdateData();
        });
}

// ---- day attendances ----

template <class Cell>
bool DayAttendationPanel::TakeClaim(const std::vector<Ref<Cell>>& cells, Row::Type type, Row& row, data_ItemType& kind) {
    if (!_canAttend) return false;
    // Cleared before anything else, so a second tap stops at the check above. The next full
    // UpdateData works it out again from the record.
    _canAttend = false;
    const Row* found = FindRow(type, _todayAttendCount);
    const data_ItemType* foundKind = found ? data_ItemType::Find(found->rewardType) : nullptr;
    if (!found || !foundKind) return false;
    // Days count from 1 and cells from 0.
    if (Cell* cell = CellAt(cells, _todayAttendCount - 1)) cell->SetPending();
    row = *found;
    kind = *foundKind;
    return true;
}

template <class Cell>
void DayAttendationPanel::RedrawClaimed(const std::vector<Ref<Cell>>& cells, Row::Type type, int n) {
    // Passing false for `canAttend` draws day n as taken without reading the record; the full
    // redraw that follows from MarkClaimed does read it.
    if (const Row* row = FindRow(type, n))
        if (Cell* cell = CellAt(cells, n - 1)) cell->UpdateData(n - 1, _todayAttendCount, false, *row);
    MarkClaimed(n);
}

// ---- 28-day ----

void EventAttendation30::AddCell(GameObject* cell) {
    _attendation30ListItems.push_back(cell->GetComponent<Attendation30ListItem>());
}

void EventAttendation30::UpdateData() {
    const QV_AttendationData& a = Attendance();
    const int stored = a.mainAttendCount;
    _canAttend = true;
    _todayAttendCount = stored;
    // Claimed today: the stored count is today's day. Otherwise today is the next one, and 1 after
    // the last day of the cycle. A stored 4 gives day 5 before the claim and, once 5 is stored,
    // still day 5 after it.
    if (a.lastMainAttendDay == Today()) _canAttend = false;
    else _todayAttendCount = stored == KelConstants::MAX_MAIN_EVENT_DAY ? 1 : stored + 1;
    SetText(_textAttendationCurInfo, Localization::TranslateFormat("Lobby/str_AttendationCurInfo", stored));
    _serveiceCount = std::min(_MAX_COUNT, static_cast<int>(data_GameData::Loaded().attendationInfoList.size()));
    Ref<EventAttendation30> self(this);
    for (int n = 0; n < _serveiceCount; ++n) {
        Attendation30ListItem* cell = CellAt(_attendation30ListItems, n);
        if (!cell) continue;
        cell->gameObject()->SetActive(true);
        const Row* row = FindRow(Row::Type::Day30, n + 1);
        if (!row) continue;
        // Every seventh day fills a week label: day 7 gives index 0, day 28 index 3.
        if ((n + 1) % 7 == 0) {
            const size_t week = static_cast<size_t>((n + 1) / 7 - 1);
            if (week < _textAttendationWeekInfo.size())
                SetText(_textAttendationWeekInfo[week], Localization::TranslateFormat("Lobby/str_AttendationWeekInfo", n + 1));
        }
        cell->UpdateData(n, _todayAttendCount, _canAttend, *row);
        cell->onCellClicked = [self](int day) {
            if (EventAttendation30* panel = self.Get()) panel->OnClickItem(day);
        };
    }
}

void EventAttendation30::UpdateData(int n) { RedrawClaimed(_attendation30ListItems, Row::Type::Day30, n); }

// The tapped day is not needed, because only today's cell can be claimable and TakeClaim uses
// `_todayAttendCount`.
void EventAttendation30::OnClickItem(int) {
    Row claimed;
    data_ItemType claimedKind;
    if (!TakeClaim(_attendation30ListItems, Row::Type::Day30, claimed, claimedKind)) return;
    Ref<EventAttendation30> self(this);
    PF_PlayerData::UpdateLoginTracker(true, [self, claimed, claimedKind] {
        EventAttendation30* panel = self.Get();
        // Nothing has been written yet, so a panel that is gone by now leaves the day unclaimed in
        // the record.
        if (!panel) return;
        QV_AttendationData& a = Attendance();
        // Old values kept for a failed save. With count 4 and day 120, a claim on day 121 writes 5
        // and 121, and a failure restores 4 and 120.
        const int prevCount = a.mainAttendCount, prevDay = a.lastMainAttendDay;
        a.lastMainAttendDay = Today();
        a.mainAttendCount = panel->_todayAttendCount;
        panel->SaveThenShowReward(claimed, claimedKind, [prevCount, prevDay] {
            Attendance().mainAttendCount = prevCount;
            Attendance().lastMainAttendDay = prevDay;
        });
    });
}

void EventAttendation30::DoClaimReward() {
    // Still the claimed day: the save stored this same count with today's date, so a redraw in
    // between arrives at the same number.
    const Row* row = FindRow(Row::Type::Day30, _todayAttendCount);
    const data_ItemType* kind = row ? data_ItemType::Find(row->rewardType) : nullptr;
    if (!row || !kind) return;
    Ref<EventAttendation30> self(this);
    if (IsCar(*row)) {
        // The cell is redrawn after a car grant as after a currency one.
        PF_PlayerData::GrantEventCar(row->rewardSubId, QV_Data::instance().GetLBQuantityId(row->amount), [self](bool) {
            if (EventAttendation30* panel = self.Get()) panel->OnRewardOK();
        });
    } else if (!kind->vcKey.empty()) {
        PF_PlayerData::AddUserVirtualCurrency(row->amount, kind->vcKey, [self] {
            if (EventAttendation30* panel = self.Get()) panel->OnRewardOK();
        });
    }
}

// ---- 7-day ----

void EventAttendation7::AddCell(GameObject* cell) {
    _attendation7ListItems.push_back(cell->GetComponent<Attendation7ListItem>());
}

void EventAttendation7::UpdateData() {
    const QV_AttendationData& a = Attendance();
    const int stored = a.subAttendCount;
    _canAttend = true;
    _todayAttendCount = stored;
    // There is no wrap to day 1 here, unlike the 28-day count.
    if (a.lastsubAttendDay == Today()) _canAttend = false;
    else _todayAttendCount = stored + 1;   // past the seventh day no cell is claimable any more
    Ref<EventAttendation7> self(this);
    for (int n = 0; n < CellCount(); ++n) {
        Attendation7ListItem* cell = CellAt(_attendation7ListItems, n);
        if (!cell) continue;
        cell->gameObject()->SetActive(true);
        const Row* row = FindRow(Row::Type::Day7, n + 1);
        if (!row) continue;
        cell->UpdateData(n, _todayAttendCount, _canAttend, *row);
        cell->onCellClicked = [self](int day) {
            if (EventAttendation7* panel = self.Get()) panel->OnClickItem(day);
        };
    }
}

void EventAttendation7::UpdateData(int n) { RedrawClaimed(_attendation7ListItems, Row::Type::Day7, n); }

void EventAttendation7::OnClickItem(int) {
    Row claimed;
    data_ItemType claimedKind;
    if (!TakeClaim(_attendation7ListItems, Row::Type::Day7, claimed, claimedKind)) return;
    Ref<EventAttendation7> self(this);
    PF_PlayerData::UpdateLoginTracker(true, [self, claimed, claimedKind] {
        EventAttendation7* panel = self.Get();
        if (!panel) return;
        // A currency day is granted here, before the record is saved.
        const bool paid = IsCurrency(claimed, claimedKind);
        if (paid)
            PF_PlayerData::AddUserVirtualCurrency(claimed.amount, claimedKind.vcKey, [self] {
                if (EventAttendation7* p = self.Get()) p->OnRewardOK();
            });
        QV_AttendationData& a = Attendance();
        const int prevCount = a.subAttendCount, prevDay = a.lastsubAttendDay;
        a.lastsubAttendDay = Today();
        a.subAttendCount = panel->_todayAttendCount;
        // With the currency already on its way the day stays claimed (the next save keeps it).
        std::function<void()> giveBack;
        // Giving back a paid day would let the same currency be claimed again, so only an unpaid
        // claim can be undone.
        if (!paid)
            giveBack = [prevCount, prevDay] {
                Attendance().subAttendCount = prevCount;
                Attendance().lastsubAttendDay = prevDay;
            };
        panel->SaveThenShowReward(claimed, claimedKind, giveBack);
    });
}

void EventAttendation7::DoClaimReward() {
    const Row* row = FindRow(Row::Type::Day7, _todayAttendCount);
    if (!row || !IsCar(*row)) return;   // a currency day was granted with the claim
    Ref<EventAttendation7> self(this);
    PF_PlayerData::GrantEventCar(row->rewardSubId, QV_Data::instance().GetLBQuantityId(row->amount), [self](bool) {
        // The same redraw as OnRewardOK, which the currency path uses.
        if (EventAttendation7* panel = self.Get()) panel->UpdateData(panel->_todayAttendCount);
    });
}

// ---- level-up ----

void EventAttendationLevelUp::AddCell(GameObject* cell) {
    _attendationLevelUpListItems.push_back(cell->GetComponent<AttendationLevelUpListItem>());
}

void EventAttendationLevelUp::UpdateData() {
    _totalAttend = Attendance().LevelUpAttend;
    // Rebuilt from the record on each full redraw, which also drops a bit set by a tap whose save
    // failed.
    _bitArray = std::bitset<32>(static_cast<std::uint32_t>(_totalAttend));
    _level = KelConstants::GetLevel(static_cast<float>(PF_PlayerData::PlayerData.exp));
    _serveiceCount = std::min(MAX_COUNT, CellCount());
    Ref<EventAttendationLevelUp> self(this);
    for (int n = 0; n < _serveiceCount; ++n) {
        AttendationLevelUpListItem* cell = CellAt(_attendationLevelUpListItems, n);
        if (!cell) continue;
        const Row* row = FindRow(Row::Type::LevelUp, n + 1);
        cell->gameObject()->SetActive(true);
        if (!row) continue;
        // At level 3 with record 1 (bit 0 set), cells 1 and 2 are claimable: cell 0 is taken and
        // cell 3 is not reached.
        const bool claimable = n < _level && !_bitArray.test(static_cast<size_t>(n));
        cell->onCellClicked = [self](int index) {
            if (EventAttendationLevelUp* panel = self.Get()) panel->OnClickItem(index);
        };
        cell->UpdataDate(*row, n, _level, claimable);
    }
}

// Here n counts from 0, unlike the day panels, so the row is n + 1 and the cell is n. The level is
// the one read by the last full redraw.
void EventAttendationLevelUp::UpdateData(int n) {
    if (const Row* row = FindRow(Row::Type::LevelUp, n + 1))
        if (AttendationLevelUpListItem* cell = CellAt(_attendationLevelUpListItems, n)) cell->UpdataDate(*row, n, _level, false);
    MarkClaimed(n);
}

void EventAttendationLevelUp::OnClickItem(int n) {
    // One bit per level; a second tap while the first claim is on its way finds the bit set.
    if (n < 0 || n >= 32 || _bitArray.test(static_cast<size_t>(n))) return;
    _curIndex = n;
    // Only the panel's copy is marked now; the record follows in the tracker callback.
    _bitArray.set(static_cast<size_t>(n));
    if (AttendationLevelUpListItem* cell = CellAt(_attendationLevelUpListItems, n)) cell->SetPending();
    const Row* row = FindRow(Row::Type::LevelUp, n + 1);
    const data_ItemType* kind = row ? data_ItemType::Find(row->rewardType) : nullptr;
    if (!row || !kind) return;
    Ref<EventAttendationLevelUp> self(this);
    const Row claimed = *row;
    const data_ItemType claimedKind = *kind;
    PF_PlayerData::UpdateLoginTracker(true, [self, claimed, claimedKind, n] {
        EventAttendationLevelUp* panel = self.Get();
        if (!panel) return;
        const std::uint32_t bit = 1u << n;
        // Only this level's bit is added to the record as it is now, so claims of other levels
        // made in the meantime are kept. For n = 4 the bit is 16, and a record of 15 becomes 31.
        Attendance().LevelUpAttend = static_cast<int>(static_cast<std::uint32_t>(Attendance().LevelUpAttend) | bit);
        // DoClaimReward reads this index, and a tap on another level while the tracker call was
        // running may have moved it.
        panel->_curIndex = n;
        panel->SaveThenShowReward(claimed, claimedKind, [bit] {
            // Clears the one bit instead of restoring an old value, which could wipe another level
            // claimed since: 31 goes back to 15.
            Attendance().LevelUpAttend = static_cast<int>(static_cast<std::uint32_t>(Attendance().LevelUpAttend) & ~bit);
        });
    });
}

void EventAttendationLevelUp::DoClaimReward() {
    // Index to level: `_curIndex` 4 is the row of level 5.
    const Row* row = FindRow(Row::Type::LevelUp, _curIndex + 1);
    const data_ItemType* kind = row ? data_ItemType::Find(row->rewardType) : nullptr;
    if (!row || !kind) return;
    Ref<EventAttendationLevelUp> self(this);
    if (IsCar(*row)) {
        PF_PlayerData::GrantEventCar(row->rewardSubId, QV_Data::instance().GetLBQuantityId(row->amount), [self](bool) {
            if (EventAttendationLevelUp* panel = self.Get()) panel->OnRewardOK();
        });
    } else if (!kind->vcKey.empty()) {
        PF_PlayerData::AddUserVirtualCurrency(row->amount, kind->vcKey, [self] {
            if (EventAttendationLevelUp* panel = self.Get()) panel->OnRewardOK();
        });
    }
}
