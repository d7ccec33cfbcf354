// Placeholder layout of the paid loot-box screen (canvas units, 1920 x 1080) and the screen's
// template registration.
#include "app/dialog/DialogRegistry.h"
#include "app/popup/PopupLayout.h"
#include "app/store/LootBoxExPopup.h"
#include "app/widget/UIHandInput.h"
#include "app/widget/UIToggleButton.h"
#include "garage/lootbox/LootBoxControls.h"
#include "garage/lootbox/LootBoxRewardPopup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "app/popup/LootBoxResultPopup.h"

using namespace drift;

namespace {

// Builds one tab's box and wires the roots its effects hang on. The effect roots are siblings of
// the contents, not children, because DoHide switches the contents off while the glow goes on.
// Their order counts too: the glow's root comes before the box, to lie behind it, and the raising
// root after it.
LootBoxGroupItem* BuildGroup(Transform& parent, const std::string& name, const std::string& label, Color glow) {
    GameObject* root = PopupLayout::Rect(name, parent, {0, 80}, {900, 700});
    auto* group = root->AddComponent<LootBoxGroupItem>();
    GameObject* fx = PopupLayout::Rect("FX", root->transform(), {0, 0}, {10, 10});
    // A plain pointer, which holds only because this object is a child of the group and is not
    // destroyed apart from it.
    group->_tRootFX = &fx->transform();
    GameObject* contents = PopupLayout::Rect("UIContents", root->transform(), {0, 0}, {900, 700});
    group->_goUIContents = contents;
    PopupLayout::Panel("Box", contents->transform(), {0, 0}, {360, 300}, Color(0.75f, 0.55f, 0.2f, 1));
    PopupLayout::Label("BoxName", contents->transform(), {0, -220}, {800, 60}, 40, Color::white())->text = label;
    GameObject* raising = PopupLayout::Rect("FXRaising", root->transform(), {0, 0}, {10, 10});
    group->_tRootFXRaising = &raising->transform();
    group->_colorGlow = glow;
    return group;
}

// Builds the widgets of one offer button but gives it no offer yet. The count, the price and the
// onClick callback are still to be set through the returned component, and until then a click has
// no effect.
LootBoxConfirmButton* BuildOffer(Transform& parent, const std::string& name, Vector2 pos, const std::string& caption,
                                 LootBoxExPopup* screen) {
    (void)screen;
    Button* button = PopupLayout::MakeButton(name, parent, pos, {380, 120}, Color(0.2f, 0.5f, 0.9f, 1), caption);
    auto* offer = button->gameObject()->AddComponent<LootBoxConfirmButton>();
    offer->_imageButton = button->gameObject()->GetComponent<Image>();
    // The icon and the price are centred 150 apart. Taking off half of each width, 24 and 110,
    // leaves a gap of 16, so a larger icon soon touches the price.
    Image* icon = PopupLayout::Panel("Currency", button->transform(), {-120, -20}, {48, 48}, Color::white());
    offer->_imageItemType = icon;
    offer->_textPrice = PopupLayout::Label("Price", button->transform(), {30, -20}, {220, 50}, 36, Color::white());
    Text* original = PopupLayout::Label("PriceOriginal", button->transform(), {30, 40}, {220, 40}, 26,
                                        Color(0.8f, 0.8f, 0.8f, 1));
    offer->_textPriceOriginal = original;
    // The click goes through the offer component, which adds its current offer type before passing
    // it on.
    button->onClick.Add(offer, &LootBoxConfirmButton::OnClick);
    return offer;
}

UIToggleButton* BuildTab(Transform& parent, const std::string& name, Vector2 pos, const std::string& caption) {
    Button* button = PopupLayout::MakeButton(name, parent, pos, {300, 90}, Color(0.15f, 0.2f, 0.35f, 1), caption);
    auto* toggle = button->gameObject()->AddComponent<UIToggleButton>();
    Image* selection = PopupLayout::Panel("Selection", button->transform(), {0, -50}, {300, 10}, Color(1, 0.8f, 0.2f, 1));
    toggle->_goSelection = selection->gameObject();
    // Both tabs start unmarked; LootBoxMenu::Init turns the first one on.
    selection->gameObject()->SetActive(false);
    toggle->SetEnable(true);
    // The toggle receives the click, not the menu. The menu hears of it through onClickEvent,
    // which it sets in its Init.
    button->onClick.Add(toggle, &UIToggleButton::OnClickItem);
    return toggle;
}

} // namespace

// Builds the widget tree and stores the pieces in the screen's fields; it starts no tab, offer or
// effect. The menu, the groups and the offer buttons each have an Init that must run before they
// are of use.
void LootBoxExPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* screen = root.AddComponent<LootBoxExPopup>();
    screen->SetDialogType(Type::PageLootBox);
    PopupLayout::Tint("Bg", root.transform(), Color(0.05f, 0.06f, 0.12f, 0.96f));
    GameObject* contents = PopupLayout::Rect("Contents", root.transform(), {0, 0}, {1920, 1080});
    screen->_rtContents = contents;
    Transform& c = contents->transform();

    // The lobby's showcase camera picture (the pick-up car) behind the boxes.
    GameObject* showcase = PopupLayout::Rect("Showcase", c, {520, 60}, {640, 640});
    showcase->AddComponent<RawImage>();

    // The two tabs' roots share one place and size, so they overlap whenever both are active, as
    // they are after this build. The screen keeps both references to switch between them.
    GameObject* lootBox = PopupLayout::Rect("LootBox", c, {0, 0}, {1000, 800});
    screen->_goLootBox = lootBox;
    screen->_lootBoxLootBox = BuildGroup(lootBox->transform(), "GroupLootBox", "Loot box", Color(1, 0.8f, 0.3f, 0.6f));
    GameObject* pickUp = PopupLayout::Rect("PickUpBox", c, {0, 0}, {1000, 800});
    screen->_goPickUpBox = pickUp;
    screen->_lootBoxPickUp = BuildGroup(pickUp->transform(), "GroupPickUp", "Pick-up box", Color(0.8f, 0.4f, 1, 0.6f));

    GameObject* menu = PopupLayout::Rect("Menu", c, {-700, 300}, {320, 220});
    auto* tabs = menu->AddComponent<LootBoxMenu>();
    // The tabs are 110 apart and 90 high, which leaves 20 between them and fits both into the
    // menu's 220.
    tabs->_toggleLootBox = BuildTab(menu->transform(), "TabLootBox", {0, 55}, "Loot box");
    tabs->_togglePickUpBox = BuildTab(menu->transform(), "TabPickUp", {0, -55}, "Pick-up");
    screen->_lootboxMenu = tabs;

    // The offers hang on the contents and not on a tab's root, so one pair of buttons serves both
    // tabs and stays when the tabs change. Their centres are 440 apart at a width of 380, a gap of
    // 60.
    screen->_lootBoxConfirmButtonOne = BuildOffer(c, "ButtonOne", {-220, -400}, "1x", screen);
    screen->_lootBoxConfirmButtonTen = BuildOffer(c, "ButtonTen", {220, -400}, "10x", screen);

    Button* odds = PopupLayout::MakeButton("ButtonOdds", c, {-700, -400}, {260, 90}, Color(0.3f, 0.3f, 0.4f, 1), "Odds");
    odds->onClick.Add(screen, &LootBoxExPopup::OnClickViewSpinData);
    Button* close = PopupLayout::MakeButton("ButtonClose", c, {860, 460}, {120, 90}, Color(0.6f, 0.2f, 0.2f, 1), "X");
    close->onClick.Add(screen, &LootBoxExPopup::OnClickCancel);

    GameObject* npcGroup = PopupLayout::Rect("NpcGroup", c, {-700, -100}, {400, 400});
    screen->_goNpcGroup = npcGroup;
    screen->_tRootNpc = &npcGroup->transform();
    // Sits at the same position as the 1x button but is not its child, so the two positions have
    // to be changed together.
    GameObject* hand = PopupLayout::Rect("HandRoot", c, {-220, -400}, {10, 10});
    screen->_tRootHand = &hand->transform();

    // Made last and directly under the root, so that it lies over the whole contents; created
    // earlier, it would leave the buttons above it clickable. It is almost clear, its Button takes
    // the clicks, and it stays off until the screen needs it.
    Image* block = PopupLayout::Tint("TouchBlock", root.transform(), Color(0, 0, 0, 0.01f));
    block->gameObject()->AddComponent<Button>();
    screen->_goTouchBlock = block->gameObject();
    block->gameObject()->SetActive(false);
}

// Registers the result popup, the hand and the effects before the two dialogs that draw on them.
// It has to run before either dialog is opened by its name.
void LootBoxScreen::RegisterTemplates() {
    LootBoxResultPopup::RegisterTemplates();
    UIHandInput::Register();
    LootBoxGroupItem::RegisterEffects();
    DialogRegistry::Register(LootBoxExPopup::DialogName, &LootBoxExPopup::Build);
    DialogRegistry::Register(LootBoxRewardPopup::DialogName, &LootBoxRewardPopup::Build);
}
