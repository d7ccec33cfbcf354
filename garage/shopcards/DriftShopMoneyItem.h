#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "backend/data/QV_DriftShopItem.h"
#include "platform/core/Core.h"

namespace drift {
class Button;
class Image;
class Text;
struct CatalogItem;
} // namespace drift

// The shop's currency card: a gold, gem or ticket pack, a free offer ("FG"/"FC" priced, taken
// while its marker currency is held) or the ad ticket ("AD" priced, paid by a rewarded video with
// a cool-down). Buys through the store "shop_bundle", flies the currency to its HUD counter and
// logs the reward in the shop's audit.
class DriftShopMoneyItem : public drift::Component {
public:
    static constexpr const char* StoreId = "shop_bundle";
    static constexpr const char* AdTimeKey = "TicketMarket";

    std::string atlasProduct = "Shop";
    drift::Image* imageProduct = nullptr;
    drift::Text* textAmount = nullptr;
    drift::Text* textPrice = nullptr;
    drift::GameObject* goMoneyIcon = nullptr;
    drift::GameObject* goADIcon = nullptr;
    drift::GameObject* goDCInfo = nullptr;
    drift::Text* textDCInfo = nullptr;
    drift::Transform* tRootNotice = nullptr;
    std::function<void()> onPurchaseClose;
    std::function<void()> onPurchaseByAd;
    drift::Ref<drift::GameObject> _tShopNotice;
    GameEnums::ProductCategory _category = GameEnums::ProductCategory::Hotdeal;
    int _price = 0;
    std::string _vcProductType;
    int _amount = 0;
    std::string _productId;
    std::string _priceMoneyType;
    drift::Text* _textTimer = nullptr;
    drift::Button* _buttonItem = nullptr;

    void UpdateData(const QV_DriftShopItem& shopItemInfo);
    void OnClickProduct();
    void UpdatePrice();
    void UpdateForFree();
    void UpdateShopNotice();
    // Stops a running ad wait and starts it anew from the saved ad time.
    void CheckTimer();
    void SetActive();
    void SetInActive();
    void PurchaseForFree();
    void PurchaseForGold();
    void PurchaseForGoldTicket();
    void PurchaseForTicket();
    void OnPurchaseConfirm();
    void PurchaseProduct();

    bool isFreeOffer() const { return _priceMoneyType == "FG" || _priceMoneyType == "FC"; }

private:
    drift::Routine AdWait();
    drift::Routine FreeOfferCountdown(std::string code);
    void AskGems();
    void FlyTo(const std::string& currency, int amount, std::function<void()> onFinish);
    drift::RoutineHandle _adWait;
    drift::RoutineHandle _freeTimer;
};

// Helpers the shop cards share.
namespace shop_cards {
// The first price entry of a catalog item, or an empty code and 0.
std::pair<std::string, int> FirstPrice(const drift::CatalogItem& item);
// The first bundled currency of a catalog item, or an empty code and 0.
std::pair<std::string, int> FirstCurrency(const drift::CatalogItem& item);
// "x 1,000".
std::string AmountText(int amount);
// The purchase confirmation box ("Notice/str_PurchaseConfirm" with the item's translated name).
void ShowConfirm(const drift::CatalogItem& item, std::function<void()> accept);
// The not-enough-money box: accept runs `close` and then `openShop`; a cancel button.
void ShowNotEnough(const std::string& messageKey, std::function<void()> close, std::function<void()> openShop);
// The ticket fly-in's display-in-counter flag: set unless the main lobby is the scene.
bool TicketDisplayInCounter();
// The world position of a card's image (the fly-ins' start).
drift::Vector3 WorldOf(drift::Component* c, drift::Image* image);
// The free offer's "{0:00}:{1:00}:{2:00}": hours 0-23, minutes, seconds of a span of ticks.
std::string HoursMinutesSeconds(std::int64_t ticks);
// Refreshes the multi-device login guard with its message on, then runs `buy`.
void ConfirmThenBuy(std::function<void()> buy);
} // namespace shop_cards
