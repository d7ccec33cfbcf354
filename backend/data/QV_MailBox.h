#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

// One mail; it expires seven days after `date` (the mail manager drops it).
struct QV_Mail {
    int seq = 0;             // unique within the mailbox
    int id = 0;              // data_MailInfo row
    std::int64_t date = 0;   // arrival, ticks
    int arg1 = 0;            // amount override when above 0
    std::string alias;       // custom text key (customer-service mails)

    QV_Mail Clone() const { return *this; }
};
DRIFT_RECORD(QV_Mail, seq, id, date, arg1, alias)

// The mailbox (read-only user data "MailBox"), written only by server functions.
struct QV_MailBox {
    int lastSeq = 0;
    std::vector<QV_Mail> mailList;

    void Clear() {
        lastSeq = 0;
        mailList.clear();
    }
    void AddRange(const std::vector<QV_Mail>& list) { mailList.insert(mailList.end(), list.begin(), list.end()); }
    // Replaces this mailbox by the other (what the mail functions answer).
    void UpdateData(const QV_MailBox& other) {
        QV_MailBox copy = other;
        Clear();
        lastSeq = copy.lastSeq;
        AddRange(copy.mailList);
    }
    std::vector<QV_Mail> DeepCopy() const { return mailList; }
};
DRIFT_RECORD(QV_MailBox, lastSeq, mailList)
