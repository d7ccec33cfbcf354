#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/dialog/KelDialog.h"
#include "app/shop/ShopItemController.h"
#include "backend/data/QV_DriftShopItem.h"
#include "backend/data/data_GameData.h"
#include "platform/backend/BackendModels.h"
#include "platform/core/Core.h"

namespace drift {
class Text;
class Image;
class RawImage;
class Button;
} // namespace drift

// The limited offer's popup ("DriftShopSalePopup", pool "PopupLobby"): picture, price and the
// time left; its product button leads to the shop's limited-offer row.
class DriftShopSalePopup : public KelDialog {
public:
    using PopupData = ShopSalePopupData;
    static constexpr const char* DialogName = "DriftShopSalePopup";

    drift::GameObject* _goRemainTime = nullptr;
    drift::Text* _textRemainTime = nullptr;
    drift::RectTransform* _rtRemainBG = nullptr;
    drift::Text* textTitle = nullptr;
    drift::Text* textPrice = nullptr;
    drift::Image* _imagePriceIcon = nullptr;
    drift::GameObject* _goPrice = nullptr;
    drift::Button* _button = nullptr;
    drift::GameObject* _rtContents = nullptr;
    drift::GameObject* _rtShopContents = nullptr;
    drift::GameObject* _goTint = nullptr;
    drift::RawImage* _imagePanel = nullptr;
    PopupData _popupData;
    std::optional<drift::CatalogItem> _catalogItem;
    std::optional<QV_DriftShopItem> _shopItemInfo;
    std::string _productId;
    std::int64_t _remainTime = 0;
    const data_ShopPackageInfo* _shopPackageInfo = nullptr;

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void UpdateData();
    void OnClickCancel();
    void OnClickTimeLimited();
    // The product: closes the popup and opens the shop on its limited-offer row.
    void OnClickProduct();
    bool countdownRunning() const { return _countdown.IsRunning(); }

private:
    drift::Routine IERemainTime();
    drift::RoutineHandle _countdown;
};

// Nothing calls it: a sale picture from the data table's picture address through the
// download cache ("ShopImages", ".jpg", the cached copy when present, 10 s, no retry).
class ShopSaleImageLoader : public drift::Component {
public:
    drift::RawImage* _rawImage = nullptr;
    std::string _iconName;
    void LoadImage(const std::string& iconName, std::function<void(drift::Vector2)> onLoad);
    // The picture's address: `cdnImagePath` joined with iconName + ".jpg".
    static std::string Address(const std::string& cdnImagePath, const std::string& iconName);
};

// Nothing calls it: one currency of a sale with its product sprite and amount.
class DriftShopSaleMoneyItem : public drift::Component {
public:
    drift::Image* imageProduct = nullptr;
    drift::Text* textAmount = nullptr;
    void UpdateData(const std::string& vcType, int vcAmount);
};
