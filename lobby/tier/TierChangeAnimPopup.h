#pragma once
#include <any>
#include <string>

#include "app/dialog/KelDialog.h"
#include "app/player/RewardDataList.h"
#include "backend/data/data_GameData.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The tier-up dialog (pooled in "PopupCommon"): the previous tier and the one just reached fade
// in, the notice names both, and the season month's tier-up reward is granted once. The grant
// follows a successful save of the progress record that already holds the raised `maxTier`; a
// failed save grants nothing, shows a toast and puts `maxTier` back to the value the tier check
// replaced, so the next check offers the tier again. The reward is shown 1.5 s (game time) after
// the close button appears, without a second grant.
class TierChangeAnimPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "TierChangeAnimPopup";

    struct PopupData {
        data_LeagueTierInfo leagueTierInfo;
    };

    std::string _atlasIcon = "TierIcon";
    drift::Ref<drift::GameObject> _goCancel, _rtButtons, _rtContents, _rtPreviousTier, _rtNextTier, _rtNextArrow,
        _rtNotice;
    drift::Ref<drift::Image> _imagePreviousTier, _imageNextTier, _imageNextArrow;
    drift::Ref<drift::Text> _textNotice;
    drift::Color _colorInit{1, 1, 1, 0};
    drift::Color _colorShow{1, 1, 1, 1};
    drift::RoutineHandle _coShowAnim, _coGetReward;
    std::string _aliasPreviousTier, _aliasNextTier;
    data_LeagueTierInfo _leagueTierInfo, _prevLeagueTierInfo;
    const data_TierUpInfo* _tierRewardInfo = nullptr;
    PopupData _popupData;
    // The list granted (the grant chain works on it after this call returns) and the one shown.
    RewardDataList _grantList, _shownList;

    // Takes a PopupData or the bare tier row.
    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnClickCancel();
    // Saves the progress record, then grants the month's reward for the tier (none without a row).
    void DoReward();
    void ShowReward();

    // True while the reward is waiting to be shown.
    bool RewardPending() const { return _coGetReward.IsRunning(); }
    bool Granted() const { return _granted; }

    // The reward of a tier-up row as a reward list: the car (quantity id) or the currency.
    static bool BuildReward(const data_TierUpInfo& row, RewardDataList& list);
    static void RegisterTemplate();
    static void Build(drift::GameObject& root);

private:
    drift::Routine IEShowAnim();
    drift::Routine IEGetReward();
    int _openCount = 0;
    bool _granted = false;
};
