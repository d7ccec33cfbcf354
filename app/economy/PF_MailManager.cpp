/*
 * Turns read and expired mail into one queue of sequence numbers to delete when the visit ends.
 * Reading goes through DoReadMail, which collects the reward, and then RemoveMail, which takes the
 * mail out of the working copy and queues its number. INT_MIN stands for a mail that could not be
 * read; RemoveMail refuses it like any negative number, so the mail stays. UpdateData works from
 * the same job record for the deletion, the event and the grants.
 */
#include "app/economy/PF_MailManager.h"

#include <algorithm>
#include <climits>

#include "app/controller/GameController.h"
#include "app/economy/XJ_Events.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/HudFlow.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"

using Events = PF_GamePlay::GameplayEventTypes;

void PF_MailManager::JobInfo::Clear() {
    prevMailBox = PF_PlayerData::MailBox.DeepCopy();
    rewardDataList.Clear();
    sequenceList.clear();
}

void PF_MailManager::Reset() {
    mailBox.clear();
    _jobInfo.Clear();
}

void PF_MailManager::Init() {
    Reset();
    mailBox = PF_PlayerData::MailBox.DeepCopy();
    // Has to follow Reset, which empties the queue that expired mail is added to. Expired mail
    // gives no reward, but it makes UpdateData send a deletion even if nothing was read.
    RemoveOldMail();
    std::stable_sort(mailBox.begin(), mailBox.end(), [](const QV_Mail& a, const QV_Mail& b) { return a.seq < b.seq; });
}

void PF_MailManager::RemoveOldMail() {
    // Times are in ticks of 10,000,000 per second. A mail aged exactly 6,048,000,000,000 ticks is
    // kept; one tick more and it expires.
    const std::int64_t now = GameController::ServerTime();
    // Collected first and removed afterwards, because RemoveMail erases from the vector this loop
    // walks.
    std::vector<int> expired;
    for (const QV_Mail& mail : mailBox)
        if (mail.date + MAIL_LIFETIME_TICKS < now) expired.push_back(mail.seq);
    for (int seq : expired) RemoveMail(seq);
}

bool PF_MailManager::RemoveMail(int seq) {
    if (seq < 0) return false;
    auto it = std::find_if(mailBox.begin(), mailBox.end(), [seq](const QV_Mail& mail) { return mail.seq == seq; });
    if (it == mailBox.end()) return false;
    mailBox.erase(it);
    _jobInfo.sequenceList.push_back(seq);
    return true;
}

// The pointer goes into mailBox and is good only until that list changes, as it does in
// RemoveMail.
QV_Mail* PF_MailManager::FindMail(int seq) {
    for (auto& mail : mailBox)
        if (mail.seq == seq) return &mail;
    return nullptr;
}

bool PF_MailManager::ReadMail(const data_MailInfo& row, const QV_Mail& mail) {
    const data_ItemType* itemType = data_ItemType::Find(row.rewardType);
    if (!itemType) return false;
    // A positive arg1 overrides the table: arg1 500 with a row amount of 100 gives 500, arg1 0
    // gives 100.
    const int amount = mail.arg1 > 0 ? mail.arg1 : row.amount;
    if (itemType->type == data_ItemType::Type::Car) _jobInfo.AddRewardCar(row.rewardSubId, amount);
    else _jobInfo.AddRewardVc(itemType->vcKey, amount);
    return true;
}

// Collects the reward but leaves the mail in place, so the caller has to pass the result to
// RemoveMail; a second call for the same mail would collect again.
int PF_MailManager::DoReadMail(int seq) {
    const QV_Mail* mail = FindMail(seq);
    if (!mail) return INT_MIN;
    const data_MailInfo* row = data_MailInfo::Find(mail->id);
    if (!row || !ReadMail(*row, *mail)) return INT_MIN;
    return seq;
}

void PF_MailManager::ReadMailOnce(int seq) {
    if (!PF_PlayerData::CheckLoginTracker()) return;
    if (RemoveMail(DoReadMail(seq))) PF_PlayerData::ShowReward();
}

void PF_MailManager::ReadMailAll() {
    if (!PF_PlayerData::CheckLoginTracker()) return;
    OverlayChannel::RaiseGameplayEvent(Events::EnterNetworkBusy, "");
    std::vector<int> results;
    std::vector<int> seqs;
    for (const QV_Mail& mail : mailBox) seqs.push_back(mail.seq);
    for (int seq : seqs) results.push_back(DoReadMail(seq));
    if (results.empty()) {
        OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy, "");
        PF_PlayerData::ShowReward();
        return;
    }
    bool last = false;
    // Each pass overwrites last. With results 4, 7, INT_MIN the first two mails leave, last ends
    // false and no reward is shown, but both rewards stay in the job for UpdateData.
    for (int result : results) last = RemoveMail(result);
    OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy, "");
    if (last) PF_PlayerData::ShowReward();
}

void PF_MailManager::UpdateData() {
    if (_jobInfo.sequenceList.empty()) return;
    OverlayChannel::RaiseGameplayEvent(Events::EnterNetworkBusy, "");
    PF_PlayerData::RemoveMail(_jobInfo.sequenceList, [this](bool removed) {
        if (!removed) {
            // Not deleted on the server: no audit event and no grant (the mail comes back on
            // the next visit).
            OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy, "");
            return;
        }
        GameController::Instance()->bkEvents().ChangeMail(_jobInfo);
        if (HudFlow* hud = HudFlow::Current()) hud->SetMailBoxNotice();
        // The busy state lasts until this callback runs. The HUD is looked up again there, since
        // it may have gone in the meantime.
        PF_GamePlay::AddVirtualCurrency(_jobInfo.GetRewardVcList(), _jobInfo.GetRewardCarList(), [] {
            if (HudFlow* hud = HudFlow::Current()) {
                hud->UpdateVirtualCurrency(true);
                hud->InitFakeCurrency();
            }
            OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy, "");
        });
    });
}
