// The paid loot-box screen's steps (the dialog class is declared in app/store/LootBoxExPopup.h
// beside the item building the other loot-box dialogs share).
#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/core/KelCoroutine.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/economy/PF_VisitLogs.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/HudFlow.h"
#include "app/player/OfflineController.h"
#include "app/popup/LootBoxResultPopup.h"
#include "app/popup/PopupLayout.h"
#include "app/popup/ToastPopup.h"
#include "app/popup/ViewSpinDataPopup.h"
#include "app/store/LootBoxExPopup.h"
#include "app/store/PF_GameData.h"
#include "app/store/SpinSpinSpin.h"
#include "app/tutorial/TutorialLesson.h"
#include "app/tutorial/TutorialTouchPopup.h"
#include "app/widget/UIHandInput.h"
#include "app/widget/UIToggleButton.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/data/QV_Data.h"
#include "backend/player/PF_PlayerData.h"
#include "backend/player/TutorialControllerEx.h"
#include "garage/lootbox/LootBoxControls.h"
#include "platform/crypto/RandomGuid.h"
#include "platform/l10n/Localization.h"
#include "platform/trace/Trace.h"
#include "platform/pool/Pools.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;
using LootBoxType = data_LootBoxBundleInfo::LootBoxType;
using GachaType = data_LootBoxBundleInfo::GachaType;
using ItemType = data_ItemType::Type;
using SubType = TutorialControllerEx::TutorialSubType;

namespace {

KelDialogManager& Dialogs() { return *KelDialogManager::Instance(); }
void NoticeNow(const std::string& messageKey);

// Opened on the next update: the confirm box that led here may still be closing under the same
// name, and the stack refuses to reopen a dialog that is closing.
void Notice(const std::string& messageKey) {
    if (KelCoroutine* host = KelCoroutine::Instance()) {
        host->NextUpdate([messageKey] { NoticeNow(messageKey); });
        return;
    }
    // Without a coroutine host there is no next update to wait for, so the toast is shown at once.
    NoticeNow(messageKey);
}

void NoticeNow(const std::string& messageKey) {
    Dialogs().DoShow(ToastPopup::DialogName,
                     ToastPopup::PopupData(Localization::Translate("Notice/str_Notice"), Localization::Translate(messageKey),
                                           true, nullptr, false, nullptr, false, nullptr),
                     true);
}

// These strings go into the trace and the analytics events, and GrantLootBoxItem sends them along
// as the name of the roll. Changing one therefore changes data outside this screen, not just a
// label.
const char* TypeName(LootBoxType type) {
    switch (type) {
    case LootBoxType::LootBoxTicketOne: return "LootBoxTicketOne";
    case LootBoxType::LootBoxTicketTen: return "LootBoxTicketTen";
    case LootBoxType::LootBoxOne: return "LootBoxOne";
    case LootBoxType::LootBoxTen: return "LootBoxTen";
    case LootBoxType::PickUpBoxOne: return "PickUpBoxOne";
    case LootBoxType::PickUpBoxTen: return "PickUpBoxTen";
    default: return "None";
    }
}

const char* GachaName(GachaType type) {
    switch (type) {
    case GachaType::LootBox: return "LootBox";
    case GachaType::PickUpBox: return "PickUpBox";
    default: return "None";
    }
}

} // namespace

// ---- channel ----

void LootBoxExPopup::RaiseGameplayEvent(Events type, const std::string& arg) { LootBoxChannel::RaiseGameplayEvent(type, arg); }

void LootBoxExPopup::OnEnable() {
    KelDialog::OnEnable();
    // Paired with OnDisable, so the channel reaches this screen only while it is enabled.
    LootBoxChannel::SubscribeOwner(this);
}

void LootBoxExPopup::OnDisable() { LootBoxChannel::UnsubscribeOwner(this); }

void LootBoxExPopup::OnGameplayEventReceived(Events type, const std::string&) {
    // Only the enter event counts here: it hides the NPC group and starts the lesson that fits the
    // player's tutorial sub-step.
    if (type != Events::EnterLootBox) return;
    PopupLayout::SetActive(_goNpcGroup, false);
    HandelTutorial();
}

// ---- showing ----

void LootBoxExPopup::OnEnableFS() {
    // Releases a touch block that an earlier opening may have left on. Both box groups start
    // hidden, and the two menu click handlers decide which one is shown.
    PopupLayout::SetActive(_goTouchBlock, false);
    PopupLayout::SetActive(_goPickUpBox, false);
    PopupLayout::SetActive(_goLootBox, false);
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::AppearLootBox);
}

void LootBoxExPopup::OnShow() {
    // A charge, grant or refund answer compares the number it captured with this one. After a
    // reopening they differ, so an answer to the old purchase cannot change the new screen.
    ++_opening;
    PF_PlayerData::UpdateLoginTracker(false, nullptr);
    PF_PlayerData::lootBoxManager.Init();
    TutorialChannel::RaiseGameplayEvent(Events::EnterLootBox, "");
    _gachaBoxType = GachaType::None;
    // The guide is spawned only past tutorial step 13 and only if none is held yet; OnHide gives
    // it back to the pool.
    if (PF_PlayerData::PlayerData.tutorial > 13 && !_npcGuide && _tRootNpc) _npcGuide = Pools::Spawn("CommonUI", "NpcGuidePanel", _tRootNpc);
    if (_lootBoxLootBox) _lootBoxLootBox->Init(GachaType::LootBox);
    if (_lootBoxPickUp) _lootBoxPickUp->Init(GachaType::PickUpBox);
    _needUpdate = false;
    // Drops whatever the last opening left behind. With no current offer, ProcessLootBox and
    // DoOpen return early until a confirm button picks one.
    _lootBoxItemList.clear();
    _curLootBoxBundleInfo = nullptr;
    _rollId.clear();
    if (_lootboxMenu) {
        _lootboxMenu->onClickLootBox = [this] { OnClickLootBox(); };
        _lootboxMenu->onClickPickUpBox = [this] { OnClickPickUpBox(); };
    }
    for (LootBoxConfirmButton* button : {_lootBoxConfirmButtonOne, _lootBoxConfirmButtonTen})
        if (button) button->onClick = [this](LootBoxType type) { OnClickGoGacha(type); };
    // Runs after the click handlers are assigned, so they are in place for anything the menu
    // triggers while it initialises.
    if (_lootboxMenu) _lootboxMenu->Init();
    MarlAnalytics::LogEvent("scene_lootbox", "scene_name", "scene_lootbox");
}

// Switches the screen to the normal box. The other group is cleared before this one is shown, and
// _curLootBoxGroupItem has to follow the visible group because OnPurchaseStoreItemOk plays the
// opening on it.
void LootBoxExPopup::OnClickLootBox() {
    _gachaBoxType = GachaType::LootBox;
    if (_lootBoxPickUp) _lootBoxPickUp->DoClear();
    PopupLayout::SetActive(_goPickUpBox, false);
    PopupLayout::SetActive(_goLootBox, true);
    _curLootBoxGroupItem = _lootBoxLootBox;
    if (_lootBoxLootBox) _lootBoxLootBox->DoShow();
    // Has to come after _gachaBoxType is set, since the buttons are initialised from that field.
    SetConfirmButton();
    if (PF_PlayerData::PlayerData.tutorial > 13) {
        LobbyChannel::RaiseGameplayEvent(Events::OnRenderCarCamera, QV_Data::instance().gameContents.carLootBoxPickup);
        LobbyChannel::RaiseGameplayEvent(Events::RenderCarRotate, "");
    }
}

// The counterpart of OnClickLootBox for the pick-up box, with the two groups swapped and without
// the car camera events.
void LootBoxExPopup::OnClickPickUpBox() {
    _gachaBoxType = GachaType::PickUpBox;
    if (_lootBoxLootBox) _lootBoxLootBox->DoClear();
    PopupLayout::SetActive(_goPickUpBox, true);
    PopupLayout::SetActive(_goLootBox, false);
    _curLootBoxGroupItem = _lootBoxPickUp;
    if (_lootBoxPickUp) _lootBoxPickUp->DoShow();
    SetConfirmButton();
}

void LootBoxExPopup::SetConfirmButton() {
    // The second argument is the number of draws the button stands for, 1 or 10.
    // OnLootBoxOpenFinish calls this method again so the buttons are set up afresh after a
    // purchase.
    if (_lootBoxConfirmButtonOne) _lootBoxConfirmButtonOne->Init(_gachaBoxType, 1);
    if (_lootBoxConfirmButtonTen) _lootBoxConfirmButtonTen->Init(_gachaBoxType, 10);
}

// ---- buying ----

void LootBoxExPopup::OnClickGoGacha(LootBoxType lootboxType) {
    // The bundle found here stays the current offer through confirmation, charge, grant and
    // refund, which all read its price and type from this field. A type without a bundle ends the
    // click here.
    _curLootBoxBundleInfo = data_LootBoxBundleInfo::Find(lootboxType);
    if (!_curLootBoxBundleInfo) return;
    ProcessLootBox();
}

void LootBoxExPopup::ProcessLootBox() {
    const data_LootBoxBundleInfo* info = _curLootBoxBundleInfo;
    if (!info) return;
    auto code = GetVCKey(*info);
    if (!code) return;
    Ref<LootBoxExPopup> self(this);
    // A balance equal to the price is enough: with a price of 300, a player holding 300 gets the
    // confirm box, while one holding 299 gets the notice that leads to the gem shop.
    if (PF_PlayerData::GetMoney(*code) < info->price) {
        Dialogs().DoShow(ToastPopup::DialogName,
                         ToastPopup::PopupData(Localization::Translate("Notice/str_Notice"),
                                               Localization::Translate("Notice/str_NotEnoughGem"),
                                               [self] {
                                                   // This screen is closed before the shop is opened.
                                                   // The ref is needed because the screen may be gone
                                                   // by the time the player answers the notice.
                                                   if (LootBoxExPopup* s = self.Get()) s->OnClickCancel();
                                                   GameController::Instance()->OnClickShopGem();
                                               },
                                               nullptr),
                         true);
        return;
    }
    std::string message = Localization::Translate("Notice/str_PurchaseConfirm");
    // Replaces the three characters of the first placeholder with the translated offer name. A
    // translation without the placeholder is shown unchanged.
    if (auto at = message.find("{0}"); at != std::string::npos) message.replace(at, 3, Localization::Translate(info->nameAlias));
    Dialogs().DoShow(ToastPopup::DialogName,
                     ToastPopup::PopupData(Localization::Translate("Notice/str_Notice"), message, true,
                                           [self] {
                                               // The charge starts only from this confirmation; up
                                               // to here nothing has been rolled or taken.
                                               if (LootBoxExPopup* s = self.Get()) s->DoOpen();
                                           },
                                           true, nullptr, true, nullptr),
                     true);
}

std::optional<std::vector<std::string>> LootBoxExPopup::SetSpinData(LootBoxType type, std::string* failure) {
    // A type with no case below keeps this empty draw, so it is not reported through the failure
    // text. The ticket and the paid variant of a box share one pool and differ only in how they
    // are bought.
    SpinResult drawn = SpinResult::Drawn({});
    switch (type) {
    case LootBoxType::LootBoxTicketOne:
    case LootBoxType::LootBoxOne: drawn = SpinSpinSpin::DoSpinCommon(1); break;
    case LootBoxType::LootBoxTicketTen:
    case LootBoxType::LootBoxTen: drawn = SpinSpinSpin::DoSpinCommon(10); break;
    case LootBoxType::PickUpBoxOne: drawn = SpinSpinSpin::DoSpinRare(1); break;
    case LootBoxType::PickUpBoxTen: drawn = SpinSpinSpin::DoSpinRare(10); break;
    default: break;
    }
    // A failed roll gives nullopt, and its reason is copied out only if the caller passed a string
    // for it.
    if (!drawn) {
        if (failure) *failure = drawn.error();
        return std::nullopt;
    }
    return *drawn;
}

// Rolls the confirmed offer and then charges for it. The steps run in a fixed order: block
// touches, roll, store the cars with a new roll id, charge. The charge's answer continues in
// OnPurchaseStoreItemOk or PurchaseFailed.
void LootBoxExPopup::DoOpen() {
    if (!PF_PlayerData::CheckLoginTracker()) return;
    const data_LootBoxBundleInfo* info = _curLootBoxBundleInfo;
    if (!info) return;
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::LootBoxClick, 0.1f);
    PopupLayout::SetActive(_goTouchBlock, true);
    _lootBoxItemList.clear();
    // Chosen from the offer's own type, so the animation matches what is being bought.
    LootBoxGroupItem* group = info->gachaType == GachaType::PickUpBox ? _lootBoxPickUp : _lootBoxLootBox;
    if (group) group->DoPreOpenBox();
    auto code = GetVCKey(*info);
    if (!code) return;
    // The pool is rolled before anything is taken: a pool that cannot roll costs nothing.
    std::string why;
    // An offer without a gacha type is not rolled at all. It takes the same failure path as a bad
    // pool, but leaves the reason empty, which selects the fixed text in the warning below.
    auto drawn = info->gachaType == GachaType::None ? std::nullopt : SetSpinData(info->lootBoxType, &why);
    if (!drawn) {
        Trace::Warning("loot box " + std::string(TypeName(info->lootBoxType)) + " cannot roll: " +
                       (why.empty() ? "the offer names no pool" : why));
        PopupLayout::SetActive(_goTouchBlock, false);
        Notice("Notice/str_PurchaseFail");
        return;
    }
    // Cars and id are kept in fields because the charge answers later. The same id then goes out
    // with the grant and, if that fails, with the refund, which ties both requests to this one
    // roll.
    _drawnCars = std::move(*drawn);
    _rollId = RandomGuid::NewHex128();
    Ref<LootBoxExPopup> self(this);
    const int opening = _opening;
    PF_PlayerData::UpdateLoginTracker(false, nullptr);
    PF_PlayerData::SubtractUserVirtualCurrency(info->price, *code, [self, opening](bool ok) {
        LootBoxExPopup* screen = self.Get();
        // The answer is ignored if the screen is gone or was reopened since, because the fields
        // would then belong to another purchase.
        if (!screen || screen->_opening != opening) return;
        if (ok) screen->OnPurchaseStoreItemOk();
        else screen->PurchaseFailed();
    });
}

// Ends a purchase whose charge was refused. No item list has been built and no grant sent, so
// there is nothing to refund; the inventory is read again and the account display refreshed only
// if that read succeeds.
void LootBoxExPopup::PurchaseFailed() {
    PopupLayout::SetActive(_goTouchBlock, false);
    Notice("Notice/str_PurchaseFail");
    PF_PlayerData::GetUserInventory([](bool ok) {
        if (ok) OverlayChannel::RaiseGameplayEvent(Events::RefreshAccountInfo, "Immediately");
    });
}

// Continues after a successful charge: it logs the spend, books it in the loot box manager, turns
// the drawn cars into display items and requests the grant.
void LootBoxExPopup::OnPurchaseStoreItemOk() {
    const data_LootBoxBundleInfo* info = _curLootBoxBundleInfo;
    if (!info) return;
    const std::string code = GetVCKey(*info).value_or("");
    MarlAnalytics::LogEvent("lootbox_open", "lootbox_type", GachaName(info->gachaType));
    MarlAnalytics::LogEvent("spend_virtual_currency", "item_name", TypeName(info->lootBoxType));
    MarlAnalytics::LogEvent("spend_virtual_currency", "spend_value", static_cast<std::int32_t>(info->price));
    PF_PlayerData::lootBoxManager.SpendMoney(code, info->price);
    // Tells OnHide to refresh the garage. It is set once money has been spent, before the grant is
    // answered.
    _needUpdate = true;
    // Must come before GrantLootBoxItem, which takes both the cars and the gem total from this
    // list.
    BuildLootBoxItemList(_lootBoxItemList, _drawnCars);
    if (_curLootBoxGroupItem) _curLootBoxGroupItem->DoOpenBox();
    GrantLootBoxItem();
}

void LootBoxExPopup::GrantLootBoxItem() {
    const data_LootBoxBundleInfo* info = _curLootBoxBundleInfo;
    // Starts from zero because the total is summed anew for each purchase. Ten items made of eight
    // cars and two gem entries of 40 and 60, for example, give eight cars and 100 gems.
    _gemQuantity = 0;
    std::vector<QV_Car> cars;
    for (const LootBoxItem& item : _lootBoxItemList) {
        if (item.rewardItemType == ItemType::Car) {
            // A car is granted by its quantityId, while a gem entry below counts by its
            // displayCount; the two fields are not interchangeable.
            cars.push_back(QV_Car{item.carId, item.quantityId});
            PF_PlayerData::lootBoxManager.AddCarAmount(item.carId, item.quantityId);
        } else {
            PF_PlayerData::lootBoxManager.AddReward("GM", item.displayCount);
            _gemQuantity += item.displayCount;
        }
    }
    Ref<LootBoxExPopup> self(this);
    const int opening = _opening;
    // The gems of fully served cars are granted with the cars; the confirm only flies them.
    PF_PlayerData::GrantLootBoxItems(
        cars, _gemQuantity,
        [self, opening](bool ok) {
            LootBoxExPopup* screen = self.Get();
            if (screen && screen->_opening == opening) screen->OnGrantLootBoxItemOK(ok);
        },
        PF_PlayerData::LootBoxRoll{_rollId, info ? TypeName(info->lootBoxType) : "None"});
}

// Takes the grant's answer. Success goes straight to the overload without arguments; failure asks
// for the price back under the same roll id, and the reply decides whether the box is shown after
// all.
void LootBoxExPopup::OnGrantLootBoxItemOK(bool success) {
    PopupLayout::SetActive(_goTouchBlock, false);
    if (success) return OnGrantLootBoxItemOK();
    const data_LootBoxBundleInfo* info = _curLootBoxBundleInfo;
    if (!info) return;
    auto code = GetVCKey(*info);
    if (!code) return;
    // Blocked again for the time of the refund, so no second purchase can replace the offer and
    // roll id it depends on. The early returns above leave the screen usable.
    PopupLayout::SetActive(_goTouchBlock, true);
    Ref<LootBoxExPopup> self(this);
    const int opening = _opening;
    PF_PlayerData::RefundLootBoxItem(
        *code, info->price,
        [self, opening](bool, const std::string& error) {
            LootBoxExPopup* screen = self.Get();
            if (!screen || screen->_opening != opening) return;
            if (error == "RollGranted") {
                // The grant went through and only its answer was lost: the garage and the
                // balances are read again, and the box is shown as granted.
                PF_PlayerData::GetUserReadOnlyData({"Garage"}, [self, opening](const GetUserDataResult&) {
                    PF_PlayerData::GetUserInventory([self, opening](bool) {
                        LootBoxExPopup* s = self.Get();
                        if (!s || s->_opening != opening) return;
                        PopupLayout::SetActive(s->_goTouchBlock, false);
                        s->OnGrantLootBoxItemOK();
                    });
                });
                return;
            }
            screen->OnRefunded();
        },
        _rollId);
}

void LootBoxExPopup::OnRefunded() {
    PopupLayout::SetActive(_goTouchBlock, false);
    OverlayChannel::RaiseGameplayEvent(Events::RefreshAccountInfo, "Immediately");
    Notice("Notice/str_PurchaseFail");
}

// The shared ending of a normal grant and of one whose answer was lost. The result dialog gets one
// callback that flies the gems and another that resets the purchase state; both go through the ref
// because the screen may no longer exist.
void LootBoxExPopup::OnGrantLootBoxItemOK() {
    OverlayChannel::RaiseGameplayEvent(Events::RefreshAccountInfo, "Immediately");
    Ref<LootBoxExPopup> self(this);
    LootBoxResultPopup::PopupData data(_lootBoxItemList, LootBoxResultPopup::PopupType::LootBox, [self] {
        if (LootBoxExPopup* s = self.Get()) s->DoMoneyTransferGetGem();
    });
    Dialogs().DoShow(LootBoxResultPopup::DialogName, data, true, nullptr, [self](KelDialog*) {
        if (LootBoxExPopup* s = self.Get()) s->OnLootBoxOpenFinish();
    });
}

void LootBoxExPopup::DoMoneyTransferGetGem() {
    if (_gemQuantity == 0) return;
    // The gems start from the contents panel, or from the screen's own position when there is no
    // panel.
    const Vector3 from = _rtContents ? _rtContents->transform().position() : transform().position();
    if (HudFlow* hud = HudFlow::Current()) hud->DoGetGem(_gemQuantity, from, false, nullptr, false, false);
}

// Closes the purchase cycle and leaves the screen ready for the next offer. _gemQuantity is not
// reset here, so the gem flight still finds its amount if it runs later; the next grant overwrites
// it.
void LootBoxExPopup::OnLootBoxOpenFinish() {
    SetConfirmButton();
    _lootBoxItemList.clear();
    _curLootBoxBundleInfo = nullptr;
    _rollId.clear();
}

// ---- odds, closing ----

void LootBoxExPopup::OnClickViewSpinData() {
    ViewSpinDataPopup::PopupData data;
    if (_gachaBoxType == GachaType::PickUpBox) {
        data.list = PF_GameData::viewSpinData.PickUp;
        data.title = Localization::Translate("Popup/str_TitleViewSpinData_Pickup");
    } else if (_gachaBoxType == GachaType::LootBox) {
        data.list = PF_GameData::viewSpinData.LootBox;
        data.title = Localization::Translate("Popup/str_TitleViewSpinData_Loot");
    }
    // Covers two cases: no box type has been chosen yet, or the chosen one has no odds to list.
    // Neither opens an empty dialog.
    if (data.list.empty()) return;
    Dialogs().DoShow(ViewSpinDataPopup::DialogName, data, true);
}

void LootBoxExPopup::OnClickCancel() {
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    Dialogs().DoHideMe(DialogName);
}

void LootBoxExPopup::OnHide() {
    // The garage is refreshed only if something was paid for during this opening; browsing alone
    // leaves it as it is.
    if (_needUpdate) GarageChannel::RaiseGameplayEvent(Events::RefreshGarage, "");
    if (_lootBoxLootBox) _lootBoxLootBox->DoHide();
    if (_lootBoxPickUp) _lootBoxPickUp->DoHide();
    if (GameObject* guide = _npcGuide.Get()) {
        guide->SetActive(false);
        Pools::Despawn(guide);
    }
    // An empty ref is what lets the next OnShow spawn a guide again.
    _npcGuide.Reset();
    LobbyChannel::RaiseGameplayEvent(Events::OffRenderCarCamera, "");
    KelDialog::OnHide();
}

// ---- tutorial lesson ----

void LootBoxExPopup::HandelTutorial() {
    // Handles two sub-steps and ignores the rest. The first waits for a guided tap on the box; the
    // second, reached once that box has been opened, closes the screen and leads back to the
    // lobby.
    const auto sub = static_cast<SubType>(PF_PlayerData::PlayerData.tutorialSub());
    Ref<LootBoxExPopup> self(this);
    if (sub == SubType::RaceLobby_1_4_2_LootBox1) {
        TutorialLesson::Open(sub, [self] {
            if (LootBoxExPopup* s = self.Get()) s->OnWaitLootboxPlay();
        });
    } else if (sub == SubType::RaceLobby_1_4_2_LootBox2) {
        MarlAnalytics::LogEvent("Qx_tuto_6");
        TutorialLesson::Open(sub, [] {
            Dialogs().DoHideMe(DialogName);
            // Counted in unscaled time, so a slowed or paused game clock does not hold up the
            // return to the lobby.
            KelCoroutine::Instance()->WaitTimeUnScale([] { TutorialChannel::RaiseGameplayEvent(Events::EnterLobby, ""); },
                                                      0.5f);
        });
        // Raised right after the lesson is opened, without waiting for its callback.
        TutorialChannel::RaiseGameplayEvent(Events::TutorialComplete, std::to_string(PF_PlayerData::PlayerData.tutorial));
    }
}

void LootBoxExPopup::OnWaitLootboxPlay() {
    // The pointing hand is optional. Without a root for it, the touch popup below still takes the
    // tap and the lesson goes on.
    if (_tRootHand) {
        _tHandInput = Pools::Spawn("CommonUI", UIHandInput::ItemName, _tRootHand);
        if (GameObject* hand = _tHandInput.Get()) hand->transform().SetLocalPosition({0, 0, 0});
    }
    Ref<LootBoxExPopup> self(this);
    std::function<void()> onTap = [self] {
        if (LootBoxExPopup* s = self.Get()) s->OnClickTutorialCommonOne();
    };
    TutorialTouchPopup::Show(std::move(onTap));
}

// Fills the list with one fixed car in place of a roll, so the lesson has the same outcome for
// each player. The shown count is 40, while quantityId comes from the game data.
void LootBoxExPopup::BuildLootBoxItemListForTutorial() {
    _lootBoxItemList.clear();
    LootBoxItem item;
    item.carId = "car_033";
    item.rewardItemType = ItemType::Car;
    item.quantityId = QV_Data::instance().GetLBGrant();
    item.displayCount = 40;
    item.isNewCar = true;
    _lootBoxItemList.push_back(item);
}

// Plays the guided opening from start to end in one call. It charges nothing and sends no grant
// request, so it has no answer to wait for, and the touch block is released within the same
// method.
void LootBoxExPopup::OnClickTutorialCommonOne() {
    // The hand goes back to the pool first, and the ref is reset so that it no longer points at a
    // pooled object.
    if (GameObject* hand = _tHandInput.Get()) Pools::Despawn(hand);
    _tHandInput.Reset();
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::LootBoxClick, 0.1f);
    PopupLayout::SetActive(_goTouchBlock, true);
    if (_lootBoxLootBox) {
        _lootBoxLootBox->DoPreOpenBox();
        _lootBoxLootBox->DoOpenBox();
    }
    BuildLootBoxItemListForTutorial();
    PopupLayout::SetActive(_goTouchBlock, false);
    if (OfflineController* offline = GameController::Instance()->offlineController()) offline->UpdateLootboxResult();
    // Advanced before the dialog is shown, so that the HandelTutorial call in the callback below
    // takes the second branch and ends the lesson.
    PF_PlayerData::PlayerData.tutorialSub(static_cast<int>(SubType::RaceLobby_1_4_2_LootBox2));
    Ref<LootBoxExPopup> self(this);
    LootBoxResultPopup::PopupData data(_lootBoxItemList, LootBoxResultPopup::PopupType::LootBox, nullptr);
    Dialogs().DoShow(LootBoxResultPopup::DialogName, data, true, nullptr, [self](KelDialog*) {
        LootBoxExPopup* s = self.Get();
        if (!s) return;
        // The purchase state is reset before the next lesson step, because that step can close
        // this screen.
        s->OnLootBoxOpenFinish();
        s->HandelTutorial();
    });
}
