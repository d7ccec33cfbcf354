#pragma once
#include <map>
#include <string>

// The shop's visit log: what was bought and spent while the shop is open, reported as one
// audit event when it closes. So far the spending that store purchases log.
class PF_ShopManager {
public:
    struct JobInfo {
        // Currency code to the amount spent in this visit.
        std::map<std::string, int> spendMoney;
    };

    // A purchase paid with `amount` of `vcKey` (does not mark the visit for reporting).
    void AddSpendMoney(const std::string& vcKey, int amount) { _jobInfo.spendMoney[vcKey] += amount; }

    const JobInfo& jobInfo() const { return _jobInfo; }
    bool needUpdate = false;

private:
    JobInfo _jobInfo;
};
