#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "backend/data/QV_DriftShopItem.h"
#include "platform/ui/CellView.h"
#include "platform/ui/RecyclingScroller.h"

class DriftShopProductListItemHotdeal_Item;
class DriftShopProductListItemLimitedDeal_Item;
class DriftShopCarlItem;
class DriftShopMoneyItem;
namespace drift {
class Text;
}

// The base of the shop's rows: the list hands every row its rebuild callback.
class DriftShopProductListItem : public drift::CellView {
public:
    std::function<void(int)> OnRebuild;
    // Rows 2 to 4: fill for that index.
    virtual void ScrollCellIndex(int dataIndex) { (void)dataIndex; }
    // Rows 0 and 1: fill from that category's offerable products.
    virtual void ScrollCellIndex(int dataIndex, const std::vector<QV_DriftShopItem>& dealInfoList) {
        (void)dataIndex, (void)dealInfoList;
    }
    // Stops the row's countdowns.
    virtual void OnHide() {}
};

// Row 0: one card with the current hot deal.
class DriftShopProductListItemHotdeal : public DriftShopProductListItem {
public:
    std::shared_ptr<drift::Template> _itemTemplate;
    std::vector<drift::Ref<DriftShopProductListItemHotdeal_Item>> _items;
    std::vector<drift::Transform*> _trPivot_IOS;

    using DriftShopProductListItem::ScrollCellIndex;
    void ScrollCellIndex(int dataIndex, const std::vector<QV_DriftShopItem>& dealInfoList) override;
    void OnHide() override;
    // Nothing calls it: every product side by side, without countdowns.
    void ShowAllProduct(const std::vector<QV_DriftShopItem>& driftShopItemList);
};

// Row 1: the current limited offer.
class DriftShopProductLimitedDeal : public DriftShopProductListItem {
public:
    drift::GameObject* _goitems = nullptr;
    DriftShopProductListItemLimitedDeal_Item* _limitedDealListItem = nullptr;

    using DriftShopProductListItem::ScrollCellIndex;
    void ScrollCellIndex(int dataIndex, const std::vector<QV_DriftShopItem>& dealInfoList) override;
    void OnHide() override;
};

// Row 2: the day's three car-parts cards.
class DriftShopProductListItemCar : public DriftShopProductListItem {
public:
    static constexpr int CONST_MAX_CAR_PRODUCT = 3;
    std::vector<DriftShopCarlItem*> _carItems;
    drift::Text* _textTitle = nullptr;
    GameEnums::ProductCategory _category = GameEnums::ProductCategory::Car;

    using DriftShopProductListItem::ScrollCellIndex;
    void ScrollCellIndex(int dataIndex) override;
    void Fill();
};

// Rows 3 and 4: the gem and gold packs.
class DriftShopProductListItemMoney : public DriftShopProductListItem {
public:
    std::vector<DriftShopMoneyItem*> _moneyItems;
    drift::Text* _textTitle = nullptr;
    GameEnums::ProductCategory _category = GameEnums::ProductCategory::Gem;

    using DriftShopProductListItem::ScrollCellIndex;
    void ScrollCellIndex(int dataIndex) override;
    void Fill();
};

// The shop's vertical list of five rows of different heights.
class DriftShopProductList : public drift::Component, public drift::IRecyclingScrollerDelegate {
public:
    std::shared_ptr<drift::Template> _hotdealTemplate;
    std::shared_ptr<drift::Template> _limitedDealTemplate;
    std::shared_ptr<drift::Template> _moneyTemplate;
    std::shared_ptr<drift::Template> _carTemplate;
    drift::RecyclingScroller* _scroller = nullptr;
    float _cellViewSizeCar = 132;
    float _cellViewSizeGem = 332;
    float _cellViewSizeHotdeal = 0;
    float _cellViewSizeLimitedDeal = 0;
    float _scrollPosition = 0;
    int _numOfCell = 5;
    std::map<int, std::vector<QV_DriftShopItem>> _dicDriftShopItem;

    static constexpr float JUMP_SECONDS = 0.8f;

    void Build(const std::vector<int>& productCategoryList);
    void FindDriftShopItem(int productCategory);
    void Jump(int index);
    void OnRebuild(int productCategory);
    void OnHide();

    int GetNumberOfCells(drift::RecyclingScroller*) override { return _numOfCell; }
    float GetCellViewSize(drift::RecyclingScroller*, int dataIndex) override;
    drift::CellView* GetCellView(drift::RecyclingScroller* scroller, int dataIndex, int cellIndex) override;
};

// The shop dialog ("DriftShop", pool "PopupCommon"): its list and the three jump buttons.
class DriftShop : public KelDialog {
public:
    static constexpr const char* DialogName = "DriftShop";
    DriftShopProductList* _shopProductList = nullptr;
    GameEnums::ProductCategory _openShop = GameEnums::ProductCategory::Hotdeal;

    void OnSet(const std::any& data) override;
    void OnShow() override;
    void OnHide() override;
    // The jump buttons (toggles: they act only when switched on).
    void OnClickHotDeal(bool enable);
    void OnClickGem(bool enable);
    void OnClickGold(bool enable);
};
