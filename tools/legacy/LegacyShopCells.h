#pragma once
#include <optional>
#include <string>

#include "backend/data/data_GameData.h"
#include "platform/core/Core.h"
#include "platform/ui/CellView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The shop's product cell before `DriftShopMoneyItem`: a product row of the local data table,
// priced from the catalog's first virtual-currency price and bought from the store "store_1".
// Free offers ("FC", "FG") read "Shop/str_Free" with a balance and count down to the backend's
// midnight without one. Mended: the purchase stops before buying when the catalog lacks the
// item or its virtual-currency price.
class ShopProductCell {
public:
    static constexpr const char* StoreId = "store_1";

    drift::Ref<drift::GameObject> root, goOffer, goGemIcon, goTimeIcon, tGlow;
    std::string atlasProduct = "Shop";
    drift::Ref<drift::Image> imageProduct, imageOfferColor;
    drift::Color colorPopular = drift::Color(1, 0.45f, 0.2f, 1), colorBestPrice = drift::Color(0.3f, 0.6f, 1, 1);
    drift::Ref<drift::Text> textOffer, textName, textAmount, textBonus, textPrice;
    int _index = 0;
    int _price = 0;
    std::string _moneyType;
    int _amount = 0;
    data_ShopProduct _ShopProductData;

    virtual ~ShopProductCell() = default;
    void UpdatePrice(const std::string& key, int price);
    void UpdateForFree();
    drift::Routine IETimeUpdate();
    void OnClickProduct();
    void OnPurchaseConfirm();

protected:
    virtual drift::Component& Host() = 0;
    virtual const std::string& ProductId() const = 0;
    virtual void SetProductId(const std::string& id) = 0;
    virtual void Refill() = 0; // ScrollCellIndex again with the cell's own key
    void Fill(const data_ShopProduct* row);
    void Purchase();
    void OnEnableCell();
    drift::RoutineHandle _timer;
};

// Addressed by the row's index, as a recycling list's cell.
class ShopProductListItemCash : public drift::CellView, public ShopProductCell {
public:
    std::string productId;
    void ScrollCellIndex(int dataIndex);
    void PurchseProduct() { Purchase(); }
    void OnEnable() override { OnEnableCell(); }
    void OnDisable() override { StopRoutine(_timer); }

protected:
    drift::Component& Host() override { return *this; }
    const std::string& ProductId() const override { return productId; }
    void SetProductId(const std::string& id) override { productId = id; }
    void Refill() override { ScrollCellIndex(_index); }
};

// The same cell addressed by product id.
class ShopProductListItem_CashItem : public drift::Component, public ShopProductCell {
public:
    void ScrollCellIndex(const std::string& productId);
    void PurchaseProduct() { Purchase(); }
    void OnEnable() override { OnEnableCell(); }
    void OnDisable() override { StopRoutine(_timer); }

protected:
    drift::Component& Host() override { return *this; }
    const std::string& ProductId() const override { return _productId; }
    void SetProductId(const std::string& id) override { _productId = id; }
    void Refill() override { ScrollCellIndex(_productId); }

private:
    std::string _productId;
};
