#pragma once
#include <vector>

#include "app/dialog/KelDialog.h"

class DriftShopMoneyItem;

// The ticket shop ("TicketShopPopup" of "PopupCommon"): the catalog's ticket bundles on its
// currency cards, a bundle on the card its `position` names; a purchase or grant closes it.
class TicketShopPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "TicketShopPopup";
    std::vector<DriftShopMoneyItem*> _moneyItems;
    drift::GameObject* _rtContents = nullptr;
    drift::GameObject* _goTint = nullptr;

    void OnEnableFS() override;
    void OnShow() override;
    void OnClickCancel();
    void OnPurchaseClose();
    void OnPurchaseByAd() {}

    static void RegisterTemplate();
    static void Build(drift::GameObject& root);
};
