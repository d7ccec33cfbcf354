/*
 * Runs eight tap-through lesson dialogs on one shared base. Showing a dialog sets _state to 0 and
 * starts its Script coroutine, which plays speech text, marks and waits in order. Taps on the
 * full-screen area reach OnClickToNext, which reads _state to decide whether the tap counts and
 * what follows. Run swaps the current routine for a new one through the single handle _script, and
 * hiding the dialog stops it. BuildLesson creates the same object tree for each lesson class, and
 * RegisterTemplates ties it to the name the dialog later closes itself by.
 */
#include "racelobby/legacytutorial/LegacyLessonPopups.h"

#include <type_traits>

#include "app/audio/AudioManager.h"
#include "app/core/KelCoroutine.h"
#include "app/controller/GameController.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/HudFlow.h"
#include "app/popup/PopupLayout.h"
#include "app/popup/RewardListItem.h"
#include "app/popup/RewardPopup.h"
#include "app/popup/ToastPopup.h"
#include "app/store/PF_GameData.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/standins/AttributionRecorder.h"
#include "platform/tween/Tween.h"
#include "racelobby/legacytutorial/TutorialController.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;

namespace {

void SetOn(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// An unset reference gives the origin, so a fly-in still has a start point.
Vector3 PositionOf(const Ref<GameObject>& go) { return go ? go->transform().position() : Vector3(); }

// The count of 5 is fixed here and not taken from a grant's answer. Without a current HUD nothing
// flies in.
void FlyInTickets(const Ref<GameObject>& from) {
    if (HudFlow* hud = HudFlow::Current()) hud->DoGetTicketLootbox(5, PositionOf(from), true, nullptr, false, false);
}

} // namespace

// ---- the shared steps ----

void LegacyLessonPopup::OnEnableFS() {
    SetOn(_goIndicator, false);
    SetOn(_goIndicator2, false);
    // Start pose for the first pop-in, at the same scale ShowMessage(false) shrinks the box to.
    if (_rtMessage) _rtMessage->transform().SetLocalScale(Vector3(0.01f, 0.01f, 0.01f));
    SetOn(_goMessageTab, false);
}

void LegacyLessonPopup::OnShow() {
    // The step goes back to the start before the script runs; otherwise showing the same object
    // again would continue from the step it was left in.
    _state = 0;
    Run(Script());
}

// Stops the lesson's own sequence. A delayed close from CloseSelf runs as a separate routine
// outside _script, so this call does not cancel it.
void LegacyLessonPopup::OnHide() { StopRoutine(_script); }

// The old routine is stopped before the new handle is stored, so two sequences never write the
// speech box and _state at the same time. This is what lets a tap cut a waiting step short.
void LegacyLessonPopup::Run(Routine r) {
    StopRoutine(_script);
    _script = StartRoutine(std::move(r));
}

// Pops the speech box in with the given, already translated text, or shrinks it away. A box
// without a rect transform is switched on or off with no animation.
void LegacyLessonPopup::ShowMessage(bool show, const std::string& message) {
    RectTransform* rt = PopupLayout::RectOf(_rtMessage);
    // Dropping the running tween first keeps a pop-out and a new pop-in from pulling the same
    // scale in opposite directions.
    if (rt) Tween::Kill(rt);
    if (show) {
        if (_textMessage) _textMessage->text = message;
        SetOn(_goMessage, true);
        if (rt) Tween::Scale(rt, 1.0f, _scaleInTime).SetEase(Ease::OutBack);
        // The width is read after the new text is assigned, so the background fits this message: a
        // preferred width of 700 gives 820 by 200. Without a text component it falls back to 120.
        if (RectTransform* bg = PopupLayout::RectOf(_rtMessageBG))
            bg->sizeDelta = Vector2((_textMessage ? _textMessage->preferredWidth() : 0) + 120, 200);
        return;
    }
    // The cleanup waits for the end of the shrink so that the text stays readable while the box
    // closes.
    auto done = [this] {
        if (_textMessage) _textMessage->text.clear();
        SetOn(_goMessage, false);
        SetOn(_goMessageTab, false);
    };
    if (rt) Tween::Scale(rt, 0.01f, 0.1f).OnComplete(done);
    else done();
}

void LegacyLessonPopup::Tab(bool on) { SetOn(_goMessageTab, on); }
// 0 picks the first indicator; any other number picks the second.
void LegacyLessonPopup::Indicator(bool on, int which) { SetOn(which == 0 ? _goIndicator : _goIndicator2, on); }
// Takes a localization key, whereas ShowMessage takes the finished text.
void LegacyLessonPopup::Say(const std::string& key) { ShowMessage(true, Localization::Translate(key)); }

void LegacyLessonPopup::CloseSelf(float realDelay) {
    const std::string name = Name();
    // Zero or a negative delay hides the dialog within this call, with no routine involved.
    if (realDelay <= 0) {
        KelDialogManager::Instance()->DoHideMe(name, true);
        return;
    }
    // The lambda captures nothing and receives its values as parameters. A coroutine copies its
    // parameters into its own frame, while captures would live in the temporary closure, which is
    // gone by the time the wait ends.
    StartRoutine([](std::string n, float d) -> Routine {
        co_await RealSeconds(d);
        KelDialogManager::Instance()->DoHideMe(n, true);
    }(name, realDelay));
}

// ---- first racing ----

Routine TutorialFirstRacingPopup::Script() {
    // The message comes at 0.5 s, the indicator at 1.0 s and the tab at 1.8 s. The state changes
    // last, so taps before 1.8 s are ignored.
    co_await Seconds(0.5);
    Say("Tutorial/str_FirstRacingInform01");
    co_await Seconds(0.5);
    Indicator(true);
    co_await Seconds(0.8);
    Tab(true);
    _state = static_cast<int>(TutorialState::GoRace);
}

void TutorialFirstRacingPopup::OnClickToNext() {
    if (_state != static_cast<int>(TutorialState::GoRace)) return;
    AttributionRecorder::Shared().TrackEvent("r8jdkc");
    // The race start queued below captures nothing, so it does not depend on this dialog once it
    // is closed.
    CloseSelf();
    // The race start itself, on the next frame (not through the lobby's button checks).
    KelCoroutine::Instance()->WaitTimeUnScale([] { GameController::Instance()->OnClickGoRace(); }, 0);
}

// ---- go loot box ----

Routine TutorialGoLootBoxPopup::Script() {
    // The message appears at once, and taps count from 1.4 s (0.6 + 0.8).
    Say("Tutorial/str_GoLootBox1");
    co_await Seconds(0.6);
    Indicator(true);
    co_await Seconds(0.8);
    Tab(true);
    _state = static_cast<int>(TutorialState::GoOpenBox);
}

void TutorialGoLootBoxPopup::OnClickToNext() {
    if (_state != static_cast<int>(TutorialState::GoOpenBox)) return;
    TutorialController::RaiseGameplayEvent(Types::TutorialComplete, "6");
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::SoundName::Click);
    KelDialogManager::Instance()->DoShowPopup("LootBoxPopup");
    // The loot-box popup opens while this lesson is still up, and the lesson leaves 0.1 s later,
    // so the two overlap.
    CloseSelf(0.1f);
}

// ---- go option ----

Routine TutorialGoOptionPopup::Script() {
    // Taps count from 0.7 s (0.2 + 0.5), when the indicator, the tab and the state change
    // together.
    co_await Seconds(0.2);
    Say("Tutorial/str_GoOption01");
    co_await Seconds(0.5);
    Indicator(true);
    Tab(true);
    _state = static_cast<int>(TutorialState::GoOption);
}

void TutorialGoOptionPopup::OnClickToNext() {
    if (_state != static_cast<int>(TutorialState::GoOption)) return;
    GameController::Instance()->OnClickOption();
    CloseSelf(0.1f);
}

// ---- option info ----

Routine TutorialOptionPopup::Script() {
    // The answer may come after the dialog is gone, so the callback holds a reference it can test
    // instead of a bare this.
    Ref<TutorialOptionPopup> self(this);
    // The first message depends on the answer: success starts Granted(), while a failure shows the
    // toast and starts no routine.
    PF_PlayerData::GrantTutorialReward(TutorialController::TypeName(TutorialController::TutorialType::OptionInfo), false,
                                       [self](bool ok) {
                                           if (!self) return;
                                           if (ok) {
                                               self->_state = static_cast<int>(TutorialState::Inform01);
                                               self->Run(self->Granted());
                                               return;
                                           }
                                           KelDialogManager::Instance()->DoShowPopup(
                                               ToastPopup::DialogName,
                                               ToastPopup::PopupData(Localization::Translate("Notice/str_Sorry"),
                                                                     Localization::Translate("Notice/str_NetworkOrServerFail"),
                                                                     true, nullptr, false, nullptr, false, nullptr));
                                       });
    // Makes the function a coroutine, as its Routine return type needs. The rest of the work
    // happens in the callback above.
    co_return;
}

// First message after a successful grant. The tickets fly in along with the text at 0.1 s, and the
// tab follows at 0.8 s.
Routine TutorialOptionPopup::Granted() {
    co_await Seconds(0.1);
    Say("Tutorial/str_OptionInfo01");
    FlyInTickets(_parentItem);
    co_await Seconds(0.7);
    Tab(true);
}

// Each tap hides the current message and moves _state on before starting the next routine, so the
// next tap already sees the new step. The path is Inform01, ShowIndicator, Inform02, GoPlay, and
// the tap in GoPlay opens the FAQ.
void TutorialOptionPopup::OnClickToNext() {
    switch (static_cast<TutorialState>(_state)) {
    case TutorialState::Inform01:
        ShowMessage(false);
        _state = static_cast<int>(TutorialState::ShowIndicator);
        // The dialog is passed as a parameter and not captured, for the same lifetime reason as in
        // CloseSelf. Run keeps the handle, so OnHide can stop this routine while it still waits.
        Run([](TutorialOptionPopup* p) -> Routine {
            co_await Seconds(0.1);
            p->Say("Tutorial/str_OptionInfo02");
            co_await Seconds(0.5);
            p->Tab(true);
        }(this));
        break;
    case TutorialState::ShowIndicator:
        ShowMessage(false);
        _state = static_cast<int>(TutorialState::Inform02);
        Run([](TutorialOptionPopup* p) -> Routine {
            co_await Seconds(0.5);
            p->Say("Tutorial/str_OptionInfo03");
            p->Indicator(true, 1);
            co_await Seconds(0.2);
            p->Tab(true);
            // Reached 0.7 s after the tap (0.5 + 0.2). A tap before then sets the same state
            // itself in the Inform02 case, so the step after it is GoPlay either way.
            p->_state = static_cast<int>(TutorialState::GoPlay);
        }(this));
        break;
    case TutorialState::Inform02:
        ShowMessage(false);
        _state = static_cast<int>(TutorialState::GoPlay);
        break;
    case TutorialState::GoPlay:
        KelDialogManager::Instance()->DoShowPopup("FAQPopup");
        CloseSelf();
        break;
    }
}

// ---- rally info ----

Routine TutorialRallyInfoPopup::Script() {
    // Same rhythm as the first-racing lesson, with taps counting from 1.8 s, but it uses the
    // second indicator.
    co_await Seconds(0.5);
    Say("Tutorial/str_RallyInfoInform01");
    co_await Seconds(0.5);
    Indicator(true, 1);
    co_await Seconds(0.8);
    Tab(true);
    _state = static_cast<int>(TutorialState::GoSchedule);
}

void TutorialRallyInfoPopup::OnClickToNext() {
    if (_state != static_cast<int>(TutorialState::GoSchedule)) return;
    GameController::Instance()->OnClickRallyInfo();
    CloseSelf(0.1f);
}

// ---- rally schedule ----

Routine TutorialRallySchedulePopup::Script() {
    // The grant's answer is not read: the fly-in follows whatever it says.
    PF_PlayerData::GrantTutorialReward(TutorialController::TypeName(TutorialController::TutorialType::RallySchedule),
                                       false, nullptr);
    // The tickets and the message wait 2.5 s after opening. Taps count from 3.8 s (2.5 + 0.5 +
    // 0.8), and earlier ones are dropped.
    co_await Seconds(2.5);
    FlyInTickets(_rtFromGold);
    Say("Tutorial/str_RallyScheduleInform01");
    co_await Seconds(0.5);
    Indicator(true);
    co_await Seconds(0.8);
    Tab(true);
    _state = static_cast<int>(TutorialState::GoOut);
}

void TutorialRallySchedulePopup::OnClickToNext() {
    if (_state == static_cast<int>(TutorialState::GoOut)) CloseSelf();
}

// ---- rival info ----

Routine TutorialRivalInfoPopup::Script() {
    // No state is set in this routine: _state is already Inform01, so a tap at any moment cancels
    // it and goes on to Second().
    co_await Seconds(2.5);
    Say("Tutorial/str_RivalInfoInform01");
    co_await Seconds(0.5);
    Indicator(true);
    co_await Seconds(0.5);
    Tab(true);
}

Routine TutorialRivalInfoPopup::Second() {
    // The first message's tab may still be lit, so it goes off before the text is replaced. The
    // new text takes over without a pop-out in between.
    Tab(false);
    Say("Tutorial/str_RivalInfoInform02");
    co_await Seconds(1.5);
    // The indicator stays for the first 1.5 s of the second message, and GoOut follows at 2.0 s.
    Indicator(false);
    co_await Seconds(0.5);
    Tab(true);
    _state = static_cast<int>(TutorialState::GoOut);
}

void TutorialRivalInfoPopup::OnClickToNext() {
    switch (static_cast<TutorialState>(_state)) {
    case TutorialState::Inform01:
        _state = static_cast<int>(TutorialState::Inform02);
        Run(Second());
        break;
    // A tap while Second() is running only moves the state on, so leaving takes one more tap.
    case TutorialState::Inform02: _state = static_cast<int>(TutorialState::GoOut); break;
    case TutorialState::GoOut:
        // The player card opens only when a competitor entry exists; the lesson closes in both
        // cases.
        if (const PF_GameData::Entry* rival = PF_GameData::GetCompetitorLBEntry())
            KelDialogManager::Instance()->DoShowPopup("PlayerInfoPopup", *rival);
        CloseSelf();
        break;
    default: break;
    }
}

// ---- upgrade ----

void TutorialUpgradePopup::OnSet(const std::any& data) {
    // When DataAs yields no PopupData, the value from the previous opening stays.
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
}

void TutorialUpgradePopup::OnShow() {
    // Set before the base starts the script, so the pool name is in place before SpawnScript takes
    // cells from it.
    _spawnPool = "CommonUI";
    LegacyLessonPopup::OnShow();
}

// Hands the spawned reward cells back to the pool. Clearing the list makes a repeated call
// harmless, which matters because both InputScript and OnHide call it.
void TutorialUpgradePopup::ReturnItems() {
    for (auto& item : _spawnedItem)
        if (item) Pools::Despawn(item.Get());
    _spawnedItem.clear();
}

void TutorialUpgradePopup::OnHide() {
    // The dialog can be hidden before InputScript has returned the cells, so they are also
    // returned here.
    ReturnItems();
    LegacyLessonPopup::OnHide();
}

Routine TutorialUpgradePopup::Script() {
    Say("Tutorial/str_UpgradeInform01");
    co_await Seconds(0.5);
    Tab(true);
}

// Shows two rewards with values fixed in this routine, a car with amount 10 and then 2000 gold.
// Each is spawned and filled, and animated one frame later. No grant call is made here.
Routine TutorialUpgradePopup::SpawnScript() {
    co_await Seconds(0.1);
    auto cell = [this](const Ref<GameObject>& parent, RewardPopup::RewardItem item) -> RewardListItem* {
        GameObject* go = Pools::Spawn(_spawnPool, RewardListItem::ItemName, parent ? &parent->transform() : nullptr);
        if (!go) return nullptr;
        // Recorded before the component lookup, so even an object without a RewardListItem goes
        // back to the pool later.
        _spawnedItem.emplace_back(go);
        RewardListItem* view = go->GetComponent<RewardListItem>();
        if (view) view->UpdateData(item, false);
        return view;
    };
    RewardPopup::RewardItem car;
    car.rewardItemType = data_ItemType::Type::Car;
    car.amount = 10;
    car.carId = "car_001";
    // Kept as a reference across the waits, because the cell could be destroyed before it is
    // animated; the test after the frame covers that.
    Ref<RewardListItem> first = cell(_parentItem1, car);
    co_await NextFrame();
    if (first) first->DoShowAnimation(false, true);
    co_await Seconds(0.2);
    RewardPopup::RewardItem gold;
    gold.rewardItemType = data_ItemType::Type::Gold;
    gold.amount = 2000;
    Ref<RewardListItem> second = cell(_parentItem2, gold);
    co_await NextFrame();
    if (second) second->DoShowAnimation(false, true);
    co_await Seconds(0.3);
    // The garage list is told to refresh only after both rewards have been shown.
    GarageChannel::RaiseGameplayEvent(Types::GarageCarListRefresh);
    Say("Tutorial/str_UpgradeInform02");
    co_await Seconds(0.5);
    Tab(true);
}

Routine TutorialUpgradePopup::InputScript() {
    // A tap can stop SpawnScript halfway, leaving one or two cells on screen, so they are removed
    // before the next message.
    ReturnItems();
    co_await Seconds(0.5);
    Say("Tutorial/str_UpgradeInform03");
    co_await Seconds(0.5);
    Indicator(true);
    Tab(true);
    _state = static_cast<int>(TutorialState::GoUpgrade);
}

void TutorialUpgradePopup::OnClickToNext() {
    switch (static_cast<TutorialState>(_state)) {
    case TutorialState::Inform01:
        ShowMessage(false);
        _state = static_cast<int>(TutorialState::SpawnItems);
        Run(SpawnScript());
        break;
    // Both steps lead to the same routine. A tap during its waits starts it again from zero, so
    // GoUpgrade is reached only after a full second (0.5 + 0.5) without a tap.
    case TutorialState::SpawnItems:
    case TutorialState::Inform02:
        ShowMessage(false);
        _state = static_cast<int>(TutorialState::Inform02);
        Run(InputScript());
        break;
    case TutorialState::GoUpgrade:
        // This only schedules the close; the event below goes out first, while the lesson is still
        // open.
        CloseSelf(0.1f);
        GarageChannel::RaiseGameplayEvent(Types::GarageOpenUpgrade);
        break;
    }
}

// ---- templates ----

namespace {

// Builds one lesson's object tree and fills the base's references. It is a template so that each
// registration adds its own component class while the layout stays in one place.
template <class Lesson>
void BuildLesson(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* p = root.AddComponent<Lesson>();
    p->SetDialogType(KelDialog::Type::Popup);
    // The dim layer, the speech background and the marks do not take raycasts, so they cannot
    // swallow a tap meant for the tap area.
    PopupLayout::Tint("Dim", root.transform(), Color(0, 0, 0, 0.3f))->raycastTarget = false;
    p->_rtContents = PopupLayout::Rect("Contents", root.transform(), {0, 0}, {1920, 1080});
    // One object fills both references: _goMessage switches it on and off, _rtMessage scales it.
    GameObject* message = PopupLayout::Rect("Message", p->_rtContents->transform(), {0, 250}, {900, 200});
    p->_goMessage = message;
    p->_rtMessage = message;
    Image* bg = PopupLayout::Panel("MessageBG", message->transform(), {0, 0}, {900, 200}, Color(0.97f, 0.97f, 0.94f, 0.96f));
    bg->raycastTarget = false;
    p->_rtMessageBG = bg->gameObject();
    p->_textMessage = PopupLayout::Label("Text", message->transform(), {0, 10}, {860, 160}, 40, Color(0.12f, 0.12f, 0.14f, 1));
    const Color mark(1.0f, 0.8f, 0.1f, 0.6f);
    Image* tab = PopupLayout::Panel("Tab", message->transform(), {400, -70}, {32, 32}, mark);
    tab->raycastTarget = false;
    p->_goMessageTab = tab->gameObject();
    Image* ind = PopupLayout::Panel("Indicator", p->_rtContents->transform(), {0, -300}, {160, 160}, mark);
    ind->raycastTarget = false;
    p->_goIndicator = ind->gameObject();
    Image* ind2 = PopupLayout::Panel("Indicator2", p->_rtContents->transform(), {500, -300}, {160, 160}, mark);
    ind2->raycastTarget = false;
    p->_goIndicator2 = ind2->gameObject();
    // The anchors exist only in certain lesson classes. A plain if would not compile for the
    // others, because both branches would be instantiated.
    if constexpr (std::is_same_v<Lesson, TutorialUpgradePopup>) {
        p->_parentItem1 = PopupLayout::Rect("Item1", p->_rtContents->transform(), {-150, 0}, {200, 240});
        p->_parentItem2 = PopupLayout::Rect("Item2", p->_rtContents->transform(), {150, 0}, {200, 240});
    }
    if constexpr (std::is_same_v<Lesson, TutorialOptionPopup>)
        p->_parentItem = PopupLayout::Rect("Item", p->_rtContents->transform(), {0, 0}, {200, 200});
    if constexpr (std::is_same_v<Lesson, TutorialRallySchedulePopup>)
        p->_rtFromGold = PopupLayout::Rect("FromGold", p->_rtContents->transform(), {0, 0}, {100, 100});
    // Added last, so it comes after its siblings under the root. An alpha of 0.01 keeps it
    // practically invisible while still giving the button an image.
    Image* tap = PopupLayout::Tint("TapArea", root.transform(), Color(0, 0, 0, 0.01f));
    // Bound through the base class, so one virtual call reaches the OnClickToNext of whichever
    // lesson was built.
    tap->gameObject()->AddComponent<Button>()->onClick.Add(static_cast<LegacyLessonPopup*>(p),
                                                           &LegacyLessonPopup::OnClickToNext);
}

} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<std::string>& LegacyLessonPopups::Names() {
    static const std::vector<std::string> names = {
        "TutorialFirstRacingPopup", "TutorialGoLootBoxPopup",     "TutorialGoOptionPopup",  "TutorialOptionPopup",
        "TutorialRallyInfoPopup",   "TutorialRallySchedulePopup", "TutorialRivalInfoPopup", "TutorialUpgradePopup"};
    return names;
}

// Each string must equal what that class returns from Name(), since CloseSelf hides the dialog by
// that name. A new lesson needs an entry here, one in Names() and its own Name().
void LegacyLessonPopups::RegisterTemplates() {
    DialogRegistry::Register("TutorialFirstRacingPopup", &BuildLesson<TutorialFirstRacingPopup>);
    DialogRegistry::Register("TutorialGoLootBoxPopup", &BuildLesson<TutorialGoLootBoxPopup>);
    DialogRegistry::Register("TutorialGoOptionPopup", &BuildLesson<TutorialGoOptionPopup>);
    DialogRegistry::Register("TutorialOptionPopup", &BuildLesson<TutorialOptionPopup>);
    DialogRegistry::Register("TutorialRallyInfoPopup", &BuildLesson<TutorialRallyInfoPopup>);
    DialogRegistry::Register("TutorialRallySchedulePopup", &BuildLesson<TutorialRallySchedulePopup>);
    DialogRegistry::Register("TutorialRivalInfoPopup", &BuildLesson<TutorialRivalInfoPopup>);
    DialogRegistry::Register("TutorialUpgradePopup", &BuildLesson<TutorialUpgradePopup>);
}
