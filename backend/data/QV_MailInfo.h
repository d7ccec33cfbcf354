#pragma once
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

// One row of title data "MailInfo": a mail id and the currency and amount it
// carries. The mails the game sends are defined in the data table instead.
struct QV_MailInfo {
    int id = 0;
    std::string vcType;
    int amount = 0;

    // The first row of `mailInfoList` (the loaded title-data list) with that id, or null.
    static const QV_MailInfo* Find(const std::vector<QV_MailInfo>& mailInfoList, int id) {
        for (const QV_MailInfo& row : mailInfoList)
            if (row.id == id) return &row;
        return nullptr;
    }
};
DRIFT_RECORD(QV_MailInfo, id, vcType, amount)
