#pragma once
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "backend/data/QV_PlayerData.h"
#include "backend/data/SharedEnums.h"
#include "backend/data/data_GameData.h"
#include "platform/ui/Button.h"
#include "platform/ui/CellView.h"
#include "platform/ui/Image.h"
#include "platform/ui/RecyclingScroller.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

// One reward button of a rung, on the gold or the free track: receivable when the player's points
// reach the rung's condition and its claim bit is clear; claimed (mark) or locked (cover) otherwise.
class BattlePassListItemReward : public drift::Component {
public:
    std::string _atlasShop = "Shop", _atlasCar = "Car", _atlasBattlePass = "BattlePass";
    drift::Ref<drift::Image> _imageBG, _imageItem;
    drift::Ref<drift::Button> _buttonReward;
    drift::Ref<drift::Text> _textItem;
    drift::Ref<drift::GameObject> _goReceived, _goLock;
    std::function<void()> _onClickCallback;
    bool _canReceive = false, _isReceived = false, _isGoldPass = false;
    const data_ItemType* _itemType = nullptr;
    int _rewardItemAmount = 0;
    std::string _carId;

    void UpdateData(bool isGold, int curLeaguePoint, const data_BattlePassInfo& info,
                    const BattlePassReceiveRewardData& record, std::function<void()> clickCallback);
    void OnClickItem();
    // Bit `index` of a claim mask; an index outside the 32 bits is never set.
    static bool IsClaimed(int mask, int index);
};

// One rung: its condition, the middle bar greyscale and the text grey while out of reach, and
// its two reward buttons.
class BattlePassListItem : public drift::CellView {
public:
    std::function<void(int index, bool isGold, const data_BattlePassData&)> onCellClicked;
    drift::Ref<drift::Image> _imageMiddle;
    drift::Ref<drift::Text> _textLeaguePoint;
    drift::Ref<BattlePassListItemReward> _rewardGold, _rewardFree;
    data_BattlePassInfo _battlePassInfo;
    BattlePassReceiveRewardData _battlePass;
    data_BattlePassData _battlePassData;
    int _curCondition = 0;

    void UpdateData(const data_BattlePassInfo& info, const BattlePassReceiveRewardData& record,
                    const data_BattlePassData& definition, int curCondition);
    void RefreshCellView() override;
    void OnItemClickRewardGold();
    void OnItemClickRewardFree();
    static void Build(drift::GameObject& root);
};

// The rung list of one pass kind over the battle-pass manager's working copy; rung table
// (server month − 1) mod 3.
class BattlePassList : public drift::Component, public drift::IRecyclingScrollerDelegate {
public:
    using BattlePassType = GameEnums::BattlePassType;
    using ClaimCallback = std::function<void(bool isGold, int index, int monthIndex, const data_BattlePassData&)>;

    std::shared_ptr<drift::Template> _prefabLink;
    drift::Ref<drift::RecyclingScroller> _scroller;
    float _cellViewSize = 110;
    int _numOfCell = -1;
    int _monthCount = 0;
    std::optional<data_BattlePassData> _battlePassInfo;
    std::vector<data_BattlePassInfo> _battlePassInfoList;
    std::string _key, _battlePassKey;
    BattlePassReceiveRewardData _battlePassData;
    int _contition = 0;
    ClaimCallback _onClaimCallback;

    void Build(BattlePassType type, ClaimCallback callback);
    // Redraws the visible rungs from the working copy.
    void DoRefresh();
    void OnCellClicked(int index, bool isGold, const data_BattlePassData& definition);
    int GetNumberOfCells(drift::RecyclingScroller*) override;
    float GetCellViewSize(drift::RecyclingScroller*, int) override { return _cellViewSize; }
    drift::CellView* GetCellView(drift::RecyclingScroller* scroller, int dataIndex, int cellIndex) override;

private:
    // The working copy's claim record of the shown pass (empty masks when it has none).
    BattlePassReceiveRewardData CurrentRecord() const;
};

// The battle-pass dialog ("PopupLobby"): one pass kind at a time (two tabs), the points of that
// kind, the time left in the server month and the rungs. A claim goes into the battle-pass
// manager's working copy and is shown at once; the lobby action writes the claims when the
// dialog closes.
class BattlePassPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "BattlePassPopup";
    using BattlePassType = GameEnums::BattlePassType;
    using InfoListType = GameEnums::InfoListType;
    // The dialog's argument: `type`, the pass shown first.
    using PopupData = GameEnums::BattlePassPopupData;
    // Seconds between two countdown steps (game time).
    static constexpr double REST_TIME_STEP = 30;

    drift::Ref<drift::GameObject> _rtContents;
    drift::Ref<BattlePassList> _battlePassList;
    drift::Ref<drift::Toggle> _toggleLeaguePoint, _toggleWinPoint;
    std::string _atlasBattlePass = "BattlePass";
    drift::Ref<drift::Image> _imageGold, _imageFree;
    drift::Ref<drift::Text> _textGetLp, _textRestDay;
    BattlePassType _selectedType = BattlePassType::None;
    std::optional<data_BattlePassData> _selectedBattlePassInfo;
    PopupData _popupData;
    drift::RoutineHandle _IERestTime;

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnToggleLeaguePoint(bool on);
    void OnToggleWinPoint(bool on);
    void OnSelectToggle(BattlePassType type);
    void OnClaimCallback(bool isGold, int index, int monthIndex, const data_BattlePassData& definition);
    void OnClickInformation();
    void OnClickCancel();

    // The seconds from `now` (ticks) to the last second of its UTC month.
    static std::int64_t SecondsLeftInMonth(std::int64_t nowTicks);
    static void RegisterTemplate();
    static void Build(drift::GameObject& root);

private:
    drift::Routine IERestTime();
};
