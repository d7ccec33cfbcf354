/*
 * Builds the ticket shop dialog in code and fills its cards from the catalog when it opens.
 * RegisterTemplate hands Build to the dialog registry; Build creates the popup component, its
 * panel and two cards, and stores the pointers that the later calls rely on. OnEnableFS then plays
 * the opening animation, while OnShow resets the cards, connects their callbacks and passes them
 * ticket bundles.
 */
#include "garage/TicketShopPopup.h"

#include <algorithm>

#include "app/audio/AudioManager.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "app/store/PF_GameData.h"
#include "garage/shopcards/DriftShopMoneyItem.h"
#include "platform/l10n/Localization.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace drift;

void TicketShopPopup::OnEnableFS() {
    if (!_rtContents) return;
    Transform* t = &_rtContents->transform();
    // Reset at each enable, so a reopened popup grows from a tenth of its size again instead of
    // starting at full scale.
    t->SetLocalScale({0.1f, 0.1f, 0.1f});
    Tween::Scale(t, 1.0f, 0.2f).SetEase(Ease::OutBack).SetUpdate(true);
}

void TicketShopPopup::OnShow() {
    // Holds pointers into the catalog list, not copies; they are used within this call alone and
    // must not be kept, since a reload of the list could leave them dangling.
    std::vector<const QV_DriftShopItem*> tickets;
    for (const QV_DriftShopItem& item : PF_GameData::bundleCataogItems)
        if (item.category == GameEnums::ProductCategory::Ticket) tickets.push_back(&item);
    const int cards = static_cast<int>(_moneyItems.size());
    // Cards keep their state between openings, so they are hidden first; otherwise one filled last
    // time could stay visible after its bundle has left the catalog.
    for (DriftShopMoneyItem* card : _moneyItems) {
        card->gameObject()->SetActive(false);
        card->onPurchaseClose = [this] { OnPurchaseClose(); };
    }
    // The ad callback belongs to the second card, so it is set just when that card exists.
    if (cards > 1) _moneyItems[1]->onPurchaseByAd = [this] { OnPurchaseByAd(); };
    const int shown = std::min(static_cast<int>(tickets.size()), cards);
    for (int i = 0; i < shown; ++i) {
        const QV_DriftShopItem& bundle = *tickets[static_cast<size_t>(i)];
        // A position outside the cards (negative too) is not shown.
        if (bundle.position < 0 || bundle.position >= cards) continue;
        _moneyItems[static_cast<size_t>(i)]->gameObject()->SetActive(true);
        _moneyItems[static_cast<size_t>(bundle.position)]->UpdateData(bundle);
    }
}

// Closes the popup as the X button does, but without the click sound.
void TicketShopPopup::OnPurchaseClose() { KelDialogManager::Instance()->DoHideMe(DialogName, true); }

void TicketShopPopup::OnClickCancel() {
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

namespace {
// Creates one card and fills in the widget pointers that DriftShopMoneyItem works with. Child
// positions are relative to the card, so `pos` moves the whole card.
DriftShopMoneyItem* BuildCard(Transform& parent, const std::string& name, Vector2 pos) {
    Image* frame = PopupLayout::Panel(name, parent, pos, {360, 420}, Color(0.22f, 0.25f, 0.33f, 1));
    GameObject* go = frame->gameObject();
    auto* card = go->AddComponent<DriftShopMoneyItem>();
    Transform& t = go->transform();
    GameObject* product = PopupLayout::Rect("Product", t, {0, 60}, {200, 200});
    card->imageProduct = product->AddComponent<Image>();
    card->imageProduct->raycastTarget = false;
    card->textAmount = PopupLayout::Label("Amount", t, {0, -80}, {320, 50}, 34, Color::white());
    Button* buy = PopupLayout::MakeButton("Buy", t, {0, -160}, {280, 80}, Color(0.2f, 0.6f, 0.3f, 1), "");
    card->_buttonItem = buy;
    buy->onClick.Add(card, &DriftShopMoneyItem::OnClickProduct);
    Transform& bt = buy->gameObject()->transform();
    // The label was made by MakeButton with empty text; it is fetched here so the card can write
    // the price into it.
    card->textPrice = bt.gameObject()->GetComponentInChildren<Text>();
    Image* gem = PopupLayout::Panel("MoneyIcon", bt, {-110, 0}, {44, 44}, Color(0.4f, 0.8f, 1, 1));
    gem->SetSprite("Icon", "Gem");
    card->goMoneyIcon = gem->gameObject();
    // Sits on the same spot as the gem icon, so the two overlap if both are active.
    Image* ad = PopupLayout::Panel("ADIcon", bt, {-110, 0}, {44, 44}, Color(1, 0.8f, 0.3f, 1));
    ad->SetSprite("Icon", "AD");
    card->goADIcon = ad->gameObject();
    card->_textTimer = PopupLayout::Label("Timer", t, {0, 170}, {320, 44}, 30, Color(1, 0.9f, 0.5f, 1));
    Image* dc = PopupLayout::Panel("DCInfo", t, {130, 180}, {90, 50}, Color(0.9f, 0.2f, 0.2f, 1));
    card->goDCInfo = dc->gameObject();
    card->textDCInfo = PopupLayout::Label("Text", dc->gameObject()->transform(), {0, 0}, {90, 50}, 26, Color::white());
    card->tRootNotice = &PopupLayout::Rect("Notice", t, {160, 200}, {40, 40})->transform();
    return card;
}
} // namespace

void TicketShopPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<TicketShopPopup>();
    popup->SetDialogType(Type::Popup);
    popup->_goTint = PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.6f))->gameObject();
    Image* panel = PopupLayout::Panel("Contents", root.transform(), {0, 0}, {900, 620}, Color(0.16f, 0.18f, 0.24f, 1));
    popup->_rtContents = panel->gameObject();
    Transform& contents = panel->gameObject()->transform();
    Text* title = PopupLayout::Label("Title", contents, {0, 260}, {800, 70}, 44, Color(1, 0.85f, 0.3f, 1));
    title->text = Localization::Translate("Shop/str_TitleTicket");
    // The order of these calls sets the index in `_moneyItems`, which a bundle's `position` refers
    // to. At x -200 and 200 with a width of 360, the cards span -380 to -20 and 20 to 380, inside
    // the 900 wide panel.
    popup->_moneyItems.push_back(BuildCard(contents, "Card0", {-200, -30}));
    popup->_moneyItems.push_back(BuildCard(contents, "Card1", {200, -30}));
    Button* close = PopupLayout::MakeButton("Close", contents, {400, 260}, {80, 80}, Color(0.5f, 0.2f, 0.2f, 1), "X");
    close->onClick.Add(popup, &TicketShopPopup::OnClickCancel);
}

void TicketShopPopup::RegisterTemplate() { DialogRegistry::Register(DialogName, &TicketShopPopup::Build); }
