// The grant chain and the reward dialog of the collected manager rewards.
#include <memory>

#include "app/dialog/KelDialogManager.h"
#include "app/economy/PF_BattlePassManager.h"
#include "app/economy/PF_MailManager.h"
#include "app/economy/PF_MissionManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/HudFlow.h"
#include "app/store/PF_CloudScript.h"
#include "backend/bridge/PF_Client.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "app/bridge/PF_Bridge.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;

namespace {
// The jobs left to grant live in a shared copy so that the continuation owns them.
void Chain(std::shared_ptr<std::vector<QV_VCJobItem>> jobs, std::vector<QV_Car> cars, std::function<void()> callback) {
    // Chain re-enters itself after each reply, so the login guard is tested again before every
    // grant. A false answer ends the chain without running the callback.
    if (!PF_PlayerData::CheckLoginTracker()) return;
    while (!jobs->empty() && jobs->front().amount == 0) jobs->erase(jobs->begin());
    // Jobs with amount 0 are dropped without a request, so amounts 0, 50, 0 cost one call. An
    // empty list here means that all the currency is granted and the cars are next.
    if (jobs->empty()) {
        if (!cars.empty()) {
            ExecuteCloudScriptRequest request;
            request.FunctionName = "GrantLootBoxItem";
            Json items = Json::array();
            for (const QV_Car& car : cars) items.push_back(ToJson(car));
            request.FunctionParameter = Json{{"ItemList", items}, {"GemAmount", 0}};
            // All cars go in a single request, and the callback below does not wait for its reply.
            // When the callback runs, the currencies are credited but the cars are only requested.
            PF_Client::Get().ExecuteCloudScript(
                request, [](const ExecuteCloudScriptResult& result) { PF_Bridge::VerifyErrorFreeCloudScriptResult(result); },
                &PF_Bridge::PlayFabErrorCallback);
        }
        if (callback) callback();
        return;
    }
    // The job is copied because erasing the front element would invalidate a reference to it.
    QV_VCJobItem job = jobs->front();
    jobs->erase(jobs->begin());
    AddUserVirtualCurrencyRequest request;
    request.VirtualCurrency = job.vcKey;
    request.Amount = job.amount;
    // Only one currency request is open at a time, as the next starts from the success reply. An
    // error goes to the bridge and the chain does not continue.
    PF_Client::Get().AddUserVirtualCurrency(
        request,
        [jobs, cars, callback, code = job.vcKey](const ModifyUserVirtualCurrencyResult& result) {
            // Balance is the total after the grant, so it replaces the cached value: 120 plus a
            // grant of 30 comes back as 150.
            PF_PlayerData::VirtualCurrency[code] = result.Balance;
            Chain(jobs, cars, callback);
        },
        &PF_Bridge::PlayFabErrorCallback);
}
} // namespace

void PF_GamePlay::AddVirtualCurrency(std::vector<QV_VCJobItem>& jobList, const std::vector<QV_Car>& carList,
                                     std::function<void()> callback) {
    // The jobs are moved out and the caller's list is left empty, so passing the same list again
    // does not grant them twice. The car list is const and stays as it was.
    auto jobs = std::make_shared<std::vector<QV_VCJobItem>>(std::move(jobList));
    jobList.clear();
    Chain(jobs, carList, std::move(callback));
}

void PF_CloudScript::AddReward(RewardDataList& rewardDataList) {
    OverlayChannel::RaiseGameplayEvent(Events::EnterNetworkBusy, "");
    PF_GamePlay::AddVirtualCurrency(rewardDataList.GetRewardVcList(), rewardDataList.GetRewardCarList(), [] {
        // The HUD is looked up when the chain ends, since the one present at the start may be gone
        // by then.
        if (HudFlow* hud = HudFlow::Current()) {
            hud->UpdateVirtualCurrency(true);
            hud->InitFakeCurrency();
        }
        OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy, "");
    });
}

void PF_PlayerData::ShowReward(std::function<void()> callback) {
    // One shared list collects the rewards of all three managers and stays alive for the dialog
    // after this function returns.
    auto shown = std::make_shared<RewardDataList>();
    for (RewardDataList* list : {&mailManager.GetRewardDataList(), &missionManager.GetRewardDataList()}) {
        if (list->Count() == 0) continue;
        // The entries must be added to shown before their source is cleared; the clearing keeps
        // the next call from showing them again.
        shown->AddRange(list->rewardDataList);
        list->ClearRewarDataList();
    }
    RewardDataList& pass = battlePassManager.GetRewardDataList();
    if (pass.Count() > 0) {
        shown->AddRange(pass.rewardDataList);
        pass.ClearRewarDataList();
    }
    KelDialogManager::Instance()->DoShow("MissionRewardPopup", shown, true, nullptr, [callback](KelDialog*) {
        if (callback) callback();
    });
}
