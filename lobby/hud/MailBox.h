#pragma once
#include "app/dialog/KelDialog.h"

// The top HUD's mailbox button with its badge: shown while some mail is still live.
class MailBox : public KelDialog {
public:
    drift::Transform* _tNoticeRoot = nullptr;
    drift::Ref<drift::GameObject> _tNotice;
    bool _emptyMail = true;

    void SetMailBoxNotice();
    void OnClickMailBox();
};
