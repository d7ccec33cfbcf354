#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

// One pending grant: a currency code (in the report-only lists also a car id) and an amount.
struct QV_VCJobItem {
    std::string vcKey;
    std::int32_t amount = 0;
    QV_VCJobItem() = default;
    QV_VCJobItem(std::string key, std::int32_t value) : vcKey(std::move(key)), amount(value) {}
};
DRIFT_RECORD(QV_VCJobItem, vcKey, amount)

// The pending grants merged by key, in the order their keys were first added.
struct QV_VCJobItemController {
    std::vector<QV_VCJobItem> jobList;

    void Clear() { jobList.clear(); }
    // The job of `id` (appended with 0 when missing) grows by `amount`.
    void Add(const std::string& id, std::int32_t amount) {
        QV_VCJobItem* job = FindById(id);
        if (!job) {
            jobList.emplace_back(id, 0);
            job = &jobList.back();
        }
        job->amount += amount;
    }
    // The item's amount joins the job of its key, or the item itself is appended.
    void Add(const QV_VCJobItem& item) {
        if (QV_VCJobItem* job = FindById(item.vcKey)) job->amount += item.amount;
        else jobList.push_back(item);
    }
    QV_VCJobItem* FindById(const std::string& vcKey) {
        for (QV_VCJobItem& job : jobList)
            if (job.vcKey == vcKey) return &job;
        return nullptr;
    }
    int Count() const { return static_cast<int>(jobList.size()); }
};
