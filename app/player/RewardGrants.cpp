// The reward grant chain and the reward dialogs.
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/HudFlow.h"
#include "app/player/RewardDataList.h"
#include "app/popup/MissionRewardPopup.h"
#include "app/store/PF_CloudScript.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"

using Events = PF_GamePlay::GameplayEventTypes;

// Sends one currency job per call and continues from its answer, so the jobs go out one after
// another: two jobs and a car mean two currency requests, then the car grant, then the callback.
// Both lists are captured by reference, so they must outlive the whole chain.
void PF_GamePlay::AddVirtualCurrency(std::vector<QV_VCJobItem>& jobList, const std::vector<QV_Car>& carList,
                                     std::function<void()> callback) {
    if (!PF_PlayerData::CheckLoginTracker()) return;
    if (jobList.empty()) {
        // The cars go out without waiting for their answer.
        if (!carList.empty()) PF_PlayerData::GrantLootBoxItems(carList, 0);
        if (callback) callback();
        return;
    }
    // Copied before the erase, which would leave a reference to the front element dangling.
    // Erasing before sending lets the next step see only the remaining jobs.
    const QV_VCJobItem job = jobList.front();
    jobList.erase(jobList.begin());
    PF_PlayerData::AddUserVirtualCurrency(job.amount, job.vcKey, [&jobList, &carList, callback] {
        AddVirtualCurrency(jobList, carList, callback);
    });
}

// Currency jobs leave the list as they are sent; the car entries stay in it. The list must live
// until the last answer has arrived.
void PF_CloudScript::AddReward(RewardDataList& rewardDataList) {
    OverlayChannel::RaiseGameplayEvent(Events::EnterNetworkBusy);
    PF_GamePlay::AddVirtualCurrency(rewardDataList.GetRewardVcList(), rewardDataList.GetRewardCarList(), [] {
        // The HUD is looked up when the chain ends, since it may have gone or changed while the
        // answers were pending.
        if (HudFlow* hud = HudFlow::Current()) {
            hud->UpdateVirtualCurrency(true);
            hud->InitFakeCurrency();
        }
        OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy);
    });
}

namespace {
void OpenRewardDialog(MissionRewardPopup::PopupData data, std::function<void()> callback) {
    KelDialogManager::Instance()->DoShow(MissionRewardPopup::DialogName, data, true, nullptr,
                                         [callback](KelDialog*) {
                                             if (callback) callback();
                                         });
}
} // namespace

void PF_PlayerData::ShowReward(std::function<void()> callback) {
    // The dialog only shows these rows; the managers grant their own pending rewards.
    auto list = std::make_shared<RewardDataList>();
    RewardDataList& shown = *list;
    bool battlePass = false;
    // A source with no list or no rows is skipped, and its battlePass mark then has no effect; one
    // contributing battle pass source is enough to show the money box.
    for (const RewardSource& source : rewardSources) {
        RewardDataList* list = source.list ? source.list() : nullptr;
        if (!list || list->Count() == 0) continue;
        shown.AddRange(list->rewardDataList);
        // The rows are taken over by the dialog's list, so the next call does not show them a
        // second time.
        list->ClearRewarDataList();
        battlePass = battlePass || source.battlePass;
    }
    MissionRewardPopup::PopupData data;
    // The dialog works through the plain pointer, while ownedList shares ownership and keeps the
    // rows alive after this method returns.
    data.rewardDataList = list.get();
    data.ownedList = list;
    data.showMoneyBox = battlePass;
    data.rewardToServer = false;
    data.title = "Lobby/str_MailRewardTitle";
    data.cashInAdvance = false;
    OpenRewardDialog(data, std::move(callback));
}

// Here the caller keeps ownership: ownedList is not set, so the given list has to stay alive for
// as long as the dialog uses it.
void PF_PlayerData::ShowRewardOnce(RewardDataList& rewardDataList, bool rewardToServer, bool showRewardBox,
                                   bool fakeCurrency, bool cashInAdvance, std::function<void()> callback) {
    MissionRewardPopup::PopupData data;
    data.rewardDataList = &rewardDataList;
    data.showMoneyBox = showRewardBox;
    data.rewardToServer = rewardToServer;
    data.fakeCurrency = fakeCurrency;
    data.cashInAdvance = cashInAdvance;
    data.title = "Mission/str_TitleQuestReward";
    OpenRewardDialog(data, std::move(callback));
}
