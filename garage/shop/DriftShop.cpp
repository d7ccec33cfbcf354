/*
 * Fills and drives the shop, a vertical list of five rows whose index doubles as the product
 * category's number. Opening the dialog collects the hot and limited deals not yet recorded as
 * purchased, reloads the scroller and then jumps to the requested row. The scroller calls back for
 * heights and cells; the deal rows receive the collected lists, while the car and money rows read
 * the catalogue themselves one frame later. A finished purchase returns through the rebuild
 * callback, passed from list to row to card, which collects that category again and reloads the
 * list.
 */
#include "garage/shop/DriftShop.h"

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/core/KelCoroutine.h"
#include "app/economy/PF_VisitLogs.h"
#include "app/shop/ShopItemController.h"
#include "app/store/PF_GameData.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"
#include "garage/shopcards/DriftShopCarlItem.h"
#include "garage/shop/DriftShopDeals.h"
#include "garage/shopcards/DriftShopMoneyItem.h"
#include "platform/l10n/Localization.h"
#include "platform/ui/Text.h"

using namespace drift;
using Category = GameEnums::ProductCategory;

namespace {
// Copies the category's products in catalogue order, purchased ones included; the deal lists from
// FindDriftShopItem leave those out.
std::vector<QV_DriftShopItem> CatalogOf(Category category) {
    std::vector<QV_DriftShopItem> out;
    for (const QV_DriftShopItem& item : PF_GameData::bundleCataogItems)
        if (item.category == category) out.push_back(item);
    return out;
}

// One frame later, only while the row still exists.
template <class Row>
void NextFrame(Row* row) {
    KelCoroutine* host = KelCoroutine::Instance();
    if (!host) return;
    Ref<Row> self(row);
    host->NextUpdate([self] {
        if (Row* r = self.Get()) r->Fill();
    });
}
} // namespace

// ---- rows ----

void DriftShopProductListItemHotdeal::ScrollCellIndex(int, const std::vector<QV_DriftShopItem>& dealInfoList) {
    // GetCellViewSize gives this row no height for the same empty list, so the two conditions must
    // stay alike.
    if (dealInfoList.empty()) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    if (_items.empty() && _itemTemplate) {
        GameObject* card = _itemTemplate->Instantiate(&transform());
        _items.emplace_back(card->GetComponent<DriftShopProductListItemHotdeal_Item>());
    }
    Ref<DriftShopProductListItemHotdeal> self(this);
    // The list passed in only decides whether the row shows; the product itself comes from the
    // shop data through this callback, which therefore checks again that row, product and card
    // exist.
    PF_PlayerData::PlayerData.shopData.InitDisplayContent(Category::Hotdeal, [self](const QV_DriftShopItem* product) {
        DriftShopProductListItemHotdeal* row = self.Get();
        if (!row || !product || row->_items.empty()) return;
        DriftShopProductListItemHotdeal_Item* card = row->_items.front().Get();
        if (!card) return;
        card->onRebuild = row->OnRebuild;
        card->UpdateData(*product, true);
    });
}

void DriftShopProductListItemHotdeal::OnHide() {
    for (auto& card : _items)
        if (auto* c = card.Get()) c->OnHide();
}

void DriftShopProductListItemHotdeal::ShowAllProduct(const std::vector<QV_DriftShopItem>& list) {
    for (auto& card : _items)
        if (auto* c = card.Get()) c->gameObject()->SetActive(false);
    const float n = static_cast<float>(list.size());
    for (size_t i = 0; i < list.size() && i < _trPivot_IOS.size(); ++i) {
        Transform* pivot = _trPivot_IOS[i];
        // Centres the cards 820 apart around the row's origin: two cards stand at -410 and 410,
        // three at -820, 0 and 820.
        pivot->SetLocalPosition({410 - 410 * n + 820 * static_cast<float>(i), 0, 0});
        // Cards are made on demand and reused later, at most one per pass, so card i always sits
        // at index i; without a template the loop ends at the first missing card.
        if (_items.size() < i + 1 && _itemTemplate)
            _items.emplace_back(_itemTemplate->Instantiate(pivot)->GetComponent<DriftShopProductListItemHotdeal_Item>());
        if (i >= _items.size()) break;
        DriftShopProductListItemHotdeal_Item* card = _items[i].Get();
        if (!card) continue;
        card->gameObject()->SetActive(true);
        card->onRebuild = OnRebuild;
        card->UpdateData(list[i], false);
    }
}

void DriftShopProductLimitedDeal::ScrollCellIndex(int, const std::vector<QV_DriftShopItem>& dealInfoList) {
    ShopItemController& sale = GameController::Instance()->shopItemController();
    // The same test gives the row its height in GetCellViewSize, so a hidden row takes no space.
    if (!sale.CheckShopSaleIcon()) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    const QV_DriftShopItem* found = nullptr;
    // The search runs to the end, so the last of several entries with the sale's id would win.
    for (const QV_DriftShopItem& item : dealInfoList)
        if (item.productId == sale.CurSaleItem()) found = &item;
    if (!found || !_limitedDealListItem) return; // the previous content stays
    if (_goitems) _goitems->transform().SetLocalPosition({0, 0, 0});
    _limitedDealListItem->onRebuild = OnRebuild;
    _limitedDealListItem->UpdateData(*found);
}

void DriftShopProductLimitedDeal::OnHide() {
    if (_limitedDealListItem) _limitedDealListItem->OnHide();
}

void DriftShopProductListItemCar::ScrollCellIndex(int) {
    _category = Category::Car;
    NextFrame(this);
}

void DriftShopProductListItemCar::Fill() {
    const std::vector<QV_DriftShopItem> list = CatalogOf(Category::Car);
    for (DriftShopCarlItem* card : _carItems)
        if (card) card->gameObject()->SetActive(false);
    // Limits the row to three products even if more cards are wired, and to the wired cards if
    // there are fewer.
    const int n = std::min(static_cast<int>(_carItems.size()), CONST_MAX_CAR_PRODUCT);
    // Odd days of the backend year offer entries 0 to 2, even days 3 to 5.
    const int first = ServerClock::ServerDateTime().dayOfYear % 2 == 1 ? 0 : 3;
    for (int k = 0; k < n; ++k) {
        const int source = first + k;
        // A short catalogue leaves cards hidden: with five entries an even day reads 3 and 4, and
        // the third card, which would read 5, stays off.
        if (source >= static_cast<int>(list.size())) continue;
        // The day's entry is only a pointer: its position is the index, within the car list, of
        // the product shown. If entry 1 has position 4, the second card shows entry 4.
        const int p = list[static_cast<size_t>(source)].position;
        if (p < 0 || p >= static_cast<int>(list.size()) || !_carItems[static_cast<size_t>(k)]) continue;
        _carItems[static_cast<size_t>(k)]->gameObject()->SetActive(true);
        _carItems[static_cast<size_t>(k)]->UpdateData(list[static_cast<size_t>(p)]);
    }
}

void DriftShopProductListItemMoney::ScrollCellIndex(int dataIndex) {
    // Every index other than the gem row's is treated as gold. The category must be set before
    // NextFrame, because Fill reads it to choose the products.
    const bool gem = dataIndex == static_cast<int>(Category::Gem);
    _category = gem ? Category::Gem : Category::Gold;
    if (_textTitle) _textTitle->text = Localization::Translate(gem ? "Shop/str_TitleGem" : "Shop/str_TitleGold");
    NextFrame(this);
}

void DriftShopProductListItemMoney::Fill() {
    const std::vector<QV_DriftShopItem> list = CatalogOf(_category);
    for (DriftShopMoneyItem* card : _moneyItems)
        if (card) card->gameObject()->SetActive(false);
    const int cards = static_cast<int>(_moneyItems.size());
    const int n = std::min(static_cast<int>(list.size()), cards);
    for (int k = 0; k < n; ++k) {
        const int p = list[static_cast<size_t>(k)].position;
        // Only a position that names a card places the product.
        if (p < 0 || p >= cards || !_moneyItems[static_cast<size_t>(k)] || !_moneyItems[static_cast<size_t>(p)]) continue;
        // Activation goes by the loop index and content by the position, so the first n positions
        // must be a permutation of 0 to n - 1 for the two to meet. With positions 1 and 0, both
        // cards are switched on and the first product lands on the second card.
        _moneyItems[static_cast<size_t>(k)]->gameObject()->SetActive(true);
        _moneyItems[static_cast<size_t>(p)]->UpdateData(list[static_cast<size_t>(k)]);
    }
}

// ---- the list ----

void DriftShopProductList::FindDriftShopItem(int productCategory) {
    // The lookup creates the entry when it is new, so a category with nothing to offer ends up as
    // an empty list, which the height and the row both read as "hide".
    std::vector<QV_DriftShopItem>& entry = _dicDriftShopItem[productCategory];
    entry.clear();
    const QV_ShopData& shop = PF_PlayerData::PlayerData.shopData;
    for (const QV_DriftShopItem& item : PF_GameData::bundleCataogItems)
        if (static_cast<int>(item.category) == productCategory && !shop.FindPurchasedItemById(item.productId))
            entry.push_back(item);
}

void DriftShopProductList::Build(const std::vector<int>& productCategoryList) {
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    // The lists must be ready before the reload, because the scroller's questions about heights
    // and cells are answered from them. Categories not named here keep their earlier lists.
    for (int category : productCategoryList) FindDriftShopItem(category);
    if (!_scroller) return;
    // Kept across the reload and put back afterwards, so a rebuild after a purchase leaves the
    // player where they were.
    _scrollPosition = _scroller->ScrollPosition();
    _numOfCell = 5;
    _scroller->SetDelegate(this);
    _scroller->ReloadData();
    _scroller->SetScrollPosition(_scrollPosition);
}

void DriftShopProductList::Jump(int index) {
    if (!_scroller) return;
    _scroller->JumpToDataIndex(index, 0, 0, false, Ease::OutBack, JUMP_SECONDS);
}

// Collects just the one category again, yet the reload still covers all five rows.
void DriftShopProductList::OnRebuild(int productCategory) { Build({productCategory}); }

void DriftShopProductList::OnHide() {
    for (const auto& tpl : {_hotdealTemplate, _limitedDealTemplate})
        if (tpl)
            if (auto* row = tpl->GetComponent<DriftShopProductListItem>()) row->OnHide();
}

float DriftShopProductList::GetCellViewSize(RecyclingScroller*, int dataIndex) {
    // Heights are worked out on request because the two deal rows can appear or vanish between
    // reloads; the car row and the two money rows have fixed ones.
    switch (dataIndex) {
    case 0:
        _cellViewSizeHotdeal = _dicDriftShopItem[0].empty() ? 0.0f : 820.0f;
        return _cellViewSizeHotdeal;
    case 1:
        _cellViewSizeLimitedDeal = GameController::Instance()->shopItemController().CheckShopSaleIcon() ? 1200.0f : 0.0f;
        return _cellViewSizeLimitedDeal;
    case 2: return _cellViewSizeCar;
    default: return _cellViewSizeGem;
    }
}

CellView* DriftShopProductList::GetCellView(RecyclingScroller* scroller, int dataIndex, int) {
    const std::shared_ptr<Template>& tpl = dataIndex == 0   ? _hotdealTemplate
                                           : dataIndex == 1 ? _limitedDealTemplate
                                           : dataIndex == 2 ? _carTemplate
                                                            : _moneyTemplate;
    auto* row = tpl ? scroller->GetCellView<DriftShopProductListItem>(tpl) : nullptr;
    if (!row) return nullptr;
    Ref<DriftShopProductList> self(this);
    // Must be set before the row is filled, since the deal rows copy it into their cards. It holds
    // a reference that is checked on use, so a purchase finishing after the list is gone does
    // nothing.
    row->OnRebuild = [self](int category) {
        if (DriftShopProductList* list = self.Get()) list->OnRebuild(category);
    };
    // Picks the overload by row: the deal rows take their collected list, the others just the
    // index.
    if (dataIndex >= 2) row->ScrollCellIndex(dataIndex);
    else row->ScrollCellIndex(dataIndex, _dicDriftShopItem[dataIndex]);
    return row;
}

// ---- the dialog ----

void DriftShop::OnSet(const std::any& data) {
    // Data of another type, or none, leaves the last requested row in place. OnShow reads the
    // value, so it has to be set before that.
    if (const Category* category = DataAs<Category>(data)) _openShop = *category;
}

void DriftShop::OnShow() {
    PF_PlayerData::UpdateLoginTracker(false, nullptr);
    MarlAnalytics::LogEvent("scene_shop", "scene_name", "scene_shop");
    PF_PlayerData::shopManager.Init();
    if (!_shopProductList) return;
    // Only the deal rows need collected lists; the car and money rows query the catalogue in Fill.
    // The jump comes after Build because Build restores the old scroll position, which would
    // otherwise override it.
    _shopProductList->Build({static_cast<int>(Category::Hotdeal), static_cast<int>(Category::LimitedDeal)});
    _shopProductList->Jump(static_cast<int>(_openShop));
}

void DriftShop::OnHide() {
    if (_shopProductList) _shopProductList->OnHide();
}

namespace {
void JumpTo(DriftShop& shop, bool enable, Category row) {
    if (!enable) return;
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    if (shop._shopProductList) shop._shopProductList->Jump(static_cast<int>(row));
}
} // namespace

void DriftShop::OnClickHotDeal(bool enable) { JumpTo(*this, enable, Category::Hotdeal); }
void DriftShop::OnClickGem(bool enable) { JumpTo(*this, enable, Category::Gem); }
void DriftShop::OnClickGold(bool enable) { JumpTo(*this, enable, Category::Gold); }
