#pragma once
#include <vector>

#include "backend/data/QV_MailBox.h"
#include "app/player/RewardDataList.h"
#include "backend/data/data_GameData.h"

// The mailbox between the stored mailbox and the mailbox dialog. A visit opens with Init
// (snapshot, working copy without expired mail, sorted by seq); reading takes mail out of the
// working copy, queues its seq and collects its reward; the close of the dialog commits: the
// server deletes the queued mail ("RmM"), then the audit event and the grants. Main thread only.
class PF_MailManager {
public:
    struct JobInfo {
        std::vector<QV_Mail> prevMailBox;   // the stored mail when the visit opened
        RewardDataList rewardDataList;
        std::vector<int> sequenceList;      // mail to delete on the server, in leaving order

        void Clear();
        void AddRewardVc(const std::string& vcKey, int amount) { rewardDataList.AddCurrency(vcKey, amount); }
        void AddRewardCar(const std::string& carId, int quantityId) { rewardDataList.AddCarQuantityId(carId, quantityId); }
        std::vector<QV_VCJobItem>& GetRewardVcList() { return rewardDataList.GetRewardVcList(); }
        std::vector<QV_Car>& GetRewardCarList() { return rewardDataList.GetRewardCarList(); }
    };

    static constexpr std::int64_t MAIL_LIFETIME_TICKS = 7LL * 24 * 3600 * 10'000'000;   // 7 days

    void Init();
    // Reads one mail (guard first) and shows its reward; a mail that cannot be read stays.
    void ReadMailOnce(int seq);
    // Reads every mail; shows the rewards only when the last removal succeeded.
    void ReadMailAll();
    int GetMailCount() const { return static_cast<int>(mailBox.size()); }

    // Drops from the working copy every mail whose date + 7 days is strictly before the backend time.
    void RemoveOldMail();
    // A negative seq is refused; otherwise the first mail with it leaves and seq is queued.
    bool RemoveMail(int seq);
    // seq when the mail, its definition and its item type exist (reward collected); else the
    // smallest 32-bit integer.
    int DoReadMail(int seq);
    QV_Mail* FindMail(int seq);
    bool ReadMail(const data_MailInfo& row, const QV_Mail& mail);

    // The commit when the dialog closed: nothing while no seq is queued. Grants only after
    // "RmM" succeeded; after a failure no audit event and no grant, the busy state left.
    void UpdateData();

    RewardDataList& GetRewardDataList() { return _jobInfo.rewardDataList; }
    void WrongTitleData() {}
    JobInfo& jobInfo() { return _jobInfo; }

    std::vector<QV_Mail> mailBox;   // the working copy the dialog shows

private:
    void Reset();
    JobInfo _jobInfo;
};
