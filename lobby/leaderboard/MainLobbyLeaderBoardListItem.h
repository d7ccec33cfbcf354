#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/BackendModels.h"
#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/CellView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// One row of the lobby leaderboard: rank, flag, driver name, car icon, league points and tier
// icon. The own row has its own background and black texts. A recycled cell of the list, or
// the pinned own row outside it.
class MainLobbyLeaderBoardListItem : public drift::CellView {
public:
    static constexpr const char* SPRITE_MINE = "ListItemMineWithShadow";
    static constexpr const char* SPRITE_OTHER = "ListItemWithShadow";
    static constexpr const char* ATLAS_UI = "UI";
    static constexpr const char* ATLAS_CAR = "Car";
    static constexpr const char* ATLAS_ICON = "Icon";

    drift::Ref<drift::GameObject> _goRootProfile;
    drift::Ref<drift::Image> _imageTierBG, _iconCar, _imageBG, _iconFlag;
    drift::Ref<drift::Text> textPosition, textPoint, Name;
    drift::Ref<drift::GameObject> transBase;
    drift::Ref<drift::Button> _button;
    drift::Vector3 _goAwayPosition{0, 5000, 0};

    std::optional<drift::PlayerLeaderboardEntry> _lbEntry;
    std::string _playfabId, _carId, _carName, _rank;
    std::vector<std::string> displayList{""};
    std::string _lastCarId, _lastFlagName;
    int _dataIndex = 0;
    int _cellIndex = 0;
    bool _isMine = false;
    // Set by the list; the row's own button opens the player card either way.
    std::function<void(MainLobbyLeaderBoardListItem*)> onClicked;

    const std::string& PlayfabId() const { return _playfabId; }

    // Fills the row from the entry (nothing but the tier icon without an entry or its Profile).
    void UpdateData(const drift::PlayerLeaderboardEntry* lbEntry, const std::string& carId);
    // Shows cache entry count − 1 − idx (0 past the end).
    void ScrollCellIndex(int idx);
    void ScrollCellIndex() { ScrollCellIndex(_dataIndex); }
    void RefreshCellView() override { ScrollCellIndex(_dataIndex); }
    // The row's button: the player card of the shown entry.
    void OnSelectItem();
    void ShowUserInfo();
    void DoShowMe();
    void DoHideMe();
    void OnScrollChange(float) {}

    // The car a row shows for an entry of someone else: the tail of the first tag holding "car"
    // after the tag namespace, "car_001" without one (or with a tag no longer than the namespace).
    static std::string CarIdFromTags(const drift::PlayerLeaderboardEntry& entry);

    // The row template (a card 400 wide), also the pinned row.
    static void Build(drift::GameObject& root);

    void Awake() override;
};
