/*
 * Builds the shop's screens in code: each Build function creates the objects of one template, adds
 * the component that drives them and stores the child pointers that component works with. Register
 * ties these builders to template paths and dialog names. Templates nest by path, the shop loading
 * its rows and the hot deal row its card, so the paths must be registered before a builder that
 * loads them runs. Cards, prices and pictures mostly start hidden or blank, waiting for data.
 */
#include "garage/shop/ShopTemplates.h"

#include "app/dialog/DialogRegistry.h"
#include "app/popup/PopupLayout.h"
#include "garage/shop/DriftShop.h"
#include "garage/shopcards/DriftShopCarlItem.h"
#include "garage/shop/DriftShopDeals.h"
#include "garage/shopcards/DriftShopMoneyItem.h"
#include "garage/shop/DriftShopSalePopup.h"
#include "platform/core/Resources.h"
#include "platform/l10n/Localization.h"
#include "platform/scene3d/TextureLibrary.h"
#include "platform/ui/PlaceholderArt.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"

using namespace drift;
using L = PopupLayout;

namespace {
const Color kPanel(0.14f, 0.16f, 0.22f, 1);
const Color kCard(0.22f, 0.25f, 0.33f, 1);
const Color kGold(1, 0.85f, 0.3f, 1);

// Starts inactive, so no empty frame shows before ShopDeal::ShowPackagePicture supplies a texture.
// It takes no pointer hits, which leaves clicks to the objects around it.
RawImage* Picture(Transform& parent, Vector2 pos) {
    GameObject* go = L::Rect("ImagePanel", parent, pos, {640, 360});
    RawImage* image = go->AddComponent<RawImage>();
    image->raycastTarget = false;
    go->SetActive(false);
    return image;
}

// Ignores pointer hits so that a click on the icon still counts for the button or panel it sits
// on.
Image* PriceIcon(Transform& parent, Vector2 pos) {
    Image* icon = L::Panel("PriceIcon", parent, pos, {48, 48}, Color::white());
    icon->raycastTarget = false;
    return icon;
}

void BuildHotdealCard(GameObject& root) {
    root.EnsureRectTransform();
    root.rectTransform()->sizeDelta = {1500, 760};
    auto* card = root.AddComponent<DriftShopProductListItemHotdeal_Item>();
    root.AddComponent<Image>()->color = kCard;
    Transform& t = root.transform();
    L::Label("Title", t, {0, 330}, {1400, 70}, 48, kGold)->text = Localization::Translate("Shop/str_OfferBestPrice");
    card->_imagePanel = Picture(t, {-300, 20});
    card->_textRemainTime = L::Label("RemainTime", t, {380, 200}, {600, 60}, 36, Color::white());
    Button* buy = L::MakeButton("Buy", t, {380, -120}, {420, 120}, Color(0.2f, 0.6f, 0.3f, 1), "");
    // Relies on MakeButton naming its label child "Text". The result is used unchecked, so a
    // rename there must be followed here.
    card->textPrice = buy->gameObject()->transform().Find("Text")->gameObject()->GetComponent<Text>();
    card->_imagePriceIcon = PriceIcon(buy->gameObject()->transform(), {-160, 0});
    buy->onClick.Add(card, &DriftShopProductListItemHotdeal_Item::OnClickProduct);
}

// Unlike the hot deal card, this one is not a template of its own: it is built straight into the
// row, which keeps pointers to the object and its card.
void BuildLimitedCard(Transform& parent, DriftShopProductLimitedDeal& row) {
    GameObject* items = L::Rect("Items", parent, {0, 0}, {1500, 1140});
    items->AddComponent<Image>()->color = kCard;
    auto* card = items->AddComponent<DriftShopProductListItemLimitedDeal_Item>();
    Transform& t = items->transform();
    L::Label("Title", t, {0, 520}, {1400, 80}, 52, kGold)->text = Localization::Translate("Shop/str_LimitedSaleTitle");
    card->_imagePanel = Picture(t, {0, 180});
    card->_textRemainTime = L::Label("RemainTime", t, {0, -120}, {900, 60}, 36, Color::white());
    Image* priceBg = L::Panel("PriceBG", t, {0, -300}, {520, 130}, Color(0.2f, 0.6f, 0.3f, 1));
    // The price background is itself the buy button, so hiding it through _goPriceBG also takes
    // away the means to buy.
    Button* buy = priceBg->gameObject()->AddComponent<Button>();
    card->_textPrice = L::Label("Price", priceBg->gameObject()->transform(), {0, 0}, {500, 120}, 44, Color::white());
    buy->onClick.Add(card, &DriftShopProductListItemLimitedDeal_Item::OnClickProduct);
    card->_goPriceBG = priceBg->gameObject();
    // Hidden at first, so no blank price can be seen or clicked before the card has its data.
    priceBg->gameObject()->SetActive(false);
    row._goitems = items;
    row._limitedDealListItem = card;
}

// Common start of the row builders: a rect, the row component, then an image with zero alpha that
// covers the row without drawing anything visible.
template <class Row>
Row* RowRoot(GameObject& root) {
    root.EnsureRectTransform();
    Row* row = root.AddComponent<Row>();
    root.AddComponent<Image>()->color = Color(0, 0, 0, 0);
    return row;
}

void BuildHotdealRow(GameObject& root) {
    auto* row = RowRoot<DriftShopProductListItemHotdeal>(root);
    // The row gets the card's template, not a finished card, so HotdealCard must already be
    // registered here.
    row->_itemTemplate = Resources::Load(ShopTemplates::HotdealCard);
    // The three pivots have no size and share one position, so a card lands in the same place
    // whichever pivot it is put under.
    for (int i = 0; i < 3; ++i) row->_trPivot_IOS.push_back(&L::Rect("Pivot", root.transform(), {0, 0}, {0, 0})->transform());
}

void BuildLimitedDealRow(GameObject& root) {
    auto* row = RowRoot<DriftShopProductLimitedDeal>(root);
    BuildLimitedCard(root.transform(), *row);
}

// A currency card as the shop shows it (the ticket shop lays out its own).
DriftShopMoneyItem* MoneyCard(Transform& parent, int i) {
    // Centres fall at -480, 0 and 480; with a width of 440 that leaves gaps of 40. A fourth card
    // would sit at 960, past the half width of 780 of the product list.
    Image* frame = L::Panel("MoneyItem" + std::to_string(i), parent, {-480.0f + 480 * i, -30}, {440, 260}, kCard);
    GameObject* go = frame->gameObject();
    auto* card = go->AddComponent<DriftShopMoneyItem>();
    Transform& t = go->transform();
    card->imageProduct = L::Panel("Product", t, {0, 50}, {120, 120}, Color::white());
    card->imageProduct->raycastTarget = false;
    card->textAmount = L::Label("Amount", t, {0, -35}, {420, 44}, 32, Color::white());
    Button* buy = L::MakeButton("Buy", t, {0, -95}, {280, 60}, Color(0.2f, 0.6f, 0.3f, 1), "");
    card->_buttonItem = buy;
    buy->onClick.Add(card, &DriftShopMoneyItem::OnClickProduct);
    Transform& bt = buy->gameObject()->transform();
    // MakeButton's label is the one text under the button, so the search by type finds it. Another
    // text added before this line could be picked up instead.
    card->textPrice = bt.gameObject()->GetComponentInChildren<Text>();
    // The gem and AD icons occupy the same spot on the button. Each has its own pointer on the
    // card so that they can be switched separately.
    Image* gem = L::Panel("MoneyIcon", bt, {-110, 0}, {40, 40}, Color(0.4f, 0.8f, 1, 1));
    gem->SetSprite("Icon", "Gem");
    card->goMoneyIcon = gem->gameObject();
    Image* ad = L::Panel("ADIcon", bt, {-110, 0}, {40, 40}, Color(1, 0.8f, 0.3f, 1));
    ad->SetSprite("Icon", "AD");
    card->goADIcon = ad->gameObject();
    card->_textTimer = L::Label("Timer", t, {0, 110}, {320, 36}, 26, Color(1, 0.9f, 0.5f, 1));
    Image* dc = L::Panel("DCInfo", t, {160, 105}, {90, 44}, Color(0.9f, 0.2f, 0.2f, 1));
    card->goDCInfo = dc->gameObject();
    card->textDCInfo = L::Label("Text", dc->gameObject()->transform(), {0, 0}, {90, 44}, 24, Color::white());
    // An empty rect without any graphic: it just marks where a notice can be attached.
    card->tRootNotice = &L::Rect("Notice", t, {200, 120}, {40, 40})->transform();
    // The card is complete but inactive, so one that gets no product leaves no empty frame in the
    // row.
    go->SetActive(false);
    return card;
}

// Centres fall at -300, 120 and 540; with a width of 400 that leaves gaps of 20, and the title has
// the space on the left.
DriftShopCarlItem* CarCard(Transform& parent, int i) {
    Image* frame = L::Panel("CarItem" + std::to_string(i), parent, {-300.0f + 420 * i, 0}, {400, 124}, kCard);
    GameObject* go = frame->gameObject();
    auto* card = go->AddComponent<DriftShopCarlItem>();
    Transform& t = go->transform();
    card->imageProduct = L::Panel("Product", t, {-140, 0}, {100, 100}, Color::white());
    card->imageProduct->raycastTarget = false;
    card->textAmount = L::Label("Amount", t, {-20, 25}, {140, 40}, 28, Color::white());
    Button* buy = L::MakeButton("Buy", t, {100, -20}, {170, 60}, Color(0.2f, 0.6f, 0.3f, 1), "");
    buy->onClick.Add(card, &DriftShopCarlItem::OnClickProduct);
    card->textPrice = buy->gameObject()->GetComponentInChildren<Text>();
    Image* gold = L::Panel("MoneyIcon", buy->gameObject()->transform(), {-65, 0}, {36, 36}, kGold);
    gold->SetSprite("Icon", "Gold");
    card->goMoneyIcon = gold->gameObject();
    // Sits just above the buy button: the button reaches up to y 10 and this panel starts at 17.
    // Making either taller soon makes them overlap.
    Image* count = L::Panel("Count", t, {100, 35}, {110, 36}, Color(0, 0, 0, 0.5f));
    card->_goCount = count->gameObject();
    card->textCount = L::Label("Text", count->gameObject()->transform(), {0, 0}, {110, 36}, 24, Color::white());
    // Created last so that it is drawn over the rest of the card, whose full 400 by 124 it dims.
    // The panel takes no pointer hits itself.
    Image* soldOut = L::Panel("SoldOut", t, {0, 0}, {400, 124}, Color(0, 0, 0, 0.6f));
    soldOut->raycastTarget = false;
    L::Label("Text", soldOut->gameObject()->transform(), {0, 0}, {400, 60}, 36, Color::white())->text = "SOLD OUT";
    card->_goSoldOut = soldOut->gameObject();
    soldOut->gameObject()->SetActive(false);
    go->SetActive(false);
    return card;
}

void BuildMoneyRow(GameObject& root) {
    auto* row = RowRoot<DriftShopProductListItemMoney>(root);
    row->_textTitle = L::Label("Title", root.transform(), {-600, 130}, {400, 50}, 40, kGold);
    // The row owns a fixed set of MONEY_CARDS cards, stored from left to right, so index 0 is the
    // leftmost. Raising the constant also needs new positions in MoneyCard.
    for (int i = 0; i < ShopTemplates::MONEY_CARDS; ++i) row->_moneyItems.push_back(MoneyCard(root.transform(), i));
}

void BuildCarRow(GameObject& root) {
    auto* row = RowRoot<DriftShopProductListItemCar>(root);
    row->_textTitle = L::Label("Title", root.transform(), {-680, 0}, {200, 60}, 32, kGold);
    // Stored from left to right like the currency cards, with CAR_CARDS as the limit for one row.
    for (int i = 0; i < ShopTemplates::CAR_CARDS; ++i) row->_carItems.push_back(CarCard(root.transform(), i));
}

void BuildShop(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* shop = root.AddComponent<DriftShop>();
    shop->SetDialogType(KelDialog::Type::PageShop);
    L::Tint("Background", root.transform(), Color(0.06f, 0.07f, 0.1f, 1));
    // The list spans x from -660 to 900, which leaves 20 units beside the jump buttons, whose
    // right edge is at -680.
    GameObject* listGo = L::Rect("ProductList", root.transform(), {120, -60}, {1560, 900});
    listGo->AddComponent<Image>()->color = kPanel;
    // Clips rows that are scrolled partly out of the list, which would otherwise be drawn over the
    // rest of the page.
    listGo->AddComponent<RectMask2D>();
    auto* rect = listGo->AddComponent<ScrollRect>();
    rect->horizontal = false;
    rect->vertical = true;
    auto* scroller = listGo->AddComponent<RecyclingScroller>();
    scroller->scrollDirection = ScrollDirection::Vertical;
    auto* list = listGo->AddComponent<DriftShopProductList>();
    list->_scroller = scroller;
    // The four row templates are fetched while the shop is being built, so a path registered later
    // than this would come too late for the list.
    list->_hotdealTemplate = Resources::Load(ShopTemplates::HotdealRow);
    list->_limitedDealTemplate = Resources::Load(ShopTemplates::LimitedDealRow);
    list->_moneyTemplate = Resources::Load(ShopTemplates::MoneyRow);
    list->_carTemplate = Resources::Load(ShopTemplates::CarRow);
    shop->_shopProductList = list;
    // One jump button: object name, label key and the DriftShop method it calls. The methods share
    // one signature, so a new button needs just another line in the table.
    struct Jump {
        const char* name;
        const char* label;
        void (DriftShop::*click)(bool);
    };
    const Jump jumps[] = {{"ButtonHotDeal", "Shop/str_OfferBestPrice", &DriftShop::OnClickHotDeal},
                          {"ButtonGem", "Shop/str_TitleGem", &DriftShop::OnClickGem},
                          {"ButtonGold", "Shop/str_TitleGold", &DriftShop::OnClickGold}};
    // The buttons go down in steps of 140, to y 300, 160 and 20. At a height of 110 they stay 30
    // apart.
    float y = 300;
    for (const Jump& j : jumps) {
        Button* b = L::MakeButton(j.name, root.transform(), {-800, y}, {240, 110}, kCard, Localization::Translate(j.label));
        // The method pointer is copied because j refers to a local table that is gone by the time
        // of a click. The captured shop pointer holds as long as the shop does, and the button
        // belongs to its tree.
        auto click = j.click;
        b->onClick.Add([shop, click] { (shop->*click)(true); });
        y -= 140;
    }
}

void BuildSalePopup(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<DriftShopSalePopup>();
    popup->SetDialogType(KelDialog::Type::Popup);
    // Created before the contents so that it lies behind them. Being outside Contents, it keeps
    // its full size while OnEnableFS scales the panel up.
    popup->_goTint = L::Tint("Tint", root.transform(), Color(0, 0, 0, 0.6f))->gameObject();
    Image* panel = L::Panel("Contents", root.transform(), {0, 0}, {1100, 800}, kPanel);
    popup->_rtContents = panel->gameObject();
    Transform& t = panel->gameObject()->transform();
    popup->textTitle = L::Label("Title", t, {0, 340}, {1000, 80}, 52, kGold);
    GameObject* shopContents = L::Rect("ShopContents", t, {0, 60}, {1000, 420});
    popup->_rtShopContents = shopContents;
    popup->_imagePanel = Picture(shopContents->transform(), {0, 0});
    Button* product = shopContents->AddComponent<Button>();
    // Invisible, but it gives the product button an area to click. The picture cannot do that, as
    // it ignores pointer hits and starts inactive.
    shopContents->AddComponent<Image>()->color = Color(0, 0, 0, 0);
    product->onClick.Add(popup, &DriftShopSalePopup::OnClickProduct);
    popup->_button = product;
    Image* price = L::Panel("Price", t, {0, -220}, {460, 100}, Color(0.2f, 0.6f, 0.3f, 1));
    popup->_goPrice = price->gameObject();
    popup->textPrice = L::Label("Text", price->gameObject()->transform(), {20, 0}, {380, 90}, 40, Color::white());
    popup->_imagePriceIcon = PriceIcon(price->gameObject()->transform(), {-170, 0});
    // Serves as both the label's background and the button for the time-limit notice. The
    // countdown resizes it to the text, so the clickable area changes along with it.
    Image* remainBg = L::Panel("RemainTime", t, {0, -330}, {600, 60}, Color(0, 0, 0, 0.5f));
    popup->_goRemainTime = remainBg->gameObject();
    popup->_rtRemainBG = remainBg->gameObject()->rectTransform();
    // The label is 900 wide, more than its 600 background, so a long translation has room before
    // the background is fitted to it.
    popup->_textRemainTime = L::Label("Text", remainBg->gameObject()->transform(), {0, 0}, {900, 60}, 32, Color::white());
    Button* info = remainBg->gameObject()->AddComponent<Button>();
    info->onClick.Add(popup, &DriftShopSalePopup::OnClickTimeLimited);
    // Spans 455 to 545 across and 305 to 395 up, so it stays 5 units inside the corner of the 1100
    // by 800 panel.
    Button* close = L::MakeButton("Close", t, {500, 350}, {90, 90}, Color(0.6f, 0.25f, 0.2f, 1), "X");
    close->onClick.Add(popup, &DriftShopSalePopup::OnClickCancel);
}
} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. A picture added to the data table needs its path here to get a placeholder.
const std::vector<std::string>& ShopTemplates::PackagePictures() {
    static const std::vector<std::string> paths{"Shop/Package/Hotdeal_1",  "Shop/Package/Hotdeal_2",
                                                "Shop/Package/Hotdeal_3",  "Shop/Package/CarParts_1",
                                                "Shop/Package/Limited_1", "Shop/Package/Limited_2"};
    return paths;
}

void ShopTemplates::RegisterPackagePictures() {
    // Placeholder pictures until real ones exist, the size the deal cards show.
    for (const std::string& path : PackagePictures())
        TextureLibrary::Register(path, [path] {
            // Runs when the library calls the loader, not at registration, and uses the loader's
            // own copy of the path. The generated pixels must have the same 640 by 360 size as the
            // texture.
            auto picture = std::make_shared<Texture>(640, 360, path);
            picture->pixels() = PlaceholderArt::Generate(path, 640, 360);
            // Has to follow the pixel write, since it tells the texture that its contents are new.
            picture->MarkChanged();
            return picture;
        });
}

// Call this before anything loads a shop template or opens either dialog. The builders are handed
// over as functions and run later, so the order within this list does not matter to them.
void ShopTemplates::Register() {
    Resources::RegisterTemplate(HotdealCard, &BuildHotdealCard, true);
    Resources::RegisterTemplate(HotdealRow, &BuildHotdealRow, true);
    Resources::RegisterTemplate(LimitedDealRow, &BuildLimitedDealRow, true);
    Resources::RegisterTemplate(MoneyRow, &BuildMoneyRow, true);
    Resources::RegisterTemplate(CarRow, &BuildCarRow, true);
    DialogRegistry::Register(DriftShop::DialogName, &BuildShop);
    DialogRegistry::Register(DriftShopSalePopup::DialogName, &BuildSalePopup);
    RegisterPackagePictures();
}
