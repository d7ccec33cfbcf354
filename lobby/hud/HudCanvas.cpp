/*
 * Builds the lobby HUD in code: the top strip, the bottom bar, the side slots and the money
 * fly-in, along with the pooled templates they draw on. RegisterPools describes the items, whose
 * builders create the objects and wire their fields and clicks. Build then creates the fixed
 * objects under the canvas and stores pointers to them in TopHudManager, BottomHud, HUDButtons and
 * MoneyTransfer, which do the work later. The bars start off screen, and the slots, shines and
 * fly-in boxes start inactive. The small helpers at the top fix the anchoring that the coordinates
 * below rely on.
 */
#include "lobby/hud/HudCanvas.h"

#include <string>

#include "app/account/PlatformSignin.h"
#include "garage/LobbyButtons.h"
#include "garage/TicketChargeUpdate.h"
#include "garage/shopcards/GettingCarEffect.h"
#include "lobby/hud/BottomHud.h"
#include "lobby/hud/HUDButtons.h"
#include "lobby/hud/LobbySideButtons.h"
#include "lobby/hud/MailBox.h"
#include "lobby/hud/MoneyTransfer.h"
#include "lobby/hud/TopHudManager.h"
#include "platform/pool/Pools.h"
#include "platform/core/Resources.h"
#include "platform/scene3d/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace drift;

namespace {
constexpr const char* Atlas = "UI";

// Both anchors sit on one point of the parent, so `size` is the real size and `position` runs from
// that point to the box's centre. An anchor of {1, 0.5} with x -60 puts the centre 60 units inside
// the right edge.
GameObject* Box(const std::string& name, Transform& parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::CreateUI(name, &parent);
    RectTransform* rt = go->rectTransform();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return go;
}
GameObject* Stretch(const std::string& name, Transform& parent) {
    GameObject* go = GameObject::CreateUI(name, &parent);
    go->rectTransform()->StretchToParent();
    return go;
}
Image* Picture(GameObject* go, const std::string& sprite) {
    auto* image = go->AddComponent<Image>();
    image->SetSprite(Atlas, sprite);
    return image;
}
Image* Panel(GameObject* go, Color color) {
    auto* image = go->AddComponent<Image>();
    image->color = color;
    return image;
}
Text* Label(const std::string& name, Transform& parent, Vector2 position, Vector2 size, int fontSize,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
    GameObject* go = Box(name, parent, {0.5f, 0.5f}, position, size);
    auto* text = go->AddComponent<Text>();
    text->fontSize = fontSize;
    text->alignment = alignment;
    text->color = Color::white();
    // Labels lie on top of clickable boxes; as raycast targets they could take the click meant for
    // the box.
    text->raycastTarget = false;
    return text;
}
// The handler is a member function called on `target`, which need not sit on `go`: many boxes here
// report to a manager on a parent object.
template <class T, class M>
Button* Clickable(GameObject* go, T* target, M method) {
    auto* button = go->AddComponent<Button>();
    button->onClick.Add(target, method);
    return button;
}
// One currency box of the strip: the box (clickable when a handler is given), its icon and label.
GameObject* CurrencyBox(const std::string& name, Transform& strip, float x, const std::string& icon, Text*& label,
                        GameObject*& iconObject) {
    // The label and the icon come back through the reference parameters: the HUD writes the count
    // into the label, and the icon is later handed to the fly-in.
    GameObject* box = Box(name, strip, {0.5f, 0.5f}, {x, 0}, {250, 70});
    Panel(box, Color(0, 0, 0, 0.55f));
    // Anchored to the left edge: 64 wide around x 35, the icon covers 3 to 67 of the box's 250
    // units.
    iconObject = Box("Icon", box->transform(), {0, 0.5f}, {35, 0}, {64, 64});
    Picture(iconObject, icon)->raycastTarget = false;
    // Centred 20 right of the middle, the 170-wide label ends at 105 where the box ends at 125, so
    // right-aligned counts keep a margin of 20.
    label = Label("Count", box->transform(), {20, 0}, {170, 60}, 34, TextAnchor::MiddleRight);
    label->text = "0";
    return box;
}
// A badge root in a button's top right corner.
Transform* BadgeRoot(GameObject* button) {
    // The 40-unit square is centred 12 units inside the corner, so it sticks out 8 units past the
    // top and right edges.
    return &Box("NoticeRoot", button->transform(), {1, 1}, {-12, -12}, {40, 40})->transform();
}

// ---- pooled templates ----
void BuildNoticeIcon(GameObject& root) {
    root.rectTransform()->sizeDelta = {40, 40};
    Picture(&root, "NoticeIcon")->raycastTarget = false;
}
Template::Builder IconBuilder(std::string sprite) {
    // The sprite name is captured by copy, because the builder can run after this function's
    // argument is gone.
    return [sprite](GameObject& root) {
        root.rectTransform()->sizeDelta = {56, 56};
        Picture(&root, sprite)->raycastTarget = false;
    };
}
// A side button: its contents (an icon and a name) and the shine overlay.
template <class T>
T* SideButtonBase(GameObject& root, const std::string& sprite, const std::string& caption) {
    root.rectTransform()->StretchToParent(); // fills its slot once placed with size delta 0
    auto* button = root.AddComponent<T>();
    // The contents are a child of their own, so a button can hide its picture, name and click area
    // while its component on the root stays active.
    GameObject* contents = Stretch("Contents", root.transform());
    Picture(contents, sprite);
    // In a slot of 150 units the name spans -73 to -37, just above the lower edge at -75.
    Label("Name", contents->transform(), {0, -55}, {150, 36}, 22)->text = caption;
    // Lies inside the contents, so it disappears with them, and starts switched off.
    GameObject* shine = Stretch("Shine", contents->transform());
    Panel(shine, Color(1, 1, 1, 0.35f))->raycastTarget = false;
    shine->SetActive(false);
    button->_goContents = contents;
    button->_shinyEffect = shine;
    return button;
}
// The badge root hangs under the contents, not the root, so a hidden button shows no badge either.
template <class T>
Transform* SideBadge(T* button) {
    return BadgeRoot(button->_goContents);
}
} // namespace

void HudCanvas::RegisterPools() {
    // Reuses a pool that already exists under this name and creates it only when there is none;
    // the same goes for "LobbyUI" below.
    ObjectPool* common = Pools::Get("CommonUI") ? Pools::Get("CommonUI") : Pools::Create("CommonUI");
    common->AddItem("NoticeIcon", BuildNoticeIcon, true);
    common->AddItem("Coin", IconBuilder("Coin"), true);
    common->AddItem("Gem", IconBuilder("Gem"), true);
    common->AddItem("Ticket", IconBuilder("Ticket"), true);
    common->AddItem("LootBoxTicket", IconBuilder("LootBoxTicket"), true);

    ObjectPool* lobby = Pools::Get("LobbyUI") ? Pools::Get("LobbyUI") : Pools::Create("LobbyUI");
    lobby->AddItem("HudButton_LootBox", [](GameObject& root) {
        auto* b = SideButtonBase<LootBoxButton>(root, "HudButton_LootBox", "LootBox");
        b->_tNoticeRoot = SideBadge(b);
        Clickable(b->_goContents, b, &LootBoxButton::OnClickGoLootBox);
        // Starts with hidden contents; HUDButtons activates the spawned root and then calls
        // CheckForActivate.
        b->_goContents->SetActive(false);
    }, true);
    lobby->AddItem("HudButton_LootBoxFree", [](GameObject& root) {
        auto* b = SideButtonBase<LootBoxButtonFree>(root, "HudButton_LootBoxFree", "Free");
        // This is the picture SideButtonBase put on the contents, so the base has to be built
        // first.
        b->_imageIcon = b->_goContents->GetComponent<Image>();
        b->_buttonIcon = Clickable(b->_goContents, b, &LootBoxButtonFree::OnClickShowAd);
        b->_textTimer = Label("Timer", b->_goContents->transform(), {0, 0}, {150, 40}, 28);
    }, true);
    lobby->AddItem("HudButton_Sale", [](GameObject& root) {
        auto* b = SideButtonBase<SaleContoller>(root, "HudButton_Sale", "Sale");
        b->_rtContents = b->_goContents->rectTransform();
        // The particles hang beside the contents, so hiding those does not switch off the
        // emitter's object. Emission starts disabled.
        GameObject* fx = GameObject::CreateUI("ParticleFx", &root.transform());
        b->_particleFx = fx->AddComponent<ParticleSystem>();
        b->_particleFx->emission.enabled = false;
        Clickable(b->_goContents, b, &SaleContoller::OnClickSaleIcon);
        b->_goContents->SetActive(false);
    }, true);
    // The ticket station's particle burst: a still emitter the button switches on.
    Resources::RegisterTemplate("Prefabs/FX/TicketStationBurst", [](GameObject& root) {
        root.AddComponent<ParticleSystem>()->emission.enabled = false;
    });
    lobby->AddItem("HudButton_TicketStation", [](GameObject& root) {
        auto* b = SideButtonBase<TicketStation>(root, "HudButton_TicketStation", "Tickets");
        Clickable(b->_goContents, b, &TicketStation::OnClickGoShowAD);
        b->_tFxRoot = &GameObject::CreateUI("FxRoot", &root.transform())->transform();
        // The lookup runs with this builder and uses the path registered just above, so that
        // registration has to come first and both strings must stay equal.
        b->_goParticlePrefab = Resources::Load("Prefabs/FX/TicketStationBurst");
    }, true);
    lobby->AddItem("HudButton_LobbyEvent", [](GameObject& root) {
        auto* b = SideButtonBase<LobbyEventButton>(root, "HudButton_LobbyEvent", "Event");
        b->_tNoticeRoot = SideBadge(b);
        Clickable(b->_goContents, b, &LobbyEventButton::OnClickGoLobyEvent);
    }, true);
    lobby->AddItem("HudButton_LobbyBattlePassLP", [](GameObject& root) {
        auto* b = SideButtonBase<BattlePassLPButton>(root, "HudButton_LobbyBattlePassLP", "Pass LP");
        b->_tNoticeRoot = SideBadge(b);
        // The handler belongs to the base class; the cast makes the target's type match the class
        // of the method.
        Clickable(b->_goContents, static_cast<BattlePassButton*>(b), &BattlePassButton::OnClickBattlePass);
    }, true);
    lobby->AddItem("HudButton_LobbyBattlePassWP", [](GameObject& root) {
        auto* b = SideButtonBase<BattlePassWPButton>(root, "HudButton_LobbyBattlePassWP", "Pass WP");
        b->_tNoticeRoot = SideBadge(b);
        Clickable(b->_goContents, static_cast<BattlePassButton*>(b), &BattlePassButton::OnClickBattlePass);
    }, true);
    PlatformSignin::RegisterTemplate(); // the account-link prompt of app/account
    shop_cards::RegisterPoolItems();    // the getting-car effect and its icons
}

void HudCanvas::Build(Transform& canvas) {
    // Comes first, so the pool items are in place before the objects below could ask for one.
    RegisterPools();

    // ---- the top strip ----
    GameObject* hudGo = GameObject::CreateUI("TopHud", &canvas);
    RectTransform* strip = hudGo->rectTransform();
    // Anchored along the whole top edge: a width delta of 0 means as wide as the canvas, and 120
    // is the height. Since both Y anchors are 1, the anchored Y alone moves the strip in and out.
    strip->anchorMin = {0, 1};
    strip->anchorMax = {1, 1};
    strip->pivot = {0.5f, 0.5f};
    strip->sizeDelta = {0, 120};
    strip->anchoredPosition = {0, TopHudManager::HiddenY}; // off screen until a layout shows it
    auto* hud = hudGo->AddComponent<TopHudManager>();
    Transform& t = hudGo->transform();
    Panel(Stretch("Background", t), Color(0.08f, 0.09f, 0.14f, 0.85f))->raycastTarget = false;

    // Centred at 260 with a width of 460, the panel covers 30 to 490 from the left edge.
    GameObject* info = Box("PlayerInfo", t, {0, 0.5f}, {260, 0}, {460, 100});
    Clickable(info, hud, &TopHudManager::OnClickMyInfo);
    Panel(info, Color(0, 0, 0, 0.3f));
    hud->_goPlayerInfo = info;
    GameObject* badge = Box("LevelBadge", info->transform(), {0, 0.5f}, {50, 0}, {80, 80});
    Picture(badge, "LevelBadge")->raycastTarget = false;
    hud->_textLevel = Label("Level", badge->transform(), {0, 0}, {80, 80}, 36);
    hud->_textLevel->text = "1";
    hud->_textDisplayName = Label("Name", info->transform(), {50, 18}, {340, 44}, 32, TextAnchor::MiddleLeft);
    GameObject* gauge = Box("ExpGauge", info->transform(), {0, 0.5f}, {300, -26}, {TopHudManager::MAX_GAUGE_SIZE, 28});
    Panel(gauge, Color(0.2f, 0.2f, 0.25f, 1))->raycastTarget = false;
    GameObject* fill = GameObject::CreateUI("Fill", &gauge->transform());
    RectTransform* frt = fill->rectTransform();
    // Anchor and pivot both lie on the gauge's left edge, so raising the width from 0 grows the
    // fill to the right only. It is full at MAX_GAUGE_SIZE, the width of the gauge.
    frt->anchorMin = frt->anchorMax = {0, 0.5f};
    frt->pivot = {0, 0.5f};
    frt->sizeDelta = {0, 28};
    Panel(fill, Color(0.3f, 0.85f, 1.0f, 1))->raycastTarget = false;
    hud->_rtImageExp = fill;

    // Covers 25 to 135 from the left edge and so overlaps the player info; the HUD gets a pointer
    // to each and can switch them separately.
    GameObject* back = Box("Back", t, {0, 0.5f}, {80, 0}, {110, 90});
    Picture(back, "Btn_Back");
    Clickable(back, hud, &TopHudManager::OnClickGoBack);
    hud->_goBack = back;
    hud->_textContsTitle = Label("Title", t, {-560, 0}, {400, 80}, 44, TextAnchor::MiddleLeft);

    MoneyTransfer* transfer = nullptr;
    // Indexed by currency, not by place on the strip: coin 0, gem 1, ticket 2, loot box ticket 3.
    // The fly-in's arrays at the end use the same order, so a change here must be made there too.
    GameObject* icons[4] = {};
    // The four centres are 270 units apart and the boxes 250 wide, which leaves gaps of 20.
    hud->trTicketInfo = CurrencyBox("TicketInfo", t, -40, "Ticket", hud->_textTicket, icons[2]);
    hud->trGoldInfo = CurrencyBox("GoldInfo", t, 230, "Coin", hud->_textGold, icons[0]);
    hud->trGemInfo = CurrencyBox("GemInfo", t, 500, "Gem", hud->_textGem, icons[1]);
    hud->trLootBoxTicketInfo = CurrencyBox("LootBoxTicketInfo", t, 770, "LootBoxTicket", hud->_textLootBox, icons[3]);
    // Three of the boxes get a handler; the loot box ticket box only displays its count.
    Clickable(hud->trTicketInfo, hud, &TopHudManager::OnClickTicket);
    Clickable(hud->trGoldInfo, hud, &TopHudManager::OnClickGold);
    Clickable(hud->trGemInfo, hud, &TopHudManager::OnClickGem);
    // Hangs from the ticket box's lower edge: 30 high and centred 18 below it, it covers 3 to 33
    // units under the box.
    auto* charge = Box("TicketCharge", hud->trTicketInfo->transform(), {0.5f, 0}, {0, -18}, {120, 30})
                       ->AddComponent<TicketChargeUpdate>();
    charge->_textRemainTime = Label("RemainTime", charge->transform(), {0, 0}, {120, 30}, 22);
    hud->_ticketChargeUpdate = charge;

    // Mail and option are anchored to the right edge: the mail box covers 125 to 215 units from it
    // and the option button 15 to 105.
    GameObject* mail = Box("MailBox", t, {1, 0.5f}, {-170, 0}, {90, 90});
    Picture(mail, "Btn_MailBox");
    auto* mailBox = mail->AddComponent<MailBox>();
    mailBox->_tNoticeRoot = BadgeRoot(mail);
    // The click goes to the MailBox component itself, while the HUD keeps the button and the
    // component.
    hud->_mailBoxButton = Clickable(mail, mailBox, &MailBox::OnClickMailBox);
    hud->_mailBox = mailBox;
    GameObject* option = Box("Option", t, {1, 0.5f}, {-60, 0}, {90, 90});
    Picture(option, "Btn_Option");
    Clickable(option, hud, &TopHudManager::OnClickOption);
    hud->_goOption = option;

    // ---- the bottom bar (its own object beside the strip, slid by its anchored Y) ----
    GameObject* barGo = GameObject::CreateUI("BottomHud", &canvas);
    RectTransform* bar = barGo->rectTransform();
    bar->anchorMin = {0, 0};
    bar->anchorMax = {1, 0};
    bar->pivot = {0.5f, 0.5f};
    bar->sizeDelta = {0, 140};
    // With the pivot in the middle and a height of 140, Y -200 puts the bar's top at -130, wholly
    // below the screen edge. At ShownY 70 it covers 0 to 140 and rests on the edge.
    bar->anchoredPosition = {0, BottomHud::HiddenY};
    auto* bottom = barGo->AddComponent<BottomHud>();
    Panel(Stretch("Background", barGo->transform()), Color(0.08f, 0.09f, 0.14f, 0.85f))->raycastTarget = false;
    // The object's name is also its sprite name, so renaming a button changes the picture it asks
    // for.
    auto button = [&](const char* name, float x, const char* caption, void (BottomHud::*method)()) {
        GameObject* go = Box(name, barGo->transform(), {0.5f, 0.5f}, {x, 0}, {200, 120});
        Picture(go, name);
        Label("Caption", go->transform(), {0, -40}, {200, 36}, 26)->text = caption;
        Clickable(go, bottom, method);
        return go;
    };
    BottomHud* b = bottom;
    // The buttons stand 240 units apart. At -240 the garage button ends at -140 and at 240 the
    // race lobby button begins at 140, which leaves exactly the 280 units of the race button.
    b->_tRootMissionNotice = BadgeRoot(button("Btn_Mission", -720, "Mission", &BottomHud::OnClickQuest));
    b->_tRootShopNotice = BadgeRoot(button("Btn_Shop", -480, "Shop", &BottomHud::OnClickShop));
    b->_tRootGarageNotice = BadgeRoot(button("Btn_Garage", -240, "Garage", &BottomHud::OnClickGarage));
    GameObject* raceLobby = button("Btn_RaceLobby", 240, "League", &BottomHud::OnClickRaceLobby);
    b->_tRootRaceLobbyNotice = BadgeRoot(raceLobby);
    b->_shinyEffectRaceLobby = Stretch("Shine", raceLobby->transform());
    Panel(b->_shinyEffectRaceLobby, Color(1, 1, 1, 0.3f))->raycastTarget = false;
    b->_shinyEffectRaceLobby->SetActive(false);
    button("Btn_Rally", 480, "Rally", &BottomHud::OnClickRally);
    GameObject* timeReward = button("Btn_TimeReward", 720, "Reward", &BottomHud::OnClickTimeReward);
    // This badge is a fixed child in the usual badge corner, not a pooled icon, so BottomHud just
    // switches it on and off.
    b->_tTimeReward = Box("Ready", timeReward->transform(), {1, 1}, {-12, -12}, {40, 40});
    Picture(b->_tTimeReward, "TimeRewardReady")->raycastTarget = false;
    // Its centre lies 20 above the bar's middle, so the 160-high button spans -60 to 100 and rises
    // 30 units over the bar's top at 70.
    GameObject* race = Box("Btn_Race", barGo->transform(), {0.5f, 0.5f}, {0, 20}, {280, 160});
    Picture(race, "Btn_Race");
    Label("Caption", race->transform(), {0, 0}, {280, 60}, 44)->text = "RACE";
    b->_buttonTournamentRace = Clickable(race, bottom, &BottomHud::OnClickRace);
    // OnClickRace passes this transform to the ticket effect.
    b->_tRaceButton = &race->transform();
    b->_shinyEffectButton = Stretch("Shine", race->transform());
    Panel(b->_shinyEffectButton, Color(1, 1, 1, 0.3f))->raycastTarget = false;
    b->_shinyEffectButton->SetActive(false);
    // Starts in the state DoHide leaves behind, off screen and inactive; DoShow reverses both.
    barGo->SetActive(false);
    hud->bottomHud = bottom;

    // ---- the side bar: eight slots down the right edge ----
    GameObject* sideGo = Stretch("HUDButtons", canvas);
    auto* side = sideGo->AddComponent<HUDButtons>();
    // Pairs a name with pointers to the two HUDButtons fields the slot fills, so a single loop can
    // set them all.
    struct Slot {
        const char* name;
        GameObject* HUDButtons::*go;
        Transform* HUDButtons::*parent;
    };
    // The order decides the place on screen: the first four entries form the column nearest the
    // right edge, the last four the one beside it.
    const Slot slots[8] = {{"LootBox", &HUDButtons::_goParentLootBox, &HUDButtons::_parentLootBox},
                           {"LootBoxFree", &HUDButtons::_goParentLootBoxFree, &HUDButtons::_parentLootBoxFree},
                           {"Sale", &HUDButtons::_goParentSale, &HUDButtons::_parentSale},
                           {"LobbyEvent", &HUDButtons::_goLobbyEvent, &HUDButtons::_parentLobbyEvent},
                           {"BattlePassLP", &HUDButtons::_goBattlePassLP, &HUDButtons::_parentBattlePassLP},
                           {"BattlePassWP", &HUDButtons::_goBattlePassWP, &HUDButtons::_parentBattlePassWP},
                           {"PlatformSignin", &HUDButtons::_goParentPlatformSignin, &HUDButtons::_parentPlatformSignin},
                           {"TicketStation", &HUDButtons::_goParentTicketStation, &HUDButtons::_parentTicketStation}};
    for (int i = 0; i < 8; ++i) {
        // Entry 0 lands at (-100, 300), entry 3 at (-100, -210), entry 4 at (-270, 300) and entry
        // 7 at (-270, -210). Steps of 170 leave 20 units between the 150-unit slots.
        const float x = i < 4 ? -100.0f : -270.0f;
        const float y = 300.0f - (i % 4) * 170.0f;
        GameObject* container = Box(std::string("Slot_") + slots[i].name, sideGo->transform(), {1, 0.5f}, {x, y}, {150, 150});
        // The container is what HUDButtons shows and hides; the parent inside it is where the
        // pooled button is spawned.
        GameObject* parent = Stretch("Parent", container->transform());
        side->*slots[i].go = container;
        side->*slots[i].parent = &parent->transform();
        // OnShowAll switches the slots on, except the ticket station's, which it leaves alone.
        container->SetActive(false);
    }
    hud->_hudButtons = side;

    // ---- the fly-in, with its own four boxes under the strip ----
    GameObject* transferGo = Stretch("MoneyTransfer", canvas);
    transfer = transferGo->AddComponent<MoneyTransfer>();
    // Both arrays follow the index order of `icons` above; if one differed, a currency would get
    // another one's box or target icon.
    const char* names[4] = {"GoldBox", "GemBox", "TicketBox", "TicketLootbox"};
    const char* sprites[4] = {"Coin", "Gem", "Ticket", "LootBoxTicket"};
    for (int i = 0; i < 4; ++i) {
        // The centres are -390, -130, 130 and 390, symmetric about the middle with gaps of 10.
        // Vertically each box covers 155 to 225 units below the top edge.
        GameObject* box = Box(names[i], transferGo->transform(), {0.5f, 1}, {-390.0f + i * 260.0f, -190}, {250, 70});
        Panel(box, Color(0, 0, 0, 0.7f));
        GameObject* icon = Box("Icon", box->transform(), {0, 0.5f}, {35, 0}, {64, 64});
        Picture(icon, sprites[i])->raycastTarget = false;
        transfer->ownLabels[i] = Label("Count", box->transform(), {20, 0}, {170, 60}, 34, TextAnchor::MiddleRight);
        transfer->ownIcons[i] = icon;
        transfer->ownBoxes[i] = box;
        // Links the strip's icon of the same currency, so the fly-in knows both its own box and
        // the one on the strip.
        transfer->hudIcons[i] = icons[i];
        box->SetActive(false);
    }
}
