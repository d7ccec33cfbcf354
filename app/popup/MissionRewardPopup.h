#pragma once
#include <memory>
#include <string>

class RewardDataList;

// The generic reward dialog, opened by the name "MissionRewardPopup" with its PopupData: one
// cell per display row of the list, the translated title; when hidden with `rewardToServer`
// it grants the same list (PF_CloudScript::AddReward). The dialog itself is a lobby screen;
// this is what the game data opens it with.
class MissionRewardPopup {
public:
    static constexpr const char* DialogName = "MissionRewardPopup";

    struct PopupData {
        // The list shown and, with rewardToServer, granted (the same object, never a copy).
        RewardDataList* rewardDataList = nullptr;
        // Keeps a list made for this dialog alive as long as the dialog's data (empty when the
        // list belongs to a manager or a screen).
        std::shared_ptr<RewardDataList> ownedList;
        // The fly-in shows the gold box.
        bool showMoneyBox = false;
        // Localisation key of the title.
        std::string title;
        // Grant the list when the dialog is hidden.
        bool rewardToServer = false;
        // The fly-in stacks the shown amounts as not yet granted (its count-up ends at the
        // balance plus everything stacked so far); false: it ends at the current balance.
        bool fakeCurrency = true;
        // Passed unchanged to the fly-in and the HUD's count-up.
        bool cashInAdvance = false;
    };
};
