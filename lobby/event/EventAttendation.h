#pragma once
#include <bitset>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/data/data_GameData.h"
#include "lobby/event/LobbyEventList.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// What the three attendance cells share: icon, day and amount texts, the check mark and the glow
// of the claimable cell. A tap reaches the panel only while the cell is claimable.
class AttendationListItem : public drift::Component {
public:
    std::string _spriteAtlasShop = "Shop", _spriteAtlasCar = "Car";
    drift::Ref<drift::Image> _imageIcon, _imageGlow;
    drift::Ref<drift::Text> _textDayCount, _textAmount;
    drift::Ref<drift::GameObject> _goChecked, _goGlow;
    std::function<void(int)> onCellClicked;
    bool _canReceive = false;

    void OnClickItem();
    // Claimable no more (a tap is on its way): no glow, no further tap.
    void SetPending();

protected:
    virtual int ClickArgument() const = 0;
    void SetClaimable(bool claimable);
    void SetIcon(const data_AttendationInfo& row, bool withCars);
};

// A day of the 28-day attendance.
class Attendation30ListItem : public AttendationListItem {
public:
    int _dayCount = 0;
    void UpdateData(int n, int todayAttendCount, bool canAttend, const data_AttendationInfo& row);

protected:
    int ClickArgument() const override { return _dayCount; }
};

// A day of the new player's 7-day attendance, with its stamp and status text.
class Attendation7ListItem : public AttendationListItem {
public:
    int _dayCount = 0;
    drift::Ref<drift::Text> _textGetReward;
    drift::Ref<drift::GameObject> _stamp;
    void UpdateData(int n, int todayAttendCount, bool canAttend, const data_AttendationInfo& row);

protected:
    int ClickArgument() const override { return _dayCount; }
};

// A level of the level-up rewards: `_index` n is level n + 1.
class AttendationLevelUpListItem : public AttendationListItem {
public:
    int _index = 0;
    drift::Ref<drift::GameObject> _goStamp;
    void UpdataDate(const data_AttendationInfo& row, int n, int level, bool claimable);

protected:
    int ClickArgument() const override { return _index; }
};

// What the three panels share: the cells spawned from the template one per frame on the first
// showing (kept across openings), and the claim's save before the reward dialog. A claim writes
// the counters into the progress record and saves it; only a saved claim opens "RewardPopup",
// whose show runs the panel's grant. A failed save shows the network toast and gives the claim
// back (the counters as they were), unless a currency already went out with it.
class AttendationPanel : public drift::Component {
public:
    using Row = data_AttendationInfo;
    std::shared_ptr<drift::Template> goPrefab;
    std::vector<drift::Ref<drift::GameObject>> _tContentsRootList;
    drift::Ref<LobbyEventList> _lobbyEventList;

    void DoShow(LobbyEventList* lobbyEventList);
    virtual void UpdateData() = 0;
    virtual void UpdateData(int n) = 0;
    virtual void OnClickItem(int n) = 0;
    virtual void DoClaimReward() = 0;
    virtual void OnRewardOK() = 0;
    virtual int MaxCount() const = 0;
    virtual int CellCount() const = 0;
    bool Spawning() const { return _spawn.IsRunning(); }

    // The row of that attendance type and day (or level), or null.
    static const Row* FindRow(Row::Type type, int dayCount);

protected:
    virtual bool CellsStartActive() const { return false; }
    virtual void AddCell(drift::GameObject* cell) = 0;
    virtual data_LobbyEventInfo::EventType EventType() const = 0;
    // Saves the progress record; a saved claim opens the reward dialog with the panel's grant,
    // a failed one runs `giveBack`, shows the toast and redraws.
    void SaveThenShowReward(const Row& row, const data_ItemType& itemType, std::function<void()> giveBack);
    void MarkClaimed(int n);

private:
    drift::Routine IESpawn();
    drift::RoutineHandle _spawn;
};

// What the two day attendances (28-day and 7-day) share: today's day and whether it can still be
// claimed, taking today's claim, and the redraw of a claimed day (also after the reward).
class DayAttendationPanel : public AttendationPanel {
public:
    int _todayAttendCount = 0;
    bool _canAttend = false;

    void OnRewardOK() override { UpdateData(_todayAttendCount); }
    void DoHide() {}

protected:
    // Takes today's claim once: no longer claimable, its cell pending, its row and item type
    // copied out. False when today is not claimable or has no row or item type.
    template <class Cell>
    bool TakeClaim(const std::vector<drift::Ref<Cell>>& cells, Row::Type type, Row& row, data_ItemType& kind);
    // Day `n` (from 1) of `type` redrawn claimed in its cell, and marked claimed.
    template <class Cell>
    void RedrawClaimed(const std::vector<drift::Ref<Cell>>& cells, Row::Type type, int n);
};

// The 28-day attendance: days 1 to 28 in a cycle that starts again after day 28.
class EventAttendation30 : public DayAttendationPanel {
public:
    static constexpr int _MAX_COUNT = 28;
    std::vector<drift::Ref<Attendation30ListItem>> _attendation30ListItems;
    std::vector<drift::Ref<drift::Text>> _textAttendationWeekInfo;   // four week labels
    drift::Ref<drift::Text> _textAttendationCurInfo;
    int _serveiceCount = 0;

    void UpdateData() override;
    void UpdateData(int n) override;
    void OnClickItem(int n) override;
    void DoClaimReward() override;
    int MaxCount() const override { return _MAX_COUNT; }
    int CellCount() const override { return static_cast<int>(_attendation30ListItems.size()); }

protected:
    void AddCell(drift::GameObject* cell) override;
    data_LobbyEventInfo::EventType EventType() const override { return data_LobbyEventInfo::EventType::Day30; }
};

// The new player's 7-day attendance: its count runs on past 7, when nothing is claimable any more.
class EventAttendation7 : public DayAttendationPanel {
public:
    int _MAX_COUNT = 7;
    std::vector<drift::Ref<Attendation7ListItem>> _attendation7ListItems;

    void UpdateData() override;
    void UpdateData(int n) override;
    void OnClickItem(int n) override;
    void DoClaimReward() override;
    int MaxCount() const override { return _MAX_COUNT; }
    int CellCount() const override { return static_cast<int>(_attendation7ListItems.size()); }

protected:
    bool CellsStartActive() const override { return true; }
    void AddCell(drift::GameObject* cell) override;
    data_LobbyEventInfo::EventType EventType() const override { return data_LobbyEventInfo::EventType::NewUser; }
};

// The level-up rewards of levels 1 to 15: bit n of `LevelUpAttend` is level n + 1.
class EventAttendationLevelUp : public AttendationPanel {
public:
    static constexpr int MAX_COUNT = 15;
    std::vector<drift::Ref<AttendationLevelUpListItem>> _attendationLevelUpListItems;
    int _serveiceCount = 0, _totalAttend = 0, _curIndex = 0, _level = 0;
    bool _canAttend = false;   // not used
    std::bitset<32> _bitArray;

    void UpdateData() override;
    void UpdateData(int n) override;
    void OnClickItem(int n) override;
    void DoClaimReward() override;
    void OnRewardOK() override { UpdateData(_curIndex); }
    int MaxCount() const override { return MAX_COUNT; }
    int CellCount() const override { return static_cast<int>(_attendationLevelUpListItems.size()); }

protected:
    void AddCell(drift::GameObject* cell) override;
    data_LobbyEventInfo::EventType EventType() const override { return data_LobbyEventInfo::EventType::LevelUp; }
};
