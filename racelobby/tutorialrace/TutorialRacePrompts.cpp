/*
 * Builds and drives the popups of the touch tutorial. They share a message box that grows and
 * shrinks by scale, and they come in two kinds: the start line and drift explanations turn their
 * own pages by taps, while the touch and boost prompts are switched from outside through their
 * Wait methods. The builders at the end create the objects and fill the fields those methods use,
 * and RegisterTemplates ties each builder to its dialog name. Prompts appear while the game is
 * slowed or frozen, so tweens and blinking run on unscaled time.
 */
#include "racelobby/tutorialrace/TutorialRacePrompts.h"

#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "platform/l10n/Localization.h"
#include "platform/tween/Tween.h"

using namespace drift;

namespace {

// Accepts an empty reference, so a layout that lacks a part needs no check at the call.
void SetOn(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

const Color kBox(0.97f, 0.97f, 0.94f, 0.96f);
const Color kInk(0.12f, 0.12f, 0.14f, 1);
// Partly transparent, so the control or road under a marker stays visible.
const Color kMark(1.0f, 0.8f, 0.1f, 0.6f);

} // namespace

void TutorialRacePrompt::ShowMessage(bool show, const std::string& text) {
    RectTransform* rt = PopupLayout::RectOf(_rtMessage);
    // A hide still shrinking would otherwise complete later and blank the text just shown.
    if (rt) Tween::Kill(rt);
    if (show) {
        if (_textMessage) _textMessage->text = text;
        SetOn(_goMessage, true);
        if (rt) Tween::Scale(rt, 1.0f, 0.2f).SetEase(Ease::OutBack).SetUpdate(true);
        // Measured after the new text is set: a text 500 wide gives a background of 620, 60 spare
        // on either side.
        if (RectTransform* bg = PopupLayout::RectOf(_rtMessageBG))
            bg->sizeDelta = Vector2((_textMessage ? _textMessage->preferredWidth() : 0) + 120, _messageBGHeight);
        return;
    }
    // Text and box go only when the shrinking has ended, so the player does not see an emptied
    // box. Without a rect there is nothing to animate and this runs at once.
    auto done = [this] {
        if (_textMessage) _textMessage->text.clear();
        SetOn(_goMessage, false);
        SetOn(_goMessageTab, false);
    };
    if (rt) Tween::Scale(rt, _hiddenScale, 0.1f).SetUpdate(true).OnComplete(done);
    else done();
}

void TutorialRacePrompt::CloseSelf(const std::string& name) { KelDialogManager::Instance()->DoHideMe(name, true); }

// The key is taken by value because the coroutine outlives the call that started it; a reference
// to the caller's temporary string would dangle after the first wait.
Routine TutorialRacePrompt::IEInform(std::string key) {
    SetOn(_goMessageTab, false);
    ShowMessage(true, Localization::Translate(key));
    co_await Seconds(0.5);
    SetOn(_goMessageTab, true);
}

// ---- start line ----

const char* TutorialStartLinePopup::KeyOf(TutorialState s) {
    // There is no default case, so a compiler with switch warnings on reports a new state that has
    // no key.
    switch (s) {
    case TutorialState::Inform01: return "Tutorial/str_StartRace1";
    case TutorialState::Inform02: return "Tutorial/str_StartRace2";
    case TutorialState::Inform03: return "Tutorial/str_StartRace3";
    case TutorialState::Inform04: return "Tutorial/str_StartRace4";
    case TutorialState::endInfom01: return "Tutorial/str_EndRace1";
    }
    return "";
}

void TutorialStartLinePopup::OnEnableFS() {
    // Starts the box almost at nothing, so that ShowMessage has something to grow from each time
    // the popup is enabled.
    if (_rtMessage) _rtMessage->transform().SetLocalScale(Vector3(0.01f, 0.01f, 0.01f));
    SetOn(_goMessageTab, false);
}

void TutorialStartLinePopup::OnSet(const std::any& data) {
    // Data of another type, or none, leaves the start state as it was.
    if (const TutorialState* s = DataAs<TutorialState>(data)) _startState = *s;
}

void TutorialStartLinePopup::ChangeState(TutorialState s) {
    _state = s;
    // On a quick tap the previous page's routine may still be waiting; left running, it would
    // switch the tab on too early for the new page.
    StopRoutine(_inform);
    _inform = StartRoutine(IEInform(KeyOf(s)));
}

void TutorialStartLinePopup::OnClickToNext() {
    switch (_state) {
    case TutorialState::Inform01: ChangeState(TutorialState::Inform02); break;
    case TutorialState::Inform02: ChangeState(TutorialState::Inform03); break;
    case TutorialState::Inform03: ChangeState(TutorialState::Inform04); break;
    // The fourth page ends the opening talk, while endInfom01 is a single page: its first tap
    // closes the popup.
    case TutorialState::Inform04:
    case TutorialState::endInfom01: OnClickClose(); break;
    }
}

// ---- drift inform ----

void TutorialDriftInformPopup::OnEnableFS() {
    if (_rtMessage) _rtMessage->transform().SetLocalScale(Vector3(0.01f, 0.01f, 0.01f));
    if (_rtDriftzone) {
        _rtDriftzone->SetActive(false);
        // An earlier showing leaves the marker at height 0, so it goes back below before it can
        // slide in again. The builder uses the same position; keep the two equal.
        _rtDriftzone->rectTransform()->anchoredPosition = Vector2(-462, -850);
    }
    SetOn(_goMessageTab, false);
}

void TutorialDriftInformPopup::ChangeState(TutorialState s) {
    _state = s;
    // Indexed by the state's numeric value, so the order here must follow the enumerators, counted
    // from 0.
    static const char* keys[] = {"Tutorial/str_DriftInform1", "Tutorial/str_DriftInform2", "Tutorial/str_DriftInform3",
                                 "Tutorial/str_DriftInform4"};
    StopRoutine(_inform);
    _inform = StartRoutine(IEInform(keys[static_cast<int>(s)]));
    // The marker belongs to the second page: it rises from -850 to 0 in 0.4 s, although the game
    // itself stands still at time scale 0.
    if (s == TutorialState::Inform02 && _rtDriftzone) {
        _rtDriftzone->SetActive(true);
        Tween::AnchorPosY(_rtDriftzone->rectTransform(), 0, 0.4f).SetEase(Ease::OutBack).SetUpdate(true);
    }
}

void TutorialDriftInformPopup::OnClickToNext() {
    switch (_state) {
    case TutorialState::Inform01: ChangeState(TutorialState::Inform02); break;
    case TutorialState::Inform02: ChangeState(TutorialState::Inform03); break;
    // The third page closes on a tap, which lets the controller's callback unfreeze the game.
    default: OnClickClose(); break;
    }
}

// ---- touch drift ----

void TutorialTouchDriftPopup::OnEnableFS() {
    if (_rtMessage) _rtMessage->transform().SetLocalScale(Vector3(0.01f, 0.01f, 0.01f));
    // The popup opens with its parts hidden; what appears is decided by the Wait call that
    // follows.
    SetOn(_goArea, false);
    SetOn(_goSpinWarning, false);
    SetOn(_goDriftZone, false);
    SetOn(_goMessage, false);
}

void TutorialTouchDriftPopup::ShowTouchMessage(bool show, const std::string& key) {
    if (show) {
        ShowMessage(true, Localization::Translate(key));
        SetOn(_goDriftZone, true);
        return;
    }
    // Hiding ignores the key and also clears the spin warning, which only WaitSpin switches on.
    SetOn(_goSpinWarning, false);
    SetOn(_goDriftZone, false);
    ShowMessage(false);
}

void TutorialTouchDriftPopup::WaitPress(bool on) {
    SetOn(_goArea, on);
    ShowTouchMessage(on, "Tutorial/str_PressNHold");
}

void TutorialTouchDriftPopup::WaitRelease(bool on) {
    // Uses the same marker and message box as WaitPress, so switching either one off clears
    // whichever prompt is showing.
    SetOn(_goArea, on);
    ShowTouchMessage(on, "Tutorial/str_Release");
}

void TutorialTouchDriftPopup::WaitSpin(bool on) {
    // Switched on, the last call replaces the press text with the spin text. Switched off, it
    // clears the press prompt too, which is why the controller can end the lesson with this one
    // call.
    WaitPress(on);
    SetOn(_goSpinWarning, on);
    SetOn(_goArea, on);
    ShowTouchMessage(on, "Tutorial/str_NoneDriftZone");
}

// ---- boost ----

void TutorialUsingBoostPopup::OnEnableFS() {
    SetOn(_goAreaGauge, false);
    SetOn(_goAreaButton2, false);
    SetOn(_goHandEffectRight, false);
}

void TutorialUsingBoostPopup::WaitBoost(bool on) {
    // Stopped first in both cases: a blink left running would switch the gauge marker on again
    // after it was hidden.
    StopRoutine(_IEWaitBoost);
    SetOn(_goHandEffectRight, on);
    SetOn(_goAreaGauge, on);
    SetOn(_goAreaButton2, on);
    if (on) {
        if (RectTransform* bg = PopupLayout::RectOf(_rtMessageBG))
            bg->sizeDelta = Vector2((_textMessage ? _textMessage->preferredWidth() : 0) + 120, 200);
        _IEWaitBoost = StartRoutine(IEBlink());
        return;
    }
    // Off closes the whole popup, unlike the touch prompt, which stays open between its steps. A
    // caller should drop its reference.
    OnClickClose();
}

Routine TutorialUsingBoostPopup::IEBlink() {
    // The loop has no exit of its own; WaitBoost stops it. The gauge marker is dark for 0.2 s and
    // lit for 1 s in real time; at time scale 0.05 the same 1.2 s of game time would last 24 s.
    while (true) {
        SetOn(_goAreaGauge, false);
        co_await RealSeconds(0.2);
        SetOn(_goAreaGauge, true);
        co_await RealSeconds(1.0);
    }
}

// ---- templates (placeholder layouts) ----

namespace {

// Common layout for the four popups. The prompt type must have the shared message fields, which
// are filled here; the caller then adds its own markers.
template <class Prompt>
Prompt* PromptBase(GameObject& root, Vector2 boxPos, float bgHeight) {
    root.EnsureRectTransform().StretchToParent();
    auto* p = root.AddComponent<Prompt>();
    p->SetDialogType(KelDialog::Type::Popup);
    p->_rtContents = PopupLayout::Rect("Contents", root.transform(), {0, 0}, {1920, 1080});
    GameObject* message = PopupLayout::Rect("Message", p->_rtContents->transform(), boxPos, {900, bgHeight});
    p->_goMessage = message;
    p->_rtMessage = message;
    Image* bg = PopupLayout::Panel("MessageBG", message->transform(), {0, 0}, {900, bgHeight}, kBox);
    // The box must not catch taps meant for what lies behind it.
    bg->raycastTarget = false;
    p->_rtMessageBG = bg->gameObject();
    p->_textMessage = PopupLayout::Label("Text", message->transform(), {0, 10}, {860, bgHeight - 40}, 40, kInk);
    // Sits 30 above the lower edge whatever the height: y is -70 for a box of 200 and -95 for one
    // of 250.
    Image* tab = PopupLayout::Panel("Tab", message->transform(), {400, -bgHeight / 2 + 30}, {32, 32}, kMark);
    tab->raycastTarget = false;
    p->_goMessageTab = tab->gameObject();
    // Kept because ShowMessage sets the whole size again, though only the width depends on the
    // text.
    p->_messageBGHeight = bgHeight;
    return p;
}

Image* Mark(const std::string& name, Transform& parent, Vector2 pos, Vector2 size) {
    Image* image = PopupLayout::Panel(name, parent, pos, size, kMark);
    // Markers lie over the real buttons, so a press has to pass through to them.
    image->raycastTarget = false;
    return image;
}

// Used by the two explaining popups only. The touch and boost prompts go without it, since there
// the player must reach the game's own buttons.
template <class Prompt>
void TapToNext(GameObject& root, Prompt* p) {
    // Nearly invisible at alpha 0.01, the image gives the button a surface to tap.
    Image* tap = PopupLayout::Tint("TapArea", root.transform(), Color(0, 0, 0, 0.01f));
    tap->gameObject()->AddComponent<Button>()->onClick.Add(p, &Prompt::OnClickToNext);
}

void BuildStartLine(GameObject& root) {
    auto* p = PromptBase<TutorialStartLinePopup>(root, {0, 200}, 200);
    TapToNext(root, p);
}

void BuildDriftInform(GameObject& root) {
    auto* p = PromptBase<TutorialDriftInformPopup>(root, {0, 250}, 200);
    p->_rtDriftzone = Mark("Driftzone", p->_rtContents->transform(), {-462, -850}, {400, 300})->gameObject();
    TapToNext(root, p);
}

void BuildTouchDrift(GameObject& root) {
    auto* p = PromptBase<TutorialTouchDriftPopup>(root, {-300, 100}, 250);
    // This box is shown and hidden several times while the popup stays open, so it is from this
    // scale, not the 0.01 of OnEnableFS, that later messages grow.
    p->_hiddenScale = 0.001f;
    // Over the drift button (lower left) and the road ahead.
    p->_goArea = Mark("Area", p->_rtContents->transform(), {-760, -380}, {300, 300})->gameObject();
    p->_goSpinWarning = Mark("SpinWarning", p->_rtContents->transform(), {0, 400}, {600, 80})->gameObject();
    p->_goDriftZone = Mark("DriftZone", p->_rtContents->transform(), {0, -100}, {500, 60})->gameObject();
}

void BuildUsingBoost(GameObject& root) {
    auto* p = PromptBase<TutorialUsingBoostPopup>(root, {300, 100}, 200);
    // The gauge marker is the one that blinks; the other two stay lit while the prompt waits.
    p->_goAreaGauge = Mark("AreaGauge", p->_rtContents->transform(), {600, -460}, {500, 80})->gameObject();
    p->_goAreaButton2 = Mark("AreaButton2", p->_rtContents->transform(), {760, -330}, {260, 260})->gameObject();
    p->_goHandEffectRight = Mark("HandEffectRight", p->_rtContents->transform(), {620, -220}, {100, 140})->gameObject();
}

} // namespace

// The builders are local to this file, so this is how they become reachable. Each name must lead
// to the popup type the controller casts to, or the cast gives null and the prompt does not
// appear.
void TutorialRacePrompts::RegisterTemplates() {
    DialogRegistry::Register(TutorialStartLinePopup::DialogName, &BuildStartLine);
    DialogRegistry::Register(TutorialDriftInformPopup::DialogName, &BuildDriftInform);
    DialogRegistry::Register(TutorialTouchDriftPopup::DialogName, &BuildTouchDrift);
    DialogRegistry::Register(TutorialUsingBoostPopup::DialogName, &BuildUsingBoost);
}
